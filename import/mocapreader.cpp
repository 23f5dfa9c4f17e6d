#include "mocapreader.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <functional>

// The asset importer's BVH reader leaves some of the nodes it builds unfreed on some files (a
// fault of the library: a program of its own calls shows it). Leak checking builds would
// otherwise fail on them; our own leaks are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

namespace {

// Ticks a second the library reports as "not given by the file"; 25 is its documented default.
constexpr double kUnspecifiedTicksPerSecond = 25.0;

MvVec vec(const aiVector3D& v)
{
    return MvVec(v.x, v.y, v.z);
}

DzQuat quat(const aiQuaternion& q)
{
    return DzQuat(q.x, q.y, q.z, q.w);
}

void configure(Assimp::Importer& importer)
{
    // Pivot helper nodes would sit between the joints under names no map knows.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
}

bool convert(const aiScene* scene, MvMocapSource* out, std::string* error)
{
    if (!scene || !scene->mRootNode) {
        *error = "the file holds no scene";
        return false;
    }
    MvMocapSource source;
    std::function<void(const aiNode*, int)> walk = [&](const aiNode* node, int parent) {
        MvSourceJoint joint;
        joint.name = node->mName.C_Str();
        joint.parent = parent;
        aiVector3D scale, pos;
        aiQuaternion rot;
        node->mTransformation.Decompose(scale, rot, pos);
        joint.rest.pos = vec(pos);
        joint.rest.rot = quat(rot);
        joint.rest.scale = vec(scale);
        const int index = static_cast<int>(source.joints.size());
        source.joints.push_back(joint);
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            walk(node->mChildren[i], index);
    };
    walk(scene->mRootNode, -1);

    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        const aiAnimation* anim = scene->mAnimations[a];
        MvTake take;
        take.name = anim->mName.C_Str();
        take.ticksPerSecond =
            anim->mTicksPerSecond == 0 ? kUnspecifiedTicksPerSecond : anim->mTicksPerSecond;
        const bool timed = take.ticksPerSecond > 0 && std::isfinite(take.ticksPerSecond);
        const double secondsPerTick = timed ? 1.0 / take.ticksPerSecond : 0.0;
        std::vector<double> times;
        for (unsigned c = 0; c < anim->mNumChannels; ++c) {
            const aiNodeAnim* ch = anim->mChannels[c];
            MvJointTrack track;
            track.joint = findJoint(source, ch->mNodeName.C_Str());
            if (track.joint < 0)
                continue; // a channel for a node the scene does not hold drives nothing
            for (unsigned k = 0; k < ch->mNumPositionKeys; ++k)
                track.pos.push_back({ch->mPositionKeys[k].mTime * secondsPerTick,
                                     vec(ch->mPositionKeys[k].mValue)});
            for (unsigned k = 0; k < ch->mNumRotationKeys; ++k)
                track.rot.push_back({ch->mRotationKeys[k].mTime * secondsPerTick,
                                     quat(ch->mRotationKeys[k].mValue)});
            for (unsigned k = 0; k < ch->mNumScalingKeys; ++k)
                track.scale.push_back(
                    {ch->mScalingKeys[k].mTime * secondsPerTick, vec(ch->mScalingKeys[k].mValue)});
            for (const auto& k : track.pos)
                times.push_back(k.time);
            for (const auto& k : track.rot)
                times.push_back(k.time);
            for (const auto& k : track.scale)
                times.push_back(k.time);
            take.tracks.push_back(std::move(track));
        }
        times.erase(
            std::remove_if(times.begin(), times.end(), [](double t) { return !std::isfinite(t); }),
            times.end());
        std::sort(times.begin(), times.end());
        // Keys of one frame may differ in the last bits between channels.
        for (double t : times)
            if (take.frameTimes.empty() || t - take.frameTimes.back() > 1e-9)
                take.frameTimes.push_back(t);
        // Frames count from the take's first key.
        if (!take.frameTimes.empty()) {
            const double start = take.frameTimes.front();
            for (double& t : take.frameTimes)
                t -= start;
            for (MvJointTrack& track : take.tracks) {
                for (auto& k : track.pos)
                    k.time -= start;
                for (auto& k : track.rot)
                    k.time -= start;
                for (auto& k : track.scale)
                    k.time -= start;
            }
        }
        source.takes.push_back(std::move(take));
    }
    // Takes keep the file's numbering (--take), even those that move nothing.
    const bool moves = std::any_of(source.takes.begin(), source.takes.end(),
                                   [](const MvTake& t) { return !t.tracks.empty(); });
    if (!moves) {
        *error = scene->mNumAnimations == 0 ? "the file holds no animation"
                                            : "the file's animation moves no skeleton joint";
        return false;
    }
    *out = std::move(source);
    return true;
}

std::string libraryError(const Assimp::Importer& importer)
{
    std::string why = importer.GetErrorString();
    if (why.empty())
        why = "not a file the motion reader knows";
    return "it cannot be read as animation: " + why;
}

} // namespace

bool readMocapFile(const std::string& path, MvMocapSource* out, std::string* error)
{
    Assimp::Importer importer;
    configure(importer);
    const aiScene* scene = importer.ReadFile(path, aiProcess_ValidateDataStructure);
    if (!scene) {
        *error = libraryError(importer);
        return false;
    }
    return convert(scene, out, error);
}

bool readMocapBytes(const uint8_t* data, size_t size, const char* formatHint, MvMocapSource* out,
                    std::string* error)
{
    Assimp::Importer importer;
    configure(importer);
    const aiScene* scene =
        importer.ReadFileFromMemory(data, size, aiProcess_ValidateDataStructure, formatHint);
    if (!scene) {
        *error = libraryError(importer);
        return false;
    }
    return convert(scene, out, error);
}
