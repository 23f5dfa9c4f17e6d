/*
 * Turns the scene animation of the selected figure into a new clip file, and clears animation over
 * a time range. Both commands climb from the primary selection to its top node and then work from
 * the child named "hip", or from the top node when there is none. For a clip, a Sampler walks the
 * hierarchy once per time step and adds keys in the clip's own units and frame of reference; the
 * clip is then given its path, name and length and saved.
 */
#include "mvclipfromkeys.h"

#include "clipfile.h"
#include "clipstore.h"
#include "dzbone.h"
#include "dznode.h"
#include "dzprompts.h"
#include "dzquat.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzundostack.h"
#include "mvmaster.h"
#include "mvnode.h"
#include "mvpanetext.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vivengine;

namespace {

const QString kCaption = QStringLiteral("Vivanto");
constexpr DzTime kSampleStep = 160; // 1/30 s
constexpr int kMaxClimb = 100;
constexpr float kHipRestHeight = 99.24f;
constexpr float kDegToRadF = 0.01745329052209854f;
constexpr float kRadToDegF = 57.2957763671875f;

// The top node above node; null when more than kMaxClimb steps lead there (a hierarchy that deep
// is not a figure's).
DzNode* topNode(DzNode* node)
{
    for (int steps = 0; node->getNodeParent(); ++steps) {
        if (steps >= kMaxClimb)
            return nullptr;
        node = node->getNodeParent();
    }
    return node;
}

// When a hip is found, the nodes above it are neither sampled nor cleared.
DzNode* startNode(DzNode* top)
{
    DzNode* hip = top->findNodeChild(QStringLiteral("hip"), false);
    return hip ? hip : top;
}

// No is the default button, and any answer but Yes counts as a refusal.
bool yes(const QString& text)
{
    return dzPrompts()->question(kCaption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

// Holds what stays the same for a whole extraction. Without a master or a figure record the scale
// is 1 and no heel or offset correction is made.
struct Sampler
{
    MvMaster* master;
    MvBlock* clip;
    DzTime start;
    DzVec3 origin;

    const MvNode* recordOf(const DzNode* node) const
    {
        DzSkeleton* figure = node->getSkeleton();
        return figure && master ? master->figureRecord(figure) : nullptr;
    }

    void record(DzNode* n, DzTime t, int depth) const
    {
        // The start node is taken whatever its type. Below it, a node that is neither skeleton nor
        // bone is skipped along with everything under it.
        if (depth > 0 && !n->iskindof("DzSkeleton") && !n->iskindof("DzBone"))
            return;
        // Converts ticks, 4800 to the second, to milliseconds from the range start. Steps of 160
        // give 33, 66 and 100; each is worked out from the start, so the cut fractions do not add
        // up.
        const int32_t clipTime = static_cast<int32_t>((int64_t(t) - start) * 1000 / 4800);
        const MvNode* r = recordOf(n);
        const float scale = r ? r->figureScale : 1.0f;
        const std::string name = n->objectName().toStdString();
        // Position is keyed for the start node alone. Its x and z count from where it stood at the
        // range start, so the first sample has both at 0, while y keeps the actual height.
        if (depth == 0) {
            const DzVec3 p = n->getLocalPos(t);
            clip->addPositionKey(name, clipTime, (p.x() - origin.x()) / scale,
                                 p.y() / scale + kHipRestHeight, (p.z() - origin.z()) / scale);
        }
        DzQuat q = n->getLocalRot(t);
        if (r) {
            // With a heel angle of 30 the foot is turned by +30 degrees about x and the toe by
            // -30. Above 60 the toe's own rotation is dropped and the tilt replaces it; a negative
            // angle changes the foot alone.
            const float h = r->heelAngle;
            const QString& bone = n->objectName();
            const DzVec3 x(1.0, 0.0, 0.0);
            if (h != 0 && (bone == QLatin1String("lFoot") || bone == QLatin1String("rFoot")))
                q = DzQuat(x, h * kDegToRadF) * q;
            if (h > 0 && (bone == QLatin1String("lToe") || bone == QLatin1String("rToe"))) {
                const DzQuat tilt(x, -h * kDegToRadF);
                q = h <= 60 ? tilt * q : tilt;
            }
            // For a unit quaternion the conjugate is the inverse, so this takes the stored offset
            // off. Quaternion products depend on order, so it must stay on the left and after the
            // heel steps.
            const auto offset = r->rotOffsets.constFind(n);
            if (offset != r->rotOffsets.constEnd())
                q = offset->conjugate() * q;
        }
        DzVec3 axis;
        double radians = 0;
        q.getValue(axis, radians);
        // Negating the axis while keeping the angle stores the inverse rotation, with the angle in
        // degrees.
        clip->addRotationKey(name, clipTime, static_cast<float>(radians) * kRadToDegF,
                             static_cast<float>(-axis.x()), static_cast<float>(-axis.y()),
                             static_cast<float>(-axis.z()));
        for (int i = 0; i < n->getNumNodeChildren(); ++i)
            record(n->getNodeChild(i), t, depth + 1);
    }
};

} // namespace

// An empty result means that nothing was written because the user declined or a check failed. A
// path with *saved false means that writing the file failed, so callers must look at both.
QString mvCreateVivBlockFromScene(MvMaster* master, const DzTimeRange& range,
                                  const QString& startFolder, bool* saved)
{
    *saved = false;
    DzNode* selected = dzScene->getPrimarySelection();
    if (!selected) {
        dzPrompts()->information(kCaption, MvPaneText::nothingSelectedToExtract());
        return QString();
    }
    DzNode* top = topNode(selected);
    if (!top)
        return QString();
    if (!top->inherits("DzSkeleton") && !yes(MvPaneText::nonSkeletalSelectionContinue()))
        return QString();
    DzNode* node = startNode(top);
    // A new clip keeps at most kBuiltChunkKeys keys a bone: the samples past that would be left
    // out without a word, so a longer range is refused before anything is asked.
    const int64_t span = std::max<int64_t>(0, int64_t(range.getEnd()) - range.getStart());
    // Counts the samples the loop below will take: the steps rounded up, plus the one at the
    // start. A span of 4800 gives 31 and one of 4810 gives 32; an empty or reversed range gives 1.
    if ((span + kSampleStep - 1) / kSampleStep + 1 > kBuiltChunkKeys) {
        dzPrompts()->warning(kCaption,
                             MvPaneText::rangeTooLongForVivBlock().arg((kBuiltChunkKeys - 1) / 30));
        return QString();
    }

    const QString unnamed = QStringLiteral("unnamed");
    QString answer = dzPrompts()->saveFileName(
        MvPaneText::chooseSaveFile(),
        startFolder.isEmpty() ? unnamed : QDir::cleanPath(startFolder + '/' + unnamed),
        MvPaneText::vivBlockFileFilter());
    if (answer.isEmpty())
        return QString();
    // Dropping the ending and adding it back gives the same path for "walk" and "walk.mva", and
    // leaves answer without it for the clip's name.
    if (answer.endsWith(QLatin1String(".mva")))
        answer.chop(4);
    const QString path = answer + QStringLiteral(".mva");
    if (QFile::exists(path) && !yes(MvPaneText::saveOverExisting()))
        return QString();
    const QString name = QDir(answer).dirName();

    MvBlock* clip = newClip();
    if (!clip) {
        dzPrompts()->warning(kCaption, MvPaneText::noRoomAnotherVivBlock());
        return QString();
    }
    const Sampler sampler{master, clip, range.getStart(), node->getLocalPos(range.getStart())};
    // The last sample lies at or up to one step past the range end.
    for (int64_t t = range.getStart();; t += kSampleStep) {
        sampler.record(node, static_cast<DzTime>(t), 0);
        // Tested after recording, so even an empty range yields one sample.
        if (t >= range.getEnd())
            break;
    }

    // Read once all the keys are in, since it depends on them.
    clip->mDuration = clipDuration(clip->mHandle);
    if (clip->mDuration == 0) {
        dzPrompts()->information(kCaption, MvPaneText::unexpectedErrorNoKeyframes());
        return QString();
    }
    clip->mPath = QFile::encodeName(path).toStdString();
    clip->mName = name.toStdString();
    clip->mLength = clip->passLength();
    std::string error;
    if (!saveClip(clip, &error)) {
        dzPrompts()->warning(
            kCaption, MvPaneText::vivBlockNotSaved().arg(path, QString::fromStdString(error)));
        return path;
    }
    *saved = true;
    return path;
}

// Returns true when the clearing ran, even if there were no keys in the range. Unlike the sampler,
// it covers every node below the start node, not just skeletons and bones.
bool mvClearDSKeys(const DzTimeRange& range)
{
    DzNode* selected = dzScene->getPrimarySelection();
    if (!selected) {
        dzPrompts()->information(kCaption, MvPaneText::nothingSelected());
        return false;
    }
    DzNode* top = topNode(selected);
    if (!top)
        return false;
    if (!yes(MvPaneText::confirmDeleteAllKeys()))
        return false;
    // One undo step, so that a mistaken answer costs nothing.
    DzUndoStackHold hold;
    std::vector<DzNode*> nodes{startNode(top)};
    // An explicit stack takes the place of recursion.
    while (!nodes.empty()) {
        DzNode* n = nodes.back();
        nodes.pop_back();
        n->clearAnimData(range);
        // Pushed last to first so that the first child is popped, and cleared, first.
        for (int i = n->getNumNodeChildren() - 1; i >= 0; --i)
            nodes.push_back(n->getNodeChild(i));
    }
    hold.accept(MvPaneText::clearKeys());
    return true;
}
