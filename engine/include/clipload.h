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
// The clip counts as shared from then on: its list is never released (releaseClipBytes). A
// cached clip whose list was released is read from its file again into its own handle; nullptr
// when that fails.
MvBlock* findOrLoadClip(const std::string& path);
// The same for the library browser looking at a folder: the clip does not count as shared.
MvBlock* browseClip(const std::string& path);
// The clip has been handed on (dragged, played, inserted): its list is kept from now on.
void markClipShared(const MvBlock* block);
// Releases the list of a clip only browsed, that the player neither plays nor has cued: the
// block stays in the cache (pointers to it stay valid) and the next browseClip or findOrLoadClip
// of its path reads the file again. True when the list was released.
bool releaseClipBytes(MvBlock* block);

// Reads a file into a handle's slot, ties its chunks to the node table (entering unknown hashes
// without a name) and primes the cursors with a pass at time 0. On failure the slot is emptied
// and the result is false.
bool loadClipList(const std::string& path, int handle);
// The same for a clip held in memory (the bytes are copied).
bool loadClipBytes(const uint8_t* data, size_t size, int handle);

} // namespace vivengine
