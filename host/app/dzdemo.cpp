// A small console program over the host core: builds the standard figure, keys a short motion and
// prints the pose at a few frames. Usage: dzdemo [scale]
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "dzundostack.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr double kDegToRad = 0.017453292519943295;

// Positions are in scene space while rotations are the bone's own control values, so a bone
// carried along only by its parent has a zero rotation and is skipped.
void printPose(DzSkeleton* figure, DzTime t)
{
    std::printf("time %d ticks (frame %d)\n", t, t / dzScene->getTimeStep());
    for (DzBone* bone : figure->getAllBones()) {
        const DzVec3 ws = bone->getWSPos(t);
        // Adding 0 turns -0 into 0 so the listing does not show "-0.00".
        const DzVec3 rot(bone->getXRotControl()->getValue(t) + 0.0f,
                         bone->getYRotControl()->getValue(t) + 0.0f,
                         bone->getZRotControl()->getValue(t) + 0.0f);
        // The hip is listed even when unrotated, because it carries the figure's translation.
        if (rot == DzVec3() && bone->objectName() != QLatin1String("hip")) {
            continue; // only bones that moved, to keep the listing short
        }
        std::printf("  %-9s rot(%s) %8.2f %8.2f %8.2f   at %8.2f %8.2f %8.2f\n",
                    qPrintable(bone->objectName()), bone->getRotationOrder().toString(), rot.m_x,
                    rot.m_y, rot.m_z, ws.m_x, ws.m_y, ws.m_z);
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atof gives 0 for text that is no number, so such an argument ends in the usage message.
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    // Written as a negation so that NaN, for which each comparison is false, is refused too.
    if (!(scale > 0.0)) {
        std::fprintf(stderr, "usage: dzdemo [scale > 0]\n");
        return 2;
    }

    DzSkeleton* figure = dzCreateStandardFigure(scale);
    dzScene->addNode(figure);
    dzScene->setPrimarySelection(figure);
    DzNode* hip = figure->findNodeChild(QStringLiteral("hip"), false);
    DzNode* rShldr = figure->findNodeChild(QStringLiteral("rShldr"), true);
    DzNode* lThigh = figure->findNodeChild(QStringLiteral("lThigh"), true);
    // Dividing the hip's height by the standard one gives the scale back, as a check on the built
    // figure.
    std::printf("figure \"%s\": %d bones, hip rest height %.2f (figure scale %.3f)\n",
                qPrintable(figure->getName()), figure->getNumBones(), hip->getOrigin().m_y,
                hip->getOrigin().m_y / DZ_STANDARD_HIP_HEIGHT);

    // One undoable step: a one-second motion keyed at frames 0 and 30.
    const DzTime end = 30 * dzScene->getTimeStep();
    {
        // Collects the key changes up to accept into one undo step, which is why a single undo
        // further down is enough.
        DzUndoStackHold hold;
        hip->setLocalPos(0, DzVec3(0.0f, 0.0f, 0.0f));
        // The offsets grow with the figure to keep the motion in proportion: at scale 2 the hip
        // sinks 10 and moves 80 forward along z.
        hip->setLocalPos(end, DzVec3(0.0f, -5.0f * float(scale), 40.0f * float(scale)));
        hip->setLocalRot(0, DzQuat());
        hip->setLocalRot(end, DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 90 * kDegToRad));
        // From -70 to 20 degrees about z, a swing of 90 degrees over the 30 frames.
        rShldr->setLocalRot(0, DzQuat(DzVec3(0.0f, 0.0f, 1.0f), -70 * kDegToRad));
        rShldr->setLocalRot(end, DzQuat(DzVec3(0.0f, 0.0f, 1.0f), 20 * kDegToRad));
        lThigh->setLocalRot(end, DzQuat(DzVec3(1.0f, 0.0f, 0.0f), -45 * kDegToRad));
        hold.accept(QStringLiteral("Demo Motion"));
    }
    std::printf("undo step \"%s\"\n", qPrintable(dzUndoStack->getUndoCaption()));

    // Frames 0, 15 and 30: the middle one has no key of its own and shows interpolated values.
    for (DzTime t : {DzTime(0), end / 2, end}) {
        printPose(figure, t);
    }

    dzUndoStack->undo();
    std::printf("after undo: hip has %d X rotation keys\n", hip->getXRotControl()->getNumKeys());
    // Empties the global scene while the application object still exists; app goes away when main
    // returns.
    dzScene->clear();
    return 0;
}
