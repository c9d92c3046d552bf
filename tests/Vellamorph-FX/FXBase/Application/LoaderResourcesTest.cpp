// The loader's resource rules: placeholders for resources that fail to load, reuse of
// resources by file name, sharing between the documents of the start-up, loading screens
// and progress.
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/ResourceCallback.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResourceImporter.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestNames.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Vellamorph::FXBase {
namespace {

using namespace LoaderDoubles;

std::string ResourceElement(int32_t id, const char* classId, const char* file, const std::string& inner = "")
{
    return "<Resource id=\"" + std::to_string(id) + "\" classId=\"" + classId + "\" >\r\n" +
           PropertiesIn({""}, std::string("<PRP name=\"Filename\" propertyType=\"0\" value=\"") + file + "\"/>") +
           inner + "</Resource>\r\n";
}

std::string Project(const std::string& resources, int32_t numResources, const std::string& settings = "")
{
    return "<Vellamorph version=\"1\" timeBase=\"6000\">\r\n<Settings>\r\n" + settings +
           "</Settings>\r\n<ResourceManager numResources=\"" + std::to_string(numResources) + "\">\r\n" + resources +
           "</ResourceManager>\r\n</Vellamorph>\r\n";
}

bool Load(DocumentLoadContext& context, Document* document, const std::string& text,
          int32_t mode = DocXmlInterface::Default)
{
    return LoadProjectScript(&context, document, text.data(), text.size(), mode);
}

class RecordingCallback : public ResourceCallback {
public:
    void OnLoadFinished() override {}
    void OnLoadProgress(Resource* resource, float fraction) override { progress.emplace_back(resource, fraction); }
    void SetLoadingScreenResource(Resource* resource) override { first = resource; }
    void SetSecondLoadingScreenResource(Resource* resource) override { second = resource; }

    std::vector<std::pair<Resource*, float>> progress;
    Resource* first = nullptr;
    Resource* second = nullptr;
};

TEST(LoaderResources, AFailedLoadLeavesAPlaceholderWithItsSettingsAndSubResources)
{
    TestSupport::LogCapture log;
    Environment env;
    DocumentLoadContext context;
    const std::string subs = "<SubResource id=\"2\" filename=\"" + Core::WideToEscapedString(u"part\u00e9.png") +
                             "\"/>\r\n<SubResource id=\"3\"/>\r\n<SubResource id=\"70000\" filename=\"x\"/>\r\n";
    const std::string text =
        Project(ResourceElement(9, ResourceDoubles::kFailingImporterGuid, "gone.bad", subs) +
                    ResourceElement(4, ResourceDoubles::kTestImporterGuid, "b.png"),
                2);
    ASSERT_TRUE(Load(context, env.document, text));
    EXPECT_TRUE(log.Contains("unable to create resource"));
    EXPECT_TRUE(log.Contains("Invalid sub-resource id 70000"));
    ResourceManager* manager = env.document->resourceManager;
    ASSERT_EQ(manager->GetNumResources(), 2u);
    Resource* placeholder = manager->GetResource(0);
    ASSERT_TRUE(placeholder->IsOfClass(DummyResource::kClassGuid));
    EXPECT_EQ(placeholder->GetId(), 1);
    EXPECT_EQ(context.MapResourceId(9), 1);
    EXPECT_EQ(context.MapResourceId(4), 2);
    // The placeholder importer stands for the failed class and keeps its settings.
    ResourceImporter* importer = placeholder->GetImporter();
    EXPECT_EQ(importer->GetClassGuid(), DummyResourceImporter::kClassGuid);
    EXPECT_EQ(importer->GetClassInfo().classId, ResourceDoubles::kFailingImporterGuid);
    ASSERT_NE(importer->FindPropertyStr("", "Filename"), nullptr);
    EXPECT_EQ(importer->FindPropertyStr("", "Filename")->GetValueString(), "gone.bad");
    EXPECT_EQ(Core::WideToUtf8(placeholder->GetFileName()), "gone.bad");
    ASSERT_EQ(placeholder->GetNumSubResources(), 2u);
    auto* sub = static_cast<DummyResource*>(placeholder->GetSubResource(0));
    EXPECT_EQ(sub->GetId(), 2);
    EXPECT_EQ(sub->GetParent(), placeholder);
    EXPECT_EQ(sub->fileName, u"part\u00e9.png");
    EXPECT_TRUE(static_cast<DummyResource*>(placeholder->GetSubResource(1))->fileName.empty());
    EXPECT_TRUE(log.Contains("Resource gone.bad load took "));
}

TEST(LoaderResources, SubResourcesOfALoadedResourceAreNotInvented)
{
    Environment env;
    DocumentLoadContext context;
    ASSERT_TRUE(Load(context, env.document,
                     Project(ResourceElement(1, ResourceDoubles::kTestImporterGuid, "a.png",
                                             "<SubResource id=\"2\" filename=\"p\"/>\r\n"),
                             1)));
    EXPECT_EQ(env.document->resourceManager->GetResource(0)->GetNumSubResources(), 0u);
}

TEST(LoaderResources, ReuseFlagMapsASecondResourceOfTheSameFileToTheFirst)
{
    Environment env;
    DocumentLoadContext context;
    context.SetLoadFlags(DocumentLoadContext::kReuseResources);
    const std::string text = Project(ResourceElement(5, ResourceDoubles::kTestImporterGuid, "Same.png") +
                                         ResourceElement(6, ResourceDoubles::kTestImporterGuid, "same.PNG") +
                                         ResourceElement(7, ResourceDoubles::kTestImporterGuid, "other.png"),
                                     3);
    ASSERT_TRUE(Load(context, env.document, text));
    ResourceManager* manager = env.document->resourceManager;
    ASSERT_EQ(manager->GetNumResources(), 2u);
    EXPECT_EQ(context.MapResourceId(5), 1);
    EXPECT_EQ(context.MapResourceId(6), 1);
    EXPECT_EQ(context.MapResourceId(7), 2);
}

TEST(LoaderResources, WithoutTheFlagEqualFilesStaySeparate)
{
    Environment env;
    DocumentLoadContext context;
    const std::string text = Project(ResourceElement(5, ResourceDoubles::kTestImporterGuid, "same.png") +
                                         ResourceElement(6, ResourceDoubles::kTestImporterGuid, "same.png"),
                                     2);
    ASSERT_TRUE(Load(context, env.document, text));
    EXPECT_EQ(env.document->resourceManager->GetNumResources(), 2u);
}

TEST(LoaderResources, LoadingScreensAndProgressReachTheCallback)
{
    Environment env;
    RecordingCallback callback;
    env.document->SetResourceCallback(&callback);
    DocumentLoadContext context;
    const std::string text = Project(ResourceElement(8, ResourceDoubles::kTestImporterGuid, "a.png") +
                                         ResourceElement(3, ResourceDoubles::kTestImporterGuid, "b.png") +
                                         ResourceElement(4, ResourceDoubles::kTestImporterGuid, "c.png"),
                                     4,
                                     "<LoadingScreenResource value=\"3\"/>\r\n<LoadingScreenResource2 value=\"8\"/>\r\n");
    ASSERT_TRUE(Load(context, env.document, text));
    ResourceManager* manager = env.document->resourceManager;
    ASSERT_EQ(manager->GetNumResources(), 3u);
    EXPECT_EQ(callback.second, manager->GetResource(0));
    EXPECT_EQ(callback.first, manager->GetResource(1));
    ASSERT_EQ(callback.progress.size(), 3u);
    EXPECT_FLOAT_EQ(callback.progress[0].second, 0.25f);
    EXPECT_FLOAT_EQ(callback.progress[2].second, 0.75f);
    EXPECT_EQ(callback.progress[2].first, manager->GetResource(2));
}

TEST(LoaderResources, WithheldLoadingScreensAndNoCountGiveHalfway)
{
    Environment env;
    RecordingCallback callback;
    env.document->SetResourceCallback(&callback);
    DocumentLoadContext context;
    context.SetWithholdLoadingScreens(true);
    ASSERT_TRUE(Load(context, env.document,
                     Project(ResourceElement(3, ResourceDoubles::kTestImporterGuid, "b.png"), 0,
                             "<LoadingScreenResource value=\"3\"/>\r\n")));
    EXPECT_EQ(callback.first, nullptr);
    ASSERT_EQ(callback.progress.size(), 1u);
    EXPECT_FLOAT_EQ(callback.progress[0].second, 0.5f);
}

TEST(LoaderResources, TheStartUpLoadSharesWhatAnotherDocumentHolds)
{
    Environment env;
    DocumentLoadContext first;
    ASSERT_TRUE(Load(first, env.document, Project(ResourceElement(1, ResourceDoubles::kTestImporterGuid, "a.png"), 1)));
    Resource* held = env.document->resourceManager->GetResource(0);
    ASSERT_EQ(held->GetId(), 1);

    auto* second = new Document();
    second->Initialise();
    DocumentLoadContext context;
    const std::string text = Project(ResourceElement(1, ResourceDoubles::kTestImporterGuid, "a.png") +
                                         ResourceElement(2, ResourceDoubles::kTestImporterGuid, "b.png"),
                                     2);
    ASSERT_TRUE(Load(context, second, text, DocXmlInterface::Main));
    ASSERT_EQ(second->resourceManager->GetNumResources(), 2u);
    EXPECT_EQ(second->resourceManager->GetResource(0), held);
    EXPECT_EQ(held->GetRefCount(), 2);
    EXPECT_FALSE(context.HasResourceIdMapping(1));
    EXPECT_NE(second->resourceManager->GetResource(1), held);
    delete second;
    Document::SetCurrent(env.document);
    EXPECT_EQ(held->GetRefCount(), 1);
}

TEST(LoaderResources, OtherModesLoadTheirOwnCopy)
{
    Environment env;
    DocumentLoadContext first;
    ASSERT_TRUE(Load(first, env.document, Project(ResourceElement(1, ResourceDoubles::kTestImporterGuid, "a.png"), 1)));
    auto* second = new Document();
    second->Initialise();
    DocumentLoadContext context;
    ASSERT_TRUE(Load(context, second, Project(ResourceElement(1, ResourceDoubles::kTestImporterGuid, "a.png"), 1)));
    EXPECT_NE(second->resourceManager->GetResource(0), env.document->resourceManager->GetResource(0));
    delete second;
    Document::SetCurrent(env.document);
}

struct ReferenceCase {
    const char* name;
    int32_t offset;
    const char* stored;
    int32_t expected;
};

class LoaderResourceReferences : public testing::TestWithParam<ReferenceCase> {};

// Resource values are offset, then their low half follows the renumbering; the high half
// (a sub-resource) is kept.
TEST_P(LoaderResourceReferences, FollowTheRenumbering)
{
    Environment env;
    const auto& p = GetParam();
    DocumentLoadContext context;
    context.SetResourceIdOffset(p.offset);
    const std::string node =
        EffectElement(kPaletteClassId, "P",
                      PropertiesIn({"Look"}, std::string("<PRP name=\"Picture\" propertyType=\"2\" value=\"") +
                                                 p.stored + "\"/>"));
    const std::string text =
        ScriptWithLayer(node,
                        "<ResourceManager numResources=\"1\">\r\n" +
                            ResourceElement(40, ResourceDoubles::kTestImporterGuid, "a.png") + "</ResourceManager>\r\n");
    ASSERT_TRUE(Load(context, env.document, text));
    Layer* layer = env.document->GetScene(0)->GetLayer(0);
    Property* picture = layer->GetNode(0)->FindPropertyStr("Look", "Picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetValueString(), std::to_string(p.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderResourceReferences,
                         testing::Values(ReferenceCase{"Mapped", 0, "40", 1},
                                         ReferenceCase{"SubResourceKeepsItsHalf", 0, "131112", 131073},
                                         ReferenceCase{"ZeroStaysUnset", 0, "0", 0},
                                         ReferenceCase{"OffsetThenMapped", 5, "40", 1},
                                         ReferenceCase{"UnknownIsOnlyOffset", 5, "7", 12}),
                         Vellamorph::TestSupport::NameFromLabel());

} // namespace
} // namespace Vellamorph::FXBase
