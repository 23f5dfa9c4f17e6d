#pragma once
// vivclip import: motion capture into clips for the standard figure.
//   import SOURCE OUT [--map NAME|FILE.json] [--fps N] [--frames A-B] [--take N]
//   import --list SOURCE [--map ...] [--take N]
//   import --check SOURCE CLIP [--map ...] [--frames A-B] [--take N]

#include <string>
#include <vector>

// The usage lines of the command, for vivclip --help.
extern const char kImportUsage[];

// Runs the command on the arguments after "import"; returns the exit status.
int runImport(const std::vector<std::string>& args);
