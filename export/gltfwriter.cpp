/*
 * Turns takes into an in-memory Assimp scene and has Assimp's exporter write it as glTF text or
 * binary. Each take becomes a tree of bone nodes under the top node, an animation with one channel
 * a bone, and a skinned mesh. Nodes, channels and mesh bones find each other by name alone, so all
 * three get their names from the same function. The scene owns everything hung on it by raw
 * pointer and frees it when the writer returns.
 */
#include "motionfile.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Assimp's constructor takes w first while MvExportQuat stores it last; passing the members in
// stored order would compile and give wrong rotations.
aiQuaternion quat(const MvExportQuat& q)
{
    return aiQuaternion(static_cast<ai_real>(q.w), static_cast<ai_real>(q.x),
                        static_cast<ai_real>(q.y), static_cast<ai_real>(q.z));
}

aiVector3D metres(const MvExportVec& v, double unitsPerMetre)
{
    // With the default 100 units a metre, k is 0.01 and a hip height of 99.24 becomes 0.9924.
    const double k = 1.0 / unitsPerMetre;
    return aiVector3D(static_cast<ai_real>(v.x * k), static_cast<ai_real>(v.y * k),
                      static_cast<ai_real>(v.z * k));
}

// Bone node names: as the figure names them, with the figure's name before them ("Figure 2:hip")
// when the file holds several figures, so that each animation finds its own nodes.
std::string nodeName(const MvExportTake& take, size_t bone, bool several)
{
    return several ? take.name + ":" + take.bones[bone].name : take.bones[bone].name;
}

// A stick figure skinned to the skeleton, so that the file shows the figure moving in a viewer
// and readers that want a mesh find one: a four-sided spike from each bone's pivot to each
// child's, bound wholly to the bone.
aiMesh* stickFigure(const MvExportTake& take, bool several)
{
    const size_t n = take.bones.size();
    // Pivots in the world at rest. No bone is turned at rest, so a pivot is the sum of the offsets
    // down to it: 0.9 up, then 0.2 up, gives 1.1. One pass is enough because parents come first;
    // bone 0 is taken apart because its parent is -1.
    std::vector<aiVector3D> rest(n);
    for (size_t b = 0; b < n; ++b) {
        const aiVector3D o = metres(take.bones[b].offset, take.unitsPerMetre);
        rest[b] = b == 0 ? o : rest[take.bones[b].parent] + o;
    }
    auto* mesh = new aiMesh;
    mesh->mName = take.name + " bones";
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    std::vector<aiVector3D> vertices;
    std::vector<unsigned> corners; // three a triangle
    std::vector<std::vector<aiVertexWeight>> weights(n);
    // A spike belongs to the parent p, not to the child c it points at: a bone with three children
    // gets three spikes, a bone without children none.
    for (size_t c = 1; c < n; ++c) {
        const size_t p = static_cast<size_t>(take.bones[c].parent);
        const aiVector3D along = rest[c] - rest[p];
        const float length = along.Length();
        // A child on its parent's pivot gives no direction to draw in. The negated test also skips
        // a NaN length, which length <= 0 would let through to the division.
        if (!(length > 0))
            continue;
        const aiVector3D d = along / length;
        // The helper axis must not be nearly parallel to d, or nothing is left of it in the next
        // step. X serves until d is within about 26 degrees of it, then Y.
        aiVector3D u = std::fabs(d.x) < 0.9f ? aiVector3D(1, 0, 0) : aiVector3D(0, 1, 0);
        // Between vectors * is the dot product: this takes away the part of u that lies along d
        // and leaves a unit vector square to the bone.
        u = (u - d * (u * d)).Normalize();
        // The cross product. d and u are unit length and perpendicular, so v needs no normalizing.
        const aiVector3D v = d ^ u;
        // A tenth of the length, at most 2 cm: a 0.1 m bone gets 0.01, a 0.5 m bone 0.02.
        const float r = std::min(0.1f * length, 0.02f);
        // The spike's vertices are first to first + 3, a ring a tenth of the way along the bone,
        // and first + 4, the tip at the child's pivot.
        const unsigned first = static_cast<unsigned>(vertices.size());
        for (const aiVector3D& side : {u, v, -u, -v})
            vertices.push_back(rest[p] + along * 0.1f + side * r);
        vertices.push_back(rest[c]);
        // Four sides, each from two neighbouring ring corners to the tip; % 4 closes the ring (k =
        // 3 gives corners 3, 0 and the tip). The order is counterclockwise seen from outside,
        // glTF's front face. The base stays open.
        for (unsigned k = 0; k < 4; ++k)
            corners.insert(corners.end(), {first + k, first + (k + 1) % 4, first + 4});
        // The tip follows the parent too: the child's pivot keeps its offset from p, so the tip
        // stays on it in every pose.
        for (unsigned k = 0; k < 5; ++k)
            weights[p].emplace_back(first + k, 1.0f);
    }
    mesh->mNumVertices = static_cast<unsigned>(vertices.size());
    // aiMesh frees its arrays with delete[], so the vectors' contents are copied into arrays it
    // can own.
    mesh->mVertices = new aiVector3D[vertices.size()];
    std::copy(vertices.begin(), vertices.end(), mesh->mVertices);
    const size_t triangles = corners.size() / 3;
    mesh->mNumFaces = static_cast<unsigned>(triangles);
    mesh->mFaces = new aiFace[triangles];
    for (size_t f = 0; f < triangles; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3]{corners[3 * f], corners[3 * f + 1],
                                                   corners[3 * f + 2]};
    }
    std::vector<aiBone*> bones;
    for (size_t b = 0; b < n; ++b) {
        // Bones that move no vertex stay out of the skin; they still have their node and their
        // animation channel.
        if (weights[b].empty())
            continue;
        auto* bone = new aiBone;
        bone->mName = nodeName(take, b, several);
        // The rest pose is the bind pose: the inverse of the bone's rest world transform.
        aiMatrix4x4::Translation(-rest[b], bone->mOffsetMatrix);
        bone->mNumWeights = static_cast<unsigned>(weights[b].size());
        bone->mWeights = new aiVertexWeight[weights[b].size()];
        std::copy(weights[b].begin(), weights[b].end(), bone->mWeights);
        bones.push_back(bone);
    }
    mesh->mNumBones = static_cast<unsigned>(bones.size());
    mesh->mBones = new aiBone*[bones.size()];
    std::copy(bones.begin(), bones.end(), mesh->mBones);
    return mesh;
}

} // namespace

// Every take needs at least one bone, as nodes[0] is used unasked, and every frame one rotation a
// bone. *error is written only on failure.
bool writeGltf(const std::vector<MvExportTake>& takes, const std::string& path, bool binary,
               std::string* error)
{
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("Scene");
    const bool several = takes.size() > 1;
    scene->mRootNode->mNumChildren = static_cast<unsigned>(takes.size());
    scene->mRootNode->mChildren = new aiNode*[takes.size()];
    scene->mNumAnimations = static_cast<unsigned>(takes.size());
    scene->mAnimations = new aiAnimation*[takes.size()];
    for (size_t t = 0; t < takes.size(); ++t) {
        const MvExportTake& take = takes[t];
        const size_t n = take.bones.size();
        std::vector<aiNode*> nodes(n);
        // Children are gathered here first because aiNode wants its child array allocated at the
        // final size.
        std::vector<std::vector<aiNode*>> kids(n);
        for (size_t b = 0; b < n; ++b) {
            nodes[b] = new aiNode(nodeName(take, b, several));
            // Unit scale, no rotation and the rest offset: the same pose the mesh is bound in, so
            // the stick figure is undeformed when no animation plays.
            nodes[b]->mTransformation =
                aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(),
                            metres(take.bones[b].offset, take.unitsPerMetre));
        }
        // Starts at 1 because the root's parent is -1, which is no index into kids.
        for (size_t b = 1; b < n; ++b)
            kids[take.bones[b].parent].push_back(nodes[b]);
        for (size_t b = 0; b < n; ++b) {
            if (kids[b].empty())
                continue;
            nodes[b]->mNumChildren = static_cast<unsigned>(kids[b].size());
            nodes[b]->mChildren = new aiNode*[kids[b].size()];
            for (size_t k = 0; k < kids[b].size(); ++k) {
                nodes[b]->mChildren[k] = kids[b][k];
                kids[b][k]->mParent = nodes[b];
            }
        }
        // Hanging up the root alone is enough: the other nodes are reached, and freed, through it.
        scene->mRootNode->mChildren[t] = nodes[0];
        nodes[0]->mParent = scene->mRootNode;

        // A key a frame; the exporter writes key times as ticks over ticks a second.
        auto* anim = new aiAnimation;
        scene->mAnimations[t] = anim;
        anim->mName = take.name;
        // A tick is a frame: at 30 frames a second the key of frame 45 lies at 1.5 s.
        anim->mTicksPerSecond = take.fps;
        // The tick of the last key, not the number of frames: 31 frames last 30 ticks. Without
        // frames the unsigned subtraction would wrap to a huge length.
        anim->mDuration = take.frames.empty() ? 0.0 : static_cast<double>(take.frames.size() - 1);
        anim->mNumChannels = static_cast<unsigned>(n);
        anim->mChannels = new aiNodeAnim*[n];
        const unsigned frames = static_cast<unsigned>(take.frames.size());
        for (size_t b = 0; b < n; ++b) {
            auto* ch = new aiNodeAnim;
            anim->mChannels[b] = ch;
            ch->mNodeName = nodeName(take, b, several);
            ch->mNumRotationKeys = frames;
            ch->mRotationKeys = new aiQuatKey[frames];
            // Only the root travels; every other bone keeps its offset in one key.
            const unsigned positions = b == 0 ? frames : std::min(frames, 1u);
            // A take without frames gets no position key for any bone, since the minimum is then
            // 0.
            ch->mNumPositionKeys = positions;
            ch->mPositionKeys = new aiVectorKey[positions];
            ch->mNumScalingKeys = 1;
            ch->mScalingKeys = new aiVectorKey[1];
            ch->mScalingKeys[0] = aiVectorKey(0.0, aiVector3D(1, 1, 1));
            for (unsigned f = 0; f < frames; ++f) {
                const MvExportFrame& frame = take.frames[f];
                ch->mRotationKeys[f] = aiQuatKey(f, quat(frame.rot[b]));
                if (f < positions)
                    ch->mPositionKeys[f] =
                        aiVectorKey(f, b == 0 ? metres(frame.rootPos, take.unitsPerMetre)
                                              : metres(take.bones[b].offset, take.unitsPerMetre));
            }
        }
    }

    // Each figure's stick figure, on the scene's top node, with the one material it is drawn in.
    scene->mNumMeshes = static_cast<unsigned>(takes.size());
    scene->mMeshes = new aiMesh*[takes.size()];
    scene->mRootNode->mNumMeshes = static_cast<unsigned>(takes.size());
    scene->mRootNode->mMeshes = new unsigned[takes.size()];
    for (size_t t = 0; t < takes.size(); ++t) {
        // Mesh t belongs to take t. The meshes keep material index 0, Assimp's default, which is
        // the single material below.
        scene->mMeshes[t] = stickFigure(takes[t], several);
        scene->mRootNode->mMeshes[t] = static_cast<unsigned>(t);
    }
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1];
    scene->mMaterials[0] = new aiMaterial;

    Assimp::Exporter exporter;
    // The 2 in the format names selects glTF 2.0; Assimp's names without it mean version 1.
    if (exporter.Export(scene.get(), binary ? "glb2" : "gltf2", path) != AI_SUCCESS) {
        *error = exporter.GetErrorString();
        // The caller puts this text after a colon in its own message, so it must not be empty.
        if (error->empty())
            *error = "the glTF writer failed";
        return false;
    }
    return true;
}
