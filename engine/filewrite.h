#pragma once
// Writing whole files for the store: never part of the engine's interface.

#include <cstdint>
#include <string>
#include <vector>

namespace vivengine {

// Writes the bytes to a temporary file in the target's folder (named with *serial, which it
// advances), flushed to the disk, and renames it over the target, so that a failed write leaves
// the file that was there intact. Temporaries of this writer that a killed save left in the
// folder (".vivclipN.tmp", a minute old) are removed first. False on failure, with the system's
// reason in *error.
bool writeFileReplacing(const std::string& target, const std::vector<uint8_t>& bytes,
                        unsigned* serial, std::string* error);

} // namespace vivengine
