// One-channel sets take a shorter evaluation path inside the key range; channel 0 of the same
// keys in a two-channel set takes the general one. Both must give the same bits everywhere.
#include "KeyframeTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Vellamorph::Core::Keyframe;
using Vellamorph::Core::KeyframeKey;

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct KeyRow {
    float time;
    float value;
};

struct OneChannelCase {
    const char* name;
    std::vector<KeyRow> keys;  // appended in this order, not sorted
    int32_t type;
    int32_t behaviour;  // before and after the keys
};

std::unique_ptr<Keyframe> Build(const OneChannelCase& c, uint32_t channels)
{
    auto set = std::make_unique<Keyframe>();
    set->Create(channels, false);
    for (const KeyRow& k : c.keys)
        KeyframeTestUtil::AddKey(*set, k.time, k.value, c.type);
    set->RebuildKeyArray();
    set->SetPreBehaviour(c.behaviour);
    set->SetPostBehaviour(c.behaviour);
    return set;
}

class OneChannel : public testing::TestWithParam<OneChannelCase> {};

TEST_P(OneChannel, MatchesChannelZeroOfTwoChannelsBitForBit)
{
    const OneChannelCase& c = GetParam();
    auto one = Build(c, 1);
    auto two = Build(c, 2);
    std::vector<float> times = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f, 100.0f};
    for (const KeyRow& k : c.keys) {
        times.push_back(k.time);
        times.push_back(std::nextafter(k.time, -1e9f));
        times.push_back(std::nextafter(k.time, 1e9f));
        times.push_back(k.time + 0.25f);
        times.push_back(k.time - 0.25f);
    }
    for (float t : times) {
        // An earlier evaluation outside the keys may have left cycle offsets behind.
        one->Evaluate(-7.5f);
        two->Evaluate(-7.5f);
        const float a = one->Evaluate(t)[0];
        const float b = two->Evaluate(t)[0];
        EXPECT_EQ(Bits(a), Bits(b)) << "time " << t << ": " << a << " vs " << b;
        EXPECT_EQ(Bits(one->GetCycleOffsets()[0]), Bits(two->GetCycleOffsets()[0])) << "time " << t;
        EXPECT_EQ(one->GetLookupMode(), two->GetLookupMode());
    }
}

const float kNegZero = -0.0f;

INSTANTIATE_TEST_SUITE_P(
    Sets, OneChannel,
    testing::Values(
        OneChannelCase{"TwoKeysStep", {{0.0f, 1.25f}, {1.5f, 2.25f}}, 10, Keyframe::kReset},
        OneChannelCase{"FourKeysStepFromZero", {{0.0f, 0.25f}, {1.5f, 1.25f}, {3.0f, 2.25f}, {4.5f, 3.25f}}, 10,
                       Keyframe::kReset},
        OneChannelCase{"FourKeysLinear", {{0.0f, 0.25f}, {1.5f, 1.25f}, {3.0f, -2.25f}, {4.5f, 3.25f}}, 3,
                       Keyframe::kConstant},
        OneChannelCase{"ThreeKeysTcb", {{-1.0f, 4.0f}, {0.5f, -2.0f}, {2.0f, 7.0f}}, 0, Keyframe::kOffsetRepeat},
        OneChannelCase{"SevenKeysHermite",
                       {{0.0f, 1.0f}, {1.0f, 3.0f}, {2.0f, 2.0f}, {3.5f, 5.0f}, {4.0f, 1.0f}, {5.0f, 0.0f}, {7.0f, 2.0f}},
                       1, Keyframe::kRepeat},
        OneChannelCase{"NegativeZeroValues", {{0.0f, kNegZero}, {1.0f, kNegZero}, {2.0f, 1.0f}}, 10,
                       Keyframe::kOscillate},
        OneChannelCase{"KeysAtOneTime", {{1.0f, 2.0f}, {1.0f, 3.0f}, {1.0f, 4.0f}}, 3, Keyframe::kLinear},
        OneChannelCase{"UnsortedKeys", {{2.0f, 1.0f}, {0.0f, 5.0f}, {3.0f, 2.0f}, {1.0f, 9.0f}}, 3, Keyframe::kConstant},
        OneChannelCase{"LastKeyFirstInTime", {{1.0f, 1.0f}, {2.0f, 3.0f}, {0.0f, 6.0f}}, 10, Keyframe::kReset},
        OneChannelCase{"Bezier", {{0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, -4.0f}}, 5, Keyframe::kConstant},
        OneChannelCase{"Eased", {{0.0f, 0.0f}, {2.0f, 10.0f}}, 15, Keyframe::kOffsetRepeat},
        OneChannelCase{"UniformSpacing",
                       {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 4.0f}, {3.0f, 9.0f}, {4.0f, 16.0f}, {5.0f, 25.0f},
                        {6.0f, 36.0f}, {7.0f, 49.0f}},
                       3, Keyframe::kConstant},
        OneChannelCase{"UnevenSpacing",
                       {{0.0f, 0.0f}, {1.0f, 1.0f}, {2.5f, 4.0f}, {3.0f, 9.0f}, {4.0f, 16.0f}, {5.0f, 25.0f},
                        {6.0f, 36.0f}, {9.0f, 49.0f}},
                       3, Keyframe::kRepeat}),
    [](const testing::TestParamInfo<OneChannelCase>& info) { return std::string(info.param.name); });

// Keys linked after the last rebuild are not in the index yet: the walk follows the index and
// the list from the key it finds, as before.
TEST(OneChannel, KeysAppendedWithoutRebuildMatchTwoChannels)
{
    const OneChannelCase c{"", {{0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 3.0f}}, 3, Keyframe::kConstant};
    auto one = Build(c, 1);
    auto two = Build(c, 2);
    KeyframeTestUtil::AddKey(*one, 3.0f, 8.0f, 3);
    KeyframeTestUtil::AddKey(*two, 3.0f, 8.0f, 3);
    for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}) {
        const float a = one->Evaluate(t)[0];
        const float b = two->Evaluate(t)[0];
        EXPECT_EQ(Bits(a), Bits(b)) << "time " << t;
    }
    EXPECT_EQ(one->Evaluate(1.5f)[0], 2.5f);
}

// A time moved on a key after the index was built is seen at once: nothing is cached.
TEST(OneChannel, KeyTimesChangedAfterRebuildAreSeen)
{
    auto set = KeyframeTestUtil::MakeSet({{0.0f, 1.0f}, {1.0f, 2.0f}, {2.0f, 4.0f}}, 3);
    EXPECT_EQ(set->Evaluate(1.0f)[0], 2.0f);
    set->GetKey(1)->SetFrameAndTime(150, 1.5f);
    EXPECT_EQ(set->Evaluate(1.5f)[0], 2.0f);
    EXPECT_EQ(set->Evaluate(1.0f)[0], 1.0f + 2.0f / 3.0f * 1.0f);
    set->GetKey(0)->value[0] = 5.0f;
    EXPECT_EQ(set->Evaluate(0.0f)[0], 5.0f);
    set->GetKey(2)->SetFrameAndTime(100, 1.0f);  // now the last key lies inside the range
    EXPECT_EQ(set->Evaluate(1.25f)[0], 4.0f);  // after the last key: constant
}

} // namespace
