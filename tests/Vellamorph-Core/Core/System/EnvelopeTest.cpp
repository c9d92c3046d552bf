#include "Vellamorph-Core/Core/System/Envelope.h"

#include "Vellamorph-Core/Core/Math/Keyframe.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/System/ArtnetManager.h"
#include "Vellamorph-Core/Core/System/BaseNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Vellamorph::Core::ArtnetManager;
using Vellamorph::Core::BaseNode;
using Vellamorph::Core::Envelope;
using Vellamorph::Core::Keyframe;
using Vellamorph::Core::KeyframeKey;

namespace {

// Linear keys (time, value) on channel 0 (channel c holds value x (c + 1)).
Keyframe* MakeKeys(std::vector<std::pair<float, float>> keys, uint32_t channels = 1)
{
    auto* set = new Keyframe();
    set->Create(channels, false);
    int frame = 0;
    for (const auto& [t, v] : keys) {
        KeyframeKey* k = set->NewKey();
        k->SetFrameAndTime(frame++, t);
        for (uint32_t c = 0; c < channels; ++c)
            k->value[c] = v * static_cast<float>(c + 1);
        k->type = 3;
        set->AddKey(k, false);
    }
    set->SortKeys();
    set->RebuildKeyArray();
    return set;
}

} // namespace

TEST(EnvelopeTest, Defaults)
{
    Envelope e(2.5f);
    EXPECT_EQ(e.flags, 6u);
    EXPECT_EQ(e.dmxChannel, -1);
    EXPECT_EQ(e.dmxMinimum, 0.0f);
    EXPECT_EQ(e.dmxMaximum, 1.0f);
    EXPECT_EQ(e.channel, 0);
    EXPECT_EQ(e.GetKeyframes(), nullptr);
    EXPECT_FALSE(e.IsColourEnvelope());
    for (float t : {-1.0f, 0.0f, 100.0f})
        EXPECT_EQ(e.Update(t), 2.5f);
    EXPECT_EQ(e.value, 2.5f);
}

TEST(EnvelopeTest, CreateKeyframesMakesAnOwnedScalarChannel)
{
    Envelope e(1.0f);
    e.CreateKeyframes();
    Keyframe* set = e.GetKeyframes();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetNumChannels(), 1u);
    EXPECT_FALSE(set->IsRotation());
    EXPECT_EQ(e.Update(0.0f), 1.0f);  // no keys yet: the default
    e.CreateKeyframes();
    EXPECT_EQ(e.GetKeyframes(), set);
}

TEST(EnvelopeTest, EvaluatesItsChannel)
{
    Envelope e;
    e.SetOwnedKeyframes(MakeKeys({{0, 0}, {1, 10}}, 3), 2);
    EXPECT_FLOAT_EQ(e.Update(0.5f), 15.0f);
    e.channel = 7;  // beyond the set's channels: channel 0
    EXPECT_FLOAT_EQ(e.Update(0.5f), 5.0f);
    e.channel = -1;
    EXPECT_FLOAT_EQ(e.Update(0.5f), 5.0f);
}

TEST(EnvelopeTest, OverrideValuesWin)
{
    Envelope e;
    e.SetOwnedKeyframes(MakeKeys({{0, 0}, {1, 10}}), 0);
    e.GetKeyframes()->overrideActive = true;
    e.GetKeyframes()->overrideValues[0] = 42;
    EXPECT_EQ(e.Update(0.5f), 42.0f);
}

TEST(EnvelopeTest, SharedAndBorrowedSets)
{
    Keyframe* shared = MakeKeys({{0, 0}, {1, 10}});
    Envelope owner, borrower;
    owner.SetKeyframes(shared, 3.0f, 0);
    EXPECT_EQ(owner.flags & Envelope::kFlagOwnsKeyframes, 0u);
    owner.SetOwnedKeyframes(shared, 0);  // taking the same set again keeps it alive
    EXPECT_NE(owner.flags & Envelope::kFlagOwnsKeyframes, 0u);
    borrower.CreateKeyframes();
    owner.defaultValue = 4.0f;
    owner.ShareKeyframesWith(borrower);
    EXPECT_EQ(borrower.GetKeyframes(), shared);
    EXPECT_EQ(borrower.flags & Envelope::kFlagOwnsKeyframes, 0u);
    EXPECT_EQ(borrower.defaultValue, 4.0f);
    EXPECT_EQ(borrower.channel, 0);
    EXPECT_FLOAT_EQ(borrower.Update(0.25f), 2.5f);
    owner.ShareKeyframesWith(owner);  // sharing with itself changes nothing
    EXPECT_EQ(owner.GetKeyframes(), shared);
}

TEST(EnvelopeTest, ConnectsThroughItsInput)
{
    BaseNode a, b;
    Envelope e;
    EXPECT_TRUE(e.Connect(&a));
    EXPECT_FALSE(e.Connect(&a));
    e.Connect(&b);
    e.Disconnect(&a);
    ASSERT_EQ(e.GetInput().GetNumConnections(), 1u);
    EXPECT_EQ(e.GetInput().GetConnection(0).node, &b);
    e.ClearConnections();
    EXPECT_EQ(e.GetInput().GetNumConnections(), 0u);
}

TEST(EnvelopeTest, Names)
{
    Envelope e;
    e.SetName("Position X");
    e.AddAlternativeName("X");
    EXPECT_TRUE(e.HasName("Position X"));
    EXPECT_TRUE(e.HasName("X"));
    EXPECT_FALSE(e.HasName("x"));
    EXPECT_FALSE(e.HasName(nullptr));
}

// --- DMX --------------------------------------------------------------------------------

TEST(EnvelopeTest, DmxChannelReplacesTheValue)
{
    ArtnetManager dmx;
    uint8_t universe[512] = {};
    universe[10] = 51;  // 0.2
    dmx.SetUniverse(0, universe, sizeof universe);
    Envelope e(7.0f);
    e.dmxChannel = 10;
    e.dmxMinimum = 100;
    e.dmxMaximum = 200;
    EXPECT_FLOAT_EQ(e.Update(0.0f), 120.0f);
    dmx.active = false;
    EXPECT_EQ(e.Update(0.0f), 7.0f);
}

TEST(EnvelopeTest, SixteenBitDmxAtFullGivesTheMaximum)
{
    ArtnetManager dmx;
    uint8_t universe[512] = {};
    universe[10] = 255;
    universe[11] = 255;
    dmx.SetUniverse(0, universe, sizeof universe);
    Envelope e;
    e.dmxChannel = static_cast<int32_t>(Envelope::kDmx16Bit | 10u);
    e.dmxMinimum = -1;
    e.dmxMaximum = 3;
    EXPECT_FLOAT_EQ(e.Update(0.0f), 3.0f);
    universe[10] = 0x80;
    universe[11] = 0x00;
    dmx.SetUniverse(0, universe, sizeof universe);
    EXPECT_FLOAT_EQ(e.Update(0.0f), -1.0f + 4.0f * 32768.0f / 65535.0f);
}

TEST(EnvelopeTest, WithoutAManagerDmxIsIgnored)
{
    ASSERT_EQ(ArtnetManager::GetInstance(), nullptr);
    Envelope e(7.0f);
    e.dmxChannel = 3;
    EXPECT_EQ(e.Update(0.0f), 7.0f);
}

// --- sampled evaluation -----------------------------------------------------------------

struct SampledCase {
    const char* name;
    float time;
    float expected;
};

class EvaluateSampled : public ::testing::TestWithParam<SampledCase> {};

TEST_P(EvaluateSampled, KeysAreSamplesATenthApart)
{
    Envelope e(-1.0f);
    e.SetOwnedKeyframes(MakeKeys({{0, 0}, {0.1f, 10}, {0.2f, 20}}), 0);
    EXPECT_NEAR(e.EvaluateSampled(GetParam().time), GetParam().expected, 1e-4f);
    EXPECT_EQ(e.value, e.EvaluateSampled(GetParam().time));
}

INSTANTIATE_TEST_SUITE_P(ThreeKeys, EvaluateSampled,
                         ::testing::Values(SampledCase{"Before", -1.0f, 0.0f}, SampledCase{"First", 0.0f, 0.0f},
                                           SampledCase{"Half", 0.05f, 5.0f}, SampledCase{"Later", 0.15f, 15.0f},
                                           SampledCase{"Last", 0.2f, 20.0f}, SampledCase{"After", 3.0f, 20.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnvelopeTest, SampledIgnoresKeyTimesBetweenTheEnds)
{
    Envelope e;
    e.SetOwnedKeyframes(MakeKeys({{0, 0}, {0.7f, 10}, {1.0f, 20}}), 0);
    // Read as samples 0.1 s apart: 0.15 s lies between sample 1 (10) and sample 2 (20).
    EXPECT_NEAR(e.EvaluateSampled(0.15f), 15.0f, 1e-4f);
    EXPECT_NEAR(e.EvaluateSampled(0.5f), 20.0f, 1e-4f);  // index clamped to the last key
}

TEST(EnvelopeTest, SampledWithKeysAtNegativeTimesStaysOnTheKeys)
{
    Envelope e;
    e.SetOwnedKeyframes(MakeKeys({{-0.5f, 4}, {0.0f, 8}, {0.5f, 16}}), 0);
    // The sample index of -0.3 s would be -3: clamped to the first key.
    EXPECT_FLOAT_EQ(e.EvaluateSampled(-0.3f), 4.0f);
    EXPECT_NEAR(e.EvaluateSampled(0.05f), 6.0f, 1e-4f);
}

TEST(EnvelopeTest, SampledNeedsTwoKeys)
{
    Envelope e(9.0f);
    EXPECT_EQ(e.EvaluateSampled(0.5f), 9.0f);
    e.SetOwnedKeyframes(MakeKeys({{0, 1}}), 0);
    EXPECT_EQ(e.EvaluateSampled(0.5f), 9.0f);
}

// --- pixels to screen units -------------------------------------------------------------

struct PixelCase {
    const char* name;
    uint32_t flags;
    float pixels;
    float expected;  // on a 1920 x 1080 render size
};

class PixelConversion : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelConversion, UsesTheRenderSize)
{
    Vellamorph::Core::BaseRenderDevice device;
    device.renderWidth = 1920;
    device.renderHeight = 1080;
    Envelope e(GetParam().pixels);
    e.flags |= GetParam().flags;
    EXPECT_FLOAT_EQ(e.Update(0.0f), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FullHd, PixelConversion,
    ::testing::Values(PixelCase{"PositionCentre", Envelope::kFlagPixelPosition, 960, 0.0f},
                      PixelCase{"PositionRight", Envelope::kFlagPixelPosition, 1920, 1.0f},
                      PixelCase{"PositionLeft", Envelope::kFlagPixelPosition, 0, -1.0f},
                      PixelCase{"Size", Envelope::kFlagPixelSize, 960, 1.0f},
                      PixelCase{"PositionByHeight", Envelope::kFlagPixelPosition | Envelope::kFlagUseHeight, 270, -0.5f},
                      PixelCase{"SizeByHeight", Envelope::kFlagPixelSize | Envelope::kFlagUseHeight, 1080, 2.0f},
                      PixelCase{"PositionWinsOverSize", Envelope::kFlagPixelPosition | Envelope::kFlagPixelSize, 480, -0.5f},
                      PixelCase{"NoFlag", 0, 960, 960.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnvelopeTest, PixelsStayWithoutADeviceOrRenderSize)
{
    Envelope e(960.0f);
    e.flags |= Envelope::kFlagPixelPosition;
    ASSERT_EQ(Vellamorph::Core::BaseRenderDevice::GetInstance(), nullptr);
    EXPECT_EQ(e.Update(0.0f), 960.0f);
    Vellamorph::Core::BaseRenderDevice device;  // render size 0 x 0 until the document sets it
    EXPECT_EQ(e.Update(0.0f), 960.0f);
}

TEST(EnvelopeTest, PixelConversionAppliesToKeyframedValues)
{
    Vellamorph::Core::BaseRenderDevice device;
    device.renderWidth = 1920;
    Envelope e;
    e.flags |= Envelope::kFlagPixelPosition;
    e.SetOwnedKeyframes(MakeKeys({{0, 0}, {1, 1920}}), 0);
    EXPECT_FLOAT_EQ(e.Update(0.5f), 0.0f);
}
