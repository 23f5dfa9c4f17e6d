#pragma once
// Bone map files: a JSON object from source joint names to standard bone names, null leaving a
// joint without a bone:
//   {"Hips": "hip", "LeftUpLeg": "lThigh", "LeftLeg": "lShin", "LHipJoint": null}

#include "bonemap.h"

#include <string>

// Reads and checks a map file (boneMapProblem). False with *error (one sentence) otherwise.
bool readBoneMapFile(const std::string& path, MvBoneMap* map, std::string* error);
