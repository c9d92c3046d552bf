#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"

#include "Vellamorph-Core/Core/Math/Keyframe.h"
#include "Vellamorph-Core/Core/Math/KeyframeKey.h"
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/ResourceFolder.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyFlags.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tests/Vellamorph-FX/FXApplication/ProjectZip.h"
#include "tests/Vellamorph-FX/FXBase/Application/LoaderTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Vellamorph::FXBase {
namespace {

using LoaderDoubles::Environment;
using LoaderDoubles::kGroupClassId;
using LoaderDoubles::kSpinClassId;
using LoaderDoubles::SpinNode;

const char* const kDocGuid = "0A000000-0000-0000-0000-000000000001";
const char* const kLayerGuid = "0B000000-0000-0000-0000-000000000002";
const char* const kNodeGuid = "0C000000-0000-0000-0000-000000000003";

std::string MinimalProject(const std::string& rootExtra)
{
    return std::string("<Vellamorph guid=\"") + kDocGuid + "\" version=\"1\" isCompiledProject=\"1\" build=\"1.0.0.0\"" +
           rootExtra +
           " >\r\n"
           "\t<Settings>\r\n\t\t<Title value=\"Show\"/>\r\n\t</Settings>\r\n"
           "\t<ResourceManager numResources=\"0\">\r\n\t</ResourceManager>\r\n"
           "\t<Scene name=\"Main\" progress=\"0\" id=\"7\">\r\n\t\t<GlobalNodes>\r\n\t\t</GlobalNodes>\r\n"
           "\t\t<Layer name=\"L\" expanded=\"1\" visible=\"1\" solo=\"0\" guid=\"" +
           kLayerGuid +
           "\" colour=\"5\">\r\n"
           "\t\t\t<Time>\r\n\t\t\t\t<Segment start=\"0\" end=\"1000\" uid=\"1\" name=\"all\"/>\r\n\t\t\t</Time>\r\n"
           "\t\t\t<Effect classId=\"" +
           kSpinClassId + "\" expanded=\"0\" visible=\"1\" name=\"Spinner\" guid=\"" + kNodeGuid +
           "\" rect=\"10 20 110 60\" >\r\n"
           "\t\t\t\t<Time>\r\n\t\t\t\t\t<Segment start=\"100\" end=\"900\" startOffset=\"0\" anchors=\"0\" uid=\"2\"/>\r\n"
           "\t\t\t\t</Time>\r\n"
           "\t\t\t\t<PropertyManager>\r\n\t\t\t\t\t<GRP name=\"Transform\" expand=\"1\">\r\n"
           "\t\t\t\t\t\t<PRP name=\"Rotation\" propertyType=\"1\" numChannels=\"1\" locked=\"0\" groupVisible=\"1\" "
           "instance=\"0\" value=\"0.500000\">\r\n"
           "\t\t\t\t\t\t\t<Keyframe pre=\"0\" post=\"1\">\r\n"
           "\t\t\t\t\t\t\t\t<Key time=\"0\" value=\"0.000000\" interp=\"10\" tangents=\"0,0\" tcb=\"0,0,0\" "
           "bez2d=\"0,0,0,0\" stan=\"true\"/>\r\n"
           "\t\t\t\t\t\t\t\t<Key time=\"500\" value=\"1.000000\" interp=\"10\" tangents=\"0,0\" tcb=\"0,0,0\" "
           "bez2d=\"0,0,0,0\" stan=\"True\"/>\r\n"
           "\t\t\t\t\t\t\t</Keyframe>\r\n\t\t\t\t\t\t</PRP>\r\n\t\t\t\t\t</GRP>\r\n\t\t\t\t</PropertyManager>\r\n"
           "\t\t\t</Effect>\r\n\t\t</Layer>\r\n\t</Scene>\r\n</Vellamorph>\r\n";
}

bool Load(Document* document, const std::string& text, int32_t mode = DocXmlInterface::Default)
{
    DocumentLoadContext context;
    return LoadProjectScript(&context, document, text.data(), text.size(), mode);
}

Layer* FirstLayer(Document* document)
{
    if (document->GetNumScenes() == 0 || document->GetScene(0)->GetNumLayers() == 0)
        return nullptr;
    return document->GetScene(0)->GetLayer(0);
}

struct TimeBaseCase {
    const char* name;
    const char* rootExtra;
    int32_t factor;
};

class LoaderMinimal : public testing::TestWithParam<TimeBaseCase> {};

TEST_P(LoaderMinimal, LoadsGuidsSegmentsAndKeys)
{
    Environment env;
    Document* doc = env.document;
    ASSERT_TRUE(Load(doc, MinimalProject(GetParam().rootExtra)));
    const int32_t f = GetParam().factor;
    EXPECT_EQ(doc->settings.projectGuid, kDocGuid);
    EXPECT_EQ(doc->settings.title, "Show");
    ASSERT_EQ(doc->GetNumScenes(), 1u);
    EXPECT_EQ(doc->GetScene(0)->id, 7);
    Layer* layer = FirstLayer(doc);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->guid, kLayerGuid);
    EXPECT_EQ(layer->colour, 5);
    ASSERT_EQ(layer->time.GetNumSegments(), 1u);
    EXPECT_EQ(layer->time.GetSegment(0)->start, 0);
    EXPECT_EQ(layer->time.GetSegment(0)->end, 1000 * f);
    EXPECT_EQ(layer->time.GetSegment(0)->name, "all");
    ASSERT_EQ(layer->GetNumNodes(), 1u);
    Node* node = layer->GetNode(0);
    EXPECT_EQ(node->GetGuid(), kNodeGuid);
    EXPECT_EQ(node->GetName(), "Spinner");
    ASSERT_EQ(node->GetTime().GetNumSegments(), 1u);
    EXPECT_EQ(node->GetTime().GetSegment(0)->start, 100 * f);
    EXPECT_EQ(node->GetTime().GetSegment(0)->end, 900 * f);
    Property* rotation = node->FindPropertyStr("Transform", "Rotation");
    ASSERT_NE(rotation, nullptr);
    EXPECT_TRUE(rotation->HasFlag(kValueLoaded));
    Core::Keyframe* track = rotation->GetKeyframes();
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetNumKeys(), 2u);
    EXPECT_EQ(track->GetPostBehaviour(), 1);
    EXPECT_EQ(track->GetKey(0)->GetFrame(), 0);
    EXPECT_EQ(track->GetKey(1)->GetFrame(), 500 * f);
    EXPECT_FLOAT_EQ(track->GetKey(1)->value[0], 1.0f);
    EXPECT_TRUE(track->GetKey(0)->stan);
    EXPECT_FALSE(track->GetKey(1)->stan);  // only "true" with that case is true
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderMinimal,
                         testing::Values(TimeBaseCase{"SameBase", " timeBase=\"6000\"", 1},
                                         TimeBaseCase{"NoTimeBase", "", 60},
                                         TimeBaseCase{"ZeroTimeBase", " timeBase=\"0\"", 60}),
                         [](const auto& info) { return std::string(info.param.name); });

std::string LayerWith(const std::string& body, const std::string& resources = "")
{
    return std::string("<Vellamorph version=\"1\" timeBase=\"6000\">\r\n") + resources +
           "<Scene name=\"S\" id=\"1\">\r\n<Layer name=\"L\" guid=\"" + kLayerGuid + "\">\r\n" + body +
           "</Layer>\r\n</Scene>\r\n</Vellamorph>\r\n";
}

std::string Effect(const char* classId, const char* name, const std::string& inner = "")
{
    return std::string("<Effect classId=\"") + classId + "\" name=\"" + name + "\">\r\n" + inner + "</Effect>\r\n";
}

TEST(Loader, UnknownNodeIsSkippedWithItsSubtree)
{
    TestSupport::LogCapture log;
    Environment env;
    const std::string text =
        LayerWith(Effect(kSpinClassId, "A") +
                  Effect("99999999-9999-9999-9999-999999999999", "U", Effect(kSpinClassId, "Inner")) +
                  Effect(kSpinClassId, "B"));
    ASSERT_TRUE(Load(env.document, text));
    Layer* layer = FirstLayer(env.document);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->GetNumNodes(), 2u);
    EXPECT_EQ(layer->GetNode(0)->GetName(), "A");
    EXPECT_EQ(layer->GetNode(1)->GetName(), "B");
    EXPECT_EQ(layer->GetNode(0)->GetNumSubNodes(), 0u);
    EXPECT_TRUE(log.Contains("unable to create effect"));
}

TEST(Loader, NestedEffectBecomesASubNode)
{
    Environment env;
    ASSERT_TRUE(Load(env.document, LayerWith(Effect(kSpinClassId, "Outer", Effect(kSpinClassId, "Inner")) +
                                             Effect(kSpinClassId, "Next"))));
    Layer* layer = FirstLayer(env.document);
    ASSERT_EQ(layer->GetNumNodes(), 2u);
    ASSERT_EQ(layer->GetNode(0)->GetNumSubNodes(), 1u);
    EXPECT_EQ(layer->GetNode(0)->GetSubNode(0)->GetName(), "Inner");
}

TEST(Loader, ScrambledClassIdsStayInStepAfterASkippedNode)
{
    Environment env;
    // The writer scrambles the k-th Effect's class id with counter k.
    const std::string scrambled1 = ScrambleTextAt(kGroupClassId, 1, 0, nullptr);
    const std::string scrambled2 = ScrambleTextAt(kGroupClassId, 2, 0, nullptr);
    const std::string text = LayerWith(Effect("99999999-9999-9999-9999-999999999999", "U",
                                              Effect(scrambled1.c_str(), "InsideSkipped")) +
                                       Effect(scrambled2.c_str(), "After"));
    ASSERT_TRUE(Load(env.document, text));
    Layer* layer = FirstLayer(env.document);
    ASSERT_EQ(layer->GetNumNodes(), 1u);
    EXPECT_EQ(layer->GetNode(0)->GetName(), "After");
}

TEST(Loader, QuoteEntityInNameReadsBackAsQuote)
{
    Environment env;
    ASSERT_TRUE(Load(env.document, LayerWith(Effect(kSpinClassId, "Say &quot;hi&quot;"))));
    EXPECT_EQ(FirstLayer(env.document)->GetNode(0)->GetName(), "Say \"hi\"");
}

TEST(Loader, StringValueQuoteByteBecomesQuote)
{
    Environment env;
    const std::string prp = "<PropertyManager>\r\n<GRP name=\"Text\">\r\n<PRP name=\"Caption\" propertyType=\"0\" "
                            "value=\"a\xA2" "b\xA2\"/>\r\n</GRP>\r\n</PropertyManager>\r\n";
    ASSERT_TRUE(Load(env.document, LayerWith(Effect(kSpinClassId, "N", prp))));
    auto* node = static_cast<SpinNode*>(FirstLayer(env.document)->GetNode(0));
    EXPECT_EQ(node->FindPropertyStr("Text", "Caption")->GetValueString(), "a\"b\"");
}

struct SegmentCase {
    const char* name;
    int32_t start;
    int32_t end;
};

class LoaderSegments : public testing::TestWithParam<SegmentCase> {};

TEST_P(LoaderSegments, RangeIsKeptAsWritten)
{
    Environment env;
    const auto& p = GetParam();
    const std::string seg = "<Time>\r\n<Segment start=\"" + std::to_string(p.start) + "\" end=\"" +
                            std::to_string(p.end) + "\" uid=\"3\"/>\r\n</Time>\r\n";
    ASSERT_TRUE(Load(env.document, LayerWith(seg)));
    const TimeSegment* s = FirstLayer(env.document)->time.GetSegment(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->start, p.start);
    EXPECT_EQ(s->end, p.end);
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderSegments,
                         testing::Values(SegmentCase{"AfterDefaultEnd", 1000, 1001},
                                         SegmentCase{"Negative", -500, 0}, SegmentCase{"Plain", 0, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Loader, EqualLayerSegmentIsDropped)
{
    Environment env;
    const std::string seg = "<Time>\r\n<Segment start=\"0\" end=\"400\" uid=\"1\"/>\r\n"
                            "<Segment start=\"0\" end=\"400\" uid=\"2\"/>\r\n</Time>\r\n";
    ASSERT_TRUE(Load(env.document, LayerWith(seg)));
    const Time& time = FirstLayer(env.document)->time;
    ASSERT_EQ(time.GetNumSegments(), 1u);
    EXPECT_EQ(time.GetSegment(0)->uid, 1);
}

TEST(Loader, ResourcesAreRenumberedAndFoldersFiled)
{
    TestSupport::LogCapture log;
    Environment env;
    const std::string resources = std::string("<ResourceManager numResources=\"1\">\r\n<Resource id=\"40\" classId=\"") +
                                  ResourceDoubles::kTestImporterGuid +
                                  "\" >\r\n<PropertyManager>\r\n<GRP name=\"\">\r\n<PRP name=\"Filename\" "
                                  "propertyType=\"0\" value=\"a.png\"/>\r\n</GRP>\r\n</PropertyManager>\r\n</Resource>\r\n"
                                  "<Folder name=\"Pics\" expanded=\"1\">\r\n<FolderResource id=\"40\"/>\r\n"
                                  "<FolderResource id=\"41\"/>\r\n</Folder>\r\n</ResourceManager>\r\n";
    ASSERT_TRUE(Load(env.document, LayerWith("", resources)));
    ResourceManager* manager = env.document->resourceManager;
    ASSERT_EQ(manager->GetNumResources(), 1u);
    Resource* r = manager->GetResource(0);
    EXPECT_EQ(r->GetId(), 1);
    EXPECT_EQ(Core::WideToUtf8(r->GetFileName()), "a.png");
    ASSERT_EQ(manager->GetNumFolders(), 1u);
    EXPECT_TRUE(manager->GetFolder(0)->Holds(r));
    EXPECT_TRUE(log.Contains("Invalid resource for folder"));
}

TEST(Loader, SettingsResourceIdsFollowTheRenumbering)
{
    Environment env;
    const std::string text = std::string("<Vellamorph timeBase=\"6000\">\r\n<Settings>\r\n"
                                         "<LoadingScreenResource value=\"40\"/>\r\n<ExeIconResource value=\"40\"/>\r\n"
                                         "<LoadingScreenResource2 value=\"55\"/>\r\n</Settings>\r\n"
                                         "<ResourceManager numResources=\"1\">\r\n<Resource id=\"40\" classId=\"") +
                             ResourceDoubles::kTestImporterGuid +
                             "\" >\r\n</Resource>\r\n</ResourceManager>\r\n</Vellamorph>\r\n";
    ASSERT_TRUE(Load(env.document, text));
    EXPECT_EQ(env.document->settings.loadingScreenResource, 1);
    EXPECT_EQ(env.document->settings.exeIconResource, 1);
    EXPECT_EQ(env.document->settings.loadingScreenResource2, 55);  // no such resource: left as read
}

TEST(Loader, ResourceOfUnknownClassFailsTheLoad)
{
    TestSupport::LogCapture log;
    Environment env;
    const std::string resources =
        "<ResourceManager numResources=\"1\">\r\n<Resource id=\"1\" classId=\"77777777-7777-7777-7777-777777777777\" "
        ">\r\n</Resource>\r\n</ResourceManager>\r\n";
    EXPECT_FALSE(Load(env.document, LayerWith("", resources)));
    EXPECT_TRUE(log.Contains("unable to create resourceImporter: 77777777-7777-7777-7777-777777777777"));
}

TEST(Loader, SettingsPassReadsOnlySettingsAndAnswersFalse)
{
    Environment env;
    const std::string text = "<Vellamorph guid=\"G\" timeBase=\"6000\">\r\n<Settings>\r\n"
                             "<PingPong value=\"5,,7\"/>\r\n<Title value=\"T\"/>\r\n</Settings>\r\n"
                             "<Scene name=\"S\" id=\"1\">\r\n</Scene>\r\n</Vellamorph>\r\n";
    EXPECT_FALSE(Load(env.document, text, DocXmlInterface::SettingsOnly));
    EXPECT_EQ(env.document->settings.pingPong[0], 5);
    EXPECT_EQ(env.document->settings.pingPong[1], 7);
    EXPECT_EQ(env.document->settings.title, "T");
    EXPECT_EQ(env.document->settings.projectGuid, "G");
    EXPECT_EQ(env.document->GetNumScenes(), 0u);
}

TEST(Loader, MainModeKeepsAppliedSettingsButTakesAuthorsAndShaders)
{
    Environment env;
    const std::string text = "<Vellamorph timeBase=\"6000\">\r\n<Settings>\r\n<Title value=\"T\"/>\r\n"
                             "<ShaderCombinations entries=\"a_1\"/>\r\n<AuthorData>\r\n<Author name=\"A &amp; B\" />\r\n"
                             "</AuthorData>\r\n</Settings>\r\n</Vellamorph>\r\n";
    EXPECT_TRUE(Load(env.document, text, DocXmlInterface::Main));
    EXPECT_EQ(env.document->settings.title, "Untitled Project");
    EXPECT_EQ(env.document->settings.shaderCombinations, "a_1");
    ASSERT_EQ(env.document->settings.authors.size(), 1u);
    EXPECT_EQ(env.document->settings.authors[0], "A & B");
}

TEST(Loader, ReferencedZipWithEmptyScriptFailsAndRestoresCurrentState)
{
    TestSupport::LogCapture log;
    TestSupport::TempFolder folder;
    const std::string path = folder.Path() + "/ref.vmproj";
    {
        std::ofstream out(path, std::ios::binary);
        out << TestSupport::StoredZip({{u"Vellamorph.script", ""}});
    }
    Environment env;
    Core::BaseFileArchive* const archiveBefore = Core::FileArchive;
    const std::string text = "<Vellamorph timeBase=\"6000\">\r\n<XRefDocuments>\r\n<XRefDocument filename=\"" + path +
                             "\"/>\r\n</XRefDocuments>\r\n</Vellamorph>\r\n";
    EXPECT_TRUE(Load(env.document, text));
    EXPECT_TRUE(log.Contains("Unable to open Vellamorph.Script."));
    EXPECT_TRUE(log.Contains("Loading XRef document " + path + " failed"));
    EXPECT_EQ(Document::GetCurrent(), env.document);
    EXPECT_EQ(Core::FileArchive, archiveBefore);
    EXPECT_TRUE(env.document->xrefDocuments.empty());
}

TEST(Loader, ReferencedProjectsThatReferenceEachOtherStop)
{
    TestSupport::LogCapture log;
    TestSupport::TempFolder folder;
    const std::string a = folder.Path() + "/a.vmproj";
    const std::string b = folder.Path() + "/b.vmproj";
    auto script = [](const std::string& other) {
        return "<Vellamorph timeBase=\"6000\">\r\n<XRefDocuments>\r\n<XRefDocument filename=\"" + other +
               "\"/>\r\n</XRefDocuments>\r\n</Vellamorph>\r\n";
    };
    std::ofstream(a, std::ios::binary) << TestSupport::StoredZip({{u"Vellamorph.script", script(b)}});
    std::ofstream(b, std::ios::binary) << TestSupport::StoredZip({{u"Vellamorph.script", script(a)}});
    Environment env;
    EXPECT_TRUE(Load(env.document, script(a)));
    EXPECT_TRUE(log.Contains("references itself"));
    ASSERT_EQ(env.document->xrefDocuments.size(), 1u);
    // Documents never delete the documents they reference: the test deletes the chain.
    std::vector<Document*> chain = env.document->xrefDocuments;
    for (size_t i = 0; i < chain.size(); ++i)
        chain.insert(chain.end(), chain[i]->xrefDocuments.begin(), chain[i]->xrefDocuments.end());
    for (Document* d : chain)
        delete d;
    env.document->xrefDocuments.clear();
    EXPECT_EQ(Document::GetCurrent(), env.document);
}

// Broken scripts: every prefix of a valid project, and hostile shapes. Each must answer
// without crashing; the malformed ones answer false.
TEST(LoaderFuzz, EveryTruncationAnswersWithoutCrashing)
{
    TestSupport::LogCapture log;
    const std::string text = MinimalProject(" timeBase=\"100\"");
    for (size_t cut = 0; cut < text.size(); ++cut) {
        Environment env;
        // Every cut before the root's end tag is refused.
        if (cut <= text.rfind("</Vellamorph>")) {
            EXPECT_FALSE(Load(env.document, text.substr(0, cut))) << "cut at " << cut;
        }
    }
    Environment env;
    EXPECT_TRUE(Load(env.document, text));
}

struct BrokenCase {
    const char* name;
    std::string text;
};

class LoaderBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(LoaderBroken, AnswersFalse)
{
    TestSupport::LogCapture log;
    Environment env;
    EXPECT_FALSE(Load(env.document, GetParam().text));
}

std::string Deep(const char* open, int n)
{
    std::string s = "<Vellamorph>";
    for (int i = 0; i < n; ++i)
        s += open;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, LoaderBroken,
    testing::Values(BrokenCase{"TwoRoots", "<Vellamorph></Vellamorph><Vellamorph></Vellamorph>"},
                    BrokenCase{"LayerOutsideScene", "<Vellamorph><Layer guid=\"x\"></Layer></Vellamorph>"},
                    BrokenCase{"EffectOutsideLayer", "<Vellamorph><Effect classId=\"x\"></Effect></Vellamorph>"},
                    BrokenCase{"KeyWithoutProperty", "<Vellamorph><Key time=\"1\"/></Vellamorph>"},
                    BrokenCase{"ChildNodeWithoutNode", "<Vellamorph><CN uid=\"1\"/></Vellamorph>"},
                    BrokenCase{"TooManyCloses", "<Vellamorph></Vellamorph></Vellamorph>"},
                    BrokenCase{"NegativeTimeBase", "<Vellamorph timeBase=\"-5\"></Vellamorph>"},
                    BrokenCase{"UnterminatedAttribute", "<Vellamorph guid=\"abc></Vellamorph>"},
                    BrokenCase{"DeepElements", Deep("<X>", 5000)},
                    BrokenCase{"DeepGroups",
                               LayerWith(Effect(kSpinClassId, "N", "<PropertyManager>" + [] {
                                   std::string g;
                                   for (int i = 0; i < 40; ++i)
                                       g += "<GRP name=\"g\">";
                                   return g;
                               }()))},
                    BrokenCase{"CuePointWithoutManager", "<Vellamorph><CuePoint name=\"c\"/></Vellamorph>"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

struct BuildCase {
    const char* name;
    const char* build;
    int32_t firstType;
    bool stan;
};

class LoaderKeyUpgrades : public testing::TestWithParam<BuildCase> {};

TEST_P(LoaderKeyUpgrades, OldBuildsGetBezierKeys)
{
    Environment env;
    const std::string prp = "<PropertyManager>\r\n<GRP name=\"Transform\">\r\n<PRP name=\"Rotation\" value=\"0\">\r\n"
                            "<Keyframe pre=\"0\" post=\"0\">\r\n"
                            "<Key time=\"0\" value=\"0\" interp=\"1\" tangents=\"3,3\" stan=\"true\"/>\r\n"
                            "<Key time=\"600\" value=\"1\" interp=\"1\" tangents=\"3,3\" stan=\"true\"/>\r\n"
                            "</Keyframe>\r\n</PRP>\r\n</GRP>\r\n</PropertyManager>\r\n";
    std::string text = LayerWith(Effect(kSpinClassId, "N", prp));
    text.replace(text.find("version=\"1\""), 11, std::string("version=\"1\" build=\"") + GetParam().build + "\"");
    ASSERT_TRUE(Load(env.document, text));
    Core::Keyframe* track = FirstLayer(env.document)->GetNode(0)->FindPropertyStr("Transform", "Rotation")->GetKeyframes();
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->GetNumKeys(), 2u);
    EXPECT_EQ(track->GetKey(0)->type, GetParam().firstType);
    EXPECT_EQ(track->GetKey(0)->stan, GetParam().stan);
}

INSTANTIATE_TEST_SUITE_P(Table, LoaderKeyUpgrades,
                         testing::Values(BuildCase{"BothUpgrades", "0.9.24.500", 5, false},
                                         BuildCase{"OnlySecond", "0.9.24.600", 5, false},
                                         BuildCase{"Neither", "0.9.24.614", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

TEST(Loader, UserRangeAndExposureApplyInOrder)
{
    Environment env;
    const std::string prp =
        "<PropertyManager>\r\n<GRP name=\"Transform\">\r\n<PRP name=\"Rotation\" value=\"0\">\r\n"
        "<UserMinMax min=\"-5.000000\" max=\"5.000000\"/>\r\n"
        "<ExposedParameterSettings isExported=\"0\" name=\"Spin\" groupName=\"G\" uniqueId=\"U1\" "
        "artnetLocation=\"3\" sortKey=\"2\" minVal=\"0.000000\"  maxVal=\"9.000000\" artnetMinVal=\"1.000000\"/>\r\n"
        "</PRP>\r\n</GRP>\r\n</PropertyManager>\r\n";
    ASSERT_TRUE(Load(env.document, LayerWith(Effect(kSpinClassId, "N", prp))));
    Property* p = FirstLayer(env.document)->GetNode(0)->FindPropertyStr("Transform", "Rotation");
    EXPECT_TRUE(p->HasFlag(kUserMinMax));
    EXPECT_FLOAT_EQ(p->userMin, -5.0f);
    EXPECT_FLOAT_EQ(p->userMax, 5.0f);
    EXPECT_EQ(p->exposure[kExposureExposed].name, "Spin");
    EXPECT_EQ(p->exposure[kExposureExposed].uniqueId, "U1");
    EXPECT_EQ(p->exposure[kExposureExposed].sortKey, 2);
    EXPECT_EQ(p->artnetLocation, 3);
    EXPECT_FLOAT_EQ(p->exposure[kExposureExposed].maxVal, 9.0f);
    EXPECT_FLOAT_EQ(p->artnetMinVal, 1.0f);  // the later attribute wins
    EXPECT_FLOAT_EQ(p->artnetMaxVal, 9.0f);
}

} // namespace
} // namespace Vellamorph::FXBase
