#pragma once
// The motion-capture import's fuzz entry and the generated corpus the normal test build replays.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the bytes as BVH through the asset importer and, when a take can be imported and a
// built-in bone map fits, retargets it onto the standard figure and builds the clip. Every
// refusal must come with a reason; a clip that is made must lead with the hip's position track,
// keep each track's key times rising and hold rotations of at most a half turn. Anything else
// aborts (the finding). True when a clip was made.
bool fuzzMocapBytes(const uint8_t* data, size_t size);

// Captures the project makes itself: the two naming schemes, zero-length joints, an unmapped
// joint in a chain, a travelling hip.
std::vector<std::string> mocapSeedCorpus();

// Deterministic damage to a seed: truncations, numbers replaced by boundary values (0, -0,
// huge, tiny, nan, inf), words dropped and bytes flipped. Frame and channel counts stay small,
// so the damage reaches the import rather than the reader's allocations.
std::vector<std::string> mocapMutations(const std::string& seed);
