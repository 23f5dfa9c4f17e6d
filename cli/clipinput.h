#pragma once
// Reading the clip a vivclip command was given.

#include <string>

// Why the file at path cannot be read as a clip.
std::string clipUnreadableReason(const std::string& path);

// Loads the clip into a fresh handle as the engine does (bones resolved, cursors primed at 0).
// -1 with *reason set when it cannot be read.
int loadClipOrFail(const std::string& path, std::string* reason);
