/*
 * Checks nodes and the figures built from them: how rotations, positions and scales are spread
 * over float channels, how local transforms combine into world ones, and how the hierarchy is
 * edited and searched. A typical test writes a transform or a single channel, then reads it back
 * through the node, the channel or a child joint. Rotations pass through Euler angles in the
 * node's own rotation order, so that order is set before rotations are written. Calls without a
 * time use the shared scene's time, and the fixture clears that scene around each test.
 */
#include "dzbone.h"
#include "dzelementdata.h"
#include "dzfloatproperty.h"
#include "dzmorph.h"
#include "dzobject.h"
#include "dzscene.h"
#include "dzskeleton.h"
#include "dzstandardfigure.h"

#include <QPointer>
#include <QSignalSpy>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {
// Radians per degree. The quaternion constructor takes its angle in radians, while the rotate
// channels hold degrees.
constexpr double kDeg = 0.017453292519943295;

// All six orders of three distinct axes, so the round trip through Euler angles is tried with each
// axis first, in the middle and last.
const DzRotationOrder::Order kAllOrders[] = {DzRotationOrder::XYZ, DzRotationOrder::XZY,
                                             DzRotationOrder::YXZ, DzRotationOrder::YZX,
                                             DzRotationOrder::ZXY, DzRotationOrder::ZYX};

class Node : public ::testing::Test
{
protected:
    void SetUp() override { dzScene->clear(); }
    void TearDown() override { dzScene->clear(); }
};
} // namespace

// A rotation is stored only as three angles, so reading it back rebuilds it from the channels. The
// samples include the identity, an angle close to 90 degrees, one close to 180 and one beyond it,
// because Euler conversion has several answers or loses precision around such places. The
// comparison is between rotations and not quaternion components, since q and -q describe the same
// turn.
TEST_F(Node, SetLocalRotAtTimeKeysThreeChannelsAndReadsBack)
{
    const DzQuat rotations[] = {
        DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 30 * kDeg),
        DzQuat(DzVec3(1.0f, 2.0f, 3.0f), 100 * kDeg),
        DzQuat(DzVec3(-1.0f, 0.2f, 0.0f), 179.5 * kDeg),
        DzQuat(DzVec3(0.3f, -0.9f, 0.1f), 250 * kDeg),
        DzQuat(DzVec3(0.0f, 0.0f, 1.0f), 89.999 * kDeg),
        DzQuat(),
    };
    for (DzRotationOrder::Order o : kAllOrders) {
        DzNode node(QStringLiteral("n"));
        node.setRotationOrder(o);
        DzTime t = 160;
        for (const DzQuat& q : rotations) {
            SCOPED_TRACE(std::string(node.getRotationOrder().toString()) +
                         " t=" + std::to_string(t));
            node.setLocalRot(t, q);
            // All three channels get a key even where an angle is 0, so a later interpolation does
            // not mix keyed and unkeyed axes.
            for (DzFloatProperty* c :
                 {node.getXRotControl(), node.getYRotControl(), node.getZRotControl()}) {
                EXPECT_TRUE(c->hasKeyAt(t));
            }
            // A rotation write must leave the position channels without keys.
            EXPECT_FALSE(node.getXPosControl()->isAnimated());
            EXPECT_TRUE(node.getLocalRot(t).sameRotation(q, 1e-9));
            // The channels hold the Euler angles of the node's order, in degrees.
            const DzVec3 deg(node.getXRotControl()->getValue(t), node.getYRotControl()->getValue(t),
                             node.getZRotControl()->getValue(t));
            EXPECT_TRUE(DzQuat(node.getRotationOrder(),
                               DzVec3(deg.m_x * kDeg, deg.m_y * kDeg, deg.m_z * kDeg))
                            .sameRotation(q, 1e-9));
            t += 160;
        }
        // Each of the six rotations was written at its own time, 160 apart, so the channel ends
        // with six keys.
        EXPECT_EQ(node.getYRotControl()->getNumKeys(), int(std::size(rotations)));
    }
}

// In between keys each angle is interpolated separately, not the quaternion. With a turn about a
// single axis both give the same answer, which makes the numbers easy to check: 90 * 2400/4800 =
// 45 degrees, and at scene time 1200 a quarter of the way, 22.5.
TEST_F(Node, RotationBetweenKeysInterpolatesTheChannels)
{
    DzNode node(QStringLiteral("n"));
    node.setRotationOrder(DzRotationOrder::YZX);
    node.setLocalRot(0, DzQuat());
    node.setLocalRot(4800, DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 90 * kDeg));
    EXPECT_NEAR(node.getYRotControl()->getValue(2400), 45.0, 1e-4);
    EXPECT_TRUE(
        node.getLocalRot(2400).sameRotation(DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 45 * kDeg), 1e-9));
    // "Now" follows the scene time.
    dzScene->setTime(1200);
    EXPECT_TRUE(
        node.getLocalRot().sameRotation(DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 22.5 * kDeg), 1e-9));
}

TEST_F(Node, LocalPositionAndTransform)
{
    DzNode node(QStringLiteral("n"));
    node.setLocalPos(320, DzVec3(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(node.getLocalPos(320), DzVec3(1.0f, -2.0f, 3.0f));
    EXPECT_EQ(node.getZPosControl()->getNumKeys(), 1);
    EXPECT_EQ(node.getLocalPos(0), DzVec3(1.0f, -2.0f, 3.0f)); // held before the only key

    DzNode other(QStringLiteral("o"));
    const DzQuat q(DzVec3(1.0f, 0.0f, 0.0f), 30 * kDeg);
    // No time is given and the channels have no keys, so the plain values change and the node
    // stays unanimated.
    other.setLocalTransform(DzVec3(4.0f, 5.0f, 6.0f), q, DzMatrix3(true), 1.0);
    EXPECT_EQ(other.getLocalPos(), DzVec3(4.0f, 5.0f, 6.0f));
    EXPECT_TRUE(other.getLocalRot().sameRotation(q, 1e-9));
    EXPECT_EQ(other.getLocalScale(), DzVec3(1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(other.getXPosControl()->isAnimated());
    // The per-axis factors on the matrix diagonal and the general scale go to separate places.
    // getLocalScale returns 2, 3, 4 without the factor of 0.5, which is read from the general
    // scale channel.
    other.setLocalTransform(DzVec3(), DzQuat(), DzMatrix3::scale(DzVec3(2.0f, 3.0f, 4.0f)), 0.5);
    EXPECT_EQ(other.getLocalScale(), DzVec3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(other.getScaleControl()->getValue(), 0.5f);
}

// Two nodes share the name x on purpose, one under each branch, so a search by name shows which
// branch it visits first. Bad indices give a null pointer, and a search that is not recursive
// looks at direct children only.
TEST_F(Node, HierarchyEditsAndSearch)
{
    DzNode root(QStringLiteral("root"));
    auto* a = new DzNode(QStringLiteral("a"));
    auto* b = new DzNode(QStringLiteral("b"));
    auto* deep = new DzNode(QStringLiteral("x"));
    auto* shallow = new DzNode(QStringLiteral("x"));
    root.addNodeChild(a);
    root.addNodeChild(b);
    a->addNodeChild(deep);
    b->addNodeChild(shallow);

    EXPECT_EQ(root.getNumNodeChildren(), 2);
    EXPECT_EQ(root.getNodeChild(1), b);
    EXPECT_EQ(root.getNodeChild(2), nullptr);
    EXPECT_EQ(root.getNodeChild(-1), nullptr);
    EXPECT_EQ(deep->getNodeParent(), a);
    EXPECT_EQ(root.findNodeChild(QStringLiteral("x"), false), nullptr);
    EXPECT_EQ(root.findNodeChild(QStringLiteral("x"), true), deep); // depth first, in child order
    EXPECT_EQ(root.findNodeChild(QStringLiteral("b"), false), b);

    // Cycles and self-parenting are refused.
    EXPECT_FALSE(deep->addNodeChild(&root));
    EXPECT_FALSE(a->addNodeChild(a));
    EXPECT_FALSE(a->addNodeChild(nullptr));

    // Re-parenting moves the node.
    EXPECT_TRUE(b->addNodeChild(deep));
    EXPECT_EQ(a->getNumNodeChildren(), 0);
    EXPECT_EQ(b->indexOfNodeChild(deep), 1);

    // A removed child belongs to the caller; deleting a child detaches it from its parent.
    ASSERT_TRUE(b->removeNodeChild(shallow));
    EXPECT_EQ(shallow->getNodeParent(), nullptr);
    delete shallow;
    delete deep;
    EXPECT_EQ(b->getNumNodeChildren(), 0);
}

// Checks the built figure as a whole: bone count, parents before children, a sample of parent
// links, mirrored sides and the morph on its object. The hip is the figure's single direct child,
// and the other bones hang below it.
TEST_F(Node, StandardFigureCarriesTheStandardBones)
{
    std::unique_ptr<DzSkeleton> figure(dzCreateStandardFigure());
    const QStringList names = dzStandardBoneNames();
    ASSERT_EQ(names.size(), 53);
    EXPECT_EQ(names.first(), QStringLiteral("hip"));
    EXPECT_EQ(names.last(), QStringLiteral("lPinky3"));

    DzNode* hip = figure->findNodeChild(QStringLiteral("hip"), false);
    ASSERT_NE(hip, nullptr);
    EXPECT_EQ(figure->getNumNodeChildren(), 1);
    EXPECT_FLOAT_EQ(hip->getOrigin().m_y, 99.24f);
    EXPECT_NEAR(hip->getOrigin().m_y / 99.24, 1.0, 1e-6);

    const QList<DzBone*> bones = figure->getAllBones();
    ASSERT_EQ(bones.size(), 53);
    EXPECT_EQ(bones.first(), hip);
    QSet<QString> seen;
    for (DzBone* bone : bones) {
        seen.insert(bone->getName());
        EXPECT_EQ(bone->getSkeleton(), figure.get());
        // Parents come before their children.
        if (bone != hip) {
            EXPECT_LT(bones.indexOf(static_cast<DzBone*>(bone->getNodeParent())),
                      bones.indexOf(bone));
        }
    }
    // Compared as sets, so this settles which names exist and not their order.
    EXPECT_EQ(seen, QSet<QString>(names.begin(), names.end()));

    const struct
    {
        const char* bone;
        const char* parent;
    } links[] = {{"abdomen", "hip"},     {"chest", "abdomen"},   {"head", "neck"},
                 {"rCollar", "chest"},   {"lForeArm", "lShldr"}, {"rHand", "rForeArm"},
                 {"rThigh", "rButtock"}, {"lToe", "lFoot"},      {"lPinky3", "lPinky2"},
                 {"rThumb1", "rHand"},   {"lButtock", "hip"}};
    for (const auto& l : links) {
        DzBone* b = figure->findBone(QString::fromLatin1(l.bone));
        ASSERT_NE(b, nullptr) << l.bone;
        EXPECT_EQ(b->getNodeParent()->getName(), QString::fromLatin1(l.parent)) << l.bone;
    }
    // Left and right mirror each other; the head is above the hip, the toes below.
    EXPECT_FLOAT_EQ(figure->findBone(QStringLiteral("lHand"))->getOrigin().m_x,
                    -figure->findBone(QStringLiteral("rHand"))->getOrigin().m_x);
    EXPECT_GT(figure->findBone(QStringLiteral("head"))->getOrigin().m_y, 140.0f);
    EXPECT_LT(figure->findBone(QStringLiteral("rToe"))->getOrigin().m_y, 5.0f);

    ASSERT_NE(figure->getObject(), nullptr);
    ASSERT_GT(figure->getObject()->getNumModifiers(), 0);
    // qobject_cast gives null when the first modifier is of another type, so the following
    // assertion checks the type as well as the presence.
    auto* morph = qobject_cast<DzMorph*>(figure->getObject()->getModifier(0));
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->getValueChannel()->getOwner(), morph);
}

// Scaling multiplies the joint origins and leaves the rotation orders alone. The hip at 99.24 goes
// to 124.05 at a scale of 1.25. Bones are matched by index, so both figures must list them in the
// same order.
TEST_F(Node, StandardFigureAtAnotherScale)
{
    std::unique_ptr<DzSkeleton> small(dzCreateStandardFigure(1.0));
    std::unique_ptr<DzSkeleton> tall(dzCreateStandardFigure(1.25, QStringLiteral("Tall")));
    EXPECT_EQ(tall->getName(), QStringLiteral("Tall"));
    const QList<DzBone*> a = small->getAllBones();
    const QList<DzBone*> b = tall->getAllBones();
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(b[i]->getOrigin().equals(a[i]->getOrigin() * 1.25f, 1e-4))
            << qPrintable(a[i]->getName());
        EXPECT_EQ(b[i]->getRotationOrder(), a[i]->getRotationOrder());
    }
    EXPECT_NEAR(tall->findBone(QStringLiteral("hip"))->getOrigin().m_y / 99.24, 1.25, 1e-6);
}

TEST_F(Node, WorldPositionFollowsParentRotation)
{
    std::unique_ptr<DzSkeleton> figure(dzCreateStandardFigure());
    DzNode* hip = figure->findBone(QStringLiteral("hip"));
    DzNode* shldr = figure->findBone(QStringLiteral("rShldr"));
    // With no pose applied a joint's world position equals its origin, so origins are given in the
    // figure's space and not relative to the parent bone. The offset between two joints is the
    // difference of their origins.
    EXPECT_TRUE(shldr->getWSPos(0).equals(shldr->getOrigin(), 1e-4)); // at rest
    // Hip moved down 5 and turned by DzQuat(+y, 90 degrees), which turns vectors by -90 about
    // +y: the shoulder's offset from the hip (x, y, z) turns to (-z, y, x).
    hip->setLocalPos(0, DzVec3(0.0f, -5.0f, 0.0f));
    hip->setLocalRot(0, DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 90 * kDeg));
    const DzVec3 off = shldr->getOrigin() - hip->getOrigin();
    // The local position is a shift from the origin, so the hip's height becomes 99.24 - 5 =
    // 94.24. Only that height is added to the turned offset, which relies on the hip's origin
    // having x and z of 0.
    const DzVec3 expected = DzVec3(-off.m_z, off.m_y + 94.24f, off.m_x);
    EXPECT_TRUE(shldr->getWSPos(0).equals(expected, 1e-4));
    EXPECT_TRUE(shldr->getWSRot(0).sameRotation(DzQuat(DzVec3(0.0f, 1.0f, 0.0f), 90 * kDeg), 1e-9));

    // Down the chain the local turn comes first, then the parent's: the right forearm's offset
    // from the shoulder (along -x) is turned by the shoulder's DzQuat(+z, 30 degrees) (up, to +y)
    // and then by the hip's turn. The world rotation is local * parent.
    DzNode* forearm = figure->findBone(QStringLiteral("rForeArm"));
    const DzQuat raise(DzVec3(0.0f, 0.0f, 1.0f), 30 * kDeg);
    // Turning the shoulder moves what hangs below it but not the shoulder joint, so the position
    // worked out above remains the starting point for the forearm.
    shldr->setLocalRot(0, raise);
    const DzVec3 arm = forearm->getOrigin() - shldr->getOrigin();
    const DzVec3 up = raise.multVec(arm);
    // The sine of 30 degrees is 0.5, so an arm lying mostly along x rises by about half its
    // length; 0.4 leaves room for an arm that is not exactly level.
    EXPECT_GT(up.m_y, 0.4f * float(arm.length())); // a positive Z Rotate raises the right arm
    const DzVec3 want = expected + hip->getLocalRot(0).multVec(up);
    EXPECT_TRUE(forearm->getWSPos(0).equals(want, 1e-4));
    EXPECT_TRUE(forearm->getWSRot(0).sameRotation(raise * hip->getLocalRot(0), 1e-9));
    // Turns about different axes do not commute, so the reversed product has to differ. Without
    // this check, a pair of rotations that gave the same result either way would hide a swapped
    // order.
    EXPECT_FALSE(forearm->getWSRot(0).sameRotation(hip->getLocalRot(0) * raise, 1e-3));
}

// Each case turns one channel by 20 degrees and watches where a joint further down goes. A fresh
// figure is built every time, so no pose carries over from the case before.
TEST_F(Node, PositiveRotateChannelsTurnTheWayTheDocsSay)
{
    // The rule the script documentation gives for the rotate channels, seen from the child
    // joint's move: a positive X Rotate swings a thigh forward, a positive Y Rotate bends the
    // left forearm forward and turns the hip (the figure) to its right, a positive Z Rotate
    // lowers the left arm and raises the right.
    const struct
    {
        const char* bone;
        int channel; // 0 X, 1 Y, 2 Z
        const char* child;
        DzVec3 direction; // where the child joint goes
    } cases[] = {
        {"lThigh", 0, "lShin", DzVec3(0.0f, 0.0f, 1.0f)},
        {"lForeArm", 1, "lHand", DzVec3(0.0f, 0.0f, 1.0f)},
        {"hip", 1, "lShldr", DzVec3(0.0f, 0.0f, 1.0f)}, // the left shoulder comes forward
        {"hip", 1, "rShldr", DzVec3(0.0f, 0.0f, -1.0f)},
        {"lShldr", 2, "lForeArm", DzVec3(0.0f, -1.0f, 0.0f)},
        {"rShldr", 2, "rForeArm", DzVec3(0.0f, 1.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bone) + " " + c.child);
        std::unique_ptr<DzSkeleton> figure(dzCreateStandardFigure());
        DzNode* bone = figure->findBone(QString::fromLatin1(c.bone));
        DzNode* child = figure->findBone(QString::fromLatin1(c.child));
        // The rest position has to be read before the channel is written; afterwards only the
        // posed one is available.
        const DzVec3 rest = child->getWSPos(0);
        DzFloatProperty* channels[3] = {bone->getXRotControl(), bone->getYRotControl(),
                                        bone->getZRotControl()};
        channels[c.channel]->setValue(0, 20.0f);
        const DzVec3 moved = child->getWSPos(0) - rest;
        // A dot product with the unit direction gives the part of the move that goes the expected
        // way. It has to exceed a quarter of the whole move, which tolerates sideways motion from
        // bones that are not square to the axis but rejects a wrong sign or a wrong axis.
        const double along = double(moved.x()) * c.direction.x() +
                             double(moved.y()) * c.direction.y() +
                             double(moved.z()) * c.direction.z();
        EXPECT_GT(along, 0.25 * moved.length()) << "moved " << moved.x() << " " << moved.y()
                                                << " " << moved.z();
        // A joint at distance r from the axis moves 2 * r * sin(10 degrees), about 0.35 r, so this
        // asks for a joint at least about 3 units away and rules out a verdict based on rounding
        // noise.
        EXPECT_GT(moved.length(), 1.0);
    }
}

// A skeleton returns itself as its own skeleton, and a node outside any figure returns null.
// Follow references do not own their target.
TEST_F(Node, SkeletonLookupAndFollowing)
{
    std::unique_ptr<DzSkeleton> a(dzCreateStandardFigure());
    auto b = std::make_unique<DzSkeleton>(QStringLiteral("b"));
    DzNode plain(QStringLiteral("plain"));
    EXPECT_EQ(plain.getSkeleton(), nullptr);
    EXPECT_EQ(a->getSkeleton(), a.get());
    EXPECT_TRUE(a->iskindof("DzNode"));
    EXPECT_FALSE(plain.iskindof("DzSkeleton"));

    a->setFollowTarget(b.get());
    EXPECT_EQ(a->getFollowTarget(), b.get());
    DzBone* hip = a->findBone(QStringLiteral("hip"));
    auto* other = new DzBone(QStringLiteral("hip"));
    // The second hip hangs under b, so destroying b destroys this bone too. That is how one reset
    // empties both the skeleton's reference and the bone's.
    b->addNodeChild(other);
    hip->setFollowBone(other);
    EXPECT_EQ(hip->getFollowBone(), other);
    b.reset(); // deleting the target clears both references
    EXPECT_EQ(a->getFollowTarget(), nullptr);
    EXPECT_EQ(hip->getFollowBone(), nullptr);
}

// Removing and taking an item differ in ownership: removal destroys it, while taking detaches it
// and leaves the caller to delete it. Adding the same item twice is refused.
TEST_F(Node, ElementDataItemsByName)
{
    DzNode node(QStringLiteral("n"));
    auto* d1 = new DzElementData(QStringLiteral("one"));
    // QPointer turns null by itself when its object is destroyed, which lets the test see the
    // deletion without touching freed memory.
    QPointer<DzElementData> d2 = new DzElementData(QStringLiteral("two"), false);
    EXPECT_TRUE(node.addDataItem(d1));
    EXPECT_TRUE(node.addDataItem(d2));
    EXPECT_FALSE(node.addDataItem(d1));
    EXPECT_EQ(d1->getElement(), &node);
    EXPECT_EQ(node.findDataItem(QStringLiteral("two")), d2.data());
    EXPECT_EQ(node.findDataItem(QStringLiteral("three")), nullptr);
    EXPECT_FALSE(d2->isPersistent());
    EXPECT_TRUE(node.removeDataItem(d2));
    EXPECT_TRUE(d2.isNull()); // removed items are deleted
    EXPECT_EQ(node.getNumDataItems(), 1);
    EXPECT_TRUE(node.takeDataItem(d1));
    EXPECT_EQ(d1->getElement(), nullptr);
    delete d1;
}

// Listeners should see one change per write and not one per channel, although a rotation, position
// or scale writes three channels. A property that is not part of the transform stays silent.
TEST_F(Node, TransformChangedOnceForEachWriteOfItsChannels)
{
    DzNode node(QStringLiteral("n"));
    auto* custom = new DzFloatProperty(QStringLiteral("Custom"));
    node.addProperty(custom);
    int changes = 0;
    // A position, a rotation and a scale write their channels together: one signal each.
    const struct
    {
        const char* what;
        std::function<void()> write;
        // The cases run in order on one node and build on each other: the delete case needs the Y
        // keys at 160 and 480 that earlier cases wrote. Moving it to the front would leave it
        // nothing to delete.
        int signals_;
    } cases[] = {
        {"rotation now", [&] { node.setLocalRot(DzQuat(DzVec3(1.0, 0.0, 0.0), 0.5)); }, 1},
        {"rotation keyed", [&] { node.setLocalRot(160, DzQuat(DzVec3(0.0, 1.0, 0.0), 0.5)); }, 1},
        {"position keyed", [&] { node.setLocalPos(320, DzVec3(1.0, 2.0, 3.0)); }, 1},
        {"scale", [&] { node.setLocalScale(DzVec3(1.0, 2.0, 1.0)); }, 1},
        {"one channel", [&] { node.getYRotControl()->setValue(480, 12.0f); }, 1},
        {"keys deleted", [&] { node.getYRotControl()->deleteKeys(DzTimeRange(0, 1000)); }, 1},
        {"another property", [&] { custom->setValue(2.0f); }, 0},
    };
    QObject::connect(&node, &DzNode::transformChanged, [&] { ++changes; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        changes = 0;
        c.write();
        EXPECT_EQ(changes, c.signals_);
    }
    // The signal comes when all three channels hold the new rotation.
    DzQuat seen;
    // Reading the rotation inside the handler catches a signal sent too early: after only one or
    // two channels were written, the angles would mix old and new and match neither rotation.
    QObject::connect(&node, &DzNode::transformChanged, [&] { seen = node.getLocalRot(); });
    const DzQuat q(DzVec3(0.3f, 0.5f, 0.8f), 1.1);
    node.setLocalRot(q);
    EXPECT_TRUE(seen.sameRotation(q, 1e-5));
}

// A node's keys written for many times at once are those setLocalRot and setLocalPos write one
// time after the other, bit for bit, with one change of its transform announced.
TEST_F(Node, KeysOfManyTimesAtOnceAreThoseOfOneTimeAfterTheOther)
{
    DzNode oneByOne(QStringLiteral("a"));
    DzNode atOnce(QStringLiteral("b"));
    for (DzNode* n : {&oneByOne, &atOnce})
        n->setRotationOrder(DzRotationOrder::ZXY);
    std::vector<DzTime> times;
    std::vector<DzQuat> rotations;
    std::vector<DzVec3> positions;
    for (int i = 0; i < 40; ++i) {
        times.push_back(DzTime(i * 160));
        rotations.push_back(DzQuat(DzVec3(0.3f, 1.0f, -0.2f).normalized(), 0.11 * i - 1.5));
        positions.push_back(DzVec3(0.5f * i, 99.0f - i, -2.25f * i));
    }
    // Entries 0 and 1 now share time 0. The later one must win in both nodes, and 40 writes leave
    // 39 keys.
    times[1] = times[0]; // a step of 0 ms: the later frame's key stays
    for (size_t i = 0; i < times.size(); ++i) {
        oneByOne.setLocalRot(times[i], rotations[i]);
        oneByOne.setLocalPos(times[i], positions[i]);
    }
    QSignalSpy changed(&atOnce, &DzNode::transformChanged);
    atOnce.setLocalRotations(times, rotations);
    atOnce.setLocalPositions(times, positions);
    // One signal for the rotations and one for the positions, however many times each call covers.
    EXPECT_EQ(changed.count(), 2);
    // Collects the keys of all six channels in a fixed order, so a single comparison covers times,
    // values and counts at once.
    auto keys = [](const DzNode& n) {
        std::vector<DzFloatKey> all;
        for (DzFloatProperty* p : {n.getXRotControl(), n.getYRotControl(), n.getZRotControl(),
                                   n.getXPosControl(), n.getYPosControl(), n.getZPosControl()}) {
            const std::vector<DzFloatKey> k = p->getKeys();
            all.insert(all.end(), k.begin(), k.end());
        }
        return all;
    };
    EXPECT_EQ(keys(atOnce), keys(oneByOne));
    EXPECT_EQ(atOnce.getXRotControl()->getNumKeys(), 39);
}
