#pragma once
// Which source joint drives which standard bone. Maps are built in for the common naming
// schemes, a matcher by hierarchy shape and name parts takes other skeletons (shapematch.h), and
// any skeleton takes a map file (see importcommand.cpp). Joint names match without regard to
// case, to a namespace prefix up to the last ':' ("rig:LeftArm" matches "LeftArm"), to spaces,
// '_', '-' and '.', and to a leading Biped character name ("Bip01 L Calf" matches "L_Calf").

#include "mocapsource.h"

#include <string>
#include <utility>
#include <vector>

struct MvBoneMap
{
    std::string name; // "segments", "joints", or the map file's path
    // Source joint name -> standard bone name, in the map's order.
    std::vector<std::pair<std::string, std::string>> entries;
    // Built-in maps only: other names for a bone, bound when no entry bound it ("Bip01
    // Spine1" as the chest of a spine of two links), in order of preference.
    std::vector<std::pair<std::string, std::string>> fallbacks;
};

// "standard": hip, abdomen, chest, lThigh, ... (the standard figure's own, as exported).
// "segments": Hips, Spine, Spine1, Neck, Head, LeftShoulder, LeftArm, LeftForeArm, LeftHand,
//             LeftUpLeg, LeftLeg, LeftFoot, LeftToeBase, LeftHandThumb1 ... (joints named after
//             the body segment they turn).
// "joints":   Hips, Ab, Chest, Neck, Head, LeftCollar, LeftShoulder, LeftElbow, LeftWrist,
//             LeftHip, LeftKnee, LeftAnkle, LeftToes, ... (named after the joint itself).
// "biped":    Bip01 Pelvis, Bip01 Spine, Bip01 L Thigh, Bip01 L Calf, ... (3ds Max Biped).
// "biped-de": Bip01 Becken, Bip01 Wirbelsäule, Bip01 L Oberschenkel, ... (its German names,
//             also with '_' for the letters an exporter could not write).
// "directx":  B_Root_Pelvis_L, B_Spine1, B_Hip_Left, B_Knee_Left, ... (DirectX humanoids).
// "halflife": Pelvis, Spine, Neck, LeftLeg, LeftArm, ... (one bone a limb).
const std::vector<MvBoneMap>& builtInBoneMaps();
// The built-in map of that name, or nullptr.
const MvBoneMap* findBuiltInBoneMap(const std::string& name);

// Whether a name is one of the 53 standard bone names (case-sensitive).
bool isStandardBone(const std::string& name);

// Why a map cannot be used, or "": a bone name that is not a standard bone (all of them are
// listed), a bone given to two joints, a joint listed twice, no joint for "hip".
std::string boneMapProblem(const MvBoneMap& map);

// A map laid over one source.
struct MvBinding
{
    std::vector<std::string> boneOfJoint; // per source node: the standard bone, or ""
    std::vector<int> mapped;              // keyed joints that drive a bone, in node order
    std::vector<int> unmapped;            // keyed joints that drive none
    std::vector<std::string> missing;     // map entries whose joint the source lacks
    int hipJoint = -1;                    // the node that drives "hip", or -1
};

// Binds a map to the source; `keyed` are the take's keyed joints (animatedJoints). A map entry
// binds the first keyed node whose name matches, else the first node; nodes the take does not key may be bound too (they
// keep their rest pose).
MvBinding bindBoneMap(const MvBoneMap& map, const MvMocapSource& source,
                      const std::vector<int>& keyed);

// A built-in map fits a source when it binds the hip and at least this many other joints; a map
// of fewer bones fits when it binds all of them and leaves at most one keyed joint over.
constexpr int kMinFittingJoints = 10;
bool builtInMapFits(const MvBinding& binding, const MvBoneMap& map);

// The built-in map that binds the most joints among those that fit, or nullptr when none fits.
const MvBoneMap* chooseBoneMap(const MvMocapSource& source, const std::vector<int>& keyed);
