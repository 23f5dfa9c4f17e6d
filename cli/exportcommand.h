#pragma once
// vivclip export: a clip on the standard figure, written for other programs.
//   export CLIP OUT.glb|OUT.gltf|OUT.bvh

#include <string>
#include <vector>

extern const char kExportUsage[];

// Runs the command on the arguments after "export"; returns the exit status.
int runExport(const std::vector<std::string>& args);
