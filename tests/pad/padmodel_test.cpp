/*
 * Checks how dots store a figure's pose and give it back, using a standard figure in the scene and
 * no window. A pose holds one record per node of figureNodeList, in that order, with the figure
 * itself last; a record holds the node's transform and the values of its pose properties.
 * Capturing reads the figure's controls into the records and applying writes them back, so the
 * tests change controls between the two. The last test covers the layer that owns the dots, its
 * selection and its per-node flags.
 */
#include "dzbone.h"
#include "dzfloatproperty.h"
#include "dzmorph.h"
#include "dzobject.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"
#include "mvpadlayer.h"
#include "mvpadnodedata.h"
#include "mvpadnodes.h"
#include "mvpadpose.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Starts each test with a new figure as the scene's content. The tests reach it through m_figure,
// which is stale after TearDown has cleared the scene.
class PadModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dzScene->clear();
        m_figure = dzCreateStandardFigure(1.0, QStringLiteral("Figure"));
        dzScene->addNode(m_figure);
    }
    void TearDown() override { dzScene->clear(); }

    DzBone* bone(const char* name) const { return m_figure->findBone(QLatin1String(name)); }
    DzFloatProperty* morph(const char* name) const
    {
        // An unknown name gives null, as qobject_cast passes a null pointer through and the return
        // below checks for it.
        auto* m = qobject_cast<DzMorph*>(m_figure->getObject()->findModifier(QLatin1String(name)));
        return m ? m->getValueChannel() : nullptr;
    }
    // Angles are in degrees, set on the separate x, y and z controls.
    void pose(DzNode* node, float rx, float ry, float rz)
    {
        node->getXRotControl()->setValue(rx);
        node->getYRotControl()->setValue(ry);
        node->getZRotControl()->setValue(rz);
    }

    DzSkeleton* m_figure = nullptr;
};

} // namespace

TEST_F(PadModel, FigureNodeListSkipsFollowingBonesAndEndsWithTheFigure)
{
    const QList<DzNode*> nodes = figureNodeList(m_figure);
    // The figure follows no other, so each of its bones counts, plus one entry for the figure
    // node.
    ASSERT_EQ(nodes.size(), m_figure->getNumBones() + 1);
    EXPECT_EQ(nodes.last(), m_figure);
    EXPECT_EQ(nodes.first()->objectName(), QStringLiteral("hip"));

    // A conformed figure's bones follow the figure they copy: only its own bones count.
    DzSkeleton* shirt = dzCreateStandardFigure(1.0, QStringLiteral("Shirt"));
    dzScene->addNode(shirt);
    shirt->setFollowTarget(m_figure);
    int following = 0;
    for (DzBone* b : shirt->getAllBones()) {
        // lHand is left without a bone to follow, so the shirt's list comes down to that bone and
        // the shirt itself.
        if (b->objectName() != QLatin1String("lHand")) {
            b->setFollowBone(m_figure->findBone(b->objectName()));
            ++following;
        }
    }
    const QList<DzNode*> shirtNodes = figureNodeList(shirt);
    ASSERT_EQ(shirtNodes.size(), 2);
    EXPECT_EQ(shirtNodes[0]->objectName(), QStringLiteral("lHand"));
    EXPECT_EQ(shirtNodes[1], shirt);

    // A bone on its own: itself, unless it follows one.
    DzBone* followingBone = shirt->findBone(QStringLiteral("hip"));
    EXPECT_TRUE(figureNodeList(followingBone).isEmpty());
    EXPECT_EQ(figureNodeList(bone("hip")), QList<DzNode*>{bone("hip")});
    EXPECT_TRUE(figureNodeList(nullptr).isEmpty());
}

TEST_F(PadModel, PosePropertiesAreMorphsThenPlainAnimatableChannels)
{
    DzBone* hip = bone("hip");
    struct Row
    {
        // A channel is kept when it is visible, can be animated, has an interest of 0 and has no
        // "scale" in its label, whatever the case. Each rejected row breaks just one of these
        // conditions.
        const char* label;
        bool hidden, canAnimate;
        int interest;
        bool kept;
    } rows[] = {
        {"Bend", false, true, 0, true},          {"Twist Scale", false, true, 0, false},
        {"SCALE factor", false, true, 0, false}, {"sCaLe", false, true, 0, false},
        {"Hidden", true, true, 0, false},        {"Fixed", false, false, 0, false},
        {"Axis", false, true, 2, false},         {"Curl", false, true, 0, true},
    };
    QList<DzFloatProperty*> expected;
    for (const Row& r : rows) {
        auto* p = new DzFloatProperty(QString::fromLatin1(r.label), r.canAnimate);
        p->setLabel(QString::fromLatin1(r.label));
        p->setHidden(r.hidden);
        p->setXYZInterest(r.interest);
        hip->addProperty(p);
        if (r.kept)
            expected.append(p);
    }
    // Comparing whole lists also checks the order, which is that of adding, and that the bone's
    // own transform controls are left out.
    EXPECT_EQ(poseProperties(hip), expected);

    const QList<DzFloatProperty*> figureProps = poseProperties(m_figure);
    ASSERT_EQ(figureProps.size(), 3) << "the figure's three morphs, its transforms never";
    EXPECT_EQ(figureProps[0], morph("Smile"));
    EXPECT_EQ(figureProps[2], morph("Frown"));
}

TEST_F(PadModel, CaptureThenApplyBringsThePoseBack)
{
    pose(bone("lForeArm"), 10.0f, -35.0f, 5.0f);
    pose(bone("hip"), 0.0f, 90.0f, 0.0f);
    bone("hip")->getZPosControl()->setValue(12.5f);
    bone("chest")->getXScaleControl()->setValue(1.25f);
    m_figure->getScaleControl()->setValue(0.9f);
    morph("Smile")->setValue(0.75f);

    // The last argument makes the constructor capture the figure at once. With false, as in the
    // next test, the records exist but hold defaults.
    MvPadPose dot(nullptr, 3.0f, 4.0f, m_figure, true);
    ASSERT_EQ(dot.getNumNodeData(), int(figureNodeList(m_figure).size()));

    // Change everything, then apply the dot.
    pose(bone("lForeArm"), 0.0f, 0.0f, 0.0f);
    pose(bone("hip"), 0.0f, 0.0f, 0.0f);
    bone("hip")->getZPosControl()->setValue(0.0f);
    bone("chest")->getXScaleControl()->setValue(1.0f);
    m_figure->getScaleControl()->setValue(1.0f);
    morph("Smile")->setValue(0.0f);
    dot.applyToFigure();

    // Angles are compared with a tolerance because the record keeps a rotation, and the angles are
    // worked out from it again on applying.
    EXPECT_NEAR(bone("lForeArm")->getXRotControl()->getValue(), 10.0f, 1e-3);
    EXPECT_NEAR(bone("lForeArm")->getYRotControl()->getValue(), -35.0f, 1e-3);
    EXPECT_NEAR(bone("lForeArm")->getZRotControl()->getValue(), 5.0f, 1e-3);
    EXPECT_NEAR(bone("hip")->getYRotControl()->getValue(), 90.0f, 1e-3);
    EXPECT_EQ(bone("hip")->getZPosControl()->getValue(), 12.5f);
    EXPECT_EQ(bone("chest")->getXScaleControl()->getValue(), 1.25f);
    EXPECT_FLOAT_EQ(m_figure->getScaleControl()->getValue(), 0.9f);
    EXPECT_EQ(morph("Smile")->getValue(), 0.75f);

    // The figure node's record holds the morphs; a bone's none.
    const MvPadNodeData* figureRec = dot.findNodeData(QStringLiteral("Figure"));
    ASSERT_NE(figureRec, nullptr);
    EXPECT_EQ(figureRec->getNumPropVals(), 3);
    EXPECT_EQ(dot.findNodeData(QStringLiteral("lForeArm"))->getNumPropVals(), 0);
}

TEST_F(PadModel, ApplyAndNormalizeWritesThroughTheTransformAndReadsBack)
{
    MvPadPose dot(nullptr, 0.0f, 0.0f, m_figure, false);
    const DzQuat turn(DzVec3(0.0f, 1.0f, 0.0f), 0.5);
    // The arguments after the name are position, scale per axis, general scale and rotation. Nodes
    // that are not named here keep their default records.
    dot.setNodeData(QStringLiteral("hip"), DzVec3(1.0f, 2.0f, 3.0f), DzVec3(1.0f, 1.5f, 1.0f), 0.8,
                    turn);
    dot.findNodeData(QStringLiteral("Figure"))->setPropVal(morph("Blink"), 0.5);
    dot.applyAndNormalize();

    DzBone* hip = bone("hip");
    EXPECT_EQ(hip->getZPosControl()->getValue(), 3.0f);
    EXPECT_EQ(hip->getYScaleControl()->getValue(), 1.5f);
    EXPECT_FLOAT_EQ(hip->getScaleControl()->getValue(), 0.8f);
    // The turn of 0.5 is in radians and the control reads in degrees, so about 28.65 is expected.
    EXPECT_NEAR(hip->getYRotControl()->getValue(), 0.5 * 180.0 / M_PI, 1e-3);
    EXPECT_EQ(morph("Blink")->getValue(), 0.5f);
    // The record now holds what the controls read back.
    EXPECT_TRUE(dot.findNodeData(QStringLiteral("hip"))->getRot().sameRotation(turn, 1e-6));
}

TEST_F(PadModel, NodeDataLookupsAndReplacement)
{
    MvPadPose dot(nullptr, 0.0f, 0.0f, m_figure, false);
    // The figure's record is the last one, as in figureNodeList.
    MvPadNodeData* figureRec = dot.getNodeData(dot.getNumNodeData() - 1);
    EXPECT_EQ(dot.findNodeData(QStringLiteral("Figure")), figureRec);
    // With true as second argument an unknown name falls back to the figure's record; without it
    // the answer is null. A known name such as lHand still gets its own record.
    EXPECT_EQ(dot.findNodeData(QStringLiteral("nobody"), true), figureRec)
        << "the top-level node answers any name";
    EXPECT_EQ(dot.findNodeData(QStringLiteral("nobody")), nullptr);
    EXPECT_EQ(dot.findNodeData(QStringLiteral("lHand"), true),
              dot.getNodeData(int(figureNodeList(m_figure).indexOf(bone("lHand")))));
    // The count itself is one past the last index. Both ends answer null instead of reading
    // outside the list.
    EXPECT_EQ(dot.getNodeData(dot.getNumNodeData()), nullptr);
    EXPECT_EQ(dot.getNodeData(-1), nullptr);

    // A QPointer turns null when its object is destroyed, which tells a replaced record from one
    // changed in place. A plain pointer kept across setNodeData would dangle.
    QPointer<MvPadNodeData> old = dot.findNodeData(QStringLiteral("lHand"));
    dot.setNodeData(QStringLiteral("lHand"), DzVec3(1.0f, 0.0f, 0.0f), DzVec3(2.0f, 2.0f, 2.0f),
                    2.0, DzQuat());
    EXPECT_TRUE(old.isNull()) << "the replaced record is destroyed";
    EXPECT_EQ(dot.findNodeData(QStringLiteral("lHand"))->getScale().y(), 2.0f);
    const int before = dot.getNumNodeData();
    // An unknown name is ignored: no record is added.
    dot.setNodeData(QStringLiteral("nobody"), DzVec3(), DzVec3(), 1.0, DzQuat());
    EXPECT_EQ(dot.getNumNodeData(), before);

    // addPropVal matches a property by its own name or its owner's.
    MvPadNodeData rec;
    // The name is resolved to the node's property when the value is added, so the value is then
    // read back through the property itself.
    rec.addPropVal(m_figure, QStringLiteral("Frown"), 0.25);
    EXPECT_EQ(rec.propVal(morph("Frown")), 0.25);
    EXPECT_FALSE(rec.hasPropVal(morph("Smile")));
}

TEST_F(PadModel, APoseMeetsAFigureWithFewerBones)
{
    pose(bone("rHand"), 20.0f, 0.0f, 0.0f);
    MvPadPose dot(nullptr, 0.0f, 0.0f, m_figure, true);

    // The same dot read against a figure that lost its right arm: records are by index, the
    // figure takes the records it has nodes for, and nothing breaks.
    DzBone* rCollar = bone("rCollar");
    DzNode* parent = rCollar->getNodeParent();
    parent->removeNodeChild(rCollar);
    // Once detached from its parent the arm is no longer reached through the figure, so the test
    // takes ownership and frees it at the end.
    std::unique_ptr<DzNode> removed(rCollar);
    // Makes sure that the pose really has more records than the figure has nodes; otherwise the
    // calls below would prove nothing.
    ASSERT_LT(figureNodeList(m_figure).size(), dot.getNumNodeData());
    dot.applyToFigure();
    dot.applyAndNormalize();
    dot.captureFigure();
    // Capturing again rebuilds the records to match the nodes that the figure has now.
    EXPECT_EQ(dot.getNumNodeData(), int(figureNodeList(m_figure).size()));

    // Without a figure every exchange does nothing.
    MvPadPose loose;
    loose.captureFigure();
    loose.applyToFigure();
    loose.applyAndNormalize();
    EXPECT_EQ(loose.getNumNodeData(), 0);
    // Even the fallback to the top-level record answers null when there are no records.
    EXPECT_EQ(loose.findNodeData(QStringLiteral("hip"), true), nullptr);
}

TEST_F(PadModel, PropertyValuesForgetPropertiesThatWentAway)
{
    MvPadNodeData rec;
    auto* p = new DzFloatProperty(QStringLiteral("Temp"));
    rec.setPropVal(p, 3.0);
    EXPECT_TRUE(rec.hasPropVal(p));
    // Values are kept by property pointer, so an entry has to go when its property is destroyed,
    // or a later read would follow a dangling pointer.
    delete p;
    EXPECT_EQ(rec.getNumPropVals(), 0);
    EXPECT_TRUE(rec.storedProperties().isEmpty());
}

TEST_F(PadModel, LayerDotsSelectionAndFlags)
{
    MvPadLayer layer;
    EXPECT_TRUE(layer.getClearAnimFlags().isEmpty());
    layer.setFigure(m_figure);
    const qsizetype n = figureNodeList(m_figure).size();
    // One flag per node of the figure, starting false; without a figure both lists are empty.
    EXPECT_EQ(layer.getClearAnimFlags(), QList<bool>(n, false));
    EXPECT_EQ(layer.getClearKeyFlags(), QList<bool>(n, false));

    MvPadPose* a = layer.addPose(nullptr, 10, 20);
    EXPECT_EQ(layer.getCurrentPose(), a) << "an added dot becomes the selected one";
    EXPECT_EQ(a->getFigure(), m_figure);
    EXPECT_EQ(a->getPadX(), 10.0f);

    // newPose leaves ownership with the caller, hence the unique_ptr. The release() further down
    // hands the dot to the layer.
    std::unique_ptr<MvPadPose> loose(layer.newPose(5, 6));
    EXPECT_FALSE(layer.getPoses().contains(loose.get())) << "newPose does not add";
    EXPECT_EQ(loose->getNumNodeData(), int(n));

    // The bone is turned first so that applying has something to overwrite: the dot's default
    // record brings the 40 degrees back to 0.
    pose(bone("lForeArm"), 0.0f, 40.0f, 0.0f);
    layer.addPose(loose.release(), true); // applies and normalises: default records
    EXPECT_EQ(bone("lForeArm")->getYRotControl()->getValue(), 0.0f);
    EXPECT_EQ(layer.getPoses().size(), 2);
    EXPECT_EQ(layer.getCurrentPose(), a) << "addPose(pose) leaves the selection";

    // Removing a dot also destroys it, and since it was the selected one the selection becomes
    // empty.
    QPointer<MvPadPose> guard = a;
    layer.removePose(a);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(layer.getCurrentPose(), nullptr);
    // Removing null is accepted and leaves the remaining dot in place.
    layer.removePose(nullptr);
    EXPECT_EQ(layer.getPoses().size(), 1);

    // A dot deleted from outside leaves the list by itself.
    delete layer.getPoses().first();
    EXPECT_TRUE(layer.getPoses().isEmpty());

    layer.addPose(nullptr, 0, 0);
    layer.addPose(nullptr, 1, 1);
    // Clearing has to reset the selection too, as the last added dot was selected and no longer
    // exists.
    layer.clearPoses();
    EXPECT_TRUE(layer.getPoses().isEmpty());
    EXPECT_EQ(layer.getCurrentPose(), nullptr);

    // Taking the figure away empties the flags again, since they are counted by its nodes.
    layer.setFigure(nullptr);
    EXPECT_TRUE(layer.getClearAnimFlags().isEmpty());
}
