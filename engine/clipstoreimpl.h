#pragma once
// The store's operations for the layers above it (loading), not part of its interface.

#include "clipfile.h"
#include "clipstore.h"

#include <memory>
#include <string>

namespace vivengine {

// Ties a read list's chunks to the node table (adding an unnamed entry for an unknown hash,
// none when the table is full) and puts it into the handle's slot. A null list empties the
// slot; false then, or when the handle is outside the table.
bool installClipList(int handle, std::unique_ptr<MvClipList> list);

// The cached block for a path, or nullptr.
MvBlock* findCachedClip(const std::string& path);

// Takes a block newClip made back out of the cache and releases it.
void forgetClip(MvBlock* block);

} // namespace vivengine
