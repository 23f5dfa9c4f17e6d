#pragma once
// The WAV layout reader's fuzz entry (the scene's audio, File > Import Audio) and the generated
// corpus the normal test build replays.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the bytes as a WAV file. An accepted layout must lie inside the bytes (its samples within
// them, whole frames, a format the host plays, the times and frames it gives within range); a
// refusal must give a reason. Anything else aborts (the finding). True when accepted.
bool fuzzWavBytes(const uint8_t* data, size_t size);

// WAV files of every encoding the host plays, with other chunks between and an extensible
// format chunk.
std::vector<QByteArray> wavSeedCorpus();
