#include "Vellamorph-Scenegraph/BaseNode.h"

#include <gtest/gtest.h>

namespace Vellamorph::Scenegraph {
namespace {

TEST(ScenegraphBaseNodeTest, GuidCopyIsBoundedAndTerminated)
{
    BaseNode node;
    node.SetGuid("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_STREQ(node.GetGuid(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    node.SetGuid(std::string(100, 'A'));
    EXPECT_EQ(std::string(node.GetGuid()), std::string(39, 'A'));
    node.SetGuid("");
    EXPECT_STREQ(node.GetGuid(), "");
}

TEST(ScenegraphBaseNodeTest, NewNodeHasNoValueLinkAndListsNothing)
{
    BaseNode node;
    EXPECT_EQ(node.valueLink, 0);
    EXPECT_EQ(node.stateFlags2, 0u);
    std::vector<Core::NodeInput*> inputs;
    node.GetNodeInputs(inputs);
    EXPECT_TRUE(inputs.empty());
    std::vector<BaseNode::OutputConnector> outputs;
    EXPECT_EQ(node.GetOutputConnectors(outputs), 0u);
    EXPECT_EQ(node.flags, 0x809u);
}

} // namespace
} // namespace Vellamorph::Scenegraph
