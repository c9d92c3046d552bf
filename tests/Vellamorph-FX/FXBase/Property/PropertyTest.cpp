#include "PropertyTestSupport.h"

#include "Vellamorph-FX/FXBase/Application/CopyObserver.h"
#include "Vellamorph-FX/FXBase/Property/PropertyDivider.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>


namespace Vellamorph::FXBase {
namespace {

using Doubles::RecordingNode;
using TestSupport::LogCapture;

bool IsGuidText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

TEST(Property, FreshState)
{
    PropertyNumber p;
    EXPECT_EQ(p.flags, 2u);
    EXPECT_EQ(p.editHeight, 100);
    EXPECT_EQ(p.curveColour, 0xAAAAAAAAu);
    EXPECT_EQ(p.artnetLocation, -1);
    EXPECT_EQ(p.GetTreeNodeType(), 6);
    EXPECT_TRUE(p.transferable);
    for (const ExposureSettings& e : p.exposure) {
        EXPECT_FALSE(e.isExported);
        EXPECT_EQ(e.minVal, -1000.0f);
        EXPECT_EQ(e.maxVal, 1000.0f);
        EXPECT_EQ(e.dmxOffset, -1);
    }
}

TEST(Property, ExposureRecordsAreMadeOnFirstWrite)
{
    PropertyNumber p;
    const ExposureRecords& read = p.exposure;
    EXPECT_FALSE(read.IsMade());
    EXPECT_EQ(read[kExposureVFXBlock].dmxOffset, -1);
    p.SetExported(kExposureRender, false);
    EXPECT_FALSE(read.IsMade());
    p.exposure[kExposureRender].sortKey = 9;
    EXPECT_TRUE(read.IsMade());
    EXPECT_EQ(read[kExposureRender].sortKey, 9);
    EXPECT_EQ(read[kExposureExposed].sortKey, 0);
}

TEST(Property, CopyFromAnUnexposedPropertyClearsTheExportedFlags)
{
    PropertyNumber src;
    ASSERT_TRUE(src.InitFloat("Value", "0.5", nullptr));
    PropertyNumber dst;
    ASSERT_TRUE(dst.InitFloat("Value", "0.1", nullptr));
    dst.exposure[kExposureEmbedded].isExported = true;
    dst.exposure[kExposureEmbedded].name = "Kept";
    ASSERT_TRUE(src.CopyTo(&dst));
    EXPECT_FALSE(dst.exposure[kExposureEmbedded].isExported);
    EXPECT_EQ(dst.exposure[kExposureEmbedded].name, "Kept");
    EXPECT_FALSE(std::as_const(src.exposure).IsMade());
}

struct ColourCase {
    const char* name;
    uint32_t colour;
};

void PrintTo(const ColourCase& c, std::ostream* os)
{
    *os << c.name;
}

class AxisColour : public testing::TestWithParam<ColourCase> {};

TEST_P(AxisColour, ByName)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat(GetParam().name, "0", nullptr));
    ASSERT_TRUE(p.CreateKeyframeTrack(false));
    EXPECT_EQ(p.curveColour, GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Table, AxisColour,
                         testing::Values(ColourCase{"Position X", 0x303A88}, ColourCase{"Rotation Heading", 0x303A88},
                                         ColourCase{"Scale X", 0x303A88}, ColourCase{"Position Y", 0x357F64},
                                         ColourCase{"Rest Rotation Pitch", 0x357F64},
                                         ColourCase{"Scale Y", 0x357F64}, ColourCase{"Position Z", 0xBE5840},
                                         ColourCase{"Rotation Bank", 0xBE5840}, ColourCase{"Scale Z", 0xBE5840},
                                         ColourCase{"Rotation Bank Rotation Heading", 0x303A88},
                                         ColourCase{"Rotation Bank or Rotation Pitch", 0x357F64},
                                         ColourCase{"Rotation Rotation Heading", 0x303A88}),
                         [](const testing::TestParamInfo<ColourCase>& info) {
                             std::string n = info.param.name;
                             n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                             return n;
                         });

class PaletteColour : public testing::TestWithParam<const char*> {};

TEST_P(PaletteColour, NamesWithoutAnAxisTakeTheNextPaletteColour)
{
    Property::CurveColourCounter() = 3;
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat(GetParam(), "0", nullptr));
    ASSERT_TRUE(p.CreateKeyframeTrack(false));
    EXPECT_EQ(p.curveColour, 0x2B5A87u);
    EXPECT_EQ(Property::CurveColourCounter(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Table, PaletteColour,
                         testing::Values("Position W", "position X", "Position  X", "Positions X", "Scale x",
                                         "Scale XY", "Rotation", "Rotation ", "Rotation X", "Rotation heading",
                                         "Opacity"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string n;
                             for (const char* c = info.param; *c; ++c)
                                 n += *c == ' ' ? '_' : *c;
                             return n + "_" + std::to_string(info.index);
                         });

TEST(Property, PaletteColoursCycleThroughSixteen)
{
    Property::CurveColourCounter() = 0;
    PropertyNumber first;
    ASSERT_TRUE(first.InitFloat("Scale", "0", nullptr));
    ASSERT_TRUE(first.CreateKeyframeTrack(false));
    EXPECT_EQ(first.curveColour, 0x729600u);
    for (int i = 0; i < 15; ++i) {
        PropertyNumber p;
        ASSERT_TRUE(p.InitFloat("Other", "0", nullptr));
        ASSERT_TRUE(p.CreateKeyframeTrack(false));
        if (i == 14) {
            EXPECT_EQ(p.curveColour, 0xBA5273u);
        }
    }
    PropertyNumber seventeenth;
    ASSERT_TRUE(seventeenth.InitFloat("position x", "0", nullptr));  // names compare exactly
    ASSERT_TRUE(seventeenth.CreateKeyframeTrack(false));
    EXPECT_EQ(seventeenth.curveColour, first.curveColour);
}

TEST(Property, TrackCreationWarnsWithoutGroupOrNode)
{
    LogCapture log;
    PropertyNumber loose;
    ASSERT_TRUE(loose.InitFloat("A", "0", nullptr));
    EXPECT_TRUE(loose.CreateKeyframeTrack(false));
    auto* group = new PropertyGroup("G");
    PropertyNumber* grouped = group->AddFloatProperty("B", "0", nullptr);
    EXPECT_TRUE(grouped->CreateKeyframeTrack(false));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].level, 1);
    EXPECT_EQ(log.records[0].message, "no parent group");
    EXPECT_EQ(log.records[1].message, "no parent node");
    group->Release();
}

TEST(Property, Aliases)
{
    PropertyString p;
    p.AddAlias("Zoom");
    p.AddAlias("Zoom");
    p.AddAlias("zoom");
    EXPECT_EQ(p.aliases, (std::vector<std::string>{"Zoom", "zoom"}));
    EXPECT_TRUE(p.HasAlias("zoom"));
    EXPECT_FALSE(p.HasAlias("ZOOM"));
}

TEST(Property, ApplyToWidensTheRangeByTheCopiedValue)
{
    auto* node = new RecordingNode();
    PropertyNumber* src = node->AddFloatProperty("Attributes", "Amount", "0", nullptr);
    PropertyNumber* dst = node->AddFloatProperty("Attributes", "Other", "0", nullptr);
    dst->rangeMax = 5.0f;
    src->SetValueFromText("7");
    src->defaultText = "7";
    struct Observer : CopyObserver {
        void OnPropertyCopied(Property* p) override { seen.push_back(p); }
        std::vector<Property*> seen;
    } observer;
    ASSERT_TRUE(src->ApplyTo(node, dst, true, &observer, false));
    EXPECT_EQ(dst->rangeMin, 0.0f);
    EXPECT_EQ(dst->rangeMax, 7.0f);
    EXPECT_EQ(dst->values[0], 7.0f);
    EXPECT_EQ(dst->defaultText, "0");
    EXPECT_EQ(observer.seen, std::vector<Property*>{dst});
    EXPECT_EQ(node->commits, std::vector<Property*>{dst});
    node->Release();
}

TEST(Property, ApplyToAnotherKindChangesNothing)
{
    auto* node = new RecordingNode();
    PropertyNumber* number = node->AddFloatProperty("Attributes", "Amount", "0.5", nullptr);
    PropertyString* text = node->AddStringProperty("Attributes", "Text", "hello", nullptr);
    EXPECT_FALSE(number->ApplyTo(node, text, true, nullptr, true));
    EXPECT_EQ(text->value, "hello");
    EXPECT_TRUE(node->commits.empty());
    LogCapture log;
    EXPECT_FALSE(number->ApplyTo(nullptr, text, true, nullptr, true));
    EXPECT_TRUE(log.Contains("invalid param"));
    node->Release();
}

TEST(Property, CopyValueToAButtonEvaluatesWithoutReporting)
{
    auto* node = new RecordingNode();
    float bound = 0.0f;
    PropertyNumber* src = node->AddFloatProperty("Attributes", "A", "3", nullptr);
    PropertyNumber* dst = node->AddFloatProperty("Attributes", "B", "0", &bound);
    node->widget = PropertyQuery::kWidgetButton;
    ASSERT_TRUE(src->CopyValueTo(node, dst, true));
    EXPECT_EQ(bound, 3.0f);
    EXPECT_TRUE(node->commits.empty());
    node->widget = 0;
    ASSERT_TRUE(src->CopyValueTo(node, dst, true));
    EXPECT_EQ(node->commits.size(), 1u);
    node->Release();
}

TEST(Property, CopyToOfAnotherKindKeepsTheValue)
{
    PropertyNumber number;
    ASSERT_TRUE(number.InitFloat("Amount", "0.5", nullptr));
    PropertyString text;
    text.Init("Text", "hello", nullptr);
    EXPECT_TRUE(number.CopyTo(&text));
    EXPECT_EQ(text.value, "hello");
    EXPECT_EQ(text.name, "Amount");
}

TEST(Property, CloneKeepsColourExposureAndTrack)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitInt("Count", "3,4", nullptr));
    ASSERT_TRUE(p.CreateKeyframeTrack(false));
    p.keyframes->AddKey(p.keyframes->NewKey(), true);
    p.curveColour = 0x123456;
    p.exposure[kExposureRender].isExported = true;
    p.exposure[kExposureRender].uniqueId = "uid";
    p.SetLocked(true);
    p.SetFlag(kHsvChannels, true);
    Property* copy = p.Clone();
    ASSERT_NE(copy, nullptr);
    auto* number = static_cast<PropertyNumber*>(copy);
    EXPECT_TRUE(number->isInt);
    EXPECT_EQ(number->GetValueString(), "3,4");
    EXPECT_EQ(copy->curveColour, 0x123456u);
    EXPECT_EQ(copy->exposure[kExposureRender].uniqueId, "uid");
    ASSERT_NE(copy->GetKeyframes(), nullptr);
    EXPECT_NE(copy->GetKeyframes(), p.GetKeyframes());
    EXPECT_EQ(copy->keyframes->GetNumKeys(), 1u);
    EXPECT_TRUE(copy->HasFlag(kLocked));
    EXPECT_FALSE(copy->HasFlag(kHsvChannels));  // only bits 0 to 8 are carried
    EXPECT_EQ(copy->GetRefCount(), 1);
    copy->Release();

    PropertyDivider divider;
    divider.Init("Line");
    Property* d = divider.Clone();
    EXPECT_EQ(d->GetPropertyType(), Property::kTypeDivider);
    EXPECT_EQ(d->name, "Line");
    d->Release();
}

TEST(Property, ExposureDefaults)
{
    auto* node = new RecordingNode();
    node->SetGuid("ABC");
    PropertyNumber* p = node->AddFloatProperty("Attributes", "Amount", "0", nullptr);
    p->displayName = "Shown";
    p->SetExported(kExposureEmbedded, true);
    const ExposureSettings& e = p->exposure[kExposureEmbedded];
    EXPECT_TRUE(e.isExported);
    EXPECT_EQ(e.name, "Shown");
    EXPECT_EQ(e.groupName, "Default Group");
    EXPECT_EQ(e.uniqueId, "Shown::Attributes::ABC");
    EXPECT_EQ(e.minVal, 0.0f);
    EXPECT_EQ(e.maxVal, 1.0f);

    PropertyString loose;
    loose.Init("Text", "", nullptr);
    loose.SetExposedExported(true);
    EXPECT_EQ(loose.exposure[0].uniqueId, "");
    EXPECT_EQ(loose.exposure[0].minVal, 3.4028235e38f);

    p->RebuildExposedUniqueId();
    const std::string& uid = p->exposure[0].uniqueId;
    EXPECT_EQ(uid.substr(0, 20), "Amount::Attributes::");
    EXPECT_TRUE(IsGuidText(uid.substr(20))) << uid;
    node->Release();
}

TEST(Property, CopyEmbeddedSettingsNormalisesReadable)
{
    PropertyString a, b;
    a.Init("A", "", nullptr);
    b.Init("B", "", nullptr);
    a.exposure[kExposureEmbedded].isExported = true;
    a.exposure[kExposureEmbedded].name = "Label";
    a.exposure[kExposureEmbedded].isReadable = 7;
    a.exposure[kExposureEmbedded].sortKey = 3;
    a.CopyEmbeddedSettingsTo(&b);
    EXPECT_TRUE(b.exposure[kExposureEmbedded].isExported);
    EXPECT_EQ(b.exposure[kExposureEmbedded].name, "Label");
    EXPECT_EQ(b.exposure[kExposureEmbedded].isReadable, 1);
    EXPECT_EQ(b.exposure[kExposureEmbedded].sortKey, 3);
}

TEST(Property, InstanceSource)
{
    PropertyString p;
    p.SetInstanceSource("Node", "Group", "Prop");
    ASSERT_NE(p.instanceInfo, nullptr);
    EXPECT_EQ(p.instanceInfo->sourceProperty, "Prop");
    p.SetInstanceSource("", "x", "y");
    EXPECT_EQ(p.instanceInfo, nullptr);
}

TEST(Property, AcceptVisitsOnlyItself)
{
    struct Counter : TreeNodeIterator {
        void Visit(TreeNode* node) override { kinds.push_back(node->GetTreeNodeType()); }
        std::vector<int32_t> kinds;
    } counter;
    PropertyString p;
    p.Accept(&counter);
    EXPECT_EQ(counter.kinds, std::vector<int32_t>{6});
    LogCapture log;
    p.Accept(nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "iterator != 0");
}

TEST(Property, GetValueTextCutsToTheBuffer)
{
    PropertyString p;
    p.Init("Text", "abcdef", nullptr);
    char buffer[4];
    p.GetValueText(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "abc");
}

} // namespace
} // namespace Vellamorph::FXBase
