// A scene with vivPad layers kept as a file (tests/pad/fixtures/pad-layers.dzs, its clips beside
// it in clips/): it keeps opening with its layers, dots, views and poses, and it seeds the scene
// fuzzer with the pad's element data. VIVANTO_WRITE_PAD_FIXTURE=1 writes it again.

#include "clipload.h"
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzmorph.h"
#include "dzobject.h"
#include "dzscenefile.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "mvpadlayer.h"
#include "mvpadlayergroup.h"
#include "mvpadlayerview.h"
#include "mvpadnodedata.h"
#include "mvpadnodes.h"
#include "mvpadpose.h"
#include "padtestutil.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vivengine;

namespace {

// The folder comes from a macro that the build has to define as a string literal.
const QString kFixtures = QStringLiteral(VIVANTO_PAD_FIXTURES);

// Runs with the fixtures folder as the current folder, so the clips' relative paths resolve.
class InFixtures
{
public:
    // The old folder is remembered before the switch. The current folder belongs to the whole
    // process, so the destructor has to restore it or later tests would resolve their relative
    // paths here.
    InFixtures() : m_old(QDir::currentPath()) { QDir::setCurrent(kFixtures); }
    ~InFixtures() { QDir::setCurrent(m_old); }
    InFixtures(const InFixtures&) = delete;
    InFixtures& operator=(const InFixtures&) = delete;

private:
    QString m_old;
};

// The values set here are repeated in the table of the test below, so a change needs both places
// and a newly written file. It returns void because gtest's ASSERT macros demand that.
void writeFixture()
{
    InFixtures here;
    QDir().mkpath(QStringLiteral("clips"));
    writeTestClip(QStringLiteral("clips"), QStringLiteral("Up"), 80.0f);
    writeTestClip(QStringLiteral("clips"), QStringLiteral("Down"), -80.0f);
    PadHost host;
    DzSkeleton* figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
    dzScene->addNode(figure);
    auto* smile = qobject_cast<DzMorph*>(figure->getObject()->getModifier(0));
    MvPadLayer* first = host.pane()->getActiveLayer();
    // The controls are set before addPose because a new dot records the pose that the figure has
    // at that moment.
    figure->findBone(QStringLiteral("lForeArm"))->getYRotControl()->setValue(30.0f);
    smile->getValueChannel()->setValue(0.25f);
    first->addPose(findOrLoadClip("clips/Up.mva"), 0, 0);
    figure->findBone(QStringLiteral("lForeArm"))->getYRotControl()->setValue(-30.0f);
    smile->getValueChannel()->setValue(0.75f);
    first->addPose(findOrLoadClip("clips/Down.mva"), 100, 0);
    // A dot without a clip. The figure has not moved since the second dot, so this one also
    // records -30 degrees and 0.75, as the table's third row expects.
    first->addPose(nullptr, 50, 80);
    first->getView()->setViewState(MvPadViewState{2.0f, 5.0f, -5.0f});
    MvPadLayer* walks = host.pane()->addLayer(figure, QStringLiteral("Walks"));
    walks->addPose(findOrLoadClip("clips/Down.mva"), -20, 40);
    QString error;
    ASSERT_TRUE(dzSaveScene(QStringLiteral("pad-layers.dzs"), &error)) << qPrintable(error);
    dzScene->clear();
}

} // namespace

TEST(PadFixture, AStoredPadSceneStillOpens)
{
    dzScene->clear();
    // Writing comes first and uses a host of its own, which is gone on return, so the rest of the
    // test reads the new file just as it would a stored one.
    if (qEnvironmentVariableIsSet("VIVANTO_WRITE_PAD_FIXTURE"))
        writeFixture();
    // Declared before the host, so the folder is already switched when loading looks up the clips,
    // and it is switched back after the host is destroyed.
    InFixtures here;
    PadHost host;
    QString error;
    ASSERT_TRUE(dzLoadScene(QStringLiteral("pad-layers.dzs"), &error)) << qPrintable(error);
    auto* figure = qobject_cast<DzSkeleton*>(dzScene->findNode(QStringLiteral("Figure")));
    ASSERT_NE(figure, nullptr);
    MvPadLayerGroup* group = host.pane()->getLayerGroupByNode(figure);
    ASSERT_NE(group, nullptr);
    // Asserted, not just expected, because the lines below index both layers.
    ASSERT_EQ(group->count(), 2);
    EXPECT_EQ(group->tabText(0), QStringLiteral("Layer 1"));
    EXPECT_EQ(group->tabText(1), QStringLiteral("Walks"));

    const MvPadLayer* first = group->getLayer(0);
    ASSERT_EQ(first->getPoses().size(), 3);
    const struct
    {
        float x, y;
        const char* clip;
        float foreArm;
        double smile;
    } dots[] = {
        {0, 0, "Up", 30.0f, 0.25},
        {100, 0, "Down", -30.0f, 0.75},
        {50, 80, nullptr, -30.0f, 0.75},
    };
    // Built from the loaded figure, since the records are found by position in this list; the
    // figure itself is its last entry.
    const QList<DzNode*> nodes = figureNodeList(figure);
    const int fore = int(nodes.indexOf(figure->findBone(QStringLiteral("lForeArm"))));
    const int top = int(nodes.indexOf(figure));
    DzFloatProperty* smile =
        qobject_cast<DzMorph*>(figure->getObject()->getModifier(0))->getValueChannel();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MvPadPose* pose = first->getPoses()[i];
        EXPECT_EQ(pose->getPadX(), dots[i].x);
        EXPECT_EQ(pose->getPadY(), dots[i].y);
        if (dots[i].clip) {
            ASSERT_NE(pose->getBlock(), nullptr);
            EXPECT_EQ(pose->getBlock()->mName, dots[i].clip);
        } else {
            EXPECT_EQ(pose->getBlock(), nullptr);
        }
        // The sizes have to agree before indexing, as getNodeData returns null for an index
        // outside the records.
        ASSERT_EQ(pose->getNumNodeData(), nodes.size());
        // The record holds a rotation and not angles, so it is read in the bone's own rotation
        // order. Index 1 is the y angle, in radians.
        const DzVec3 euler = pose->getNodeData(fore)->getRot().getValue(
            figure->findBone(QStringLiteral("lForeArm"))->getRotationOrder());
        EXPECT_NEAR(euler[1] * 57.29578, dots[i].foreArm, 1e-3);
        // Morph values sit in the record of the figure's own node and are looked up by the
        // property of the loaded figure, not by name.
        EXPECT_NEAR(pose->getNodeData(top)->propVal(smile), dots[i].smile, 1e-6);
    }
    EXPECT_EQ(first->getView()->getZoom(), 2.0f);
    EXPECT_EQ(first->getView()->getOriginX(), 5.0f);
    ASSERT_EQ(group->getLayer(1)->getPoses().size(), 1);
    EXPECT_EQ(group->getLayer(1)->getPoses()[0]->getPadX(), -20.0f);
    dzScene->clear();
}
