#include "Vellamorph-Core/Core/System/XmlDocument.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/ProjectText.h"
#include "Vellamorph-FX/FXBase/Application/ResourceCallback.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestNames.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using LoaderDoubles::Environment;
using LoaderDoubles::kSpinClassId;

// A context owning the parsed text.
std::unique_ptr<DocumentLoadContext> Parsed(const std::string& text)
{
    auto* xml = new Core::XmlDocument();
    EXPECT_TRUE(xml->Parse(text.c_str(), 0));
    return std::make_unique<DocumentLoadContext>(xml);
}

std::string LayerXml(const char* name)
{
    return std::string("<Layer name=\"") + name + "\" expanded=\"0\" visible=\"1\" guid=\"G-" + name + "\"/>";
}

Scene* AddScene(Document* document, const char* name, const char* layerName)
{
    auto* scene = new Scene();
    scene->SetName(name);
    document->AddScene(scene);
    scene->Release();
    auto* layer = new Layer();
    layer->SetName(layerName);
    scene->AddLayer(layer);
    return scene;
}

std::vector<std::string> LayerNames(const Scene* scene)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < scene->GetNumLayers(); ++i)
        names.push_back(scene->GetLayer(i)->name);
    return names;
}

struct BuildCase {
    const char* name;
    const char* build;
    bool old;
};

class OldBuilds : public testing::TestWithParam<BuildCase> {};

TEST_P(OldBuilds, ComparesWithTheThresholds)
{
    EXPECT_EQ(IsOldBuild(PackBuildNumber(GetParam().build), 211, 168), GetParam().old);
}

INSTANTIATE_TEST_SUITE_P(Table, OldBuilds,
                         testing::Values(BuildCase{"NoBuild", "", true}, BuildCase{"Beta", "0.9.24.600", true},
                                         BuildCase{"BetaHighFields", "0.9.65535.65535", true},
                                         BuildCase{"OneBelowB", "1.0.0.167", true},
                                         BuildCase{"AtB", "1.0.0.168", false},
                                         BuildCase{"AfterB", "1.0.0.500", false},
                                         BuildCase{"NineBelowA", "9.0.0.210", true},
                                         BuildCase{"NineAtA", "9.0.0.211", false},
                                         BuildCase{"Two", "2.0.0.0", false}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST(LoadContextClassIds, AKnownClassIsUnchangedAndStillCounted)
{
    Environment env;
    DocumentLoadContext context;
    EXPECT_EQ(context.ResolveClassId(kSpinClassId, env.registry), kSpinClassId);
    EXPECT_EQ(context.classIdCount, 1u);
    EXPECT_EQ(context.ResolveClassId("not a class", env.registry), "not a class");
    EXPECT_EQ(context.classIdCount, 2u);
}

TEST(LoadContextFilter, MovesTheListInAndAnswersMembership)
{
    DocumentLoadContext context;
    std::vector<int32_t> ids = {3, 9};
    context.SetResourceIdFilter(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(context.IsResourceIdInFilter(9));
    EXPECT_FALSE(context.IsResourceIdInFilter(4));
    std::vector<int32_t> next = {4};
    context.SetResourceIdFilter(next);
    EXPECT_FALSE(context.IsResourceIdInFilter(9));
    EXPECT_TRUE(context.IsResourceIdInFilter(4));
}

TEST(CreateEffectFromElement, MakesTheClassAsWritten)
{
    Environment env;
    auto context = Parsed(std::string("<Effect classId=\"") + kSpinClassId + "\"/>");
    context->SetCurrentElement(context->xmlDocument->GetChild(0));
    Node* node = context->CreateEffectFromElement();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(static_cast<Effect*>(node)->classInfo.classId, kSpinClassId);
    node->Release();
}

struct CreateFailure {
    const char* name;
    const char* text;  // null: no current element
    bool withDocument;
    const char* message;
};

class CreateEffectFailures : public testing::TestWithParam<CreateFailure> {};

TEST_P(CreateEffectFailures, AnswerNullWithTheirAssertion)
{
    TestSupport::LogCapture log;
    Environment env;
    const auto& p = GetParam();
    auto context = Parsed(p.text ? p.text : "<Effect/>");
    if (p.text)
        context->SetCurrentElement(context->xmlDocument->GetChild(0));
    if (!p.withDocument)
        Document::SetCurrent(nullptr);
    EXPECT_EQ(context->CreateEffectFromElement(), nullptr);
    if (*p.message) {
        EXPECT_TRUE(log.Contains(p.message));
    }
    Document::SetCurrent(env.document);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreateEffectFailures,
    testing::Values(CreateFailure{"NoElement", nullptr, true, "invalid node to create effect from"},
                    CreateFailure{"NoDocument", "<Effect classId=\"x\"/>", false, "invalid fxDocument"},
                    CreateFailure{"NoClassId", "<Effect name=\"x\"/>", true, "invalid classId"},
                    CreateFailure{"UnknownClass", "<Effect classId=\"12345678-0000-4000-8000-00000000FFFF\"/>",
                                  true, ""}),
    Vellamorph::TestSupport::NameFromLabel());

class RecordingCallback : public ResourceCallback {
public:
    void OnLoadFinished() override { ++finished; }
    void OnLoadProgress(Resource*, float) override {}
    void SetLoadingScreenResource(Resource*) override {}
    void SetSecondLoadingScreenResource(Resource*) override {}
    int finished = 0;
};

TEST(DocumentLoadXml, ReadsSettingsScenesAndTellsTheCallback)
{
    TestSupport::LogCapture log;
    Environment env;
    RecordingCallback callback;
    env.document->SetResourceCallback(&callback);
    auto context = Parsed("<Vellamorph version=\"1\"><Settings><Title value=\"T\"/><ProgRes value=\"1\"/></Settings>"
                          "<Scene name=\"Loading\" progress=\"1\" id=\"3\">" +
                          LayerXml("P") + "</Scene><Scene name=\"Main\" id=\"4\">" + LayerXml("A") + LayerXml("B") +
                          "</Scene><Other/></Vellamorph>");
    ASSERT_TRUE(env.document->LoadXml(context.get()));
    EXPECT_TRUE(log.Contains("FXBase.LoadDocument: found progress scene"));
    EXPECT_EQ(env.document->settings.title, "T");
    ASSERT_EQ(env.document->GetNumScenes(), 2u);
    EXPECT_EQ(env.document->GetScene(0)->name, "Loading");
    EXPECT_EQ(LayerNames(env.document->GetScene(1)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(env.document->progressScene, nullptr);
    EXPECT_EQ(callback.finished, 1);
}

TEST(DocumentLoadXml, WithheldLoadingScreensPrepareNoProgressScene)
{
    TestSupport::LogCapture log;
    Environment env;
    auto context = Parsed("<Vellamorph><Scene name=\"Loading\" progress=\"1\"/></Vellamorph>");
    context->SetWithholdLoadingScreens(true);
    ASSERT_TRUE(env.document->LoadXml(context.get()));
    EXPECT_FALSE(log.Contains("found progress scene"));
    EXPECT_EQ(env.document->GetNumScenes(), 1u);
}

struct RootFailure {
    const char* name;
    const char* text;  // null: no parsed document; "": no context at all
    const char* message;
};

class DocumentXmlFailures : public testing::TestWithParam<RootFailure> {};

TEST_P(DocumentXmlFailures, LoadAndMergeAnswerFalse)
{
    const auto& p = GetParam();
    for (bool merge : {false, true}) {
        TestSupport::LogCapture log;
        Environment env;
        std::unique_ptr<DocumentLoadContext> context;
        if (!p.text)
            context = std::make_unique<DocumentLoadContext>();
        else if (*p.text)
            context = std::make_unique<DocumentLoadContext>(new Core::XmlDocument());
        if (context && p.text && *p.text && std::string(p.text) != "empty")
            context->xmlDocument->Parse(p.text, 0);
        DocumentLoadContext* c = p.text && !*p.text ? nullptr : context.get();
        EXPECT_FALSE(merge ? env.document->MergeXml(c) : env.document->LoadXml(c));
        EXPECT_TRUE(log.Contains(p.message)) << p.message;
        EXPECT_EQ(env.document->GetNumScenes(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DocumentXmlFailures,
                         testing::Values(RootFailure{"NoContext", "", "invalid loadContext"},
                                         RootFailure{"NoXmlDocument", nullptr, "invalid xmlDocument"},
                                         RootFailure{"NoRoot", "empty", "unable to get root node"},
                                         RootFailure{"OtherRoot", "<vellamorph/>", "not a valid Vellamorph document"}),
                         Vellamorph::TestSupport::NameFromLabel());

TEST(DocumentMergeXml, LayersJoinTheScenesByNameIgnoringCase)
{
    Environment env;
    Scene* first = AddScene(env.document, "Alpha", "a0");
    Scene* second = AddScene(env.document, "Beta", "b0");
    env.document->settings.title = "Kept";
    auto context = Parsed("<Vellamorph><Settings><Title value=\"Other\"/></Settings><Scene name=\"bETA\">" +
                          LayerXml("X1") + LayerXml("X2") + "</Scene><Scene name=\"Gamma\">" + LayerXml("Y") +
                          "</Scene></Vellamorph>");
    ASSERT_TRUE(env.document->MergeXml(context.get()));
    EXPECT_EQ(env.document->GetNumScenes(), 2u);
    EXPECT_EQ(LayerNames(second), (std::vector<std::string>{"b0", "X1", "X2"}));
    EXPECT_EQ(LayerNames(first), (std::vector<std::string>{"a0", "Y"}));
    EXPECT_EQ(second->GetLayer(1)->guid, "G-X1");  // kept as read
    EXPECT_EQ(second->FindLayerByGuid("G-X2"), second->GetLayer(2));
    EXPECT_EQ(second->GetLayer(1)->GetScene(), second);
    EXPECT_EQ(env.document->settings.title, "Kept");
}

TEST(DocumentMergeXml, SameNameInTwoScenesGoesToTheLater)
{
    Environment env;
    Scene* first = AddScene(env.document, "Show", "s0");
    Scene* second = AddScene(env.document, "SHOW", "s1");
    auto context = Parsed("<Vellamorph><Scene name=\"show\">" + LayerXml("N") + "</Scene></Vellamorph>");
    ASSERT_TRUE(env.document->MergeXml(context.get()));
    EXPECT_EQ(first->GetNumLayers(), 1u);
    EXPECT_EQ(LayerNames(second), (std::vector<std::string>{"s1", "N"}));
}

TEST(DocumentMergeXml, WithoutScenesEachSceneAssertsAndNothingIsAdded)
{
    TestSupport::LogCapture log;
    Environment env;
    auto context = Parsed("<Vellamorph><Scene name=\"A\">" + LayerXml("N") + "</Scene><Scene name=\"B\"/></Vellamorph>");
    ASSERT_TRUE(env.document->MergeXml(context.get()));
    int asserted = 0;
    for (const auto& r : log.records)
        asserted += r.condition == "targetScene";
    EXPECT_EQ(asserted, 2);
    EXPECT_EQ(env.document->GetNumScenes(), 0u);
}

TEST(DocumentMergeXml, ResourceIdsAreShiftedPastTheDocumentsOwn)
{
    Environment env;
    AddScene(env.document, "S", "l");
    auto context = Parsed(std::string("<Vellamorph><ResourceManager><Resource id=\"1\" classId=\"") +
                          ResourceDoubles::kTestImporterGuid + "\"/></ResourceManager></Vellamorph>");
    DocumentLoadContext first;
    auto context0 = Parsed(std::string("<Vellamorph><ResourceManager><Resource id=\"6\" classId=\"") +
                           ResourceDoubles::kTestImporterGuid + "\"/></ResourceManager></Vellamorph>");
    ASSERT_TRUE(env.document->MergeXml(context0.get()));
    ASSERT_TRUE(env.document->MergeXml(context.get()));
    EXPECT_EQ(context->resourceIdOffset, 6);
    ASSERT_EQ(env.document->resourceManager->GetNumResources(), 2u);
    EXPECT_EQ(env.document->resourceManager->GetResource(1)->GetId(), 7);
}

} // namespace
} // namespace Vellamorph::FXBase
