#include "PropertyTestSupport.h"

#include "Vellamorph-Core/Core/System/Envelope.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <climits>
#include <cmath>

namespace Vellamorph::FXBase {
namespace {

using TestSupport::LogCapture;
using Doubles::MemoryLoad;
using Doubles::MemorySave;

struct RangeCase {
    const char* label;
    const char* name;
    const char* text;
    bool isInt;
    int32_t channels;
    float min;
    float max;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.label;
}

class DefaultRange : public testing::TestWithParam<RangeCase> {};

TEST_P(DefaultRange, FollowsNameTypeAndDefault)
{
    const RangeCase& c = GetParam();
    PropertyNumber p;
    float f[4] = {};
    int32_t n[4] = {};
    ASSERT_TRUE(c.isInt ? p.InitInt(c.name, c.text, n) : p.InitFloat(c.name, c.text, f));
    EXPECT_EQ(p.GetNumChannels(), c.channels);
    EXPECT_FLOAT_EQ(p.rangeMin, c.min);
    EXPECT_FLOAT_EQ(p.rangeMax, c.max);
    EXPECT_FLOAT_EQ(p.initialRangeMin, c.min);
    EXPECT_FLOAT_EQ(p.initialRangeMax, c.max);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DefaultRange,
    testing::Values(RangeCase{"Opacity", "Opacity", "1", false, 1, 0.0f, 1.0f},
                    RangeCase{"RotationHeading", "Rotation Heading", "0", false, 1, -3.1415927f, 3.1415927f},
                    RangeCase{"RotationLowerCase", "rotation bank", "0", false, 1, -3.1415927f, 3.1415927f},
                    RangeCase{"RotationX", "Rotation X", "0", false, 1, 0.0f, 1.0f},
                    RangeCase{"Position", "Position", "0,0,0", false, 3, -10.0f, 10.0f},
                    RangeCase{"PositionX", "Position X", "0", false, 1, -10.0f, 10.0f},
                    RangeCase{"ScaleY", "Scale Y", "1", false, 1, 0.0f, 5.0f},
                    RangeCase{"Integer50", "Count", "50", true, 1, 0.0f, 50.0f},
                    RangeCase{"IntegerRotation", "Rotation", "0", true, 1, 0.0f, 20.0f},
                    RangeCase{"UnlistedMinus3", "Amount", "-3", false, 1, -4.0f, 4.0f},
                    RangeCase{"TinyNegative", "Amount", "-0.000001", false, 1, -1.000001f, 1.0f},
                    RangeCase{"Colour", "Colour", "0,0,1,1", false, 4, 0.0f, 1.0f}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.label); });

TEST(PropertyNumber, IntegerWritesTruncateTowardZero)
{
    int32_t bound = 0;
    PropertyNumber p;
    ASSERT_TRUE(p.InitInt("Count", "0", &bound));
    p.SetValueFromText("2.9");
    p.Update(0.0f, true);
    EXPECT_EQ(bound, 2);
    EXPECT_EQ(p.GetValueString(), "2");
    p.SetValueFromText("-2.9");
    p.Update(0.0f, true);
    EXPECT_EQ(bound, -2);
    EXPECT_EQ(p.GetValueString(), "-2");
}

TEST(PropertyNumber, IntegerWritesSaturate)
{
    int32_t bound[3] = {};
    PropertyNumber p;
    ASSERT_TRUE(p.InitInt("Count", "0,0,0", bound));
    p.SetValueFromText("1e20,-1e20,nan");
    p.Update(0.0f, true);
    EXPECT_EQ(bound[0], INT32_MAX);
    EXPECT_EQ(bound[1], INT32_MIN);
    EXPECT_EQ(bound[2], 0);
}

TEST(PropertyNumber, FloatWritesWithoutClamping)
{
    float bound = 0.0f;
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Opacity", "1", &bound));
    p.SetValueFromText("7.5");
    p.Update(0.0f, false);
    EXPECT_EQ(bound, 0.0f);
    p.Update(0.0f, true);
    EXPECT_EQ(bound, 7.5f);
}

TEST(PropertyNumber, ValueTextNeverWritesPastTheBoundVariable)
{
    struct {
        float value[2];
        float guard[4];
    } bound = {{0, 0}, {-1, -1, -1, -1}};
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Pair", "0,0", bound.value));
    p.SetValueFromText("1,2,3,4,5,6");
    EXPECT_EQ(p.GetNumChannels(), 6);
    p.Update(0.0f, true);
    EXPECT_EQ(bound.value[0], 1.0f);
    EXPECT_EQ(bound.value[1], 2.0f);
    EXPECT_EQ(bound.guard[0], -1.0f);
    EXPECT_TRUE(p.ParseValue("9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9", false));
    p.Update(0.0f, true);
    EXPECT_EQ(bound.value[1], 9.0f);
    for (float g : bound.guard)
        EXPECT_EQ(g, -1.0f);
}

TEST(PropertyNumber, SecondInitKeepsFirstDefinition)
{
    LogCapture log;
    float a = 0.0f;
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("A", "1", &a));
    EXPECT_FALSE(p.InitFloat("B", "1,2", &a));
    EXPECT_EQ(p.name, "A");
    EXPECT_EQ(p.GetNumChannels(), 1);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "property allready created");
    EXPECT_EQ(log.records[0].condition, "m_numChannels == 0");
}

TEST(PropertyNumber, EmptyDefaultGivesNoChannels)
{
    LogCapture log;
    PropertyNumber p;
    EXPECT_FALSE(p.InitFloat("Empty", ",,", nullptr));
    EXPECT_EQ(p.GetNumChannels(), 0);
    EXPECT_TRUE(log.Contains("Num channels is zero when creating property: Empty"));
}

TEST(PropertyNumber, ValueTextSetsTheChannelCount)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("V", "0,0,0", nullptr));
    p.SetValueFromText("1,,2");
    EXPECT_EQ(p.GetNumChannels(), 2);
    EXPECT_EQ(p.GetValueString(), "1.000000,2.000000");
    p.SetValueFromText("");
    EXPECT_EQ(p.GetNumChannels(), 0);
    EXPECT_EQ(p.GetValueString(), "");
    p.SetValueFromText("3abc, x");
    EXPECT_EQ(p.GetValueString(), "3.000000,0.000000");
}

TEST(PropertyNumber, FormatValueInDegrees)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Rotation Heading", "3.1415927", nullptr));
    char buffer[256];
    p.FormatValue(buffer, sizeof(buffer), true);
    EXPECT_STREQ(buffer, "180.00000000");
    p.FormatValue(buffer, sizeof(buffer), false);
    EXPECT_STREQ(buffer, "3.14159274");
}

TEST(PropertyNumber, FormatValueShowsAtMostFourChannels)
{
    PropertyNumber f;
    ASSERT_TRUE(f.InitFloat("V", "1,2,3,4,5", nullptr));
    char buffer[256] = "untouched";
    f.FormatValue(buffer, sizeof(buffer), false);
    EXPECT_STREQ(buffer, "1.00000000,2.00000000,3.00000000,4.00000000");
    PropertyNumber i;
    ASSERT_TRUE(i.InitInt("N", "-2.5,7", nullptr));
    i.FormatValue(buffer, sizeof(buffer), true);
    EXPECT_STREQ(buffer, "-2,7");
    PropertyNumber none;
    std::snprintf(buffer, sizeof(buffer), "untouched");
    none.FormatValue(buffer, sizeof(buffer), false);
    EXPECT_STREQ(buffer, "untouched");
}

TEST(PropertyNumber, ParseValueFromDegreesReportsChange)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Rotation", "0", nullptr));
    EXPECT_TRUE(p.ParseValue("90", true));
    EXPECT_EQ(p.values[0], 1.57079637f);
    EXPECT_FALSE(p.ParseValue("90", true));
    EXPECT_TRUE(p.ParseValue("90,1", true));
    EXPECT_EQ(p.GetNumChannels(), 2);
    EXPECT_FALSE(p.ParseValue("90", true));
    EXPECT_EQ(p.GetNumChannels(), 2);  // never shrinks here
    PropertyNumber i;
    ASSERT_TRUE(i.InitInt("N", "1", nullptr));
    EXPECT_TRUE(i.ParseValue("1", false));  // integers always report
}

TEST(PropertyNumber, ChannelSettersCheckTheChannel)
{
    LogCapture log;
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("V", "0,0", nullptr));
    p.SetChannelFloat(3.0f, 1);
    p.SetChannelInt(4, 0);
    EXPECT_EQ(p.GetChannel(0), 4.0f);
    EXPECT_EQ(p.GetChannel(1), 3.0f);
    p.SetChannelFloat(1.0f, 2);
    EXPECT_EQ(p.GetChannel(5), 0.0f);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "channel out of bounds");
    EXPECT_EQ(log.records[0].condition, "channel < GetNumChannels()");
    EXPECT_EQ(log.records[1].message, "index out of bounds");
}

TEST(PropertyNumber, UpdateEvaluatesTheTrackInSecondsOfTheTimeBase)
{
    float bound = 0.0f;
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Amount", "0", &bound));
    ASSERT_TRUE(p.CreateKeyframeTrack(false));
    auto addKey = [&](int32_t frame, float v) {
        Core::KeyframeKey* k = p.keyframes->NewKey();
        k->value[0] = v;
        k->type = 0;  // linear
        p.keyframes->AddKey(k, true);
        k->SetFrame(frame, 100.0);
    };
    addKey(0, 0.0f);
    addKey(100, 10.0f);
    p.keyframes->SortKeys();
    p.Update(50.0f, true);  // no document: 100 ticks per second
    EXPECT_NEAR(bound, 5.0f, 1e-4);

    Document document;
    ASSERT_TRUE(document.SetTimeBase(200));
    p.Update(50.0f, true);  // 0.25 s
    EXPECT_NEAR(bound, 2.5f, 1e-4);

    p.HoldCurrentValues();
    p.SetChannelFloat(8.0f, 0);
    p.Update(10.0f, true);
    EXPECT_EQ(bound, 8.0f);
}

TEST(PropertyNumber, TracksAboveSixteenChannelsAreRefused)
{
    LogCapture log;
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Gradient", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", nullptr));
    EXPECT_FALSE(p.CreateKeyframeTrack(false));
    EXPECT_EQ(p.GetKeyframes(), nullptr);
    PropertyNumber none;
    EXPECT_FALSE(none.CreateKeyframeTrack(false));
}

TEST(PropertyNumber, FillCurvePoints)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Curve", "1,2,3", nullptr));
    CurvePoints points;
    p.FillCurvePoints(&points);
    EXPECT_EQ(points.count, 1);
    EXPECT_EQ(points.points[0][0], 1.0f);
    EXPECT_EQ(points.points[0][1], 2.0f);
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(points.points[i][0], 1.0f);
        EXPECT_EQ(points.points[i][1], 2.0f);
    }
    PropertyNumber one;
    ASSERT_TRUE(one.InitFloat("One", "5", nullptr));
    CurvePoints untouched;
    untouched.points[0][0] = 42.0f;
    one.FillCurvePoints(&untouched);
    EXPECT_EQ(untouched.count, 0);
    EXPECT_EQ(untouched.points[0][0], 42.0f);
}

TEST(PropertyNumber, EnvelopeArtnetChannel)
{
    Document document;
    document.artnetGlobalOffset = 100;
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Position", "0,4,0", nullptr));
    p.artnetLocation = 10;
    Core::Envelope envelope;
    p.BindChannelToEnvelope(1, &envelope);
    EXPECT_EQ(envelope.dmxChannel, 111);
    EXPECT_EQ(envelope.defaultValue, 4.0f);
    EXPECT_EQ(envelope.channel, 1u);
    EXPECT_EQ(envelope.flags & Core::Envelope::kFlagExposed, 0u);

    p.artnetLocation = static_cast<int32_t>(10u | 0x80000000u);
    p.SetExposedExported(true);
    p.BindChannelToEnvelope(1, &envelope);
    EXPECT_EQ(static_cast<uint32_t>(envelope.dmxChannel), 112u | 0x80000000u);
    EXPECT_EQ(envelope.flags & Core::Envelope::kFlagExposed, Core::Envelope::kFlagExposed);

    Core::Envelope outside;
    outside.dmxChannel = 7;
    p.BindChannelToEnvelope(3, &outside);
    EXPECT_EQ(outside.dmxChannel, 7);
}

TEST(PropertyNumber, EnvelopesFollowTheTrackAndNeverKeepAFreedOne)
{
    auto* source = new PropertyNumber();
    ASSERT_TRUE(source->InitFloat("Amount", "0", nullptr));
    ASSERT_TRUE(source->CreateKeyframeTrack(false));
    auto* p = new PropertyNumber();
    ASSERT_TRUE(p->InitFloat("Amount", "0", nullptr));
    ASSERT_TRUE(p->CreateKeyframeTrack(false));
    Core::Envelope envelope;
    p->BindChannelToEnvelope(0, &envelope);
    EXPECT_EQ(envelope.GetKeyframes(), p->GetKeyframes());

    p->SetKeyframes(new Core::Keyframe());
    EXPECT_EQ(envelope.GetKeyframes(), p->GetKeyframes());

    source->CopyTo(p);  // copies a clone of the source's track
    EXPECT_NE(p->GetKeyframes(), source->GetKeyframes());
    EXPECT_EQ(envelope.GetKeyframes(), p->GetKeyframes());

    MemoryLoad load("<PRP name=\"Amount\" value=\"1\"><Keyframe pre=\"1\" post=\"1\"/></PRP>");
    ASSERT_TRUE(p->LoadXml(&load.context));
    EXPECT_EQ(envelope.GetKeyframes(), p->GetKeyframes());

    p->SetKeyframes(nullptr);
    EXPECT_EQ(envelope.GetKeyframes(), nullptr);
    ASSERT_TRUE(p->CreateKeyframeTrack(false));
    EXPECT_EQ(envelope.GetKeyframes(), p->GetKeyframes());

    p->Release();
    EXPECT_EQ(envelope.GetKeyframes(), nullptr);
    source->Release();
}

TEST(PropertyNumber, EnvelopesMayGoFirstOrMoveToAnotherProperty)
{
    PropertyNumber a, b;
    ASSERT_TRUE(a.InitFloat("A", "1", nullptr));
    ASSERT_TRUE(b.InitFloat("B", "2", nullptr));
    ASSERT_TRUE(a.CreateKeyframeTrack(false));
    ASSERT_TRUE(b.CreateKeyframeTrack(false));
    {
        Core::Envelope gone;
        a.BindChannelToEnvelope(0, &gone);
    }
    a.SetKeyframes(new Core::Keyframe());  // must not touch the destroyed envelope
    Core::Envelope moved;
    a.BindChannelToEnvelope(0, &moved);
    b.BindChannelToEnvelope(0, &moved);
    EXPECT_EQ(moved.GetKeyframes(), b.GetKeyframes());
    a.SetKeyframes(nullptr);
    EXPECT_EQ(moved.GetKeyframes(), b.GetKeyframes());
    b.UnbindEnvelope(&moved);
    EXPECT_EQ(moved.GetKeyframes(), nullptr);
    EXPECT_EQ(moved.source, nullptr);
}

TEST(PropertyNumber, RecordedValues)
{
    PropertyNumber p;
    EXPECT_EQ(p.GetRecordedValue(0), 0.0f);
    p.RecordValue(12, 3.5f);
    p.RecordValue(-5, 9.0f);
    EXPECT_EQ(p.GetRecordedValue(9), 3.5f);
    EXPECT_EQ(p.GetRecordedValue(12), 3.5f);
    EXPECT_EQ(p.GetRecordedValue(40), 0.0f);
    EXPECT_EQ(p.GetRecordedValue(-1), 0.0f);
    EXPECT_EQ(p.GetRecordedValue(5000), 0.0f);
}

TEST(PropertyNumber, SetValuesAtFrameWithoutAnimatableNodeOnlySetsValues)
{
    Doubles::RecordingNode* node = new Doubles::RecordingNode();
    int32_t n = 0;
    PropertyNumber* p = node->AddIntProperty("Attributes", "Count", "0", &n);
    const float v = 4.0f;
    p->SetValuesAtFrame(100, &v, true, 10, true);
    EXPECT_EQ(p->GetKeyframes(), nullptr);
    EXPECT_EQ(p->values[0], 4.0f);
    ASSERT_EQ(node->commits.size(), 1u);
    EXPECT_EQ(node->commits[0], p);
    node->Release();
}

TEST(PropertyNumber, SetValuesAtFrameCreatesKeysOrHolds)
{
    Doubles::RecordingNode* node = new Doubles::RecordingNode();
    float f = 0.0f;
    PropertyNumber* p = node->AddFloatProperty("Attributes", "Amount", "0", &f);
    const float one = 1.0f, two = 2.0f, three = 3.0f;
    p->SetValuesAtFrame(100, &one, true, 0, true);
    ASSERT_NE(p->GetKeyframes(), nullptr);
    ASSERT_EQ(p->keyframes->GetNumKeys(), 1u);
    EXPECT_EQ(p->keyframes->GetKey(0)->value[0], 1.0f);
    p->SetValuesAtFrame(100, &two, false, 0, false);
    EXPECT_EQ(p->keyframes->GetKey(0)->value[0], 2.0f);
    p->SetValuesAtFrame(300, &three, false, 0, false);
    EXPECT_EQ(p->keyframes->GetNumKeys(), 1u);
    EXPECT_TRUE(p->keyframes->overrideActive);
    p->Update(0.0f, true);
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(node->commits.size(), 3u);

    LogCapture log;
    p->SetValuesAtFrame(0, nullptr, false, 0, false);
    EXPECT_TRUE(log.Contains("invalid values"));
    node->Release();
}

TEST(PropertyNumber, HsvChannels)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Colour", "1,0,0,1", nullptr));
    p.AddHsvChannels();
    EXPECT_EQ(p.GetNumChannels(), 7);
    EXPECT_NEAR(p.values[4], 0.0f, 1e-6);
    EXPECT_NEAR(p.values[5], 1.0f, 1e-6);
    EXPECT_NEAR(p.values[6], 1.0f, 1e-6);
    EXPECT_TRUE(p.HasFlag(kHsvChannels));
}

TEST(PropertyNumber, ExtendRangeToValues)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("V", "0,0", nullptr));
    p.SetValueFromText("-2,3");
    p.ExtendRangeToValues();
    EXPECT_EQ(p.rangeMin, -2.0f);
    EXPECT_EQ(p.rangeMax, 3.0f);
}

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

TEST(PropertyNumber, MoreThanSixteenChannelsKeepTheirValuesAndShrinkBack)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFloat("Values", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", nullptr));
    ASSERT_EQ(p.GetNumChannels(), 20u);
    EXPECT_EQ(p.values.size(), 20u);
    EXPECT_EQ(p.values[19], 20.0f);
    p.SetNumChannels(3);
    EXPECT_EQ(p.values.size(), 16u);
    EXPECT_EQ(p.values[2], 3.0f);
    EXPECT_EQ(p.values[3], 0.0f);
    EXPECT_EQ(p.values[15], 0.0f);
}

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

// Declarations from plain texts must give exactly what declarations from strings give.
struct DeclarationCase {
    const char* label;
    const char* name;
    const char* text;
    bool isInt;
};

void PrintTo(const DeclarationCase& c, std::ostream* os)
{
    *os << c.label;
}

class PlainTextDeclaration : public testing::TestWithParam<DeclarationCase> {};

TEST_P(PlainTextDeclaration, MatchesTheStringDeclaration)
{
    const DeclarationCase& c = GetParam();
    LogCapture log;
    PropertyNumber plain, string;
    float plainFloats[20] = {}, stringFloats[20] = {};
    int32_t plainInts[20] = {}, stringInts[20] = {};
    const bool plainOk = c.isInt ? plain.InitInt(c.name, c.text, plainInts) : plain.InitFloat(c.name, c.text, plainFloats);
    const bool stringOk = c.isInt ? string.InitInt(std::string(c.name), std::string(c.text), stringInts)
                                  : string.InitFloat(std::string(c.name), std::string(c.text), stringFloats);
    EXPECT_EQ(plainOk, stringOk);
    EXPECT_EQ(plain.name, string.name);
    EXPECT_EQ(plain.defaultText, string.defaultText);
    EXPECT_EQ(plain.isInt, string.isInt);
    ASSERT_EQ(plain.GetNumChannels(), string.GetNumChannels());
    ASSERT_EQ(plain.values.size(), string.values.size());
    for (size_t i = 0; i < plain.values.size(); ++i)
        EXPECT_EQ(plain.values[i], string.values[i]) << "channel " << i;
    EXPECT_EQ(plain.rangeMin, string.rangeMin);
    EXPECT_EQ(plain.rangeMax, string.rangeMax);
    EXPECT_EQ(plain.initialRangeMin, string.initialRangeMin);
    EXPECT_EQ(plain.initialRangeMax, string.initialRangeMax);
    plain.Update(0.0f, true);
    string.Update(0.0f, true);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(plainFloats[i], stringFloats[i]) << "float " << i;
        EXPECT_EQ(plainInts[i], stringInts[i]) << "int " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlainTextDeclaration,
    testing::Values(DeclarationCase{"Zero", "Opacity", "0", false},
                    DeclarationCase{"Three", "Position", "1,2,3", false},
                    DeclarationCase{"LeadingComma", "Scale", ",5", false},
                    DeclarationCase{"TrailingComma", "Rotation", "5,", false},
                    DeclarationCase{"DoubleComma", "Amount", "1,,2", false},
                    DeclarationCase{"Empty", "Amount", "", false},
                    DeclarationCase{"OnlyCommas", "Amount", ",,", false},
                    DeclarationCase{"Exponent", "Amount", "1e3", false},
                    DeclarationCase{"NegativeScale", "Scale X", "-2.5", false},
                    DeclarationCase{"BigPosition", "position y", "25", false},
                    DeclarationCase{"ShortPositionName", "Posit", "25", false},
                    DeclarationCase{"Integer", "Count", "7", true},
                    DeclarationCase{"NegativeInteger", "Count", "-7.9", true},
                    DeclarationCase{"Seventeen", "Many", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", false},
                    DeclarationCase{"NotANumber", "Amount", "abc", false}),
    [](const testing::TestParamInfo<DeclarationCase>& info) { return std::string(info.param.label); });

TEST(PropertyNumber, NullPlainTextsCountAsEmpty)
{
    LogCapture log;
    PropertyNumber p;
    float f = 0.0f;
    EXPECT_FALSE(p.InitFloat("Amount", nullptr, &f));
    EXPECT_EQ(p.GetNumChannels(), 0);
    EXPECT_EQ(p.defaultText, "");
    EXPECT_TRUE(log.Contains("Num channels is zero when creating property: Amount"));

    PropertyNumber unnamed;
    EXPECT_TRUE(unnamed.InitFromText(nullptr, "2", false));
    EXPECT_EQ(unnamed.name, "");
    EXPECT_EQ(unnamed.GetChannel(0), 2.0f);
}

TEST(PropertyNumber, RedeclaringClearsTheChannelsBeyondTheNewCount)
{
    PropertyNumber p;
    ASSERT_TRUE(p.InitFromText("Values", "1,2,3,4", false));
    ASSERT_TRUE(p.InitFromText("Values", "9", false));
    EXPECT_EQ(p.GetNumChannels(), 1);
    EXPECT_EQ(p.values.size(), 16u);
    EXPECT_EQ(p.values[0], 9.0f);
    for (size_t i = 1; i < p.values.size(); ++i)
        EXPECT_EQ(p.values[i], 0.0f) << "channel " << i;

    ASSERT_TRUE(p.InitFromText(std::string("Values"), std::string("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18"), false));
    ASSERT_TRUE(p.InitFromText("Values", "5,6", false));
    EXPECT_EQ(p.GetNumChannels(), 2);
    EXPECT_EQ(p.values.size(), 16u);
    EXPECT_EQ(p.values[1], 6.0f);
    EXPECT_EQ(p.values[2], 0.0f);
}

// Value texts of one number and of several set the channel count and clear what lies beyond.
struct ValueTextCase {
    const char* label;
    const char* text;
    std::vector<float> channels;
};

void PrintTo(const ValueTextCase& c, std::ostream* os)
{
    *os << c.label;
}

class ValueText : public testing::TestWithParam<ValueTextCase> {};

TEST_P(ValueText, SetsChannelsAndClearsTheRest)
{
    const ValueTextCase& c = GetParam();
    PropertyNumber p;
    float bound[3] = {-1.0f, -1.0f, -1.0f};
    ASSERT_TRUE(p.InitFloat("V", "4,5,6", bound));
    p.SetValueFromText(c.text);
    ASSERT_EQ(p.GetNumChannels(), static_cast<int32_t>(c.channels.size()));
    for (size_t i = 0; i < p.values.size(); ++i)
        EXPECT_EQ(p.values[i], i < c.channels.size() ? c.channels[i] : 0.0f) << "channel " << i;
    p.Update(0.0f, true);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(bound[i], i < c.channels.size() ? c.channels[i] : -1.0f) << "bound " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, ValueText,
                         testing::Values(ValueTextCase{"One", "7", {7.0f}},
                                         ValueTextCase{"Negative", "-0.5", {-0.5f}},
                                         ValueTextCase{"LeadingComma", ",7", {7.0f}},
                                         ValueTextCase{"TrailingComma", "7,", {7.0f}},
                                         ValueTextCase{"Two", "1.5,2.5", {1.5f, 2.5f}},
                                         ValueTextCase{"Empty", "", {}},
                                         ValueTextCase{"Junk", "x", {0.0f}},
                                         ValueTextCase{"TrailingJunk", "3abc", {3.0f}},
                                         ValueTextCase{"Exponent", "1e2", {100.0f}},
                                         ValueTextCase{"Plus", "+2", {2.0f}},
                                         ValueTextCase{"LeadingSpace", " 5", {5.0f}},
                                         ValueTextCase{"TrailingSpace", "5 ", {5.0f}},
                                         ValueTextCase{"LongFraction", "0.500000", {0.5f}}),
                         [](const testing::TestParamInfo<ValueTextCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXBase {
namespace {

// Repeated declarations copy what the first one read; these pairs differ in one respect each,
// so a copy of the wrong one would show.
struct RepeatCase {
    const char* label;
    const char* firstName;
    const char* firstText;
    bool firstInt;
    const char* name;
    const char* text;
    bool isInt;
    std::vector<float> channels;
    float min;
    float max;
};

void PrintTo(const RepeatCase& c, std::ostream* os)
{
    *os << c.label;
}

class RepeatedDeclaration : public testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatedDeclaration, GivesWhatAFirstDeclarationGives)
{
    const RepeatCase& c = GetParam();
    for (int round = 0; round < 3; ++round) {
        PropertyNumber first;
        first.InitFromText(c.firstName, c.firstText, c.firstInt);
        PropertyNumber p;
        ASSERT_TRUE(p.InitFromText(c.name, c.text, c.isInt));
        ASSERT_EQ(p.GetNumChannels(), static_cast<int32_t>(c.channels.size())) << "round " << round;
        for (size_t i = 0; i < p.values.size(); ++i)
            EXPECT_EQ(p.values[i], i < c.channels.size() ? c.channels[i] : 0.0f) << "round " << round << " channel " << i;
        EXPECT_FLOAT_EQ(p.rangeMin, c.min) << "round " << round;
        EXPECT_FLOAT_EQ(p.rangeMax, c.max) << "round " << round;
        EXPECT_FLOAT_EQ(p.initialRangeMin, c.min) << "round " << round;
        EXPECT_FLOAT_EQ(p.initialRangeMax, c.max) << "round " << round;
        EXPECT_EQ(p.isInt, c.isInt);
    }
}

const char* const kLongName = "A name far longer than thirty characters in all";

INSTANTIATE_TEST_SUITE_P(
    Table, RepeatedDeclaration,
    testing::Values(RepeatCase{"FloatThenInt", "Scale", "3", false, "Scale", "3", true, {3.0f}, 0.0f, 20.0f},
                    RepeatCase{"IntThenFloat", "Scale", "3", true, "Scale", "3", false, {3.0f}, 0.0f, 5.0f},
                    RepeatCase{"OtherName", "Rotation", "0", false, "Rotations", "0", false, {0.0f}, 0.0f, 1.0f},
                    RepeatCase{"OtherText", "Position X", "25", false, "Position X", "2.5", false, {2.5f}, -10.0f, 10.0f},
                    RepeatCase{"LongerText", "Amount", "1", false, "Amount", "1,", false, {1.0f}, 0.0f, 1.0f},
                    RepeatCase{"LongName", kLongName, "7", false, kLongName, "7", false, {7.0f}, 0.0f, 7.0f},
                    RepeatCase{"LongText", "Amount", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", false, "Amount",
                               "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", false,
                               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0.0f, 1.0f},
                    RepeatCase{"Seventeen", "Many", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,2", false, "Many",
                               "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,2", false,
                               {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, 0.0f, 1.0f},
                    RepeatCase{"Exponent", "Amount", "2e1", false, "Amount", "2e1", false, {20.0f}, 0.0f, 20.0f},
                    RepeatCase{"Negative", "Amount", "-3", false, "Amount", "-3", false, {-3.0f}, -4.0f, 4.0f},
                    RepeatCase{"MiddleOfFour", "Amount", "0.25", false, "Amount", "0.35", false, {0.35f}, 0.0f, 1.0f},
                    RepeatCase{"MiddleOfSix", "Amount", "0.2345", false, "Amount", "0.2445", false, {0.2445f}, 0.0f,
                               1.0f},
                    RepeatCase{"MiddleOfNine", "Amount", "0.2345678", false, "Amount", "0.2445678", false, {0.2445678f},
                               0.0f, 1.0f},
                    RepeatCase{"MiddleOfNineteen", "Amount", "0.23456789012345678", false, "Amount",
                               "0.23456789012355678", false, {0.23456789012355678f}, 0.0f, 1.0f},
                    RepeatCase{"NameMiddleOfSeven", "Scale Y", "2", false, "Sxale Y", "2", false, {2.0f}, 0.0f, 2.0f},
                    RepeatCase{"NameMiddleOfTwelve", "Position Abc", "1", false, "Pxsition Abc", "1", false, {1.0f}, 0.0f,
                               1.0f}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.label); });

// Many different declarations, several times over in changing order, each keep their own
// channels and range.
TEST(PropertyNumber, ManyRepeatedDeclarationsKeepTheirOwnShape)
{
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 120; ++i) {
            const int k = round % 2 ? 119 - i : (i * 7) % 120;
            PropertyNumber p;
            const std::string name = (k % 3 ? "Amount " : "Position ") + std::to_string(k);
            ASSERT_TRUE(p.InitFromText(name.c_str(), std::to_string(k).c_str(), false));
            ASSERT_EQ(p.GetNumChannels(), 1);
            EXPECT_EQ(p.GetChannel(0), static_cast<float>(k)) << name;
            EXPECT_EQ(p.rangeMin, k % 3 ? 0.0f : -10.0f) << name;
            EXPECT_EQ(p.rangeMax, k % 3 ? std::max(1.0f, static_cast<float>(k)) : std::max(10.0f, static_cast<float>(k)))
                << name;
        }
    }
}

} // namespace
} // namespace Vellamorph::FXBase
