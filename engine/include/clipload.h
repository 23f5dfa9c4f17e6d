#pragma once
// Loading clips into the store. A loaded clip is primed with a sampling pass at time 0 (its
// cursors set, its time-0 pose left in the node table), so loading sits above the samplers.

#include "clipstore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vivengine {

// The cached block for a path, loading the file on first use (mDuration, mName, mLength set, the
// "Walk" rule applied); nullptr when it cannot be read, and then no block stays in the cache.
MvBlock* findOrLoadClip(const std::string& path);

// Reads a file into a handle's slot, ties its chunks to the node table (entering unknown hashes
// without a name) and primes the cursors with a pass at time 0. On failure the slot is emptied
// and the result is false.
bool loadClipList(const std::string& path, int handle);
// The same for a clip held in memory (the bytes are copied).
bool loadClipBytes(const uint8_t* data, size_t size, int handle);

} // namespace vivengine
