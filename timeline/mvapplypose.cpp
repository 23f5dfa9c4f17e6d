#include "mvapplypose.h"

#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzmatrix3.h"
#include "dzquat.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "mvnode.h"
#include "mvtimescale.h"
#include "nodetable.h"
#include "sampling.h"

#include <QByteArray>

#include <string_view>

#include <cmath>

using namespace vivengine;

namespace {

constexpr double kDegToRadF = 0.01745329052209854; // pi / 180 as a single float
constexpr float kRadToDegF = 57.29578f;            // 180 / pi as a single float
// Serves both as divisor for the figure's scale and as the height taken off the hip position; the
// two uses must share one value, or a figure at rest would no longer come out at height 0.
constexpr float kHipRestHeight = 99.24f;

struct PoseWalk
{
    MvNode& record;
    DzTime time;
    bool first;
    bool maskFingers;
    MvRecordBuffers* buffers;
    int posed = 0;   // k: the posed bones so far, hip included
    size_t met = 0;  // bones walked so far: the next one's place in record.poseSlots
};

// One key among the three channels is enough, so a bone keyed only on y counts as keyed.
bool anyKeyAt(DzFloatProperty* x, DzFloatProperty* y, DzFloatProperty* z, DzTime t)
{
    return x->hasKeyAt(t) || y->hasKeyAt(t) || z->hasKeyAt(t);
}

// Must run before the bone is written at t: afterwards the preview's own key would make keyed true
// and its pose would be saved as the original.
void saveRotation(MvNode& record, DzNode* bone, DzTime t)
{
    const bool keyed =
        anyKeyAt(bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl(), t);
    record.savedRotations[bone] = MvSavedRotation{bone, bone->getLocalRot(), keyed, t};
}

void savePosition(MvNode& record, DzNode* bone, DzTime t)
{
    const bool keyed =
        anyKeyAt(bone->getXPosControl(), bone->getYPosControl(), bone->getZPosControl(), t);
    record.savedPositions[bone] = MvSavedPosition{bone, bone->getLocalPos(), keyed, t};
}

void recordRotation(PoseWalk& walk, DzNode* bone, const DzVec3& degrees)
{
    MvRecordBuffers* b = walk.buffers;
    if (!b)
        return;
    if (b->bones)
        b->bones->append(bone);
    if (b->rotations) {
        while (b->rotations->size() <= walk.posed)
            b->rotations->append(QList<DzVec3>());
        (*b->rotations)[walk.posed].append(degrees);
    }
    ++walk.posed;
}

// A bone's name in Latin-1, as the node table knows it. Posing reads every bone's name at every
// frame (a bake does it millions of times), so the usual names are converted on the stack.
class BoneName
{
public:
    explicit BoneName(const QObject* node)
    {
        const QString name = node->objectName();
        // A name of exactly 64 characters still fits, since the view carries its length and no
        // terminator is stored.
        if (name.size() > kRoom) {
            m_long = name.toLatin1();
            m_view = std::string_view(m_long.constData(), size_t(m_long.size()));
            return;
        }
        for (qsizetype i = 0; i < name.size(); ++i)
            m_text[i] = name.at(i).toLatin1();
        m_view = std::string_view(m_text, size_t(name.size()));
    }
    // The view points into this object's own buffers, so the BoneName must be a named local that
    // lives as long as the view is used, and must not be copied.
    std::string_view view() const { return m_view; }

private:
    static constexpr qsizetype kRoom = 64;
    char m_text[kRoom];
    QByteArray m_long;
    std::string_view m_view;
};

// The player's rotation of a named bone as a host rotation: the axis negated.
bool playerRotation(std::string_view name, DzQuat* q)
{
    float angle = 0;
    float axis[3] = {0, 0, 0};
    // On false q keeps its earlier value, so callers test the result before using it.
    if (!getNodeRotation(name, &angle, axis))
        return false;
    *q = hostRotation(angle, axis);
    return true;
}

// Brings each Euler angle of the hip within 180 degrees of the channel's previous key, so a turn
// carried past 180 degrees does not jump back by a full turn.
void keepHipContinuous(DzNode* hip, const DzQuat& q, DzTime t)
{
    const DzVec3 rad = q.getValue(hip->getRotationOrder());
    DzFloatProperty* channels[3] = {hip->getXRotControl(), hip->getYRotControl(),
                                    hip->getZRotControl()};
    for (int c = 0; c < 3; ++c) {
        DzFloatProperty* ch = channels[c];
        float e = rad[c] * kRadToDegF;
        float r = 0;
        // The key at t is one of those counted, so a single key means there is no previous one and
        // r stays 0.
        if (ch->getNumKeys() > 1) {
            const int i = ch->getKeyIndex(t);
            if (i > 0)
                r = ch->getValue(ch->getKeyTime(i - 1));
        }
        // Brings e into the turn r is in; the two tests below then shift it by one more turn if
        // that is closer. For r = 350 and e = -5 the truncation adds 0 and the distance is 355; e
        // + 360 = 355 is only 5 away, so 355 is written.
        e += std::trunc(r / 360.0f) * 360.0f;
        float distance = std::fabs(r - e);
        if (std::fabs(r - (e + 360.0f)) < distance) {
            e += 360.0f;
            distance = std::fabs(r - e);
        }
        if (std::fabs(r - (e - 360.0f)) < distance)
            e -= 360.0f;
        ch->setValue(t, e);
    }
}

bool isOneOf(std::string_view name, std::string_view a, std::string_view b)
{
    return name == a || name == b;
}

// The next bone of the walk as posing met it the last time: names are read and looked up in the
// node table only for a bone not met there before (the hierarchy stays as it was while
// DzNode::structureSerial() does, so the walk meets the same bones in the same order).
MvPoseSlot meet(PoseWalk& walk, const DzBone* bone)
{
    std::vector<MvPoseSlot>& known = walk.record.poseSlots;
    const size_t n = walk.met++;
    if (n < known.size() && known[n].bone == bone)
        return known[n];
    const BoneName boneName(bone);
    const std::string_view name = boneName.view();
    MvPoseSlot slot;
    slot.bone = bone;
    slot.hash = nameHash(name);
    slot.entry = findNodeIndex(slot.hash);
    if (isOneOf(name, "lFoot", "rFoot"))
        slot.kind = MvPoseSlot::Foot;
    else if (isOneOf(name, "lToe", "rToe"))
        slot.kind = MvPoseSlot::Toe;
    else if (isOneOf(name, "lHand", "rHand"))
        slot.kind = MvPoseSlot::Hand;
    if (n < known.size())
        known[n] = slot;
    else
        known.push_back(slot);
    return slot;
}

// The player's rotation of a bone as a host rotation (the axis negated), as getNodeRotation
// gives it for the bone's name. Entries are only ever added to the node table, after the ones
// there, so the first entry of a hash stays the first; the entry is checked again in case the
// table was started over, and a name the table lacked is looked for again.
bool playerRotation(PoseWalk& walk, const MvPoseSlot& slot, DzQuat* q)
{
    const MvNodeEntry* e = nodeEntry(slot.entry);
    if (!e || e->nameHash != slot.hash) {
        const int entry = findNodeIndex(slot.hash);
        walk.record.poseSlots[walk.met - 1].entry = entry;
        e = nodeEntry(entry);
        if (!e)
            return false;
    }
    constexpr uint32_t kWant = kNodeUpdated | kNodeHasRotation;
    if ((e->flags & kWant) != kWant)
        return false;
    const float angle = fxToFloat(e->angle);
    const float axis[3] = {fxToFloat(e->axis[0]), fxToFloat(e->axis[1]), fxToFloat(e->axis[2])};
    *q = hostRotation(angle, axis);
    return true;
}

bool applyBone(PoseWalk& walk, DzNode* node)
{
    if (!node->isBone())
        return false;
    auto* bone = static_cast<DzBone*>(node);
    const MvPoseSlot slot = meet(walk, bone);
    bool hasData = false;
    DzQuat q;
    if (playerRotation(walk, slot, &q)) {
        const auto offset = walk.record.rotOffsets.constFind(bone);
        if (offset != walk.record.rotOffsets.constEnd()) {
            q.setValue(DzMatrix3(*offset) * DzMatrix3(q));
        }
        bone->getXRotControl()->setIsClamped(false);
        bone->getYRotControl()->setIsClamped(false);
        bone->getZRotControl()->setIsClamped(false);
        // The heel's angle in radians is handed over as a float.
        const float heel = walk.record.heelAngle;
        if (heel != 0 && slot.kind == MvPoseSlot::Foot)
            q = DzQuat(DzVec3(1.0f, 0.0f, 0.0f), static_cast<float>(-heel * kDegToRadF)) * q;
        if (heel > 0 && slot.kind == MvPoseSlot::Toe) {
            const DzQuat h(DzVec3(1.0f, 0.0f, 0.0f), static_cast<float>(heel * kDegToRadF));
            q = heel <= 60 ? h * q : h;
        }
        if (walk.first)
            saveRotation(walk.record, bone, walk.time);
        // Converted once: the recording keeps the degrees the bone was posed with.
        const DzVec3 degrees = bone->rotDegrees(q);
        bone->setLocalRotDegrees(walk.time, degrees);
        recordRotation(walk, bone, degrees);
        hasData = true;
    }
    if (walk.maskFingers && slot.kind == MvPoseSlot::Hand)
        return hasData;
    for (int i = 0; i < bone->getNumNodeChildren(); ++i) {
        if (applyBone(walk, bone->getNodeChild(i)) && !hasData) {
            if (walk.first)
                saveRotation(walk.record, bone, walk.time);
            bone->setLocalRot(walk.time, DzQuat(DzVec3(0.0f, 0.0f, 1.0f), 0));
            hasData = true;
        }
    }
    return hasData;
}

void deleteKeysAt(DzFloatProperty* x, DzFloatProperty* y, DzFloatProperty* z, DzTime t)
{
    x->deleteKeyAt(t);
    y->deleteKeyAt(t);
    z->deleteKeyAt(t);
}

} // namespace

void mvApplyPose(MvNode& record, int t, int countdown, bool maskFingers, MvRecordBuffers* buffers)
{
    bool first = false;
    if (countdown != 0) {
        first = record.restoreCountdown == 0;
        record.restoreCountdown = countdown;
    }
    DzNode* figure = record.figure.data();
    if (!figure)
        return;
    if (DzSkeleton* skeleton = figure->getSkeleton()) {
        if (skeleton->getFollowTarget())
            return;
    }
    DzNode* hip = figure->findNodeChild(QStringLiteral("hip"), false);
    if (!hip)
        hip = figure;
    const float scale = static_cast<float>(hip->getOrigin().y() / kHipRestHeight);
    record.figureScale = scale;
    const DzTime time = mvSnapTicks(mvMsToTicks(t), dzScene->getTimeStep());

    if (first) {
        saveRotation(record, hip, time);
        savePosition(record, hip, time);
    }
    PoseWalk walk{record, time, first, maskFingers, buffers};
    if (record.poseSerial != DzNode::structureSerial()) {
        record.poseSlots.clear();
        record.poseSerial = DzNode::structureSerial();
    }

    float pos[3] = {0, 0, 0};
    const bool hasPosition = getNodePosition("hip", pos);
    const DzVec3 hipPos(pos[0] * scale, (pos[1] - kHipRestHeight) * scale, pos[2] * scale);
    if (hasPosition)
        hip->setLocalPos(time, hipPos);

    DzQuat q;
    const bool hasRotation = playerRotation("hip", &q);
    if (hasRotation) {
        const auto offset = record.rotOffsets.constFind(hip);
        if (offset != record.rotOffsets.constEnd()) {
            DzQuat withOffset = *offset;
            withOffset *= q;
            q = withOffset;
        }
    }
    // The recording keeps the degrees as converted, before they are kept continuous.
    const DzVec3 degrees = hasRotation || buffers ? hip->rotDegrees(q) : DzVec3();
    if (hasRotation) {
        hip->setLocalRotDegrees(time, degrees);
        keepHipContinuous(hip, q, time);
    }
    if (buffers) {
        if (buffers->positions)
            buffers->positions->append(hipPos);
        recordRotation(walk, hip, degrees);
    }
    for (int i = 0; i < hip->getNumNodeChildren(); ++i)
        applyBone(walk, hip->getNodeChild(i));
}

void mvRestoreFigure(MvNode& record, int elapsed)
{
    if (record.restoreCountdown < 1)
        return;
    record.restoreCountdown -= elapsed;
    if (record.restoreCountdown > 0)
        return;
    // While the bones are written the countdown is negative, so a nested call returns at the first
    // check and a nested preview does not count as a first one.
    record.restoreCountdown = -1;
    const DzTime now = dzScene->getTime();
    // A bone whose channels had no key at the saved time loses the preview's key there, whether
    // or not the scene still stands at that time: a key left behind would bend the animation.
    for (const MvSavedPosition& saved : std::as_const(record.savedPositions)) {
        DzNode* bone = saved.bone.data();
        if (!bone)
            continue;
        if (saved.keyed) {
            bone->setLocalPos(saved.time, saved.position);
            continue;
        }
        if (now == saved.time)
            bone->setLocalPos(saved.position);
        // Deletion comes after the untimed write, so no key remains at the saved time whichever
        // way the value was set.
        deleteKeysAt(bone->getXPosControl(), bone->getYPosControl(), bone->getZPosControl(),
                     saved.time);
    }
    record.savedPositions.clear();
    for (const MvSavedRotation& saved : std::as_const(record.savedRotations)) {
        DzNode* bone = saved.bone.data();
        if (!bone)
            continue;
        if (saved.keyed) {
            bone->setLocalRot(saved.time, saved.rotation);
            continue;
        }
        if (now == saved.time)
            bone->setLocalRot(saved.rotation);
        deleteKeysAt(bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl(),
                     saved.time);
    }
    record.savedRotations.clear();
    record.restoreCountdown = 0;
}

// Works on the keys alone: the saved values are dropped unread, and the countdown returns to 0 so
// that the next preview saves afresh.
void mvDiscardPreview(MvNode& record)
{
    record.restoreCountdown = -1;
    for (const MvSavedPosition& saved : std::as_const(record.savedPositions)) {
        if (DzNode* bone = saved.bone.data())
            deleteKeysAt(bone->getXPosControl(), bone->getYPosControl(), bone->getZPosControl(),
                         saved.time);
    }
    for (const MvSavedRotation& saved : std::as_const(record.savedRotations)) {
        if (DzNode* bone = saved.bone.data())
            deleteKeysAt(bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl(),
                         saved.time);
    }
    record.savedPositions.clear();
    record.savedRotations.clear();
    record.restoreCountdown = 0;
}
