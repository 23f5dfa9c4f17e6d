#pragma once
// One motion-capture import as vivclip's import command and the host's File > Import Motion
// Capture... run it: the call (files and options), the capture loaded with its take, map and up
// axis, and the rig and frame span prepared after every refusal.

#include "bonemap.h"
#include "mocapchecks.h"
#include "mocapimport.h"
#include "retarget.h"

#include <string>
#include <vector>

enum class MvImportMode { Import, List, Check };

struct MvImportCall
{
    MvImportMode mode = MvImportMode::Import;
    std::vector<std::string> files;
    std::string map;
    MvImportOptions options;
    int take = 0;
    bool framesGiven = false;
    bool fpsGiven = false;
    bool keepRestFrame = false;
    std::string up; // "" unless --up
};

// Everything the three modes share: the source, its take and the map laid over it.
struct MvLoadedCapture
{
    MvMocapSource source;
    const MvTake* take = nullptr;
    std::vector<int> keyed;
    const MvBoneMap* map = nullptr; // nullptr: no map fits (only --list goes on then)
    MvBoneMap fileMap;
    MvBinding binding;
    std::string up = "y";          // the source's up axis, turned onto the figure's
    std::string upFrom = "default"; // "option", "file", "detected" or "default"
};

// Reads the source (files[0]) and its take, checks the take (but for --list), chooses the map
// (given, built in, or matched by shape) and stands the source up. False with *error (one
// sentence naming the file).
bool loadCapture(const MvImportCall& call, MvLoadedCapture* l, std::string* error);

// The rig and the span of source frames an import or a check covers, after every refusal: the
// figure's size, the leading rest frame left out, bones that never turn.
struct MvPreparedImport
{
    MvRig rig;
    MvFrameSpan span;
    MvRestFrame restFrame;
    bool restFrameDropped = false;
};

// Builds the rig and the span: the figure's size checked, the leading rest frame left out unless
// kept or the frames are given, bones that never turn refused. False with *error.
bool prepareImport(const MvImportCall& call, const MvLoadedCapture& l,
                   const MvTargetSkeleton& target, MvPreparedImport* p, std::string* error);

// "Hips, LeftUpLeg, ..." for the joints given.
std::string joinedNames(const MvMocapSource& source, const std::vector<int>& joints);
