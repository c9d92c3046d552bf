// The loader's structure elements: global nodes, instance owners, the end of a layer,
// render-queue items, loading into a layer and pasting.
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/GlobalNodes.h"
#include "Vellamorph-FX/FXBase/Application/GroupNode.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/RenderQueue.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestNames.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderScriptSupport.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using namespace LoaderDoubles;

const char* const kOwnerGuid = "0D000000-0000-0000-0000-000000000001";
const char* const kMemberGuid = "0D000000-0000-0000-0000-000000000002";

// Adds an empty scene to the document and answers it.
Scene* AddScene(Document* document)
{
    auto* scene = new Scene();
    document->AddScene(scene);
    scene->Release();
    return scene;
}

// Adds a scene holding one empty layer and answers the layer.
Layer* AddSceneWithLayer(Document* document)
{
    Scene* scene = AddScene(document);
    auto* layer = new Layer();
    scene->AddLayer(layer);
    return layer;
}

std::string WithGuid(const char* guid)
{
    return std::string(" guid=\"") + guid + "\"";
}

TEST(LoaderStructure, GlobalNodesJoinTheScenesCollectionAndAreWrittenBack)
{
    Environment env;
    const std::string text = "<Vellamorph version=\"1\" timeBase=\"6000\">\r\n<Scene name=\"S\" id=\"1\">\r\n"
                             "<GlobalNodes>\r\n" +
                             EffectElement(kSpinClassId, "Shared", EffectElement(kSpinClassId, "Inner")) +
                             "</GlobalNodes>\r\n<Layer name=\"L\" guid=\"LG\">\r\n" + EffectElement(kSpinClassId, "Own") +
                             "</Layer>\r\n</Scene>\r\n</Vellamorph>\r\n";
    ASSERT_TRUE(Load(env.document, text));
    Scene* scene = env.document->GetScene(0);
    ASSERT_NE(scene->globalNodes, nullptr);
    ASSERT_EQ(scene->globalNodes->GetNumNodes(), 1u);
    Node* shared = scene->globalNodes->GetNode(0);
    EXPECT_EQ(shared->GetName(), "Shared");
    EXPECT_EQ(shared->GetRefCount(), 1);
    ASSERT_EQ(shared->GetNumSubNodes(), 1u);
    EXPECT_EQ(shared->GetSubNode(0)->GetName(), "Inner");
    Layer* layer = FirstLayer(env.document);
    ASSERT_EQ(layer->GetNumNodes(), 1u);
    EXPECT_EQ(layer->GetNode(0)->GetName(), "Own");

    NodeDoubles::MemorySave save;
    ASSERT_TRUE(scene->SaveXml(&save.context));
    const std::string written = save.Text();
    const size_t globals = written.find("\t\t<GlobalNodes>\r\n");
    ASSERT_NE(globals, std::string::npos);
    EXPECT_LT(written.find("name=\"Shared\""), written.find("\t\t</GlobalNodes>\r\n"));
    EXPECT_GT(written.find("name=\"Own\""), written.find("\t\t</GlobalNodes>\r\n"));
}

TEST(LoaderStructure, InstanceOwnersAreRecorded)
{
    TestSupport::LogCapture log;
    Environment env;
    DocumentLoadContext context;
    context.SetResourceIdOffset(10);
    context.AddResourceIdMapping(15, 3);
    const std::string body =
        EffectElement(kSpinClassId, "Owner", "", WithGuid(kOwnerGuid)) +
        EffectElement(kSpinClassId, "Member",
                      std::string("<InstanceInfo nodeId=\"") + kOwnerGuid + "\" layerId=\"" + kScriptLayerGuid +
                          "\" isInstanceRoot=\"1\"></InstanceInfo>\r\n",
                      WithGuid(kMemberGuid)) +
        EffectElement(kSpinClassId, "FromAsset", "<InstanceInfo nodeId=\"AA\" resId=\"5\" isInstanceRoot=\"0\"/>\r\n") +
        EffectElement(kSpinClassId, "Lost", "<InstanceInfo nodeId=\"BB\" layerId=\"CC\"/>\r\n") +
        EffectElement(kSpinClassId, "Bare", "<InstanceInfo>\r\n</InstanceInfo>\r\n");
    const std::string text = ScriptWithLayer(body);
    ASSERT_TRUE(LoadProjectScript(&context, env.document, text.data(), text.size(), DocXmlInterface::Default));
    Layer* layer = FirstLayer(env.document);
    ASSERT_EQ(layer->GetNumNodes(), 5u);
    Node* member = layer->GetNode(1);
    EXPECT_EQ(member->m_instanceOwnerGuid, kOwnerGuid);
    EXPECT_EQ(member->m_instanceOwnerLayerGuid, kScriptLayerGuid);
    EXPECT_TRUE(member->m_instanceRoot);
    Node* fromAsset = layer->GetNode(2);
    EXPECT_EQ(fromAsset->m_instanceOwnerGuid, "AA");
    EXPECT_EQ(fromAsset->m_instanceOwnerResource, 3);  // 5 + 10, then mapped
    EXPECT_FALSE(fromAsset->m_instanceRoot);
    EXPECT_EQ(layer->GetNode(3)->m_instanceOwnerGuid, "BB");
    EXPECT_TRUE(layer->GetNode(4)->m_instanceOwnerGuid.empty());
    int warnings = 0;
    for (const auto& r : log.records)
        warnings += r.message == "Node::SetNodeInstanceOwner - Could not locate instance owner.";
    EXPECT_EQ(warnings, 1);
}

TEST(LoaderStructure, TheEndOfALayerPlacesTheViewAndResolvesEmbeddedNodes)
{
    Environment env;
    const std::string body =
        EffectElement(kRootClassId, "Root", "", " rect=\"100 200 301 401\"") +
        EffectElement(kSpinClassId, "Host",
                      std::string("<EmbeddedNodes>\r\n<EmbeddedNode guid=\"") + kMemberGuid +
                          "\"/>\r\n<EmbeddedNode guid=\"MISSING\"/>\r\n<EmbeddedNode guid=\"" + kMemberGuid +
                          "\"/>\r\n</EmbeddedNodes>\r\n",
                      WithGuid(kOwnerGuid)) +
        EffectElement(kSpinClassId, "Guest", "", WithGuid(kMemberGuid));
    ASSERT_TRUE(Load(env.document, ScriptWithLayer(body, "", " version=\"1\" timeBase=\"6000\" build=\"1.2.3.4\"")));
    Layer* layer = FirstLayer(env.document);
    ASSERT_EQ(layer->GetNumNodes(), 3u);
    auto* root = static_cast<RootNode*>(layer->GetNode(0));
    EXPECT_EQ(layer->GetRootNode(), root);
    EXPECT_FLOAT_EQ(layer->nodeGraphView.origin[0], 200.0f - 1024.0f);  // (100 + 301) / 2 = 200
    EXPECT_FLOAT_EQ(layer->nodeGraphView.origin[1], 300.0f - 150.0f);
    Property* version = root->FindPropertyStr("Information", "Project Version");
    EXPECT_EQ(version->GetValueString(), "1.2.3.4");
    EXPECT_EQ(version->defaultText, "1.2.3.4");
    Node* host = layer->GetNode(1);
    EXPECT_EQ(host->GetEmbeddedNodeGuids(), std::vector<std::string>{kMemberGuid});
    EXPECT_EQ(layer->GetNode(2)->m_hostGuid, kOwnerGuid);
}

std::string RenderQueue(const std::string& items)
{
    return "<RenderQueue>\r\n" + items + "</RenderQueue>\r\n";
}

TEST(LoaderStructure, RenderQueueItemsFindWhatTheyRender)
{
    Environment env;
    const std::string resources = std::string("<ResourceManager numResources=\"1\">\r\n<Resource id=\"1\" classId=\"") +
                                  ResourceDoubles::kTestImporterGuid + "\" >\r\n</Resource>\r\n</ResourceManager>\r\n";
    const std::string items =
        "<DocumentRenderQueueItem enabled=\"0\" targetFilename=\"" + Core::WideToEscapedString(u"out\u00e9.mov") +
        "\">\r\n<ExportVideoProfile width=\"641\" startTime=\"60\"/>\r\n<ExposedParameters>\r\n"
        "<ExposedParameter id=\"U1\" value=\"0.5\"/>\r\n<ExposedParameter id=\"\" value=\"x\"/>\r\n"
        "</ExposedParameters>\r\n</DocumentRenderQueueItem>\r\n"
        "<LayerRenderQueueItem enabled=\"1\" layerId=\"" +
        std::string(kScriptLayerGuid) + "\"/>\r\n<LayerRenderQueueItem layerId=\"NOPE\"/>\r\n" +
        "<NodeRenderQueueItem layerId=\"" + kScriptLayerGuid + "\" nodeId=\"" + kOwnerGuid + "\"/>\r\n" +
        "<NodeRenderQueueItem layerId=\"" + kScriptLayerGuid + "\" nodeId=\"NOPE\"/>\r\n" +
        "<TranscodeRenderQueueItem resId=\"1\"/>\r\n<TranscodeRenderQueueItem resId=\"9\"/>\r\n"
        "<TranscodeRenderQueueItem resId=\"0\"/>\r\n";
    const std::string text = ScriptWithLayer(EffectElement(kSpinClassId, "N", "", WithGuid(kOwnerGuid)), resources,
                                             " version=\"1\" timeBase=\"100\"", RenderQueue(items));
    ASSERT_TRUE(Load(env.document, text));
    FXBase::RenderQueue* queue = env.document->renderQueue;
    ASSERT_EQ(queue->GetNumItems(), 4u);
    RenderQueueItem* whole = queue->GetItem(0);
    EXPECT_EQ(whole->kind, RenderQueueItem::kDocument);
    EXPECT_FALSE(whole->enabled);
    EXPECT_EQ(whole->targetFilename, u"out\u00e9.mov");
    EXPECT_EQ(whole->profile.width, 641);
    EXPECT_EQ(whole->profile.startTime, 3600);  // 100 ticks per second read at 6000
    EXPECT_NE(env.document->settings.exportProfile.width, 641);
    ASSERT_EQ(whole->exposedParameters.size(), 1u);
    EXPECT_EQ(whole->exposedParameters[0], (std::pair<std::string, std::string>{"U1", "0.5"}));
    Layer* layer = FirstLayer(env.document);
    EXPECT_EQ(queue->GetItem(1)->layer, layer);
    EXPECT_TRUE(queue->GetItem(1)->enabled);
    EXPECT_EQ(queue->GetItem(2)->node, layer->GetNode(0));
    EXPECT_EQ(queue->GetItem(3)->resource, env.document->resourceManager->GetResource(0));
    EXPECT_EQ(env.document->resourceManager->GetResource(0)->GetRefCount(), 2);
}

TEST(LoaderStructure, MergedLayersAreFoundByTheGuidTheyWereReadWith)
{
    Environment env;
    AddScene(env.document);
    const std::string text =
        ScriptWithLayer("", "", " version=\"1\" timeBase=\"6000\"",
                        RenderQueue(std::string("<LayerRenderQueueItem layerId=\"") + kScriptLayerGuid + "\"/>\r\n"));
    ASSERT_TRUE(Load(env.document, text, DocXmlInterface::Merge));
    ASSERT_EQ(env.document->GetNumScenes(), 1u);
    Layer* layer = FirstLayer(env.document);
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer->guid, kScriptLayerGuid);
    ASSERT_EQ(env.document->renderQueue->GetNumItems(), 1u);
    EXPECT_EQ(env.document->renderQueue->GetItem(0)->layer, layer);
}

TEST(LoaderStructure, AnAssetDescriptionWithoutAnAssetIsReportedAndPassedOver)
{
    TestSupport::LogCapture log;
    Environment env;
    ASSERT_TRUE(Load(env.document, ScriptWithLayer(EffectElement(kSpinClassId, "N"), "<Asset guid=\"A\" name=\"n\"/>\r\n")));
    bool asserted = false;
    for (const auto& r : log.records)
        asserted = asserted || r.condition == "m_assetDoc";
    EXPECT_TRUE(asserted);
    EXPECT_EQ(FirstLayer(env.document)->GetNumNodes(), 1u);
}

TEST(LoaderStructure, LoadingIntoALayerAddsToIt)
{
    Environment env;
    Layer* layer = AddSceneWithLayer(env.document);
    std::string text = "<Vellamorph timeBase=\"6000\">\r\n" + EffectElement(kSpinClassId, "A") +
                       "<Time>\r\n<Segment start=\"0\" end=\"50\" uid=\"4\"/>\r\n</Time>\r\n</Vellamorph>\r\n";
    DocumentLoadContext context;
    ASSERT_TRUE(LoadScriptIntoLayer(&context, env.document, layer, text.data(), text.size()));
    ASSERT_EQ(layer->GetNumNodes(), 1u);
    EXPECT_EQ(layer->GetNode(0)->GetName(), "A");
}

TEST(LoaderStructure, PastedNodesGoToTheCaller)
{
    Environment env;
    Layer* layer = AddSceneWithLayer(env.document);
    const std::string text = "<Vellamorph>\r\n" + EffectElement(kSpinClassId, "A", EffectElement(kSpinClassId, "Sub")) +
                             EffectElement(kSpinClassId, "B") + "</Vellamorph>\r\n";
    DocumentLoadContext context;
    std::vector<Node*> nodes;
    ASSERT_TRUE(PasteScript(&context, env.document, layer, text.data(), text.size(), nodes));
    EXPECT_EQ(layer->GetNumNodes(), 0u);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->GetName(), "A");
    EXPECT_EQ(nodes[0]->GetNumSubNodes(), 1u);
    EXPECT_EQ(nodes[0]->GetRefCount(), 1);
    for (Node* node : nodes)
        node->Release();
}

struct BrokenCase {
    const char* name;
    std::string text;
};

class LoaderStructureBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(LoaderStructureBroken, AnswersFalse)
{
    TestSupport::LogCapture log;
    Environment env;
    EXPECT_FALSE(Load(env.document, GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, LoaderStructureBroken,
    testing::Values(
        BrokenCase{"GlobalNodesOutsideScene", "<Vellamorph><GlobalNodes></GlobalNodes></Vellamorph>"},
        BrokenCase{"EffectAfterGlobalNodesClosedOutsideLayer",
                   std::string("<Vellamorph><Scene name=\"S\"><GlobalNodes></GlobalNodes>") +
                       EffectElement(kSpinClassId, "N") + "</Scene></Vellamorph>"},
        BrokenCase{"InstanceOutsideLayer", "<Vellamorph><Scene name=\"S\"><Instance/></Scene></Vellamorph>"},
        BrokenCase{"RenderQueueCutShort", ScriptWithLayer("").substr(0, ScriptWithLayer("").size() - 15) +
                                              "<RenderQueue><DocumentRenderQueueItem>"},
        BrokenCase{"TruncatedGlobalNodes", "<Vellamorph><Scene name=\"S\"><GlobalNodes>" +
                                               EffectElement(kSpinClassId, "N").substr(0, 30)}),
    Vellamorph::TestSupport::NameFromLabel());

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

using namespace LoaderDoubles;

// A project with every structure element, cut at every byte: each prefix answers false with a
// log line and never crashes; the whole text loads.
TEST(LoaderStructureFuzz, EveryTruncationOfARichProjectAnswersFalse)
{
    TestSupport::LogCapture log;
    const std::string resources = std::string("<ResourceManager numResources=\"2\">\r\n<Resource id=\"1\" classId=\"") +
                                  ResourceDoubles::kFailingImporterGuid +
                                  "\" >\r\n<SubResource id=\"2\" filename=\"s\"/>\r\n</Resource>\r\n</ResourceManager>\r\n";
    const std::string body =
        "<Time>\r\n<Segment start=\"0\" end=\"100\" uid=\"1\"/>\r\n</Time>\r\n<DisplayGroup name=\"D\" key=\"1\"/>\r\n" +
        EffectElement(GroupNode::kClassGuid, "G",
                      "<GroupConnector id=\"c\" x=\"1\" y=\"2\">\r\n<GCLink mode=\"1\" id=\"A\"/>\r\n</GroupConnector>\r\n"
                      "<IntPLink nodeId=\"A\" subNodeId=\"\"/>\r\n",
                      " guid=\"GG\"") +
        "<Instance origClassId=\"" + GroupNode::kClassGuid + "\" guid=\"IG\" origGuid=\"GG\">\r\n"
        "<GroupConnector id=\"k\">\r\n<GCLink mode=\"2\" id=\"B\"/>\r\n</GroupConnector>\r\n</Instance>\r\n" +
        EffectElement(kPaletteClassId, "P",
                      PropertiesIn({"Colour"}, "<PRP name=\"Tint\" value=\"1,0,0,1\">\r\n<Keyframe>\r\n"
                                               "<Key time=\"0\" value=\"1,0,0,1\"/>\r\n</Keyframe>\r\n</PRP>\r\n") +
                          "<InstanceInfo nodeId=\"GG\" resId=\"1\" isInstanceRoot=\"1\"/>\r\n") +
        "<CuePointManager>\r\n<CuePoint name=\"c\" time=\"5\"/>\r\n</CuePointManager>\r\n";
    const std::string globals = "<GlobalNodes>\r\n" + EffectElement(kSpinClassId, "Shared") + "</GlobalNodes>\r\n";
    std::string text = ScriptWithLayer(body, resources, " version=\"1\" timeBase=\"100\"",
                                       "<RenderQueue>\r\n<DocumentRenderQueueItem enabled=\"1\">\r\n"
                                       "<ExportVideoProfile width=\"4\"/>\r\n<ExposedParameter id=\"u\" value=\"1\"/>\r\n"
                                       "</DocumentRenderQueueItem>\r\n</RenderQueue>\r\n");
    text.insert(text.find("<Layer"), globals);
    const size_t rootEnd = text.rfind("</Vellamorph>");
    for (size_t cut = 0; cut <= rootEnd; cut += 3) {
        Environment env;
        log.Clear();
        EXPECT_FALSE(LoadProjectScript(nullptr, env.document, text.data(), cut, DocXmlInterface::Default))
            << "cut at " << cut;
        EXPECT_FALSE(log.records.empty()) << "cut at " << cut;
    }
    Environment env;
    DocumentLoadContext context;
    ASSERT_TRUE(LoadProjectScript(&context, env.document, text.data(), text.size(), DocXmlInterface::Default));
    EXPECT_EQ(env.document->GetScene(0)->globalNodes->GetNumNodes(), 1u);
    EXPECT_EQ(env.document->renderQueue->GetNumItems(), 1u);
}

TEST(LoaderStructure, AReplacingLayerCannotDeleteALayerStillInUse)
{
    TestSupport::LogCapture log;
    Environment env;
    const std::string inner = std::string("<Layer name=\"Again\" guid=\"") + kScriptLayerGuid + "\">\r\n</Layer>\r\n";
    const std::string text = ScriptWithLayer(EffectElement(kSpinClassId, "N", inner));
    DocumentLoadContext context;
    context.SetLoadFlags(DocumentLoadContext::kReplaceLayers);
    EXPECT_FALSE(LoadProjectScript(&context, env.document, text.data(), text.size(), DocXmlInterface::Default));
    EXPECT_TRUE(log.Contains("Layer replaces a layer that is still open"));
    EXPECT_EQ(env.document->GetScene(0)->GetNumLayers(), 1u);
}

TEST(LoaderStructure, ReplacingLayersTakesThePlaceOfTheSameGuid)
{
    Environment env;
    DocumentLoadContext first;
    const std::string text = ScriptWithLayer(EffectElement(kSpinClassId, "N"));
    ASSERT_TRUE(LoadProjectScript(&first, env.document, text.data(), text.size(), DocXmlInterface::Default));
    const std::string again = std::string("<Vellamorph>\r\n<Scene name=\"S\">\r\n<Layer name=\"New\" guid=\"") +
                              kScriptLayerGuid + "\">\r\n</Layer>\r\n</Scene>\r\n</Vellamorph>\r\n";
    DocumentLoadContext context;
    context.SetLoadFlags(DocumentLoadContext::kReplaceLayers | DocumentLoadContext::kReuseResources);
    ASSERT_TRUE(LoadProjectScript(&context, env.document, again.data(), again.size(), DocXmlInterface::Merge));
    Scene* scene = env.document->GetScene(0);
    ASSERT_EQ(scene->GetNumLayers(), 1u);
    EXPECT_EQ(scene->GetLayer(0)->name, "New");
    EXPECT_EQ(scene->GetLayer(0)->guid, kScriptLayerGuid);  // kept: it replaced one
}

} // namespace
} // namespace Vellamorph::FXBase
