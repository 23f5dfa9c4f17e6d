#pragma once
// The clip reader's fuzz entry and the generated corpus the normal test build replays.

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the bytes as a clip, loads it into a fresh engine and samples it at times forward and
// backward, plain, mirrored and placed, and resamples a stretch of it. True when the bytes
// loaded as a clip.
bool fuzzClipBytes(const uint8_t* data, size_t size);

// Valid clips of every track type, laid out by hand.
std::vector<std::vector<uint8_t>> clipSeedCorpus();
// Valid clips of many records, as a file written by hand can hold them and a mutation never
// makes them: thousands of chunks, a track of 100 000 keys.
std::vector<std::vector<uint8_t>> clipManyRecordSeeds();

// Deterministic damage to a seed: truncations, words overwritten with boundary values, flipped
// bytes and seeded random edits.
std::vector<std::vector<uint8_t>> clipMutations(const std::vector<uint8_t>& seed);
