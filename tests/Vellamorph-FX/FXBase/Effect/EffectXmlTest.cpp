#include "Vellamorph-FX/FXBase/Effect/Effect.h"

#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/NodeChildNode.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"

#include <gtest/gtest.h>

namespace Vellamorph::FXBase {
namespace {

using NodeDoubles::MemoryLoad;
using NodeDoubles::MemorySave;
using NodeDoubles::TestEffect;

std::string Scrambled(const std::string& classId)
{
    SaveContext context(nullptr);
    return context.ScrambleText(classId);
}

std::string OpeningLine(const std::string& classId, const std::string& name, const std::string& guid)
{
    return "<Effect classId=\"" + Scrambled(classId) +
           "\" expanded=\"0\" thumbExpanded=\"0\" visible=\"1\" nodegraphVisible=\"1\" name=\"" + name +
           "\" guid=\"" + guid +
           "\" internalId=\"\" displayGroupKey=\"0\" rect=\"0 0 216 34\" keyframeColour=\"0\" showTimeBar=\"1\" "
           "pinned=\"0\" >\r\n";
}

const std::string kGuid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

class EffectXmlTest : public ::testing::Test {
protected:
    EffectXmlTest()
    {
        registry->AddFactory(NodeDoubles::NewTestFactory());
        document.factoryManager = registry;
        node = static_cast<TestEffect*>(registry->CreateEffect(NodeDoubles::kTestClassId));
        node->m_guid = kGuid;
    }
    ~EffectXmlTest() override
    {
        node->Release();
        registry->Release();
    }

    Document document;
    FactoryManager* registry = new FactoryManager();
    TestEffect* node = nullptr;
};

TEST_F(EffectXmlTest, PlainNodeWritesOpeningTimePropertiesAndClose)
{
    MemorySave save;
    ASSERT_TRUE(node->SaveXml(&save.context));
    EXPECT_EQ(save.Text(), OpeningLine(NodeDoubles::kTestClassId, "Test Node", kGuid) +
                               "\t<Time>\r\n\t</Time>\r\n"
                               "\t<PropertyManager>\r\n\t</PropertyManager>\r\n"
                               "</Effect>\r\n");
}

TEST_F(EffectXmlTest, LoadingTheElementRestoresWhatTheLoaderReads)
{
    node->m_expanded = true;
    node->m_visible = false;
    node->m_nodeGraphVisible = false;
    node->m_extraDescription = "notes";
    node->m_pinned = 1;
    const int32_t rect[4] = {-5, 10, 300, 44};
    node->SetNodeGraphRect(rect);
    MemorySave save;
    ASSERT_TRUE(node->SaveXml(&save.context));

    MemoryLoad load(save.Text());
    ASSERT_TRUE(load.parsed);
    auto* copy = new TestEffect();
    ASSERT_TRUE(copy->LoadXml(&load.context));
    EXPECT_EQ(copy->m_name, "Test Node");
    EXPECT_EQ(copy->m_guid, kGuid);
    EXPECT_TRUE(copy->m_expanded);
    EXPECT_FALSE(copy->m_visible);
    EXPECT_FALSE(copy->m_nodeGraphVisible);
    EXPECT_EQ(copy->m_extraDescription, "notes");
    EXPECT_EQ(copy->m_pinned, 1);
    EXPECT_EQ(std::vector<int32_t>(copy->m_nodeGraphRect, copy->m_nodeGraphRect + 4),
              (std::vector<int32_t>{-5, 10, 300, 44}));
    copy->Release();
}

TEST_F(EffectXmlTest, ExtraDescriptionStandsBeforeTheName)
{
    node->m_extraDescription = "about";
    MemorySave save;
    node->SaveXml(&save.context);
    EXPECT_NE(save.Text().find("nodegraphVisible=\"1\" exdesc=\"about\" name=\"Test Node\""), std::string::npos);
}

TEST_F(EffectXmlTest, ReservedCharactersReadBackUnchanged)
{
    node->m_name = "a \"quoted\" <name> & more\tand\nlines";
    MemorySave save;
    node->SaveXml(&save.context);
    EXPECT_NE(save.Text().find("name=\"a &quot;quoted&quot; &lt;name&gt; &amp; more&#9;and&#10;lines\""),
              std::string::npos);
    MemoryLoad load(save.Text());
    ASSERT_TRUE(load.parsed);
    auto* copy = new TestEffect();
    ASSERT_TRUE(copy->LoadXml(&load.context));
    EXPECT_EQ(copy->m_name, node->m_name);
    copy->Release();
}

TEST_F(EffectXmlTest, LongNamesAreWrittenWhole)
{
    node->m_name = std::string(100000, 'n');
    MemorySave save;
    ASSERT_TRUE(node->SaveXml(&save.context));
    EXPECT_NE(save.Text().find("name=\"" + node->m_name + "\""), std::string::npos);
}

TEST_F(EffectXmlTest, LinksRecordsAndEmbeddedNodes)
{
    auto* record = new Node::ChildNode(node);
    record->name = "Cube";
    record->uid = "U1";
    const int32_t rect[4] = {0, 30, 130, 60};
    std::copy(rect, rect + 4, record->rect);
    record->childLinks.push_back(ChildLink{"", "skip"});
    record->childLinks.push_back(ChildLink{"C1", "N"});
    record->inputLinks.push_back(InputLink{"I1", "", "", "Colour", "Exposed", 2});
    node->AddChildNode(record);
    node->AddChildLink("L1");
    node->AddChildLink("L2", "sub");
    node->m_childLinks.push_back(ChildLink{"", ""});
    node->m_inputLinks.push_back(InputLink{"G1", "", "", "In", "", -1});
    node->m_inputLinks.push_back(InputLink{"G2", "", "", "In", "Shown", 3});
    node->m_inputLinks.push_back(InputLink{"G3", "C", "", "In", "Lost", 4});
    node->m_inputLinks.push_back(InputLink{"G4", "", "inner", "In", "", -1});
    node->m_inputLinks.push_back(InputLink{"G5", "", "inner", "In", "Shown", 5});
    node->m_inputLinks.push_back(InputLink{"G6", "C", "inner", "In", "", -1});
    node->m_inputLinks.push_back(InputLink{"", "", "", "In", "", -1});
    node->m_embeddedNodeGuids.push_back("E1");
    MemorySave save;
    ASSERT_TRUE(node->SaveXml(&save.context));
    const std::string expected =
        OpeningLine(NodeDoubles::kTestClassId, "Test Node", kGuid) +
        "\t<Time>\r\n\t</Time>\r\n"
        "\t<PropertyManager>\r\n\t</PropertyManager>\r\n"
        "\t<CNS>\r\n"
        "\t\t<CN name=\"Cube\" uid=\"U1\" visible=\"1\" rl=\"0\" rt=\"30\" rr=\"130\" rb=\"60\">\r\n"
        "\t<PropertyManager>\r\n\t</PropertyManager>\r\n"
        "\t<CLS>\r\n\t\t<CL guid=\"C1\" nid=\"N\"/>\r\n\t</CLS>\r\n"
        "\t<ILS>\r\n\t\t<InputLink guid=\"I1\" inputName=\"Colour\"/>\r\n\t</ILS>\r\n"
        "\t\t</CN>\r\n"
        "\t</CNS>\r\n"
        "\t<CLS>\r\n"
        "\t\t<ChildLink guid=\"L1\" subNodeId=\"\"/>\r\n"
        "\t\t<ChildLink guid=\"L2\" subNodeId=\"sub\"/>\r\n"
        "\t</CLS>\r\n"
        "\t<InputLinks>\r\n"
        "\t\t<InputLink guid=\"G1\" inputName=\"In\"/>\r\n"
        "\t\t<InputLink guid=\"G2\" inputName=\"In\" exposedName=\"Shown\" exposedOrder=\"3\" />\r\n"
        "\t\t<InputLink guid=\"G3\" childId=\"C\" inputName=\"In\"/>\r\n"
        "\t\t<InputLink guid=\"G4\" nodeInputName=\"inner\" inputName=\"In\"/>\r\n"
        "\t\t<InputLink guid=\"G5\" nodeInputName=\"inner\" inputName=\"In\" exposedName=\"Shown\" "
        "exposedOrder=\"5\" />\r\n"
        "\t\t<InputLink guid=\"G6\" childId=\"C\" nodeInputName=\"inner\" inputName=\"In\"/>\r\n"
        "\t</InputLinks>\r\n"
        "\t<EmbeddedNodes>\r\n\t\t<EmbeddedNode guid=\"E1\" />\r\n\t</EmbeddedNodes>\r\n"
        "</Effect>\r\n";
    EXPECT_EQ(save.Text(), expected);

    MemoryLoad load(save.Text());
    ASSERT_TRUE(load.parsed);
    auto* copy = new TestEffect();
    ASSERT_TRUE(copy->LoadXml(&load.context));
    ASSERT_EQ(copy->GetNumChildNodes(), 1u);
    const Node::ChildNode* loaded = copy->m_childNodes[0];
    EXPECT_EQ(loaded->name, "Cube");
    EXPECT_EQ(loaded->uid, "U1");
    EXPECT_EQ(loaded->rect[2], 130);
    ASSERT_EQ(loaded->childLinks.size(), 1u);
    EXPECT_EQ(loaded->childLinks[0].subNodeId, "N");
    ASSERT_EQ(loaded->inputLinks.size(), 1u);
    EXPECT_EQ(loaded->inputLinks[0].inputName, "Colour");
    ASSERT_EQ(copy->GetNumChildLinks(), 2u);
    EXPECT_EQ(copy->GetChildLink(1)->subNodeId, "sub");
    ASSERT_EQ(copy->GetNumInputLinks(), 6u);
    EXPECT_EQ(copy->GetInputLink(3)->nodeInputName, "");  // not read back
    EXPECT_EQ(copy->GetInputLink(2)->childId, "C");
    EXPECT_TRUE(copy->m_embeddedNodeGuids.empty());
    copy->Release();
}

TEST_F(EffectXmlTest, SegmentsPropertiesAndSubNodesRoundTrip)
{
    auto* segment = new TimeSegment();
    segment->SetRange(100, 900);
    node->m_time.AddSegment(segment);
    float level = 0.0f;
    node->AddFloatProperty("Attributes", "Level", "0.5", &level)->SetValueFromText("0.25");
    auto* sub = static_cast<TestEffect*>(registry->CreateEffect(NodeDoubles::kLetterClassId));
    sub->m_guid = "SUB";
    sub->m_name = "Inner";
    node->AddSubNode(sub);
    sub->Release();

    MemorySave save;
    ASSERT_TRUE(node->SaveXml(&save.context));
    const std::string text = save.Text();
    EXPECT_NE(text.find("\t</PropertyManager>\r\n<Effect classId=\"" +
                        ScrambleTextAt(NodeDoubles::kLetterClassId, 1, 0, nullptr) + "\""),
              std::string::npos);

    // The reader takes class ids as written; give it the plain ones back.
    std::string plain = text;
    for (const auto& [id, counter] : {std::pair<std::string, int32_t>{NodeDoubles::kTestClassId, 0},
                                      {NodeDoubles::kLetterClassId, 1}}) {
        const std::string scrambled = ScrambleTextAt(id, counter, 0, nullptr);
        plain.replace(plain.find(scrambled), scrambled.size(), id);
    }
    MemoryLoad load(plain);
    ASSERT_TRUE(load.parsed);
    auto* copy = new TestEffect();
    float copyLevel = 0.0f;
    copy->AddFloatProperty("Attributes", "Level", "0.5", &copyLevel);
    ASSERT_TRUE(copy->LoadXml(&load.context));
    ASSERT_EQ(copy->m_time.GetNumSegments(), 1u);
    EXPECT_EQ(copy->m_time.GetSegment(0)->end, 900);
    EXPECT_FLOAT_EQ(static_cast<PropertyNumber*>(copy->PropertyManager::FindProperty("Attributes", "Level"))
                        ->GetChannel(0),
                    0.25f);
    ASSERT_EQ(copy->GetNumSubNodes(), 1u);
    Node* loadedSub = copy->GetSubNode(0);
    EXPECT_EQ(loadedSub->m_name, "Inner");
    EXPECT_EQ(loadedSub->m_guid, "SUB");
    EXPECT_EQ(loadedSub->m_parent, copy);
    EXPECT_EQ(loadedSub->GetRefCount(), 1);
    EXPECT_EQ(loadedSub->m_keyframeColour, 0xABCDEF);
    copy->Release();
}

TEST_F(EffectXmlTest, MissingGuidGivesANewOneAndMissingPinnedClearsIt)
{
    auto* copy = new TestEffect();
    copy->m_pinned = 1;
    MemoryLoad load("<Effect name=\"N\"/>");
    ASSERT_TRUE(copy->LoadXml(&load.context));
    EXPECT_EQ(copy->m_guid.size(), 36u);
    EXPECT_EQ(copy->m_pinned, 0);
    EXPECT_EQ(copy->m_name, "N");
    copy->Release();
}

TEST_F(EffectXmlTest, SaveWithoutContextOrStream)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(node->SaveXml(nullptr));
    EXPECT_EQ(log.records.back().message, "invalid saveContext");
    SaveContext noStream(nullptr);
    EXPECT_FALSE(node->SaveXml(&noStream));
    EXPECT_EQ(log.records.back().message, "invalid scriptStream");
}

TEST_F(EffectXmlTest, FailingSubNodeLeavesTheElementOpen)
{
    class FailingEffect : public TestEffect {
    public:
        bool SaveXmlExtra(SaveContext*) override { return false; }
    };
    auto* failing = new FailingEffect();
    node->AddSubNode(failing);
    failing->Release();
    TestSupport::LogCapture log;
    MemorySave save;
    EXPECT_FALSE(node->SaveXml(&save.context));
    ASSERT_GE(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "unable to save content");
    EXPECT_EQ(log.records[1].message, "unable to save node");
    EXPECT_EQ(save.Text().find("</Effect>"), std::string::npos);
}

// Damaged or hostile Effect elements: each gives its log line and the stated result, never a crash.
struct BadElementCase {
    const char* name;
    const char* xml;
    bool result;
    const char* message;  // the last assertion, or "" for none
};

void PrintTo(const BadElementCase& c, std::ostream* os)
{
    *os << c.name;
}

class EffectBadElementTest : public EffectXmlTest, public ::testing::WithParamInterface<BadElementCase> {};

TEST_P(EffectBadElementTest, LoadsSafely)
{
    const BadElementCase& c = GetParam();
    TestSupport::LogCapture log;
    MemoryLoad load(c.xml);
    ASSERT_TRUE(load.parsed);
    auto* copy = new TestEffect();
    EXPECT_EQ(copy->LoadXml(&load.context), c.result);
    if (*c.message) {
        ASSERT_FALSE(log.records.empty());
        EXPECT_EQ(log.records.back().message, c.message);
    }
    copy->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, EffectBadElementTest,
    ::testing::Values(
        BadElementCase{"UnknownSubClass", "<Effect><Effect classId=\"0\"/></Effect>", false, "unable to create effect"},
        BadElementCase{"SubWithoutClass", "<Effect><Effect/></Effect>", false, "unable to create effect"},
        BadElementCase{"NullCreateField",
                       "<Effect><Effect classId=\"22222222-3333-4444-5555-666666666666\"/></Effect>", false,
                       "unable to create effect"},
        BadElementCase{"RecordWithoutUid", "<Effect><CNS><CN name=\"a\"/><CN name=\"b\" uid=\"u\"/></CNS></Effect>",
                       true, "invalid childNode"},
        BadElementCase{"ShortRect", "<Effect rect=\"1 2\"/>", true, ""},
        BadElementCase{"HugeRect", "<Effect rect=\"99999999999999999999 -99999999999999999999 x 4\"/>", true, ""},
        BadElementCase{"LinksWithoutGuid",
                       "<Effect><CLS><CL nid=\"x\"/></CLS><ILS><IL inputName=\"a\"/><IL guid=\"g\"/></ILS></Effect>",
                       true, ""},
        BadElementCase{"BadSegment", "<Effect><Time><Segment start=\"x\" end=\"-5\"/></Time></Effect>", true, ""},
        BadElementCase{"UnknownElements", "<Effect><Instance/><Whatever/><EmbeddedNodes/></Effect>", true, ""}),
    [](const ::testing::TestParamInfo<BadElementCase>& info) { return std::string(info.param.name); });

TEST_F(EffectXmlTest, LoaderReportsMissingContextAndElement)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(node->LoadXml(nullptr));
    EXPECT_EQ(log.records.back().message, "invalid loadContext");
    DocumentLoadContext empty;
    EXPECT_FALSE(node->LoadXml(&empty));
    EXPECT_EQ(log.records.back().message, "invalid xmlNode");
}

TEST_F(EffectXmlTest, ShortAndHugeRectangles)
{
    auto* copy = new TestEffect();
    MemoryLoad shortRect("<Effect rect=\"1 2\"/>");
    copy->LoadXml(&shortRect.context);
    EXPECT_EQ(std::vector<int32_t>(copy->m_nodeGraphRect, copy->m_nodeGraphRect + 4),
              (std::vector<int32_t>{1, 2, 0, 0}));
    MemoryLoad huge("<Effect rect=\"99999999999999999999 -99999999999999999999 x 4\"/>");
    copy->LoadXml(&huge.context);
    EXPECT_EQ(std::vector<int32_t>(copy->m_nodeGraphRect, copy->m_nodeGraphRect + 4),
              (std::vector<int32_t>{INT32_MAX, INT32_MIN, 0, 4}));
    copy->Release();
}

TEST_F(EffectXmlTest, InitialiseEvaluatesPropertiesFirst)
{
    float level = 0.0f;
    node->AddFloatProperty("Attributes", "Level", "0.75", &level);
    EXPECT_TRUE(node->Initialise());
    EXPECT_FLOAT_EQ(level, 0.75f);
    EXPECT_EQ(node->m_keyframeColour, 0x336699);
}

struct InstanceOwnerCase {
    const char* name;
    std::string ownerGuid;
    std::string ownerLayerGuid;
    int32_t ownerResource;
    bool root;
    std::string written;  // what stands between the embedded nodes and the end tag
};

class EffectInstanceInfoTest : public EffectXmlTest, public ::testing::WithParamInterface<InstanceOwnerCase> {};

TEST_P(EffectInstanceInfoTest, InstanceMembersWriteTheirOwner)
{
    const InstanceOwnerCase& c = GetParam();
    node->m_instanceOwnerGuid = c.ownerGuid;
    node->m_instanceOwnerLayerGuid = c.ownerLayerGuid;
    node->m_instanceOwnerResource = c.ownerResource;
    node->SetInstanceRoot(c.root);
    MemorySave save;
    ASSERT_TRUE(node->SaveXml(&save.context));
    EXPECT_EQ(save.Text(), OpeningLine(NodeDoubles::kTestClassId, "Test Node", kGuid) +
                               "\t<Time>\r\n\t</Time>\r\n\t<PropertyManager>\r\n\t</PropertyManager>\r\n" +
                               c.written + "</Effect>\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Owners, EffectInstanceInfoTest,
    ::testing::Values(
        InstanceOwnerCase{"NotAMember", "", "", 0, false, ""},
        InstanceOwnerCase{"OwnerInALayer", "N1", "L1", 0, true,
                          "\t<InstanceInfo nodeId=\"N1\" layerId=\"L1\" isInstanceRoot=\"1\">\r\n\t</InstanceInfo>\r\n"},
        InstanceOwnerCase{"OwnerInAnAsset", "N2", "", 7, false,
                          "\t<InstanceInfo nodeId=\"N2\" resId=\"7\" isInstanceRoot=\"0\">\r\n\t</InstanceInfo>\r\n"},
        InstanceOwnerCase{"OwnerOnly", "N3", "", 0, false,
                          "\t<InstanceInfo nodeId=\"N3\" isInstanceRoot=\"0\">\r\n\t</InstanceInfo>\r\n"},
        InstanceOwnerCase{"RootWithoutOwnerId", "", "", 0, true, "\t<InstanceInfo>\r\n\t</InstanceInfo>\r\n"}),
    [](const ::testing::TestParamInfo<InstanceOwnerCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Vellamorph::FXBase
