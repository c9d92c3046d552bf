#include "Vellamorph-Core/Core/System/NodeInput.h"

#include "Vellamorph-Core/Core/System/BaseNode.h"
#include "Vellamorph-Core/Core/System/Envelope.h"

#include <gtest/gtest.h>

using Vellamorph::Core::BaseNode;
using Vellamorph::Core::Envelope;
using Vellamorph::Core::NodeInput;

namespace {

class KindNode : public BaseNode {
public:
    explicit KindNode(uint64_t id) : m_id(id) {}
    uint64_t GetTypeId() const override { return m_id; }

private:
    uint64_t m_id;
};

} // namespace

struct AcceptCase {
    uint64_t typeId;
    bool accepted;
};

class AcceptsType : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptsType, MultiplesOfAnAcceptedId)
{
    NodeInput input("Source", 1);
    input.AddAcceptedType(6);
    EXPECT_EQ(input.AcceptsType(GetParam().typeId), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Six, AcceptsType,
                         ::testing::Values(AcceptCase{12, true}, AcceptCase{6, true}, AcceptCase{3, false},
                                           AcceptCase{9, false}, AcceptCase{0, false}, AcceptCase{1, false},
                                           AcceptCase{6ull * 1000003ull * 1000033ull, true}),
                         [](const auto& info) { return "Id" + std::to_string(info.param.typeId); });

TEST(NodeInputTest, NoAcceptedIdsAcceptsEveryNode)
{
    NodeInput input(1);
    for (uint64_t id : {0ull, 1ull, 7ull, 1ull << 63})
        EXPECT_TRUE(input.AcceptsType(id));
    input.AddAcceptedType(0);  // ignored: ids are nonzero
    EXPECT_TRUE(input.AcceptsType(7));
}

TEST(NodeInputTest, AcceptedIdsBeyondTheInlineFour)
{
    NodeInput input(1);
    for (uint64_t id : {2ull, 3ull, 5ull, 7ull, 11ull, 13ull})
        input.AddAcceptedType(id);
    EXPECT_TRUE(input.AcceptsType(13 * 17));
    EXPECT_TRUE(input.AcceptsType(11));
    EXPECT_FALSE(input.AcceptsType(17 * 19));
}

TEST(NodeInputTest, NamesAndAlternatives)
{
    NodeInput input("Texture", 2);
    EXPECT_STREQ(input.GetName(), "Texture");
    EXPECT_TRUE(input.HasName("Texture"));
    EXPECT_FALSE(input.HasName("texture"));  // case-sensitive
    input.AddAlternativeName("Image");
    input.AddAlternativeName("Image");
    EXPECT_TRUE(input.HasName("Image"));
    EXPECT_FALSE(input.HasName(nullptr));
    EXPECT_EQ(input.GetTypeCode(), 2);
    EXPECT_EQ(input.sceneValue1, 1);
    EXPECT_FALSE(input.sceneFlag);
    EXPECT_EQ(input.sceneValue2, 0);
}

TEST(NodeInputTest, EnvelopeInputAnswersWithTheEnvelopesNames)
{
    Envelope envelope;
    envelope.SetName("Opacity");
    envelope.AddAlternativeName("Alpha");
    NodeInput& input = envelope.GetInput();
    EXPECT_EQ(input.GetEnvelope(), &envelope);
    EXPECT_EQ(input.GetTypeCode(), 1000);
    EXPECT_EQ(input.sceneValue1, 0);
    EXPECT_STREQ(input.GetName(), "Opacity");
    EXPECT_TRUE(input.HasName("Alpha"));
    input.AddAlternativeName("Own");  // the envelope's names decide
    EXPECT_FALSE(input.HasName("Own"));
}

TEST(NodeInputTest, ConnectionsAreUniqueByNode)
{
    BaseNode a, b;
    Envelope e1, e2;
    NodeInput input(1);
    EXPECT_TRUE(input.AddConnection(&a, &e1));
    EXPECT_FALSE(input.AddConnection(&a, &e2));  // same node, other envelope: no change
    EXPECT_TRUE(input.AddConnection(&b));
    ASSERT_EQ(input.GetNumConnections(), 2u);
    EXPECT_EQ(input.GetConnection(0).envelope, &e1);
    EXPECT_EQ(input.GetConnection(1).envelope, nullptr);
}

TEST(NodeInputTest, RemoveKeepsTheOrderIncludingTheHeapPart)
{
    BaseNode a, b, c, d;
    NodeInput input(1);
    for (BaseNode* n : {&a, &b, &c, &d})
        input.AddConnection(n);
    input.RemoveConnection(&b);
    ASSERT_EQ(input.GetNumConnections(), 3u);
    EXPECT_EQ(input.GetConnection(0).node, &a);
    EXPECT_EQ(input.GetConnection(1).node, &c);
    EXPECT_EQ(input.GetConnection(2).node, &d);
    input.RemoveConnection(&b);  // absent: nothing
    EXPECT_EQ(input.GetNumConnections(), 3u);
    input.ClearConnections();
    EXPECT_EQ(input.GetNumConnections(), 0u);
}

TEST(NodeInputTest, AtMost1024Connections)
{
    std::vector<std::unique_ptr<BaseNode>> nodes;
    NodeInput input(1);
    for (int i = 0; i < 1025; ++i) {
        nodes.push_back(std::make_unique<BaseNode>());
        EXPECT_EQ(input.AddConnection(nodes.back().get()), i < 1024) << i;
    }
    EXPECT_EQ(input.GetNumConnections(), 1024u);
    EXPECT_EQ(input.GetConnection(1023).node, nodes[1023].get());
}

TEST(NodeInputTest, SortByOrderingKeysLeavesNullNodesInPlace)
{
    BaseNode a, b, c, d;
    a.orderKey1 = 2;
    b.orderKey1 = 1;
    b.orderKey2 = 5;
    c.orderKey1 = 1;
    c.orderKey2 = 3;
    d.orderKey1 = 0;
    NodeInput input(1);
    input.AddConnection(&a);
    input.AddConnection(nullptr);
    input.AddConnection(&b);
    input.AddConnection(&c);
    input.AddConnection(&d);
    input.SortConnections();
    EXPECT_EQ(input.GetConnection(0).node, &d);
    EXPECT_EQ(input.GetConnection(1).node, nullptr);
    EXPECT_EQ(input.GetConnection(2).node, &c);
    EXPECT_EQ(input.GetConnection(3).node, &b);
    EXPECT_EQ(input.GetConnection(4).node, &a);
}

TEST(NodeInputTest, KindNodesThroughTheInput)
{
    KindNode twelve(12), nine(9);
    NodeInput input(1);
    input.AddAcceptedType(6);
    EXPECT_TRUE(input.AcceptsType(twelve.GetTypeId()));
    EXPECT_FALSE(input.AcceptsType(nine.GetTypeId()));
}
