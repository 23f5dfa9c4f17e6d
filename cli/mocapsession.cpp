/*
 * Turns an import call into a loaded capture, then into a rig with a frame span, and stops at the
 * first refusal with its reason in *error. loadCapture comes first and fills its result in a fixed
 * order: file, take, keyed joints, bone map, binding, up axis. prepareImport only reads that
 * result. The take pointer, and the map pointer when the map came from a file or by shape, point
 * into the same MvLoadedCapture, so a copy of it would still point into the original.
 */
#include "mocapsession.h"

#include "bonemapfile.h"
#include "mocapaxes.h"
#include "mocapreader.h"
#include "shapematch.h"

#include <filesystem>

std::string joinedNames(const MvMocapSource& source, const std::vector<int>& joints)
{
    std::string out;
    for (int j : joints)
        out += (out.empty() ? "" : ", ") + source.joints[j].name;
    return out;
}

namespace {

std::string sourceProblem(const std::string& path)
{
    std::error_code ec;
    // The error_code overloads report a failure through ec instead of throwing, so a bad path ends
    // as a message.
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(st))
        return "cannot read " + path + ": there is no such file";
    if (std::filesystem::is_directory(st))
        return "cannot read " + path + ": it is a folder";
    // Only a regular file is asked for its size. A failed query returns the largest value, not 0,
    // so it is not reported as an empty file.
    if (std::filesystem::is_regular_file(st) && std::filesystem::file_size(path, ec) == 0)
        return "cannot read " + path + ": the file is empty";
    return std::string();
}

} // namespace

// Expects at least one entry in call.files and a call.take of 0 or more. On false, *l may be
// partly filled.
bool loadCapture(const MvImportCall& call, MvLoadedCapture* l, std::string* error)
{
    const std::string& path = call.files[0];
    *error = sourceProblem(path);
    if (!error->empty())
        return false;
    std::string why;
    if (!readMocapFile(path, &l->source, &why)) {
        *error = path + ": " + why;
        return false;
    }
    // Takes count from 0: with 3 takes, take 3 is refused with "3 takes (0 to 2)".
    if (call.take >= static_cast<int>(l->source.takes.size())) {
        const size_t n = l->source.takes.size();
        *error = path + " has " + std::to_string(n) +
                 (n == 1 ? " take (0)" : " takes (0 to " + std::to_string(n - 1) + ")");
        return false;
    }
    l->take = &l->source.takes[call.take];
    l->keyed = animatedJoints(l->source, *l->take);
    // List mode skips these checks, so a capture that cannot be imported can still have its joints
    // shown.
    if (call.mode != MvImportMode::List) {
        why = takeProblem(l->source, *l->take);
        if (why.empty())
            why = hierarchyProblem(l->source, *l->take);
        if (!why.empty()) {
            *error = path + ": take " + std::to_string(call.take) + ": " + why;
            return false;
        }
    }
    if (call.map.empty()) {
        l->map = chooseBoneMap(l->source, l->keyed);
        // A failed match is no error here: the map stays nullptr, which List mode accepts and the
        // other modes refuse further down.
        if (!l->map && matchByShape(l->source, l->keyed, &l->fileMap))
            l->map = &l->fileMap;
    } else if (call.map == "shape") {
        if (!matchByShape(l->source, l->keyed, &l->fileMap)) {
            *error = "the shape of " + path +
                     "'s hierarchy shows no pair of legs below a spine with a pair of arms";
            return false;
        }
        // The assignment is part of the test: a built-in name leaves l->map set and skips this
        // branch, while nullptr means the text may be a file path.
        l->map = &l->fileMap;
    } else if ((l->map = findBuiltInBoneMap(call.map)) == nullptr) {
        std::error_code ec;
        // Text without a dot that names nothing on disk is treated as an unknown map name and
        // answered with the built-in list. Something like "my.json" goes on to readBoneMapFile,
        // whose own error is passed back if it fails.
        if (call.map.find('.') == std::string::npos && !std::filesystem::exists(call.map, ec)) {
            std::string names;
            for (const MvBoneMap& m : builtInBoneMaps())
                names += (names.empty() ? "" : ", ") + m.name;
            *error = "there is no bone map " + call.map + " (built in: " + names +
                     ", shape; or give a .json map file)";
            return false;
        }
        if (!readBoneMapFile(call.map, &l->fileMap, error))
            return false;
        l->map = &l->fileMap;
    }
    if (l->map)
        l->binding = bindBoneMap(*l->map, l->source, l->keyed);
    // Up: as given, else as the file says, else as the rest pose stands.
    if (!call.up.empty()) {
        l->up = call.up;
        l->upFrom = "option";
    } else if (!l->source.fileUpAxis.empty()) {
        l->up = l->source.fileUpAxis;
        l->upFrom = "file";
    } else if (l->map) {
        // Detection works from the binding, so it has to follow bindBoneMap. If it finds nothing,
        // up and upFrom keep "y" and "default".
        const std::string found = detectUpAxis(l->source, l->binding);
        if (!found.empty()) {
            l->up = found;
            l->upFrom = "detected";
        }
    }
    // The source is turned in place, after detection has read it as stored. l->up keeps naming the
    // original axis, so it must not be used to turn the source again.
    if (l->up != "y")
        turnSource(&l->source, uprightRotation(l->up));
    if (call.mode == MvImportMode::List)
        return true;
    if (!l->map) {
        const std::string first = l->keyed.empty() ? "Hips" : l->source.joints[l->keyed[0]].name;
        *error = "no built-in bone map fits " + path + "; its joints are " +
                 joinedNames(l->source, l->keyed) +
                 ", and their hierarchy shows no pair of legs and arms to match by its shape. "
                 "Write a map file, a JSON object from joint to standard bone such as {\"" +
                 first +
                 "\": \"hip\", ...}, and give it with --map FILE.json ('vivclip import "
                 "--list " +
                 path + "' shows the joints)";
        return false;
    }
    // A map can be chosen and still bind no hip, for example one named in the call that does not
    // suit this capture; a negative index marks that.
    if (l->binding.hipJoint < 0) {
        *error = "the bone map " + l->map->name + " finds no joint for the hip in " + path +
                 " (its joints are " + joinedNames(l->source, l->keyed) + ")";
        return false;
    }
    return true;
}

// Needs an l from a loadCapture that succeeded outside List mode: the error text below
// dereferences l.map, which List mode may leave as nullptr.
bool prepareImport(const MvImportCall& call, const MvLoadedCapture& l,
                   const MvTargetSkeleton& target, MvPreparedImport* p, std::string* error)
{
    if (!buildRig(l.source, l.binding, target, &p->rig, error)) {
        *error = "the bone map " + l.map->name + ": " + *error;
        return false;
    }
    // This takes the rig by pointer, so it stays ahead of the size, rest frame and still bone
    // checks that read the rig.
    followSlidingSegments(&p->rig, l.source, *l.take);
    const std::string& path = call.files[0];
    std::string why = sizeProblem(l.source, p->rig);
    if (!why.empty()) {
        *error = path + ": " + why;
        return false;
    }
    long first = call.options.firstFrame;
    // Frames given in the call are taken as they are, with no search for a rest frame. Otherwise
    // the finding is recorded even when the frame is kept, and dropping it starts the span at
    // frame 1, past frame 0.
    if (!call.framesGiven) {
        p->restFrame = leadingRestFrame(l.source, *l.take, p->rig);
        p->restFrameDropped = p->restFrame.found && !call.keepRestFrame;
        if (p->restFrameDropped)
            first = 1;
    }
    if (!frameSpan(*l.take, first, call.options.lastFrame, &p->span, error)) {
        *error = path + ": " + *error;
        return false;
    }
    // Has to follow frameSpan, because the bones are judged over the chosen span.
    why = stillBonesProblem(l.source, *l.take, p->rig, p->span);
    if (!why.empty()) {
        *error = path + ": " + why;
        return false;
    }
    return true;
}

