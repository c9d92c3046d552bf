#include "PropertyTestSupport.h"

#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Property/PropertyDivider.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Property/PropertySpacer.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Vellamorph::FXBase {
namespace {

using Doubles::MemoryLoad;
using Doubles::MemorySave;
using Doubles::RecordingNode;
using TestSupport::LogCapture;

std::string Saved(Property& p)
{
    MemorySave save;
    EXPECT_TRUE(p.SaveXml(&save.context));
    return save.Text();
}

const char* const kOpen =
    "\t\t\t<PRP name=\"Amount\" propertyType=\"1\" numChannels=\"1\" locked=\"0\" groupVisible=\"0\" instance=\"0\" ";

TEST(PropertyElement, PlainNumber)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Amount", "0.5", nullptr));
    EXPECT_EQ(Saved(p), std::string(kOpen) + "value=\"0.500000\">\r\n\t\t\t</PRP>\r\n");
}

TEST(PropertyElement, TrackWithKeys)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Amount", "0", nullptr));
    ASSERT_TRUE(p.CreateKeyframeTrack(false));
    p.keyframes->SetPostBehaviour(2);
    Core::KeyframeKey* a = p.keyframes->NewKey();
    a->SetFrame(100, 100.0);
    a->value[0] = 1.0f;
    p.keyframes->AddKey(a, true);
    Core::KeyframeKey* b = p.keyframes->NewKey();
    b->SetFrame(200, 100.0);
    b->value[0] = 2.5f;
    b->type = 7;
    b->smoothness = 0.25f;
    b->stan = false;
    b->tension = 0.5f;
    p.keyframes->AddKey(b, true);
    const std::string expected =
        std::string(kOpen) +
        "value=\"0.000000\">\r\n"
        "\t\t\t\t\t<Keyframe pre=\"1\" post=\"2\">\r\n"
        "\t\t\t\t\t\t<Key time=\"100\" value=\"1.000000\" interp=\"10\" tangents=\"0.000000,0.000000\" "
        "tcb=\"0.000000,0.000000,0.000000\" bez2d=\"-100.000000,0.000000,100.000000,0.000000\" stan=\"true\"/>\r\n"
        "\t\t\t\t\t\t<Key time=\"200\" value=\"2.500000\" interp=\"7\" tangents=\"0.000000,0.000000\" "
        "tcb=\"0.500000,0.000000,0.000000\" bez2d=\"-100.000000,0.000000,100.000000,0.000000\" smooth=\"0.250000\" "
        "stan=\"false\"/>\r\n"
        "\t\t\t\t\t</Keyframe>\r\n"
        "\t\t\t</PRP>\r\n";
    EXPECT_EQ(Saved(p), expected);

    p.SetFlag(kKeyframesNotSaved, true);
    EXPECT_EQ(Saved(p), std::string(kOpen) + "value=\"0.000000\">\r\n\t\t\t</PRP>\r\n");
}

TEST(PropertyElement, KeyHandlesScaleWithTheDocumentTimeBase)
{
    Document document;  // 6000 ticks per second
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Amount", "0", nullptr));
    ASSERT_TRUE(p.CreateKeyframeTrack(false));
    Core::KeyframeKey* a = p.keyframes->NewKey();
    p.keyframes->AddKey(a, true);
    EXPECT_NE(Saved(p).find("bez2d=\"-6000.000000,0.000000,6000.000000,0.000000\""), std::string::npos);
}

TEST(PropertyElement, AllChildrenInOrder)
{
    auto* node = new RecordingNode();
    node->SetGuid("GUID-1");
    float f[3] = {};
    PropertyNumber* p = node->AddFloatProperty("Attributes", "Position", "1,2,3", f);
    p->SetLocked(true);
    p->SetGroupVisible(true);
    p->SetFlag(kUserMinMax, true);
    p->userMin = -2.0f;
    p->userMax = 2.0f;
    p->artnetLocation = 5;
    p->SetExposedExported(true);
    p->exposure[kExposureEmbedded].uniqueId = "emb";
    p->SetEmbeddedExported(true);
    p->exposure[kExposureRender].uniqueId = "ren";
    p->exposure[kExposureRender].isExported = true;
    p->exposure[kExposureVFXBlock].uniqueId = "vfx";
    p->SetRecordValues(true);
    p->SetInstanceSource("Node A", "Group \"B\"", "C<&>");
    const std::string expected =
        "\t\t\t<PRP name=\"Position\" propertyType=\"1\" numChannels=\"3\" locked=\"1\" groupVisible=\"1\" "
        "instance=\"1\" value=\"1.000000,2.000000,3.000000\">\r\n"
        "\t\t\t\t\t<UserMinMax min=\"-2.000000\" max=\"2.000000\"/>\r\n"
        "\t\t\t\t\t<ExposedParameterSettings isExported=\"1\" name=\"Position\" groupName=\"Default Group\" "
        "uniqueId=\"Position::Attributes::GUID-1\" artnetLocation=\"5\" sortKey=\"0\" isReadable=\"0\" "
        "dmxOffset=\"-1\" dmx16=\"0\" minVal=\"-2.000000\"  maxVal=\"2.000000\" artnetMinVal=\"0.000000\" "
        "artnetMaxVal=\"1.000000\" />\r\n"
        "\t\t\t\t\t<EmbeddedParameterSettings isExported=\"1\" name=\"Position\" groupName=\"Default Group\" "
        "uniqueId=\"emb\" sortKey=\"0\" isReadable=\"0\" minVal=\"-2.000000\"  maxVal=\"2.000000\" />\r\n"
        "\t\t\t\t\t<RenderParameterSettings isExported=\"1\" name=\"\" groupName=\"\" uniqueId=\"ren\" sortKey=\"0\" "
        "isReadable=\"0\" dmxOffset=\"-1\" dmx16=\"0\" minVal=\"-1000.000000\"  maxVal=\"1000.000000\" />\r\n"
        "\t\t\t\t\t<RecordPropertyValues> </RecordPropertyValues>\r\n"
        "\t\t\t\t\t<PropertyInstanceInfo sourceNode=\"Node A\" sourceGroup=\"Group &quot;B&quot;\" "
        "sourceProperty=\"C&lt;&amp;&gt;\" />\r\n"
        "\t\t\t</PRP>\r\n";
    EXPECT_EQ(Saved(*p), expected);
    node->Release();
}

TEST(PropertyElement, ArtnetAloneWritesExposedSettings)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Amount", "0", nullptr));
    p.artnetLocation = 5;
    EXPECT_NE(Saved(p).find("<ExposedParameterSettings isExported=\"0\" name=\"\""), std::string::npos);
}

TEST(PropertyElement, DividersAndSpacersWriteNothing)
{
    PropertyDivider d;
    d.Init("Label");
    PropertySpacer s;
    s.Init("Spacer0");
    EXPECT_EQ(Saved(d), "");
    EXPECT_EQ(Saved(s), "");
}

TEST(PropertyElement, TextQuotesAndLineEnds)
{
    PropertyString p;
    p.Init("Text", "", nullptr);
    p.value = "say \"hi\"\nnext & <more>";
    const std::string text = Saved(p);
    EXPECT_EQ(text,
              "\t\t\t<PRP name=\"Text\" propertyType=\"0\" numChannels=\"1\" locked=\"0\" groupVisible=\"0\" "
              "instance=\"0\" value=\"say \xA2hi\xA2\r\nnext &amp; &lt;more&gt;\">\r\n\t\t\t</PRP>\r\n");

    PropertyString back;
    back.Init("Text", "", nullptr);
    MemoryLoad load(text);
    ASSERT_TRUE(load.parsed);
    ASSERT_TRUE(back.LoadXml(&load.context));
    // CR LF in the file comes back as the line feed it was written from.
    EXPECT_EQ(back.value, "say \"hi\"\r\nnext & <more>");
}

TEST(PropertyElement, CarriageReturnLineFeedRoundTrip)
{
    PropertyString p;
    p.Init("Text", "", nullptr);
    p.value = "a\r\nb";
    const std::string text = Saved(p);
    EXPECT_NE(text.find("value=\"a\r\r\nb\""), std::string::npos);
    PropertyString back;
    back.Init("Text", "", nullptr);
    MemoryLoad load(text);
    ASSERT_TRUE(back.LoadXml(&load.context));
    EXPECT_EQ(back.value, "a\r\nb");
}

struct QuoteCase {
    const char* label;
    std::string stored;
    std::string restored;
};

void PrintTo(const QuoteCase& c, std::ostream* os)
{
    *os << c.label;
}

class QuoteRestore : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteRestore, OnlyLoneBytesBecomeQuotes)
{
    std::string text = GetParam().stored;
    Property::RestoreQuotes(text);
    EXPECT_EQ(text, GetParam().restored);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuoteRestore,
    testing::Values(QuoteCase{"Lone", "a\xA2z", "a\"z"}, QuoteCase{"CentSign", "5\xC2\xA2", "5\xC2\xA2"},
                    QuoteCase{"ThreeByte", "\xE2\x82\xAC\xA2", "\xE2\x82\xAC\""},
                    QuoteCase{"FourByte", "\xF0\x9F\x98\xA2!", "\xF0\x9F\x98\xA2!"},
                    QuoteCase{"TruncatedLead", "\xE2\xA2", "\xE2\""},
                    QuoteCase{"OverlongLead", "\xC0\xA2", "\xC0\""},
                    QuoteCase{"AtStart", "\xA2\xA2", "\"\""}),
    [](const testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.label); });

TEST(PropertyElement, Utf8TextSurvivesARoundTrip)
{
    PropertyString p;
    p.Init("Text", "", nullptr);
    p.value = "5\xC2\xA2 \"quoted\" \xF0\x9F\x98\xA2";
    PropertyString back;
    back.Init("Text", "", nullptr);
    MemoryLoad load(Saved(p));
    ASSERT_TRUE(back.LoadXml(&load.context));
    EXPECT_EQ(back.value, p.value);
}

TEST(PropertyElement, NumberRoundTripWithKeys)
{
    auto* node = new RecordingNode();
    float f[2] = {};
    PropertyNumber* p = node->AddFloatProperty("Attributes", "Size", "1,2", f);
    ASSERT_TRUE(p->CreateKeyframeTrack(false));
    p->keyframes->SetPreBehaviour(3);
    for (int i = 0; i < 3; ++i) {
        Core::KeyframeKey* k = p->keyframes->NewKey();
        k->SetFrame(100 * i, 100.0);
        k->value[0] = static_cast<float>(i + 1);
        k->value[1] = static_cast<float>(2 * (i + 1));
        k->type = i == 1 ? 7 : 0;
        k->smoothness = 0.75f;
        k->bias = -0.5f;
        p->keyframes->AddKey(k, true);
    }
    p->Update(0.0f, true);
    MemorySave save;
    ASSERT_TRUE(p->SaveXml(&save.context));

    auto* other = new RecordingNode();
    float g[2] = {};
    PropertyNumber* q = other->AddFloatProperty("Attributes", "Size", "0,0", g);
    MemoryLoad load(save.Text());
    ASSERT_TRUE(q->LoadXml(&load.context));
    ASSERT_NE(q->GetKeyframes(), nullptr);
    EXPECT_EQ(q->keyframes->GetPreBehaviour(), 3);
    ASSERT_EQ(q->keyframes->GetNumKeys(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const Core::KeyframeKey* k = q->keyframes->GetKey(i);
        EXPECT_EQ(k->GetFrame(), static_cast<int32_t>(100 * i));
        EXPECT_EQ(k->value[1], static_cast<float>(2 * (i + 1)));
        EXPECT_EQ(k->bias, -0.5f);
        EXPECT_EQ(k->type, i == 1 ? 7 : 0);
    }
    EXPECT_EQ(q->keyframes->GetKey(1)->smoothness, 0.75f);
    ASSERT_EQ(other->commits.size(), 1u);
    EXPECT_EQ(g[1], 2.0f);  // evaluated at time 0 and written
    MemorySave again;
    ASSERT_TRUE(q->SaveXml(&again.context));
    EXPECT_EQ(again.Text(), save.Text());
    node->Release();
    other->Release();
}

TEST(PropertyElement, ResourceIdsAreOffsetAndRemapped)
{
    PropertyResource p;
    p.Init("Texture", "0", nullptr);
    MemoryLoad load("<PRP name=\"Texture\" value=\"196613\"/>");  // sub 3, resource 5
    load.context.resourceIdOffset = 10;
    load.context.AddResourceIdMapping(15, 40);
    load.context.AddResourceIdMapping(15, 41);
    ASSERT_TRUE(p.LoadXml(&load.context));
    EXPECT_EQ(p.resourceId, (3 << 16) | 40);

    PropertyResource keep;
    keep.Init("Texture", "7", nullptr);
    MemoryLoad zero("<PRP name=\"Texture\" value=\"0\"/>");
    zero.context.resourceIdOffset = 10;
    ASSERT_TRUE(keep.LoadXml(&zero.context));
    EXPECT_EQ(keep.resourceId, 7);
}

TEST(PropertyElement, AttributesAndShortKeyValues)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("V", "0,0,0", nullptr));
    MemoryLoad load(
        "<PRP NAME=\"V\" Value=\"1,2,3\" expanded=\"1\" LOCKED=\"2\" editHeight=\"40\">"
        "<Keyframe pre=\"0\" post=\"4\"><Key time=\"5\" value=\"9\" interp=\"1\" tcb=\"1\"/>"
        "<Other/><Key time=\"6\" value=\"1,2,3,4,5\" interp=\"1\" tcb=\"\" stan=\"TRUE\"/></Keyframe></PRP>");
    ASSERT_TRUE(p.LoadXml(&load.context));
    EXPECT_TRUE(p.HasFlag(kExpanded));
    EXPECT_TRUE(p.HasFlag(kLocked));
    EXPECT_EQ(p.editHeight, 40);
    ASSERT_EQ(p.keyframes->GetNumKeys(), 2u);
    const Core::KeyframeKey* a = p.keyframes->GetKey(0);
    EXPECT_EQ(a->value[0], 9.0f);
    EXPECT_EQ(a->value[1], 0.0f);
    EXPECT_EQ(a->tension, 1.0f);
    EXPECT_TRUE(a->stan);
    const Core::KeyframeKey* b = p.keyframes->GetKey(1);
    EXPECT_EQ(b->value[2], 3.0f);
    EXPECT_EQ(b->value[3], 0.0f);  // beyond the track's channels
    EXPECT_FALSE(b->stan);
}

struct BadElement {
    const char* label;
    const char* text;
    const char* message;  // null: loads without an assertion
};

void PrintTo(const BadElement& c, std::ostream* os)
{
    *os << c.label;
}

class BadPropertyElement : public testing::TestWithParam<BadElement> {};

TEST_P(BadPropertyElement, FailsCleanly)
{
    LogCapture log;
    auto* node = new RecordingNode();
    float f = 0.0f;
    PropertyNumber* p = node->AddFloatProperty("Attributes", "V", "0.25", &f);
    MemoryLoad load(GetParam().text);
    ASSERT_TRUE(load.parsed);
    const bool ok = p->LoadXml(&load.context);
    if (GetParam().message) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(log.Contains(GetParam().message)) << log.output;
    } else {
        EXPECT_TRUE(ok);
    }
    p->Update(12345.0f, true);  // whatever was read evaluates without harm
    node->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, BadPropertyElement,
    testing::Values(
        BadElement{"NoValue", "<PRP name=\"V\"/>", "invalid property node"},
        BadElement{"KeyframeWithoutPost", "<PRP value=\"1\"><Keyframe pre=\"1\"/></PRP>", "invalid keyframe node"},
        BadElement{"KeyWithoutTcb",
                   "<PRP value=\"1\"><Keyframe pre=\"1\" post=\"1\"><Key time=\"1\" value=\"1\" interp=\"1\"/>"
                   "</Keyframe></PRP>",
                   "invalid key node"},
        BadElement{"HugeNumbers",
                   "<PRP value=\"1e999,-1e999\" editHeight=\"99999999999999\"><Keyframe pre=\"77\" post=\"-9\">"
                   "<Key time=\"99999999999\" value=\"nan,inf\" interp=\"999\" tcb=\"inf,nan,-inf\"/>"
                   "<Key time=\"-99999999999\" value=\"1\" interp=\"-5\" tcb=\"0,0,0\"/></Keyframe></PRP>",
                   nullptr},
        BadElement{"ManyChannels",
                   "<PRP value=\"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\"><Keyframe pre=\"1\" post=\"1\">"
                   "<Key time=\"0\" value=\"1\" interp=\"1\" tcb=\"0\"/></Keyframe></PRP>",
                   nullptr},
        BadElement{"NoChannels",
                   "<PRP value=\"\"><Keyframe pre=\"1\" post=\"1\"><Key time=\"0\" value=\"1\" interp=\"1\" "
                   "tcb=\"0\"/></Keyframe></PRP>",
                   nullptr},
        BadElement{"UnsortedKeys",
                   "<PRP value=\"1\"><Keyframe pre=\"5\" post=\"4\">"
                   "<Key time=\"500\" value=\"1\" interp=\"8\" tcb=\"0,0,0\"/>"
                   "<Key time=\"100\" value=\"2\" interp=\"9\" tcb=\"0,0,0\"/>"
                   "<Key time=\"300\" value=\"3\" interp=\"20\" tcb=\"0,0,0\"/></Keyframe></PRP>",
                   nullptr}),
    [](const testing::TestParamInfo<BadElement>& info) { return std::string(info.param.label); });

TEST(PropertyElement, LoadWithoutContextOrElement)
{
    LogCapture log;
    PropertyNumber p;
    EXPECT_FALSE(p.LoadXml(nullptr));
    DocumentLoadContext empty;
    EXPECT_FALSE(p.LoadXml(&empty));
    EXPECT_FALSE(p.SaveXml(nullptr));
    SaveContext noStream(nullptr);
    EXPECT_FALSE(p.SaveXml(&noStream));
    ASSERT_EQ(log.records.size(), 4u);
    EXPECT_EQ(log.records[0].message, "invalid loadContext");
    EXPECT_EQ(log.records[1].message, "invalid xmlNode");
    EXPECT_EQ(log.records[2].message, "invalid saveContext");
    EXPECT_EQ(log.records[3].message, "invalid scriptStream");
}

} // namespace
} // namespace Vellamorph::FXBase
