#include "bonemap.h"

#include "nodetable.h"

#include <algorithm>
#include <cctype>
#include <set>

using namespace vivengine;

namespace {

const char* const kFingers[][2] = {{"Thumb", "Thumb"},
                                   {"Index", "Index"},
                                   {"Middle", "Mid"},
                                   {"Ring", "Ring"},
                                   {"Pinky", "Pinky"}};

// Both sides of a limb: "Left<joint>" -> "l<bone>", "Right<joint>" -> "r<bone>".
void addSides(MvBoneMap& map, const std::string& joint, const std::string& bone)
{
    map.entries.emplace_back("Left" + joint, "l" + bone);
    map.entries.emplace_back("Right" + joint, "r" + bone);
}

MvBoneMap segmentsMap()
{
    MvBoneMap m{"segments", {}};
    m.entries = {{"Hips", "hip"},
                 {"Spine", "abdomen"},
                 {"Spine1", "chest"},
                 {"Neck", "neck"},
                 {"Head", "head"}};
    addSides(m, "Shoulder", "Collar");
    addSides(m, "Arm", "Shldr");
    addSides(m, "ForeArm", "ForeArm");
    addSides(m, "Hand", "Hand");
    addSides(m, "UpLeg", "Thigh");
    addSides(m, "Leg", "Shin");
    addSides(m, "Foot", "Foot");
    addSides(m, "ToeBase", "Toe");
    for (const auto& f : kFingers)
        for (int i = 1; i <= 3; ++i)
            addSides(m, std::string("Hand") + f[0] + std::to_string(i), f[1] + std::to_string(i));
    return m;
}

MvBoneMap jointsMap()
{
    MvBoneMap m{"joints", {}};
    m.entries = {
        {"Hips", "hip"}, {"Ab", "abdomen"}, {"Chest", "chest"}, {"Neck", "neck"}, {"Head", "head"}};
    addSides(m, "Collar", "Collar");
    addSides(m, "Shoulder", "Shldr");
    addSides(m, "Elbow", "ForeArm");
    addSides(m, "Wrist", "Hand");
    addSides(m, "Hip", "Thigh");
    addSides(m, "Knee", "Shin");
    addSides(m, "Ankle", "Foot");
    addSides(m, "Toes", "Toe");
    return m;
}

// The comparable form of a joint name: lower case, without a namespace prefix.
std::string jointKey(const std::string& name)
{
    const size_t colon = name.rfind(':');
    std::string key = colon == std::string::npos ? name : name.substr(colon + 1);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

} // namespace

const std::vector<MvBoneMap>& builtInBoneMaps()
{
    static const std::vector<MvBoneMap> maps = {segmentsMap(), jointsMap()};
    return maps;
}

const MvBoneMap* findBuiltInBoneMap(const std::string& name)
{
    for (const MvBoneMap& m : builtInBoneMaps())
        if (m.name == name)
            return &m;
    return nullptr;
}

bool isStandardBone(const std::string& name)
{
    for (const char* bone : kStandardBoneNames)
        if (name == bone)
            return true;
    return false;
}

std::string boneMapProblem(const MvBoneMap& map)
{
    std::vector<std::string> unknown;
    std::set<std::string> bones;
    std::set<std::string> joints;
    bool hip = false;
    for (const auto& [joint, bone] : map.entries) {
        if (!joints.insert(jointKey(joint)).second)
            return "the joint " + joint + " is listed twice";
        if (!isStandardBone(bone)) {
            unknown.push_back("\"" + bone + "\"");
            continue;
        }
        if (!bones.insert(bone).second)
            return "the bone " + bone + " is given to two joints";
        hip = hip || bone == "hip";
    }
    if (!unknown.empty()) {
        std::vector<std::string> all(std::begin(kStandardBoneNames), std::end(kStandardBoneNames));
        return std::string(unknown.size() == 1 ? "unknown bone name " : "unknown bone names ") +
               joined(unknown) + "; the bones are " + joined(all);
    }
    if (!hip)
        return "no joint drives \"hip\"";
    return std::string();
}

MvBinding bindBoneMap(const MvBoneMap& map, const MvMocapSource& source,
                      const std::vector<int>& keyed)
{
    MvBinding b;
    b.boneOfJoint.assign(source.joints.size(), std::string());
    for (const auto& [joint, bone] : map.entries) {
        const std::string key = jointKey(joint);
        int found = -1;
        for (size_t j = 0; j < source.joints.size() && found < 0; ++j)
            if (b.boneOfJoint[j].empty() && jointKey(source.joints[j].name) == key)
                found = static_cast<int>(j);
        if (found < 0) {
            b.missing.push_back(joint);
            continue;
        }
        b.boneOfJoint[found] = bone;
        if (bone == "hip")
            b.hipJoint = found;
    }
    for (int j : keyed)
        (b.boneOfJoint[j].empty() ? b.unmapped : b.mapped).push_back(j);
    return b;
}

bool builtInMapFits(const MvBinding& binding)
{
    if (binding.hipJoint < 0)
        return false;
    int bound = 0;
    for (const std::string& bone : binding.boneOfJoint)
        bound += !bone.empty() && bone != "hip";
    return bound >= kMinFittingJoints;
}

const MvBoneMap* chooseBoneMap(const MvMocapSource& source, const std::vector<int>& keyed)
{
    const MvBoneMap* best = nullptr;
    size_t bestCount = 0;
    for (const MvBoneMap& m : builtInBoneMaps()) {
        const MvBinding b = bindBoneMap(m, source, keyed);
        if (!builtInMapFits(b))
            continue;
        const size_t count = m.entries.size() - b.missing.size();
        if (!best || count > bestCount) {
            best = &m;
            bestCount = count;
        }
    }
    return best;
}
