/*
 * Checks the engine's shared table of animation nodes: how names are hashed, the order of the
 * standard entries, lookup by hash, left-to-right mirror links, the capacity limit and the
 * clearing of per-pass flags. The table outlives a single test, so the fixture resets the engine
 * around each table test, and the expected indices count from an empty table. Most table tests
 * first register the standard nodes and then add extra entries behind them.
 */
#include "clipstore.h"
#include "nodetable.h"

#include <gtest/gtest.h>

using namespace vivengine;

namespace {

class NodeTable : public ::testing::Test
{
protected:
    void SetUp() override { resetEngineForTests(); }
    void TearDown() override { resetEngineForTests(); }
};

TEST(NameHash, MultipliesBy33AndAddsSignedBytes)
{
    struct Case
    {
        const char* name;
        uint32_t hash;
    };
    // Each step is hash * 33 + byte, starting from 5381. For "hip": 177573 + 104 = 177677, then
    // 5863446, then 193493830.
    const Case cases[] = {
        {"", 5381u},
        {"hip", 193493830u},
        {"lForeArm", 1058652893u}, // wraps modulo 2^32
        {"mvanims_root", 4282093443u},
        {"\xc3\xa9t\xc3\xa9", 58808753u}, // bytes above 127 count as negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameHash(c.name), c.hash);
    }
    EXPECT_NE(nameHash("Hip"), nameHash("hip"));
}

TEST_F(NodeTable, StandardRegistrationPutsRootThenHipThenTheBones)
{
    registerStandardNodes();
    ASSERT_EQ(nodeCount(), 54);
    EXPECT_EQ(nodeEntry(0)->name, "mvanims_root");
    EXPECT_EQ(nodeEntry(0)->flags, kNodeRoot);
    EXPECT_EQ(nodeEntry(kHipNode)->name, "hip");
    EXPECT_EQ(nodeEntry(53)->name, "lPinky3");
    // The root takes index 0, so entry i holds bone name i - 1, and 53 bones make 54 entries.
    for (int i = 1; i < 54; ++i) {
        EXPECT_EQ(nodeEntry(i)->name, kStandardBoneNames[i - 1]);
        EXPECT_EQ(nodeEntry(i)->flags, 0u);
        EXPECT_EQ(nodeEntry(i)->nameHash, nameHash(kStandardBoneNames[i - 1]));
        EXPECT_TRUE(nodeEntry(i)->hasName);
    }
    // Registering again must not append duplicates; the count stays at 54.
    registerStandardNodes();
    EXPECT_EQ(nodeCount(), 54);
    EXPECT_EQ(nodeEntry(54), nullptr);
    EXPECT_EQ(nodeEntry(-1), nullptr);
}

TEST_F(NodeTable, LookupScansFromTheStartAndFirstMatchWins)
{
    registerStandardNodes();
    // Shares its hash with the standard hip but sits at index 54, so a scan from the start meets
    // the named entry first.
    const int unnamed = addNode(nameHash("hip"), 0);
    ASSERT_EQ(unnamed, 54);
    EXPECT_EQ(findNodeIndex(nameHash("hip")), kHipNode);
    EXPECT_EQ(findNode(nameHash("lHand"))->name, "lHand");
    EXPECT_EQ(findNodeByName("rToe")->nameHash, nameHash("rToe"));
    EXPECT_EQ(findNodeIndex(12345), -1);
    EXPECT_EQ(findNode(12345), nullptr);
    EXPECT_FALSE(nodeEntry(unnamed)->hasName);
}

TEST_F(NodeTable, MirrorPartnersFollowAdditionsInEitherOrder)
{
    registerStandardNodes();
    auto index = [](const char* name) { return findNodeIndex(nameHash(name)); };
    EXPECT_EQ(findNodeByName("lHand")->mirrorPartner, index("rHand"));
    EXPECT_EQ(findNodeByName("lPinky3")->mirrorPartner, index("rPinky3"));
    // The link is kept on the left entry only; the right one stays at -1.
    EXPECT_EQ(findNodeByName("rHand")->mirrorPartner, -1);
    EXPECT_EQ(findNodeByName("hip")->mirrorPartner, -1);
    EXPECT_EQ(findNodeByName("mvanims_root")->mirrorPartner, -1);

    // Left first, right later.
    MvNodeEntry* lEye = findOrAddNamedNode("lEye");
    ASSERT_TRUE(lEye);
    EXPECT_EQ(lEye->mirrorPartner, -1);
    // Adding the right side must update the left entry already in the table. The lEye pointer is
    // read again afterwards, so additions must not move existing entries.
    const int rEye = addNamedNode("rEye", 0);
    EXPECT_EQ(lEye->mirrorPartner, rEye);
    // A second entry with the same name does not steal the partner.
    addNamedNode("rEye", 0);
    EXPECT_EQ(lEye->mirrorPartner, rEye);
    // Unnamed entries take no part; a lone letter pairs with the other lone letter.
    addNode(nameHash("rEar"), 0);
    EXPECT_EQ(findOrAddNamedNode("lEar")->mirrorPartner, -1);
    const int r = addNamedNode("r", 0);
    EXPECT_EQ(findOrAddNamedNode("l")->mirrorPartner, r);
    // Same rest, different length, no pair.
    addNamedNode("rFoo", 0);
    EXPECT_EQ(findOrAddNamedNode("lFoo2")->mirrorPartner, -1);
}

TEST_F(NodeTable, FullTableAddsNothing)
{
    for (int i = 0; i < kMaxNodes; ++i)
        ASSERT_EQ(addNode(1000 + i, 0), i);
    EXPECT_EQ(addNode(5, 0), -1);
    EXPECT_EQ(addNamedNode("hip", 0), -1);
    EXPECT_EQ(findOrAddNamedNode("hip"), nullptr);
    EXPECT_EQ(nodeCount(), kMaxNodes);
    EXPECT_EQ(findOrAddNamedNode("x"), nullptr);
    EXPECT_EQ(findOrAddNamedNode(""), nullptr);
    // The refused additions leave the last slot intact and findable.
    EXPECT_NE(findNode(1000 + kMaxNodes - 1), nullptr);
}

TEST_F(NodeTable, ClearingPassFlagsKeepsOtherBits)
{
    registerStandardNodes();
    nodeEntry(0)->flags |= kNodePassBits;
    nodeEntry(1)->flags = 0xffu;
    clearNodePassFlags();
    EXPECT_EQ(nodeEntry(0)->flags, kNodeRoot);
    // 0xff becomes 0xf4, so exactly the bits 0x0b are cleared.
    EXPECT_EQ(nodeEntry(1)->flags, 0xf4u);
}

} // namespace
