#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"

#include "Vellamorph-FX/FXBase/Application/ResourceCallback.h"
#include "Vellamorph-FX/FXBase/Application/ResourceFolder.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResourceImporter.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using namespace ResourceDoubles;

std::string Write(const ResourceManager& manager)
{
    MemorySave save;
    EXPECT_TRUE(manager.WriteAllXml(&save.context));
    return save.Text();
}

std::string SettingsText(ResourceImporter* importer)
{
    MemorySave save;
    importer->SaveXml(&save.context);
    return save.Text();
}

TEST(ResourceManagerElement, OneResourceIsWrittenByteExact)
{
    Environment env;
    TestResource* r = env.Add(3);
    r->SetReflectChanges(true);
    const std::string expected = std::string("\t<ResourceManager numResources=\"1\">\r\n"
                                             "\t\t<Resource id=\"3\" classId=\"6B320F1F-48BB-4214-99B5-FF01DEDA59BA\" "
                                             "reflectChanges=\"1\" >\r\n") +
                                 SettingsText(r->GetImporter()) + "\t\t</Resource>\r\n\t</ResourceManager>\r\n";
    EXPECT_EQ(Write(env.manager), expected);
    EXPECT_EQ(r->prepared, 1);
}

TEST(ResourceManagerElement, AttributeTextIsEscapedAndReadsBackUnchanged)
{
    Environment env;
    TestResource* r = env.Add(2, "say \"hi\" & <go>.png");
    r->SetExdesc("a \"quoted\" <note>");
    const std::string text = Write(env.manager);
    EXPECT_NE(text.find("exdesc=\"a &quot;quoted&quot; &lt;note&gt;\" reflectChanges=\"0\" >\r\n"),
              std::string::npos);

    Environment back;
    MemoryLoad load(text);
    ASSERT_TRUE(load.parsed);
    ASSERT_TRUE(back.manager.ReadProjectXml(&load.context));
    ASSERT_EQ(back.manager.GetNumResources(), 1u);
    Resource* read = back.manager.GetResource(0);
    EXPECT_EQ(read->GetExdesc(), "a \"quoted\" <note>");
    EXPECT_EQ(read->GetFileName(), u"say \"hi\" & <go>.png");
}

TEST(ResourceManagerElement, LoadingScreensFirstInternalCountedButNotWritten)
{
    Environment env;
    env.Add(1);
    env.Add(2)->internal = true;
    env.Add(3);
    env.document.settings.loadingScreenResource2 = 3;
    const std::string text = Write(env.manager);
    EXPECT_EQ(text.rfind("\t<ResourceManager numResources=\"3\">\r\n\t\t<Resource id=\"3\"", 0), 0u);
    EXPECT_EQ(text.find("<Resource id=\"2\""), std::string::npos);
    EXPECT_LT(text.find("<Resource id=\"3\""), text.find("<Resource id=\"1\""));
}

TEST(ResourceManagerElement, WriterWithoutContextOrStream)
{
    Environment env;
    TestSupport::LogCapture log;
    EXPECT_FALSE(env.manager.WriteAllXml(nullptr));
    SaveContext noStream(nullptr);
    EXPECT_FALSE(env.manager.WriteAllXml(&noStream));
    ResourceFolder* folder = new ResourceFolder();
    EXPECT_FALSE(folder->WriteXml(nullptr, {}));
    folder->Release();
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].message, "invalid saveContext");
    EXPECT_EQ(log.records[1].message, "invalid scriptStream");
    EXPECT_EQ(log.records[2].message, "invalid saveContext");
}

TEST(ResourceManagerElement, FoldersRoundTripAndAnUnnamedOneBecomesUnnamed)
{
    Environment env;
    TestResource* a = env.Add(4, "a.png");
    TestResource* b = env.Add(9, "b.png");
    auto* unnamed = new ResourceFolder();
    unnamed->AddResource(a);
    auto* named = new ResourceFolder();
    named->name = u"Wood";
    named->expanded = false;
    auto* inner = new ResourceFolder();
    inner->name = u"Bark";
    inner->AddResource(b);
    named->AddFolder(inner);
    inner->Release();
    env.manager.AddFolder(unnamed);
    env.manager.AddFolder(named);
    unnamed->Release();
    named->Release();

    const std::string text = Write(env.manager);
    EXPECT_NE(text.find("\t\t<Folder>\r\n\t\t<FolderResource id=\"4\"/>\r\n\t\t</Folder>\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t<Folder name=\"Wood\" expanded=\"0\">\r\n\t\t<Folder name=\"Bark\" expanded=\"1\">\r\n"
                        "\t\t<FolderResource id=\"9\"/>\r\n\t\t</Folder>\r\n\t\t</Folder>\r\n"),
              std::string::npos);

    Environment back;
    back.Add(1);  // saved ids move to free ones
    MemoryLoad load(text);
    ASSERT_TRUE(back.manager.ReadProjectXml(&load.context));
    ASSERT_EQ(back.manager.GetNumResources(), 3u);
    EXPECT_EQ(load.context.MapResourceId(4), 2);
    EXPECT_EQ(load.context.MapResourceId(9), 3);
    ResourceFolder* first = back.manager.FindTopFolderByName(u"Unnamed");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Holds(back.manager.GetResource(1)));
    ResourceFolder* wood = back.manager.FindTopFolderByName(u"Wood");
    ASSERT_NE(wood, nullptr);
    EXPECT_FALSE(wood->expanded);
    ASSERT_EQ(wood->folders.size(), 1u);
    EXPECT_EQ(wood->folders[0]->name, u"Bark");
    EXPECT_TRUE(wood->folders[0]->Holds(back.manager.GetResource(2)));
}

TEST(ResourceManagerElement, FolderNamesBeyondAsciiUseTheEscapedForm)
{
    Environment env;
    auto* folder = new ResourceFolder();
    folder->name = u"Bl\u00e4tter \"&\"";
    env.manager.AddFolder(folder);
    folder->Release();
    const std::string text = Write(env.manager);
    EXPECT_NE(text.find("<Folder name=\"\xFE" "0042006c00e400740074006500720020002200260022\" expanded=\"1\">"),
              std::string::npos);
    Environment back;
    MemoryLoad load(text);
    ASSERT_TRUE(load.parsed);
    ASSERT_TRUE(back.manager.ReadProjectXml(&load.context));
    ASSERT_EQ(back.manager.GetNumFolders(), 1u);
    EXPECT_EQ(back.manager.GetFolder(0)->name, u"Bl\u00e4tter \"&\"");
}

TEST(ResourceManagerElement, ExistingFoldersAreReused)
{
    Environment env;
    auto* existing = new ResourceFolder();
    existing->name = u"Wood";
    env.manager.AddFolder(existing);
    existing->Release();
    MemoryLoad load("<ResourceManager numResources=\"0\"><Folder name=\"Wood\" expanded=\"1\">"
                    "<Folder name=\"Wood\" expanded=\"1\"/></Folder></ResourceManager>");
    ASSERT_TRUE(env.manager.ReadProjectXml(&load.context));
    EXPECT_EQ(env.manager.GetNumFolders(), 1u);
    EXPECT_TRUE(existing->folders.empty());  // the nested one matched the enclosing folder
}

TEST(ResourceManagerElement, FailedLoadLeavesAPlaceholderThatWritesTheElementBack)
{
    Environment env;
    ResourceImporter* failing = env.factories.CreateResourceImporter(kFailingImporterGuid);
    failing->FindProperty("", "Filename")->SetValueFromString("tex\\wood.bad");
    failing->FindProperty("Stats", "Width")->SetValueFromString("320");
    const std::string element = std::string("<ResourceManager numResources=\"1\">"
                                            "<Resource id=\"5\" classId=\"") +
                                kFailingImporterGuid + "\" exdesc=\"kept\" reflectChanges=\"1\" >" +
                                SettingsText(failing) +
                                "<SubResource id=\"2\" filename=\"tex\\knot.bad\" /><SubResource id=\"3\" />"
                                "</Resource></ResourceManager>";
    failing->Release();
    MemoryLoad load(element);
    ASSERT_TRUE(load.parsed);
    TestSupport::LogCapture log;
    ASSERT_TRUE(env.manager.ReadProjectXml(&load.context));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "unable to create resource");
    EXPECT_EQ(log.records[0].level, 1);

    ASSERT_EQ(env.manager.GetNumResources(), 1u);
    auto* placeholder = env.manager.FindResourceAs<DummyResource>(1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetExdesc(), "kept");
    EXPECT_TRUE(placeholder->GetReflectChanges());
    EXPECT_EQ(placeholder->GetFileName(), u"tex\\wood.bad");
    ResourceImporter* importer = placeholder->GetImporter();
    EXPECT_EQ(importer->GetClassGuid(), DummyResourceImporter::kClassGuid);
    EXPECT_EQ(importer->GetClassInfo().classId, kFailingImporterGuid);
    EXPECT_EQ(importer->GetClassInfo().name, "Failing");
    ASSERT_NE(importer->FindProperty("", "Width"), nullptr);  // clones go to the unnamed group
    EXPECT_EQ(importer->FindProperty("", "Width")->GetValueString(), "320");
    ASSERT_EQ(placeholder->GetNumSubResources(), 2u);
    auto* knot = static_cast<DummyResource*>(placeholder->FindSubResource(2));
    ASSERT_NE(knot, nullptr);
    EXPECT_EQ(knot->fileName, u"tex\\knot.bad");
    EXPECT_EQ(knot->GetFileName(), u"");
    EXPECT_EQ(knot->GetParent(), placeholder);
    EXPECT_EQ(knot->GetRefCount(), 1);
    EXPECT_EQ(knot->GetImporter()->GetRefCount(), 1);

    const std::string text = Write(env.manager);
    EXPECT_NE(text.find(std::string("<Resource id=\"1\" classId=\"") + kFailingImporterGuid +
                        "\" exdesc=\"kept\" reflectChanges=\"1\" >"),
              std::string::npos);
    EXPECT_EQ(text.find(DummyResourceImporter::kClassGuid), std::string::npos);
    EXPECT_NE(text.find("\t\t<SubResource id=\"2\" filename=\"tex\\knot.bad\" />\r\n"
                        "\t\t<SubResource id=\"3\" />\r\n\t\t</Resource>\r\n"),
              std::string::npos);

    // Read again: the properties come back into the real importer's groups by name.
    Environment again;
    MemoryLoad reload(text);
    ASSERT_TRUE(again.manager.ReadProjectXml(&reload.context));
    auto* second = again.manager.FindResourceAs<DummyResource>(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetImporter()->FindProperty("", "Filename")->GetValueString(), "tex\\wood.bad");
    EXPECT_EQ(second->GetNumSubResources(), 2u);
}

TEST(ResourceManagerElement, UnknownImporterClassFailsTheProjectRead)
{
    Environment env;
    MemoryLoad load("<ResourceManager numResources=\"2\"><Resource id=\"1\" classId=\"AAAA\"/>"
                    "<Resource id=\"2\" classId=\"6B320F1F-48BB-4214-99B5-FF01DEDA59BA\"/></ResourceManager>");
    TestSupport::LogCapture log;
    EXPECT_FALSE(env.manager.ReadProjectXml(&load.context));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "unable to create resourceImporter: AAAA");
    EXPECT_EQ(log.records[1].condition, "m_resourceImporter && m_resourceId >= 0");
}

TEST(ResourceManagerElement, TreeReaderKeepsSavedIdsAndSkipsWhatItCannotMake)
{
    Environment env;
    env.Add(15);
    const std::string text = std::string("<ResourceManager numResources=\"4\">") +
                             "<Resource id=\"2\" classId=\"AAAA\"/>" + "<Resource id=\"3\" classId=\"" +
                             kFailingImporterGuid + "\"/>" + "<Resource id=\"4\" classId=\"" + kTestImporterGuid +
                             "\" exdesc=\"x\" reflectChanges=\"1\"/>" + "<Resource id=\"5\" classId=\"" +
                             kTestImporterGuid + "\"/><Folder name=\"F\"/></ResourceManager>";
    MemoryLoad load(text);
    load.context.SetResourceIdOffset(10);
    TestSupport::LogCapture log;
    EXPECT_TRUE(env.manager.ReadXml(&load.context));
    EXPECT_TRUE(log.Contains("unable to create resourceImporter: AAAA"));
    EXPECT_TRUE(log.Contains("unable to create resource"));
    ASSERT_EQ(env.manager.GetNumResources(), 2u);  // 15 was already held
    EXPECT_EQ(env.manager.GetResource(1)->GetId(), 14);
    EXPECT_EQ(env.manager.GetResource(1)->GetExdesc(), "x");
    EXPECT_TRUE(env.manager.GetResource(1)->GetReflectChanges());
    EXPECT_EQ(env.manager.GetNumFolders(), 0u);
}

TEST(ResourceManagerElement, TreeReaderReusesAResourceOfTheSameFileAndClass)
{
    Environment env;
    env.Add(1, "Wood.PNG");
    TestResource* same = env.Make(0, "wood.png");
    MemoryLoad load(std::string("<ResourceManager><Resource id=\"1\" classId=\"") + kTestImporterGuid + "\">" +
                    SettingsText(same->GetImporter()) + "</Resource></ResourceManager>");
    same->Release();
    load.context.SetResourceIdOffset(5);
    load.context.SetLoadFlags(DocumentLoadContext::kReuseResources);
    ASSERT_TRUE(env.manager.ReadXml(&load.context));
    EXPECT_EQ(env.manager.GetNumResources(), 1u);
    EXPECT_EQ(load.context.MapResourceId(6), 1);
}

class ProgressRecorder : public ResourceCallback {
public:
    void OnLoadFinished() override {}
    void OnLoadProgress(Resource* resource, float fraction) override
    {
        seen.emplace_back(resource->GetId(), fraction);
    }
    void SetLoadingScreenResource(Resource*) override {}
    void SetSecondLoadingScreenResource(Resource*) override {}

    std::vector<std::pair<int32_t, float>> seen;
};

TEST(ResourceManagerElement, ProgressCountsEveryProcessedElement)
{
    Environment env;
    env.Add(9);
    ProgressRecorder progress;
    env.document.resourceCallback = &progress;
    const std::string test = std::string("\" classId=\"") + kTestImporterGuid + "\"/>";
    MemoryLoad load(std::string("<ResourceManager numResources=\"5\">") + "<Resource id=\"1" + test +
                    "<Resource id=\"2\" classId=\"" + kFailingImporterGuid + "\"/>" + "<Resource id=\"3" + test +
                    "<Resource id=\"9" + test + "<Resource id=\"4" + test + "</ResourceManager>");
    TestSupport::LogCapture log;
    ASSERT_TRUE(env.manager.ReadXml(&load.context));
    using Seen = std::vector<std::pair<int32_t, float>>;
    EXPECT_EQ(progress.seen, (Seen{{1, 0.0f}, {3, 0.5f}, {4, 0.75f}}));
    env.document.resourceCallback = nullptr;
}

TEST(ResourceManagerElement, ReaderNeedsContextElementAndDocument)
{
    Environment env;
    TestSupport::LogCapture log;
    EXPECT_FALSE(env.manager.ReadProjectXml(nullptr));
    DocumentLoadContext empty;
    EXPECT_FALSE(env.manager.ReadXml(&empty));
    MemoryLoad load("<ResourceManager/>");
    Document::SetCurrent(nullptr);
    EXPECT_FALSE(env.manager.ReadXml(&load.context));
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[0].message, "invalid loadContext");
    EXPECT_EQ(log.records[1].message, "invalid xmlNode");
    EXPECT_EQ(log.records[2].message, "invalid fxDocument");
}

struct BadElement {
    const char* label;
    const char* resource;
};

void PrintTo(const BadElement& c, std::ostream* os)
{
    *os << c.label;
}

class MalformedResource : public testing::TestWithParam<BadElement> {};

TEST_P(MalformedResource, FailsTheReadWithALogLineAndLoadsNothing)
{
    for (bool projectRules : {false, true}) {
        Environment env;
        MemoryLoad load(std::string("<ResourceManager numResources=\"1\">") + GetParam().resource +
                        "</ResourceManager>");
        ASSERT_TRUE(load.parsed);
        TestSupport::LogCapture log;
        EXPECT_FALSE(projectRules ? env.manager.ReadProjectXml(&load.context) : env.manager.ReadXml(&load.context));
        EXPECT_TRUE(log.Contains("invalid resource"));
        EXPECT_EQ(env.manager.GetNumResources(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, MalformedResource,
    testing::Values(BadElement{"NoId", "<Resource classId=\"6B320F1F-48BB-4214-99B5-FF01DEDA59BA\"/>"},
                    BadElement{"EmptyId", "<Resource id=\"\" classId=\"6B320F1F-48BB-4214-99B5-FF01DEDA59BA\"/>"},
                    BadElement{"Letters", "<Resource id=\"abc\" classId=\"6B320F1F-48BB-4214-99B5-FF01DEDA59BA\"/>"},
                    BadElement{"Trailing", "<Resource id=\"3x\" classId=\"6B320F1F-48BB-4214-99B5-FF01DEDA59BA\"/>"},
                    BadElement{"Zero", "<Resource id=\"0\" classId=\"6B320F1F-48BB-4214-99B5-FF01DEDA59BA\"/>"},
                    BadElement{"Negative", "<Resource id=\"-1\" classId=\"6B320F1F-48BB-4214-99B5-FF01DEDA59BA\"/>"},
                    BadElement{"Above16Bits",
                               "<Resource id=\"70000\" classId=\"6B320F1F-48BB-4214-99B5-FF01DEDA59BA\"/>"},
                    BadElement{"Huge", "<Resource id=\"99999999999999999999\" "
                                       "classId=\"6B320F1F-48BB-4214-99B5-FF01DEDA59BA\"/>"},
                    BadElement{"NoClass", "<Resource id=\"3\"/>"}),
    [](const testing::TestParamInfo<BadElement>& info) { return std::string(info.param.label); });

struct FolderCase {
    const char* label;
    const char* body;
    const char* message;
    uint32_t resources = 1;
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.label;
}

class BadFolderEntry : public testing::TestWithParam<FolderCase> {};

TEST_P(BadFolderEntry, IsReportedAndSkipped)
{
    Environment env;
    MemoryLoad load(std::string("<ResourceManager numResources=\"1\"><Resource id=\"4\" classId=\"") +
                    kTestImporterGuid + "\"/>" + GetParam().body + "</ResourceManager>");
    TestSupport::LogCapture log;
    EXPECT_TRUE(env.manager.ReadProjectXml(&load.context));
    EXPECT_TRUE(log.Contains(GetParam().message));
    EXPECT_EQ(env.manager.GetNumResources(), GetParam().resources);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, BadFolderEntry,
    testing::Values(FolderCase{"UnknownId", "<Folder name=\"A\"><FolderResource id=\"8\"/></Folder>",
                               "Invalid resource for folder"},
                    FolderCase{"MalformedId", "<Folder name=\"A\"><FolderResource id=\"x\"/></Folder>",
                               "Invalid resource for folder"},
                    FolderCase{"Twice",
                               "<Folder name=\"A\"><FolderResource id=\"4\"/></Folder>"
                               "<Folder name=\"B\"><FolderResource id=\"4\"/></Folder>",
                               "Resource already has a folder"},
                    FolderCase{"OutsideFolder", "<FolderResource id=\"4\"/>", "Invalid folder"},
                    FolderCase{"BadSubResource",
                               "<Resource id=\"5\" classId=\"0C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E4F5\">"
                               "<SubResource id=\"zz\"/></Resource>",
                               "invalid subResource id", 2}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace Vellamorph::FXBase
