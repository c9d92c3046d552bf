#include "Vellamorph-Core/Core/Math/Keyframe.h"

#include "KeyframeTestUtil.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

using namespace KeyframeTestUtil;
using Vellamorph::Core::kMaxNumKeyframeChannels;
using Vellamorph::TestSupport::LogCapture;

// --- keys -------------------------------------------------------------------------------

TEST(KeyframeKeyTest, NewKeyDefaults)
{
    Keyframe set;
    set.Create(3, false);
    std::unique_ptr<KeyframeKey> k(set.NewKey());
    EXPECT_EQ(k->numChannels, 3u);
    EXPECT_EQ(k->type, 10);
    EXPECT_EQ(k->inHandleTime, -1.0f);
    EXPECT_EQ(k->outHandleTime, 1.0f);
    EXPECT_EQ(k->inHandleValue, 0.0f);
    EXPECT_EQ(k->outHandleValue, 0.0f);
    EXPECT_TRUE(k->stan);
    EXPECT_EQ(k->smoothness, 0.5f);
    EXPECT_EQ(k->rotation, Vellamorph::Core::Quaternion(0, 0, 0, 1));
}

TEST(KeyframeKeyTest, TooManyChannelsIsReportedAndClamped)
{
    LogCapture log;
    KeyframeKey k(17);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "numChannels <= 16");
    EXPECT_EQ(log.records[0].message, "Error - only up to 16 values allowed");
    EXPECT_EQ(log.records[0].file, "Vellamorph-Core/Core/Math/KeyframeKey.cpp");
    EXPECT_EQ(k.numChannels, kMaxNumKeyframeChannels);
}

TEST(KeyframeKeyTest, InitKeepsValuesAndStan)
{
    KeyframeKey k(2);
    k.value[0] = 7;
    k.stan = false;
    k.type = 3;
    k.tension = 0.5f;
    EXPECT_TRUE(k.Init(2));
    EXPECT_EQ(k.value[0], 7.0f);
    EXPECT_FALSE(k.stan);
    EXPECT_EQ(k.type, 10);
    EXPECT_EQ(k.tension, 0.0f);
}

TEST(KeyframeKeyTest, FrameAndTime)
{
    KeyframeKey k;
    k.SetTime(2.7f);
    EXPECT_EQ(k.GetFrame(), 2);
    k.SetTime(-2.7f);
    EXPECT_EQ(k.GetFrame(), -2);
    k.SetFrame(50, 25.0);
    EXPECT_EQ(k.GetFTime(), 2.0f);
    k.SetFrameAndTime(7, 0.5f);
    EXPECT_EQ(k.GetFrame(), 7);
    EXPECT_EQ(k.GetFTime(), 0.5f);
    k.SetFrame(10, 0.0);  // no rate: no infinite time
    EXPECT_EQ(k.GetFTime(), 0.0f);
    k.SetTime(1e20f);  // saturates instead of overflowing
    EXPECT_EQ(k.GetFrame(), INT32_MAX);
}

TEST(KeyframeKeyTest, LinksUnlinkTheOldNeighbour)
{
    KeyframeKey a, b, c;
    a.SetNext(&b);
    EXPECT_EQ(b.GetPrev(), &a);
    a.SetNext(&c);
    EXPECT_EQ(b.GetPrev(), nullptr);
    EXPECT_EQ(c.GetPrev(), &a);
    c.SetPrev(nullptr);
    EXPECT_EQ(a.GetNext(), nullptr);
    EXPECT_EQ(c.GetPrev(), nullptr);
}

TEST(KeyframeKeyTest, CloneCopiesFieldsWithoutLinks)
{
    KeyframeKey a(4), b;
    a.SetNext(&b);
    a.value[3] = 9;
    a.SetFrameAndTime(12, 0.12f);
    a.tension = 0.1f;
    a.outTangent[2] = 3;
    a.turns = 2;
    a.easeIn = 0.25f;
    std::unique_ptr<KeyframeKey> c(a.Clone());
    EXPECT_EQ(c->value[3], 9.0f);
    EXPECT_EQ(c->GetFrame(), 12);
    EXPECT_EQ(c->GetFTime(), 0.12f);
    EXPECT_EQ(c->tension, 0.1f);
    EXPECT_EQ(c->outTangent[2], 3.0f);
    EXPECT_EQ(c->turns, 2);
    EXPECT_EQ(c->easeIn, 0.25f);
    EXPECT_EQ(c->GetNext(), nullptr);
    EXPECT_EQ(c->GetPrev(), nullptr);
}

// --- sets -------------------------------------------------------------------------------

TEST(KeyframeTest, CreateRejectsZeroAndTooManyChannels)
{
    LogCapture log;
    Keyframe set;
    EXPECT_FALSE(set.Create(0, false));
    EXPECT_EQ(set.GetNumChannels(), 0u);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "numChannels > 0");
    EXPECT_EQ(log.records[0].message, "can't create keyframe with 0 channels");
    EXPECT_EQ(log.records[0].file, "Vellamorph-Core/Core/Math/Keyframe.cpp");
    EXPECT_FALSE(set.Create(17, false));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[1].condition, "numChannels <= kMaxNumKeyframeChannels");
    EXPECT_EQ(log.records[1].message, "cant create keyframe with more than max channels");
    EXPECT_EQ(set.GetNumChannels(), 0u);
    // A set without channels evaluates nothing.
    AddKey(set, 0, 5, 3);
    set.RebuildKeyArray();
    const float* v = set.Evaluate(0.5f);
    EXPECT_EQ(v, set.GetValues());
    EXPECT_EQ(v[0], 0.0f);
}

TEST(KeyframeTest, NoKeysIsZeroOneKeyIsItsValues)
{
    Keyframe set;
    set.Create(3, false);
    for (float t : {-5.0f, 0.0f, 3.0f}) {
        const float* v = set.Evaluate(t);
        EXPECT_EQ(v[0], 0.0f);
        EXPECT_EQ(v[2], 0.0f);
    }
    AddKey(set, 1.0f, 2.0f, 3);
    set.SortKeys();
    set.RebuildKeyArray();
    for (float t : {-5.0f, 1.0f, 3.0f}) {
        const float* v = set.Evaluate(t);
        EXPECT_EQ(v[0], 2.0f);
        EXPECT_EQ(v[1], 4.0f);
        EXPECT_EQ(v[2], 6.0f);
    }
}

TEST(KeyframeTest, AddKeyAppendsAndSortKeysOrdersByFrame)
{
    Keyframe set;
    set.Create(1, false);
    KeyframeKey* late = AddKey(set, 2.0f, 20, 3);
    KeyframeKey* early = AddKey(set, 1.0f, 10, 3);
    set.RebuildKeyArray();
    EXPECT_EQ(set.GetKey(0), late);  // appended, not in time order
    EXPECT_EQ(set.GetKey(1), early);
    set.SortKeys();
    EXPECT_EQ(set.GetFirstKey(), early);
    EXPECT_EQ(set.GetKey(0), early);
    EXPECT_EQ(set.GetKey(1), late);
    EXPECT_EQ(early->GetNext(), late);
    EXPECT_EQ(late->GetPrev(), early);
    EXPECT_EQ(early->GetPrev(), nullptr);
    EXPECT_EQ(set.GetKey(2), nullptr);
    EXPECT_EQ(set.GetStartFrame(), 100);
    EXPECT_EQ(set.GetEndFrame(), 200);
    EXPECT_EQ(set.GetStartTime(), 1.0f);
    EXPECT_EQ(set.GetEndTime(), 2.0f);
}

TEST(KeyframeTest, AppendingAfterRebuildsAndRemovalsKeepsInsertionOrder)
{
    Keyframe set;
    set.Create(1, false);
    std::vector<KeyframeKey*> expected;
    auto append = [&](int32_t frame) {
        KeyframeKey* key = set.NewKey();
        key->SetFrame(frame, 100.0);
        set.AddKey(key, false);
        expected.push_back(key);
    };
    for (int32_t f = 0; f < 3000; ++f)
        append(f);
    set.RebuildKeyArray();
    append(5000);
    append(4000);
    set.RemoveKey(expected[2999]);  // the array's last entry goes, the array is rebuilt
    expected.erase(expected.begin() + 2999);
    append(6000);
    set.RebuildKeyArray();
    ASSERT_EQ(set.GetNumKeys(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(set.GetKey(static_cast<uint32_t>(i)), expected[i]) << i;
    set.Clear();
    append(7);
    set.RebuildKeyArray();
    EXPECT_EQ(set.GetNumKeys(), 1u);
    EXPECT_EQ(set.GetFirstKey(), expected.back());
    EXPECT_EQ(set.GetFirstKey()->GetNext(), nullptr);
}

// The index holds a few keys inline and moves to the heap past them; growing, shrinking and
// growing again keeps every key at its place.
class KeyIndexSizes : public ::testing::TestWithParam<int> {};

TEST_P(KeyIndexSizes, EveryKeyAtItsIndex)
{
    const int count = GetParam();
    Keyframe set;
    set.Create(2, false);
    std::vector<KeyframeKey*> keys;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < count; ++i)
            keys.push_back(AddKey(set, static_cast<float>(keys.size()), static_cast<float>(i), 3));
        set.RebuildKeyArray();
        ASSERT_EQ(set.GetNumKeys(), keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(set.GetKey(static_cast<uint32_t>(i)), keys[i]) << i;
        EXPECT_EQ(set.GetKey(static_cast<uint32_t>(keys.size())), nullptr);
        if (!keys.empty()) {
            EXPECT_EQ(set.GetStartTime(), 0.0f);
            EXPECT_EQ(set.GetEndTime(), static_cast<float>(keys.size() - 1));
        }
    }
    // Down to one key, then past the inline keys again.
    while (set.GetNumKeys() > 1)
        set.RemoveKeyAt(set.GetNumKeys() - 1);
    for (int i = 0; i < 6; ++i)
        AddKey(set, static_cast<float>(i + 1), 1.0f, 3);
    set.RebuildKeyArray();
    EXPECT_EQ(set.GetNumKeys(), count ? 7u : 6u);
    for (uint32_t i = 1; i < set.GetNumKeys(); ++i)
        EXPECT_EQ(set.GetKey(i), set.GetKey(i - 1)->GetNext()) << i;
}

INSTANTIATE_TEST_SUITE_P(Counts, KeyIndexSizes, ::testing::Values(0, 1, 3, 4, 5, 8, 9, 100),
                         [](const auto& info) { return "Keys" + std::to_string(info.param); });

TEST(KeyframeTest, SortKeysUsesFramesNotTimes)
{
    Keyframe set;
    set.Create(1, false);
    KeyframeKey* a = set.NewKey();
    a->SetTime(0.9f);  // frame 0
    KeyframeKey* b = set.NewKey();
    b->SetTime(1.5f);  // frame 1
    KeyframeKey* c = set.NewKey();
    c->SetTime(0.2f);  // frame 0
    set.AddKey(b, false);
    set.AddKey(a, false);
    set.AddKey(c, false);
    set.SortKeys();
    EXPECT_EQ(set.GetKey(2), b);  // frame 1 last; a and c share frame 0 in no defined order
}

TEST(KeyframeTest, AddNullKeyIsIgnored)
{
    Keyframe set;
    set.Create(1, false);
    set.AddKey(nullptr, true);
    EXPECT_EQ(set.GetNumKeys(), 0u);
}

TEST(KeyframeTest, RemoveAndFindKeys)
{
    auto set = MakeSet({{0, 0}, {1, 10}, {2, 20}, {3, 30}}, 3);
    KeyframeKey* second = set->GetKey(1);
    EXPECT_EQ(set->FindKeyAtFrame(100), second);
    EXPECT_EQ(set->FindKeyAtFrame(150), nullptr);
    set->RemoveKey(second);
    EXPECT_EQ(set->GetNumKeys(), 3u);
    EXPECT_EQ(set->GetKey(1)->value[0], 20.0f);
    EXPECT_EQ(set->GetKey(0)->GetNext(), set->GetKey(1));
    KeyframeKey stranger;
    set->RemoveKey(&stranger);  // not in the set: nothing happens
    EXPECT_EQ(set->GetNumKeys(), 3u);
    set->RemoveKeyAt(0);
    EXPECT_EQ(set->GetNumKeys(), 2u);
    EXPECT_EQ(set->GetFirstKey()->value[0], 20.0f);
    EXPECT_EQ(set->GetFirstKey()->GetPrev(), nullptr);
    set->RemoveKeyAt(5);
    EXPECT_EQ(set->GetNumKeys(), 2u);
    set->Clear();
    EXPECT_EQ(set->GetNumKeys(), 0u);
    EXPECT_EQ(set->GetKey(0), nullptr);
    EXPECT_EQ(set->GetStartTime(), 0.0f);
}

TEST(KeyframeTest, CloneCopiesKeysButNotOverride)
{
    auto set = MakeSet({{0, 0}, {1, 10}}, 3, 2);
    set->SetPreBehaviour(Keyframe::kReset);
    set->SetPostBehaviour(Keyframe::kLinear);
    set->overrideActive = true;
    set->overrideValues[0] = 99;
    std::unique_ptr<Keyframe> copy(set->Clone());
    EXPECT_EQ(copy->GetNumChannels(), 2u);
    EXPECT_EQ(copy->GetNumKeys(), 2u);
    EXPECT_EQ(copy->GetPreBehaviour(), Keyframe::kReset);
    EXPECT_EQ(copy->GetPostBehaviour(), Keyframe::kLinear);
    EXPECT_FALSE(copy->overrideActive);
    EXPECT_EQ(copy->overrideValues[0], 0.0f);
    EXPECT_NE(copy->GetKey(0), set->GetKey(0));
    EXPECT_EQ(copy->Evaluate(0.5f)[1], 10.0f);
    EXPECT_EQ(copy->Evaluate(2.0f)[0], 20.0f);
}

TEST(KeyframeTest, OverrideValuesReplaceCurrentValues)
{
    auto set = MakeSet({{0, 0}, {1, 10}}, 3);
    set->overrideValues[0] = 42;
    EXPECT_EQ(set->GetOverrideValues()[0], 42.0f);
    EXPECT_EQ(set->GetValues()[0], 42.0f);
}

TEST(KeyframeTest, LookupModeFollowsSpacing)
{
    auto few = MakeSet({{0, 0}, {1, 1}, {2, 2}}, 3);
    EXPECT_EQ(few->GetLookupMode(), Keyframe::kLinearWalk);
    auto uniform = MakeSet({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7.0005f, 7}}, 3);
    EXPECT_EQ(uniform->GetLookupMode(), Keyframe::kUniformSpacing);
    auto uneven = MakeSet({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7.5f, 7}}, 3);
    EXPECT_EQ(uneven->GetLookupMode(), Keyframe::kBinarySearch);
    EXPECT_EQ(uneven->GetKeySpacingMode(), Keyframe::kBinarySearch);
}

// Every lookup mode finds the same span: compare each with a plain walk over the keys.
TEST(KeyframeTest, LookupModesAgree)
{
    auto uniform = MakeSet({{0, 0}, {1, 3}, {2, 1}, {3, 4}, {4, 1}, {5, 5}, {6, 9}, {7, 2}, {8, 6}}, 3);
    auto uneven = MakeSet({{0, 0}, {0.5f, 3}, {2, 1}, {2.2f, 4}, {4, 1}, {5, 5}, {6.7f, 9}, {7, 2}, {9, 6}}, 3);
    for (Keyframe* set : {uniform.get(), uneven.get()}) {
        for (float t = -1.0f; t <= 10.0f; t += 0.05f) {
            const uint32_t n = set->GetNumKeys();
            uint32_t expected = 0;
            while (expected + 2 < n && set->GetKey(expected + 1)->GetFTime() <= t)
                ++expected;
            EXPECT_EQ(set->FindSegment(t), set->GetKey(expected)) << "time " << t;
        }
    }
}

TEST(KeyframeTest, TimeOnAKeyGivesItsValuesWhateverTheType)
{
    for (int32_t type : {0, 1, 2, 4, 5, 10, 14, 20, 21}) {
        auto set = MakeSet({{0, 1}, {1, 7}, {2, -3}}, type);
        EXPECT_EQ(set->Evaluate(0.0f)[0], 1.0f) << "type " << type;
        EXPECT_EQ(set->Evaluate(1.0f)[0], 7.0f) << "type " << type;
        EXPECT_EQ(set->Evaluate(2.0f)[0], -3.0f) << "type " << type;
    }
}

TEST(KeyframeTest, LinearPostBehaviourContinuesTheSlope)
{
    auto set = MakeSet({{0, 0}, {1, 2}}, 3);
    set->SetPostBehaviour(Keyframe::kLinear);
    EXPECT_FLOAT_EQ(set->Evaluate(2.0f)[0], 4.0f);
}

TEST(KeyframeTest, LinearBehaviourWithKeysAtOneTimeStaysFinite)
{
    auto set = MakeSet({{1, 0}, {1, 2}}, 3);
    set->SetPreBehaviour(Keyframe::kLinear);
    set->SetPostBehaviour(Keyframe::kLinear);
    EXPECT_EQ(set->Evaluate(0.0f)[0], 0.0f);
    EXPECT_EQ(set->Evaluate(2.0f)[0], 2.0f);
}

TEST(KeyframeTest, ZeroSpanWrapsToTheFirstKey)
{
    for (int32_t b : {Keyframe::kRepeat, Keyframe::kOscillate, Keyframe::kOffsetRepeat}) {
        auto set = MakeSet({{1, 5}, {1, 5}}, 3);
        set->SetPreBehaviour(b);
        set->SetPostBehaviour(b);
        EXPECT_EQ(set->Evaluate(0.0f)[0], 5.0f) << "behaviour " << b;
        EXPECT_EQ(set->Evaluate(3.0f)[0], 5.0f) << "behaviour " << b;
        EXPECT_EQ(set->GetCycleOffsets()[0], 0.0f);
    }
}

TEST(KeyframeTest, OffsetRepeatSetsCycleOffsets)
{
    auto set = MakeSet({{0, 0}, {1, 2}}, 3, 2);
    set->SetPostBehaviour(Keyframe::kOffsetRepeat);
    const float* v = set->Evaluate(2.25f);
    EXPECT_FLOAT_EQ(v[0], 4.5f);
    EXPECT_FLOAT_EQ(v[1], 9.0f);
    EXPECT_FLOAT_EQ(set->GetCycleOffsets()[0], 4.0f);
    EXPECT_FLOAT_EQ(set->GetCycleOffsets()[1], 8.0f);
    set->Evaluate(0.5f);  // inside the range the offsets are cleared again
    EXPECT_EQ(set->GetCycleOffsets()[0], 0.0f);
}

TEST(KeyframeTest, OscillateMirrorsWithinAKeyRangeAwayFromZero)
{
    auto set = MakeSet({{1, 0}, {2, 2}}, 3);
    set->SetPostBehaviour(Keyframe::kOscillate);
    EXPECT_FLOAT_EQ(set->Evaluate(2.25f)[0], 1.5f);  // first odd cycle runs backwards
    EXPECT_FLOAT_EQ(set->Evaluate(3.25f)[0], 0.5f);
}

TEST(KeyframeTest, EaseParameter)
{
    EXPECT_EQ(Keyframe::EaseParameter(0.3f, 0, 0), 0.3f);
    EXPECT_EQ(Keyframe::EaseParameter(0.0f, 0.5f, 0.5f), 0.0f);
    EXPECT_EQ(Keyframe::EaseParameter(1.0f, 0.5f, 0.5f), 1.0f);
    // a = b = 0.25: e = 1/1.5
    EXPECT_FLOAT_EQ(Keyframe::EaseParameter(0.1f, 0.25f, 0.25f), (1 / 1.5f) / 0.25f * 0.01f);
    EXPECT_FLOAT_EQ(Keyframe::EaseParameter(0.5f, 0.25f, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(Keyframe::EaseParameter(0.9f, 0.25f, 0.25f), 1 - (1 / 1.5f) / 0.25f * 0.01f);
    // a + b above 1 is normalised: 1 and 1 act as 0.5 and 0.5.
    EXPECT_FLOAT_EQ(Keyframe::EaseParameter(0.25f, 1.0f, 1.0f), Keyframe::EaseParameter(0.25f, 0.5f, 0.5f));
}

TEST(KeyframeTest, EasedSpan)
{
    auto set = MakeSet({{0, 0}, {1, 10}}, 3);
    set->GetKey(0)->easeOut = 0.25f;
    set->GetKey(1)->easeIn = 0.25f;
    EXPECT_FLOAT_EQ(set->Evaluate(0.1f)[0], 10 * Keyframe::EaseParameter(0.1f, 0.25f, 0.25f));
}

// --- every interpolation code -----------------------------------------------------------

struct InterpCase {
    int32_t type;
    float expected;  // at 0.25 s between (0 s, 0) and (1 s, 10), a third key at (2 s, 30)
};

class InterpolationCodes : public ::testing::TestWithParam<InterpCase> {};

TEST_P(InterpolationCodes, EvaluatesTheFirstSpan)
{
    const InterpCase c = GetParam();
    auto set = MakeSet({{0, 0}, {1, 10}, {2, 30}}, c.type);
    for (uint32_t i = 0; i < set->GetNumKeys(); ++i) {
        KeyframeKey* k = set->GetKey(i);
        k->outTangent[0] = 4;  // explicit Hermite tangents
        k->inTangent[0] = 6;
        k->outHandleTime = 1.0f / 3.0f;  // 2D Bezier handles: even in time, flat in value
        k->inHandleTime = -1.0f / 3.0f;
    }
    EXPECT_NEAR(set->Evaluate(0.25f)[0], c.expected, 2e-4f);
}

INSTANTIATE_TEST_SUITE_P(AllCodes, InterpolationCodes,
                         ::testing::Values(InterpCase{0, 2.265625f},   // TCB from the neighbours
                                           InterpCase{1, 1.984375f},   // tangents 4 and 6 x 1/2
                                           InterpCase{2, 1.984375f}, InterpCase{3, 2.5f},
                                           InterpCase{4, 0.0f}, InterpCase{5, 1.5625f},
                                           InterpCase{6, 0.0f}, InterpCase{7, 2.5f},
                                           InterpCase{8, 1.5625f}, InterpCase{9, 1.5625f},
                                           InterpCase{10, 1.5625f}, InterpCase{11, 1.5625f},
                                           InterpCase{12, 0.7612047f}, InterpCase{13, 3.8268343f},
                                           InterpCase{14, 1.4644661f}, InterpCase{15, 0.2734375f},
                                           InterpCase{16, 4.7265625f}, InterpCase{17, 1.171875f},
                                           InterpCase{18, -0.0552427f}, InterpCase{19, 9.1161165f},
                                           InterpCase{20, 0.1196944f}, InterpCase{21, 0.0f},
                                           InterpCase{-1, 0.0f}),
                         [](const auto& info) {
                             const int32_t t = info.param.type;
                             return t < 0 ? std::string("Minus") + std::to_string(-t) : "Type" + std::to_string(t);
                         });

TEST(KeyframeTest, EaseCurvesMeetTheirEnds)
{
    for (int32_t type = 12; type <= 20; ++type) {
        EXPECT_NEAR(Keyframe::EaseCurve(type, 0.0f), 0.0f, 1e-6f) << type;
        EXPECT_NEAR(Keyframe::EaseCurve(type, 1.0f), 1.0f, 1e-6f) << type;
    }
    EXPECT_NEAR(Keyframe::EaseCurve(20, 0.75f), 0.98803055f, 1e-6f);
    EXPECT_EQ(Keyframe::EaseCurve(18, 1.5f), 1.5f);  // elastic curves pass u through outside (0, 1)
    EXPECT_EQ(Keyframe::EaseCurve(3, 0.3f), 0.3f);
}

// --- every behaviour, before and after, with every code ---------------------------------

struct BehaviourCase {
    int32_t behaviour;
    float time;
    float expected;  // linear keys (0 s, 0) and (1 s, 2)
};

class Behaviours : public ::testing::TestWithParam<BehaviourCase> {};

TEST_P(Behaviours, LinearKeys)
{
    const BehaviourCase c = GetParam();
    auto set = MakeSet({{0, 0}, {1, 2}}, 3);
    set->SetPreBehaviour(c.behaviour);
    set->SetPostBehaviour(c.behaviour);
    EXPECT_NEAR(set->Evaluate(c.time)[0], c.expected, 1e-5f);
}

std::string BehaviourName(const ::testing::TestParamInfo<BehaviourCase>& info)
{
    static const char* names[] = {"Reset", "Constant", "Repeat", "Oscillate", "OffsetRepeat", "Linear"};
    std::string t = std::to_string(static_cast<int>(std::lround(info.param.time * 100)));
    if (t[0] == '-')
        t = "Minus" + t.substr(1);
    return std::string(names[info.param.behaviour]) + "At" + t;
}

INSTANTIATE_TEST_SUITE_P(
    PreAndPost, Behaviours,
    ::testing::Values(BehaviourCase{0, 2.25f, 0}, BehaviourCase{1, 2.25f, 2}, BehaviourCase{2, 2.25f, 0.5f},
                      BehaviourCase{3, 2.25f, 0.5f}, BehaviourCase{4, 2.25f, 4.5f}, BehaviourCase{5, 2.25f, 4.5f},
                      BehaviourCase{0, 1.25f, 0}, BehaviourCase{1, 1.25f, 2}, BehaviourCase{2, 1.25f, 0.5f},
                      BehaviourCase{3, 1.25f, 1.5f}, BehaviourCase{4, 1.25f, 2.5f}, BehaviourCase{5, 1.25f, 2.5f},
                      BehaviourCase{0, -0.25f, 0}, BehaviourCase{1, -0.25f, 0}, BehaviourCase{2, -0.25f, 1.5f},
                      BehaviourCase{3, -0.25f, 0.5f}, BehaviourCase{4, -0.25f, -0.5f},
                      BehaviourCase{5, -0.25f, -0.5f}, BehaviourCase{0, -1.25f, 0}, BehaviourCase{1, -1.25f, 0},
                      BehaviourCase{2, -1.25f, 1.5f}, BehaviourCase{3, -1.25f, 1.5f},
                      BehaviourCase{4, -1.25f, -2.5f}, BehaviourCase{5, -1.25f, -2.5f}),
    BehaviourName);

// Outside the key range every behaviour maps back onto the curve of any code the same way.
class CodeTimesBehaviour : public ::testing::TestWithParam<std::tuple<int32_t, int32_t>> {};

TEST_P(CodeTimesBehaviour, OutsideMapsInside)
{
    const auto [type, behaviour] = GetParam();
    auto set = MakeSet({{0, 0}, {1, 10}, {2, 30}}, type);
    for (uint32_t i = 0; i < set->GetNumKeys(); ++i) {
        set->GetKey(i)->outHandleTime = 1.0f / 3.0f;
        set->GetKey(i)->inHandleTime = -1.0f / 3.0f;
    }
    set->SetPreBehaviour(behaviour);
    set->SetPostBehaviour(behaviour);
    const float inside = set->Evaluate(0.5f)[0];          // w for 4.5 and -1.5
    const float mirrored = set->Evaluate(1.5f)[0];        // span - w
    const float after = set->Evaluate(4.5f)[0];           // cycle 2
    const float before = set->Evaluate(-1.5f)[0];         // cycle -1
    switch (behaviour) {
    case Keyframe::kReset:
        EXPECT_EQ(after, 0.0f);
        EXPECT_EQ(before, 0.0f);
        break;
    case Keyframe::kConstant:
        EXPECT_EQ(after, 30.0f);
        EXPECT_EQ(before, 0.0f);
        break;
    case Keyframe::kRepeat:
        EXPECT_FLOAT_EQ(after, inside);
        EXPECT_FLOAT_EQ(before, inside);
        break;
    case Keyframe::kOscillate:
        EXPECT_FLOAT_EQ(after, inside);
        EXPECT_FLOAT_EQ(before, mirrored);
        break;
    case Keyframe::kOffsetRepeat:
        EXPECT_FLOAT_EQ(after, inside + 60.0f);
        EXPECT_FLOAT_EQ(before, inside - 30.0f);
        break;
    case Keyframe::kLinear: {
        const float out = Keyframe::OutgoingTangent(set->GetKey(0), set->GetKey(1), 0);
        const float in = Keyframe::IncomingTangent(set->GetKey(1), set->GetKey(2), 0);
        EXPECT_FLOAT_EQ(before, -1.5f * out);
        EXPECT_FLOAT_EQ(after, 30.0f + 2.5f * in);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(AllCodesAllBehaviours, CodeTimesBehaviour,
                         ::testing::Combine(::testing::Range(0, 21), ::testing::Range(0, 6)),
                         [](const auto& info) {
                             return "Type" + std::to_string(std::get<0>(info.param)) + "Behaviour" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(KeyframeTest, TangentRules)
{
    auto set = MakeSet({{0, 0}, {1, 10}, {3, 30}}, 0);
    KeyframeKey* k = set->GetKey(1);
    k->tension = 0.5f;
    // a = 0.5, b = 0.5: (3 - 1)/(3 - 0) x (0.5 x 10 + 0.5 x 20)
    EXPECT_FLOAT_EQ(Keyframe::OutgoingTangent(k, set->GetKey(2), 0), 2.0f / 3.0f * 15.0f);
    EXPECT_FLOAT_EQ(Keyframe::IncomingTangent(set->GetKey(0), k, 0), 1.0f / 3.0f * 15.0f);
    k->type = 5;
    k->outHandleTime = 0.5f;
    k->outHandleValue = 2.0f;
    EXPECT_FLOAT_EQ(Keyframe::OutgoingTangent(k, set->GetKey(2), 0), 2.0f * 2.0f / 0.5f);
    k->outHandleTime = 0.0f;  // a vanishing handle multiplies instead of dividing
    EXPECT_FLOAT_EQ(Keyframe::OutgoingTangent(k, set->GetKey(2), 0), 2.0f * 2.0f * 100000.0f);
    k->type = 42;
    EXPECT_EQ(Keyframe::OutgoingTangent(k, set->GetKey(2), 0), 0.0f);
    EXPECT_EQ(Keyframe::IncomingTangent(set->GetKey(0), k, 0), 0.0f);
}
