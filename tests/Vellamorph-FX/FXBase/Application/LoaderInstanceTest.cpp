// Instance nodes and group nodes in the project file: what the loader builds from their
// elements and what their writers give back.
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/GroupNode.h"
#include "Vellamorph-FX/FXBase/Application/Instance.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderScriptSupport.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using namespace LoaderDoubles;

const std::string kGroupContent =
    "<Time>\r\n</Time>\r\n<IntPLink nodeId=\"N1\" subNodeId=\"s1\"></IntPLink>\r\n<IntPLink subNodeId=\"x\"/>\r\n"
    "<GroupConnector x=\"5\" y=\"6\" id=\"c1\" colour=\"7\" name=\"In\">\r\n"
    "<GCLink mode=\"0\" id=\"A\"/>\r\n<GCLink mode=\"3\" id=\"A3\" childId=\"k\"/>\r\n"
    "<GCLink mode=\"4\" id=\"B\" inputName=\"I\"/>\r\n<GCLink mode=\"5\" id=\"C\"/>\r\n"
    "<GCLink mode=\"9\" id=\"D\"/>\r\n<GCLink id=\"E\"/>\r\n</GroupConnector>\r\n"
    "<GroupConnector id=\"c2\">\r\n<GCLink mode=\"5\" id=\"F\" inputName=\"J\"/>\r\n</GroupConnector>\r\n";

const std::string kInstanceElement =
    std::string("<Instance origClassId=\"") + GroupNode::kClassGuid +
    "\" expanded=\"1\" visible=\"0\" name=\"GI\" guid=\"IG\" origGuid=\"GG\" displayGroupKey=\"3\" rect=\"1 2 3 4\" >\r\n"
    "<Time>\r\n<Segment start=\"0\" end=\"60\" uid=\"1\" anchors=\"0\"/>\r\n</Time>\r\n"
    "<ChildLinks>\r\n<ChildLink guid=\"X\" subNodeId=\"\"/>\r\n</ChildLinks>\r\n"
    "<InputLinks>\r\n<InputLink guid=\"Y\" inputName=\"in\"/>\r\n</InputLinks>\r\n"
    "<GroupConnector id=\"k1\">\r\n<GCLink mode=\"2\" id=\"E2\"/>\r\n<GCLink mode=\"5\" id=\"F5\" inputName=\"J\"/>\r\n"
    "<GCLink mode=\"0\" id=\"Z\"/>\r\n</GroupConnector>\r\n</Instance>\r\n";

void ExpectGroup(Node* node)
{
    auto* group = dynamic_cast<GroupNode*>(node);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->internalLinks.size(), 1u);
    EXPECT_EQ(group->internalLinks[0].guid, "N1");
    EXPECT_EQ(group->internalLinks[0].subNodeId, "s1");
    ASSERT_EQ(group->GetNumConnectors(), 2u);
    const GroupConnector* c = group->FindConnector("c1");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "In");
    EXPECT_EQ(c->x, 5);
    EXPECT_EQ(c->y, 6);
    ASSERT_EQ(c->nodeLinks[0].size(), 1u);
    EXPECT_EQ(c->nodeLinks[0][0].id, "A");
    ASSERT_EQ(c->nodeLinks[3].size(), 1u);
    EXPECT_EQ(c->nodeLinks[3][0].childId, "k");
    ASSERT_EQ(c->inputLinks[0].size(), 1u);
    EXPECT_EQ(c->inputLinks[0][0].inputName, "I");
    EXPECT_TRUE(c->inputLinks[1].empty());  // mode 5 without an input name is dropped
    ASSERT_EQ(group->FindConnector("c2")->inputLinks[1].size(), 1u);
}

void ExpectInstance(Node* node)
{
    auto* instance = dynamic_cast<GroupNodeInstance*>(node);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetNodeKind(), 1);
    EXPECT_EQ(instance->GetName(), "GI");
    EXPECT_EQ(instance->GetGuid(), "IG");
    EXPECT_EQ(instance->originalGuid, "GG");
    EXPECT_EQ(instance->originalClassId, GroupNode::kClassGuid);
    EXPECT_TRUE(instance->m_expanded);
    EXPECT_FALSE(instance->m_visible);
    EXPECT_EQ(instance->m_displayGroupKey, 3);
    EXPECT_EQ(instance->m_nodeGraphRect[2], 3);
    ASSERT_EQ(instance->GetTime().GetNumSegments(), 1u);
    EXPECT_EQ(instance->GetTime().GetSegment(0)->end, 60);
    ASSERT_EQ(instance->GetNumChildLinks(), 1u);
    EXPECT_EQ(instance->GetChildLink(0)->guid, "X");
    ASSERT_EQ(instance->GetNumInputLinks(), 1u);
    EXPECT_EQ(instance->GetInputLink(0)->inputName, "in");
    ASSERT_EQ(instance->GetNumConnectors(), 1u);
    const GroupConnector& k = instance->connectors[0];
    EXPECT_EQ(k.id, "k1");
    ASSERT_EQ(k.nodeLinks[2].size(), 1u);
    EXPECT_EQ(k.nodeLinks[2][0].id, "E2");
    ASSERT_EQ(k.inputLinks[1].size(), 1u);
    EXPECT_EQ(k.inputLinks[1][0].inputName, "J");
    EXPECT_TRUE(k.nodeLinks[0].empty());
}

TEST(LoaderInstances, GroupNodesAndTheirInstancesAreBuiltAndWrittenBack)
{
    TestSupport::LogCapture log;
    Environment env;
    const std::string body = EffectElement(GroupNode::kClassGuid, "G", kGroupContent, " guid=\"GG\"") +
                             kInstanceElement +
                             "<Instance origClassId=\"" + kSpinClassId + "\" name=\"Plain\">\r\n" +
                             EffectElement(kSpinClassId, "Sub") + "<GroupConnector id=\"ignored\"/>\r\n</Instance>\r\n";
    ASSERT_TRUE(Load(env.document, ScriptWithLayer(body)));
    Layer* layer = FirstLayer(env.document);
    ASSERT_EQ(layer->GetNumNodes(), 3u);
    ExpectGroup(layer->GetNode(0));
    ExpectInstance(layer->GetNode(1));
    Node* plain = layer->GetNode(2);
    ASSERT_NE(dynamic_cast<Instance*>(plain), nullptr);
    EXPECT_EQ(dynamic_cast<GroupNodeInstance*>(plain), nullptr);
    EXPECT_FALSE(plain->GetGuid().empty());
    ASSERT_EQ(plain->GetNumSubNodes(), 1u);
    EXPECT_EQ(plain->GetSubNode(0)->GetName(), "Sub");

    NodeDoubles::MemorySave save;
    ASSERT_TRUE(layer->GetNode(0)->SaveXml(&save.context));
    ASSERT_TRUE(layer->GetNode(1)->SaveXml(&save.context));
    const std::string written = save.Text();
    EXPECT_NE(written.find("\t<IntPLink nodeId=\"N1\" subNodeId=\"s1\"></IntPLink>\r\n"), std::string::npos);
    EXPECT_NE(written.find("\t<GroupConnector x=\"5\" y=\"6\" id=\"c1\" colour=\"0\" name=\"In\">\r\n"),
              std::string::npos);
    EXPECT_NE(written.find("\t\t<GCLink mode=\"4\" id=\"B\" inputName=\"I\"/>\r\n"), std::string::npos);
    EXPECT_NE(written.find("origGuid=\"GG\" displayGroupKey=\"3\" rect=\"1 2 3 4\" >\r\n"), std::string::npos);

    Environment again;
    ASSERT_TRUE(Load(again.document, ScriptWithLayer(written)));
    Layer* reread = FirstLayer(again.document);
    ASSERT_EQ(reread->GetNumNodes(), 2u);
    ExpectGroup(reread->GetNode(0));
    ExpectInstance(reread->GetNode(1));
}

TEST(LoaderInstances, ALinkBeforeAnyConnectorIsDropped)
{
    TestSupport::LogCapture log;
    Environment env;
    const std::string body =
        EffectElement(GroupNode::kClassGuid, "G", "<GCLink mode=\"0\" id=\"A\"/>\r\n") +
        "<Instance origClassId=\"" + GroupNode::kClassGuid + "\">\r\n<GCLink mode=\"2\" id=\"A\"/>\r\n</Instance>\r\n";
    ASSERT_TRUE(Load(env.document, ScriptWithLayer(body)));
    bool asserted = false;
    for (const auto& r : log.records)
        asserted = asserted || r.condition == "groupNode->GetNumConnectors()";
    EXPECT_TRUE(asserted);
    Layer* layer = FirstLayer(env.document);
    ASSERT_EQ(layer->GetNumNodes(), 2u);
    EXPECT_EQ(static_cast<GroupNode*>(layer->GetNode(0))->GetNumConnectors(), 0u);
    EXPECT_EQ(static_cast<GroupNodeInstance*>(layer->GetNode(1))->GetNumConnectors(), 0u);
}

TEST(LoaderInstances, GroupElementsOutsideAGroupAreIgnored)
{
    Environment env;
    const std::string body = EffectElement(kSpinClassId, "N",
                                           "<IntPLink nodeId=\"A\"/>\r\n<GroupConnector id=\"c\"/>\r\n"
                                           "<GCLink mode=\"0\" id=\"A\"/>\r\n") +
                             "<GCLink mode=\"0\" id=\"A\"/>\r\n";
    ASSERT_TRUE(Load(env.document, ScriptWithLayer(body)));
    EXPECT_EQ(FirstLayer(env.document)->GetNumNodes(), 1u);
}

} // namespace
} // namespace Vellamorph::FXBase
