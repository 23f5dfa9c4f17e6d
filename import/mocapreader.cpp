#include "mocapreader.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <unordered_map>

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

// Names as valid UTF-8: a name that is not UTF-8 already is taken as Latin-1, the encoding
// older exporters write.
std::string utf8Name(const char* bytes)
{
    const std::string in(bytes);
    bool valid = true;
    for (size_t i = 0; i < in.size() && valid;) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3
                                      : (c >> 3) == 0x1e ? 4 : 0;
        if (len == 0 || i + len > in.size() || (len == 2 && c < 0xc2)) {
            valid = false;
            break;
        }
        for (size_t k = 1; k < len; ++k)
            valid = valid && (static_cast<unsigned char>(in[i + k]) >> 6) == 0x2;
        i += len;
    }
    if (valid)
        return in;
    std::string out;
    for (unsigned char c : in) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

std::string lowerExtension(const std::string& pathOrHint)
{
    const size_t dot = pathOrHint.rfind('.');
    std::string ext = dot == std::string::npos ? pathOrHint : pathOrHint.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// What the format says about up and units. glTF is y-up in metres by definition; the library
// turns Collada files y-up and into metres itself; FBX files say both in their settings.
void axesAndUnits(const aiScene* scene, const std::string& ext, MvMocapSource* source)
{
    if (ext == "gltf" || ext == "glb" || ext == "dae") {
        source->fileUpAxis = "y";
        source->fileUnitCm = 100;
        return;
    }
    if (ext != "fbx" || !scene->mMetaData)
        return;
    int32_t axis = -1, sign = 1;
    if (scene->mMetaData->Get("UpAxis", axis) && axis >= 0 && axis <= 2) {
        scene->mMetaData->Get("UpAxisSign", sign);
        source->fileUpAxis = std::string(sign < 0 ? "-" : "") + "xyz"[axis];
    }
    double unit = 0;
    float unitF = 0;
    if (scene->mMetaData->Get("UnitScaleFactor", unit) && unit > 0 && std::isfinite(unit))
        source->fileUnitCm = unit;
    else if (scene->mMetaData->Get("UnitScaleFactor", unitF) && unitF > 0 && std::isfinite(unitF))
        source->fileUnitCm = unitF;
}

// A sample of the vertices of every mesh in the rest pose, in the file's world space.
void meshPoints(const aiScene* scene, MvMocapSource* source)
{
    constexpr size_t kMaxPoints = 4096;
    size_t total = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        total += scene->mMeshes[m]->mNumVertices;
    const size_t stride = std::max<size_t>(1, total / kMaxPoints);
    std::function<void(const aiNode*, const aiMatrix4x4&)> walk = [&](const aiNode* node,
                                                                      const aiMatrix4x4& up) {
        const aiMatrix4x4 world = up * node->mTransformation;
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            if (node->mMeshes[i] >= scene->mNumMeshes)
                continue;
            const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
            for (unsigned v = 0; v < mesh->mNumVertices; v += static_cast<unsigned>(stride)) {
                const aiVector3D p = world * mesh->mVertices[v];
                const MvVec q(p.x, p.y, p.z);
                if (q.isFinite())
                    source->meshPoints.push_back(q);
            }
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            walk(node->mChildren[i], world);
    };
    walk(scene->mRootNode, aiMatrix4x4());
}

void configure(Assimp::Importer& importer)
{
    // Pivot helper nodes would sit between the joints under names no map knows.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
}

bool convert(const aiScene* scene, const std::string& ext, MvMocapSource* out,
             std::string* error)
{
    if (!scene || !scene->mRootNode) {
        *error = "the file holds no scene";
        return false;
    }
    MvMocapSource source;
    std::unordered_map<const aiNode*, int> indexOf;
    std::function<void(const aiNode*, int)> walk = [&](const aiNode* node, int parent) {
        MvSourceJoint joint;
        joint.name = utf8Name(node->mName.C_Str());
        // Some readers list a skeleton's bones side by side and give each its parent only
        // through the parent link (Half-Life models); the link is the hierarchy then.
        const auto linked = node->mParent ? indexOf.find(node->mParent) : indexOf.end();
        joint.parent = linked != indexOf.end() ? linked->second : parent;
        aiVector3D scale, pos;
        aiQuaternion rot;
        node->mTransformation.Decompose(scale, rot, pos);
        joint.rest.pos = vec(pos);
        joint.rest.rot = quat(rot);
        joint.rest.scale = vec(scale);
        const int index = static_cast<int>(source.joints.size());
        indexOf[node] = index;
        source.joints.push_back(joint);
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            walk(node->mChildren[i], index);
    };
    walk(scene->mRootNode, -1);

    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        const aiAnimation* anim = scene->mAnimations[a];
        MvTake take;
        take.name = utf8Name(anim->mName.C_Str());
        take.ticksPerSecond =
            anim->mTicksPerSecond == 0 ? kUnspecifiedTicksPerSecond : anim->mTicksPerSecond;
        const bool timed = take.ticksPerSecond > 0 && std::isfinite(take.ticksPerSecond);
        const double secondsPerTick = timed ? 1.0 / take.ticksPerSecond : 0.0;
        std::vector<double> times;
        for (unsigned c = 0; c < anim->mNumChannels; ++c) {
            const aiNodeAnim* ch = anim->mChannels[c];
            MvJointTrack track;
            track.joint = findJoint(source, utf8Name(ch->mNodeName.C_Str()));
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
    axesAndUnits(scene, ext, &source);
    meshPoints(scene, &source);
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
    return convert(scene, lowerExtension(path), out, error);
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
    return convert(scene, lowerExtension(formatHint ? formatHint : ""), out, error);
}
