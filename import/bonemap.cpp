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
    MvBoneMap m{"segments", {}, {}};
    m.entries = {{"Hips", "hip"},
                 {"Spine", "abdomen"},
                 {"Spine1", "chest"},
                 {"Neck", "neck"},
                 {"Head", "head"}};
    // The pelvis links from the hip to the thigh sockets ("LHipJoint" in CMU captures) turn
    // the sockets as the figure's buttocks do.
    m.entries.emplace_back("LHipJoint", "lButtock");
    m.entries.emplace_back("RHipJoint", "rButtock");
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
    MvBoneMap m{"joints", {}, {}};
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

// 3ds Max Biped names ("Bip01" or another character name before them; see jointKey), in
// English or as the German version of the program writes them. Where a spine has three or
// two links, the top one is the chest.
struct BipedWords
{
    const char *pelvis, *spine, *neck, *head, *clavicle, *upperArm, *forearm, *hand, *finger,
        *thigh, *calf, *foot, *toe;
};

MvBoneMap bipedMap(const char* name, const BipedWords& w, const BipedWords* spelt)
{
    MvBoneMap m{name, {}, {}};
    const std::string spine = w.spine;
    m.entries = {{std::string("Bip01 ") + w.pelvis, "hip"},
                 {"Bip01 " + spine, "abdomen"},
                 {"Bip01 " + spine + "3", "chest"},
                 {std::string("Bip01 ") + w.neck, "neck"},
                 {std::string("Bip01 ") + w.head, "head"}};
    m.fallbacks = {{"Bip01 " + spine + "2", "chest"}, {"Bip01 " + spine + "1", "chest"}};
    for (const char* side : {"L", "R"}) {
        const std::string p = std::string("Bip01 ") + side + " ";
        const std::string b = side[0] == 'L' ? "l" : "r";
        m.entries.insert(m.entries.end(), {{p + w.clavicle, b + "Collar"},
                                           {p + w.upperArm, b + "Shldr"},
                                           {p + w.forearm, b + "ForeArm"},
                                           {p + w.hand, b + "Hand"},
                                           {p + w.thigh, b + "Thigh"},
                                           {p + w.calf, b + "Shin"},
                                           {p + w.foot, b + "Foot"},
                                           {p + w.toe + "0", b + "Toe"}});
        // Finger0 is the thumb; FingerN1 and FingerN2 its further links.
        for (int f = 0; f < 5; ++f) {
            const std::string finger = p + w.finger + std::to_string(f);
            const std::string bone = b + kFingers[f][1];
            m.entries.emplace_back(finger, bone + "1");
            m.entries.emplace_back(finger + "1", bone + "2");
            m.entries.emplace_back(finger + "2", bone + "3");
        }
    }
    if (spelt) {
        // The same names as written where the exporter lost the letters outside ASCII.
        const MvBoneMap other = bipedMap(name, *spelt, nullptr);
        for (const auto& e : other.entries)
            if (std::find(m.entries.begin(), m.entries.end(), e) == m.entries.end())
                m.fallbacks.push_back(e);
        m.fallbacks.insert(m.fallbacks.end(), other.fallbacks.begin(), other.fallbacks.end());
    }
    return m;
}

MvBoneMap englishBipedMap()
{
    const BipedWords w = {"Pelvis", "Spine",  "Neck",  "Head", "Clavicle", "UpperArm", "Forearm",
                          "Hand",   "Finger", "Thigh", "Calf", "Foot",     "Toe"};
    return bipedMap("biped", w, nullptr);
}

MvBoneMap germanBipedMap()
{
    const BipedWords w = {"Becken",   "Wirbels\xc3\xa4ule", "Hals",         "Kopf",
                          "Schl\xc3\xbcsselbein",        "Oberarm",      "Unterarm",
                          "Hand",     "Finger",           "Oberschenkel", "Unterschenkel",
                          "Fu\xc3\x9f", "Zeh"};
    const BipedWords underscored = {"Becken",       "Wirbels_ule", "Hals",     "Kopf",
                                    "Schl_sselbein", "Oberarm",    "Unterarm", "Hand",
                                    "Finger",       "Oberschenkel", "Unterschenkel", "Fu_",
                                    "Zeh"};
    return bipedMap("biped-de", w, &underscored);
}

// The DirectX sample humanoids: "B_" names with the side last ("B_Knee_Left"); the head is the
// joint the face hangs from ("B_Neck"), below it two neck links.
MvBoneMap directXMap()
{
    MvBoneMap m{"directx", {}, {}};
    m.entries = {{"B_Root_Pelvis_L", "hip"},
                 {"B_Spine1", "abdomen"},
                 {"B_Spine4", "chest"},
                 {"B_Root_Neck_H", "neck"},
                 {"B_Neck", "head"}};
    m.fallbacks = {{"B_Spine3", "chest"}};
    for (const char* side : {"Left", "Right"}) {
        const std::string s = std::string("_") + side;
        const std::string b = side[0] == 'L' ? "l" : "r";
        m.entries.insert(m.entries.end(),
                         {{"B_Clavicle" + s, b + "Collar"}, {"B_UpperArm" + s, b + "Shldr"},
                          {"B_ForeArm" + s, b + "ForeArm"}, {"B_Hand" + s, b + "Hand"},
                          {"B_Finger1" + s, b + "Mid1"},    {"B_Finger2" + s, b + "Mid2"},
                          {"B_Finger3" + s, b + "Mid3"},    {"B_Thumb1" + s, b + "Thumb1"},
                          {"B_Thumb2" + s, b + "Thumb2"},   {"B_Hip" + s, b + "Thigh"},
                          {"B_Knee" + s, b + "Shin"},       {"B_Ankle" + s, b + "Foot"},
                          {"B_Toe" + s, b + "Toe"}});
    }
    return m;
}

// The Half-Life sample man: one bone a limb (the whole leg, the whole arm) and "Neck" for the
// head. Valve's own models use Biped names.
MvBoneMap halfLifeMap()
{
    MvBoneMap m{"halflife", {}, {}};
    m.entries = {{"Pelvis", "hip"},      {"Spine", "chest"},     {"Neck", "head"},
                 {"LeftLeg", "lThigh"},  {"RightLeg", "rThigh"}, {"LeftArm", "lShldr"},
                 {"RightArm", "rShldr"}};
    return m;
}

// The standard figure's own bone names (a file exported from it).
MvBoneMap standardMap()
{
    MvBoneMap m{"standard", {}, {}};
    for (const char* bone : kStandardBoneNames)
        m.entries.emplace_back(bone, bone);
    return m;
}

// The comparable form of a joint name: lower case, without a namespace prefix up to the last
// ':', without spaces, '_', '-' and '.', and without a leading Biped character name ("bip01").
std::string jointKey(const std::string& name)
{
    const size_t colon = name.rfind(':');
    const std::string bare = colon == std::string::npos ? name : name.substr(colon + 1);
    std::string key;
    for (char c : bare) {
        if (c == ' ' || c == '_' || c == '-' || c == '.')
            continue;
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (key.size() > 5 && key.compare(0, 3, "bip") == 0 && std::isdigit(static_cast<unsigned char>(key[3])) &&
        std::isdigit(static_cast<unsigned char>(key[4])))
        key = key.substr(5);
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
    static const std::vector<MvBoneMap> maps = {standardMap(),     segmentsMap(), jointsMap(),
                                                englishBipedMap(), germanBipedMap(),
                                                directXMap(),     halfLifeMap()};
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
    std::set<std::string> bound;
    std::vector<std::pair<std::string, std::string>> all = map.entries;
    const size_t entryCount = all.size();
    all.insert(all.end(), map.fallbacks.begin(), map.fallbacks.end());
    for (size_t e = 0; e < all.size(); ++e) {
        const std::string& joint = all[e].first;
        const std::string& bone = all[e].second;
        if (bound.count(bone))
            continue; // an entry, or an earlier fallback, holds the bone
        const std::string key = jointKey(joint);
        // A joint the take keys first: a file of several figures names their joints alike
        // ("Figure 2:hip"), each take keying its own.
        int found = -1;
        for (int j : keyed)
            if (found < 0 && b.boneOfJoint[j].empty() && jointKey(source.joints[j].name) == key)
                found = j;
        for (size_t j = 0; j < source.joints.size() && found < 0; ++j)
            if (b.boneOfJoint[j].empty() && jointKey(source.joints[j].name) == key)
                found = static_cast<int>(j);
        if (found < 0) {
            if (e < entryCount)
                b.missing.push_back(joint);
            continue;
        }
        b.boneOfJoint[found] = bone;
        bound.insert(bone);
        if (bone == "hip")
            b.hipJoint = found;
    }
    for (int j : keyed)
        (b.boneOfJoint[j].empty() ? b.unmapped : b.mapped).push_back(j);
    return b;
}

bool builtInMapFits(const MvBinding& binding, const MvBoneMap& map)
{
    if (binding.hipJoint < 0)
        return false;
    int bound = 0;
    for (const std::string& bone : binding.boneOfJoint)
        bound += !bone.empty() && bone != "hip";
    // A map of few bones (one a limb) fits a skeleton of just those: all of them bound and no
    // keyed joint left over but one above the hip.
    std::set<std::string> bones;
    for (const auto& e : map.entries)
        if (e.second != "hip")
            bones.insert(e.second);
    if (static_cast<int>(bones.size()) < kMinFittingJoints)
        return bound == static_cast<int>(bones.size()) && binding.unmapped.size() <= 1;
    return bound >= kMinFittingJoints;
}

const MvBoneMap* chooseBoneMap(const MvMocapSource& source, const std::vector<int>& keyed)
{
    const MvBoneMap* best = nullptr;
    size_t bestCount = 0;
    for (const MvBoneMap& m : builtInBoneMaps()) {
        const MvBinding b = bindBoneMap(m, source, keyed);
        if (!builtInMapFits(b, m))
            continue;
        const size_t count = m.entries.size() - b.missing.size();
        if (!best || count > bestCount) {
            best = &m;
            bestCount = count;
        }
    }
    return best;
}
