#include "Vellamorph-Core/Core/Math/Keyframe.h"

#include "KeyframeTestUtil.h"

#include <gtest/gtest.h>

using namespace KeyframeTestUtil;

TEST(KeyframeHandlesTest, AutomaticClampedKeyBetweenRisingNeighbours)
{
    auto set = MakeSet({{0, 0}, {0.5f, 5}, {1, 10}}, 3);
    KeyframeKey* k = set->GetKey(1);
    k->type = 10;
    set->UpdateKeyTangents(k);
    EXPECT_FLOAT_EQ(k->inHandleTime, -0.166665f);
    EXPECT_FLOAT_EQ(k->inHandleValue, -1.66665f);
    EXPECT_FLOAT_EQ(k->outHandleTime, 0.166665f);
    EXPECT_FLOAT_EQ(k->outHandleValue, 1.66665f);
}

TEST(KeyframeHandlesTest, LocalMaximumGetsFlatHandlesAndKeepsTimes)
{
    auto set = MakeSet({{0, 0}, {0.5f, 8}, {1, 2}}, 10);
    KeyframeKey* k = set->GetKey(1);
    set->UpdateKeyTangents(k);
    EXPECT_EQ(k->inHandleValue, 0.0f);
    EXPECT_EQ(k->outHandleValue, 0.0f);
    EXPECT_FLOAT_EQ(k->inHandleTime, -0.166665f);
    EXPECT_FLOAT_EQ(k->outHandleTime, 0.166665f);
}

TEST(KeyframeHandlesTest, AutomaticWithOneNeighbour)
{
    auto set = MakeSet({{0, 0}, {1, 10}}, 9);
    set->UpdateTangents();
    KeyframeKey* first = set->GetKey(0);
    KeyframeKey* last = set->GetKey(1);
    EXPECT_FLOAT_EQ(first->inHandleTime, -0.333f);
    EXPECT_FLOAT_EQ(first->outHandleTime, 0.333f);
    EXPECT_EQ(first->inHandleValue, 0.0f);
    EXPECT_EQ(first->outHandleValue, 0.0f);
    EXPECT_FLOAT_EQ(last->inHandleTime, -0.333f);
    EXPECT_FLOAT_EQ(last->outHandleTime, 0.333f);
}

TEST(KeyframeHandlesTest, LoneAutomaticKeyGetsZeroHandles)
{
    auto set = MakeSet({{0, 4}}, 9);
    set->UpdateTangents();
    EXPECT_EQ(set->GetKey(0)->inHandleTime, 0.0f);
    EXPECT_EQ(set->GetKey(0)->outHandleTime, 0.0f);
}

TEST(KeyframeHandlesTest, OtherTypesAreLeftAlone)
{
    auto set = MakeSet({{0, 0}, {0.5f, 5}, {1, 10}}, 5);
    set->UpdateTangents();
    EXPECT_EQ(set->GetKey(1)->inHandleTime, -1.0f);
    EXPECT_EQ(set->GetKey(1)->outHandleTime, 1.0f);
}

TEST(KeyframeHandlesTest, ClampedKeyLimitsOvershoot)
{
    // Type 8 keeps its own handles but may not carry the curve past a neighbour's value.
    auto set = MakeSet({{0, 0}, {0.5f, 5}, {1, 6}}, 3);
    KeyframeKey* k = set->GetKey(1);
    k->type = 8;
    k->inHandleTime = -0.1f;
    k->inHandleValue = -1.0f;
    k->outHandleTime = 0.1f;
    k->outHandleValue = 3.0f;  // would reach 8, past the next key's 6
    set->UpdateKeyTangents(k);
    // The out side changes more (by 1 over 0.1 s): vo = 1, the in side follows at its length.
    const float li = std::sqrt(1.0f + 0.01f), lo = std::sqrt(9.0f + 0.01f);
    EXPECT_FLOAT_EQ(k->outHandleValue, 1.0f);
    EXPECT_FLOAT_EQ(k->outHandleTime, 0.1f);
    EXPECT_FLOAT_EQ(k->inHandleValue, -li / lo * 1.0f);
    EXPECT_FLOAT_EQ(k->inHandleTime, -li / lo * 0.1f);
}

TEST(KeyframeHandlesTest, RepeatBorrowsTheWrappedNeighbour)
{
    auto set = MakeSet({{0, 0}, {1, 10}, {2, 0}}, 9);
    set->SetPreBehaviour(Keyframe::kRepeat);
    KeyframeKey* first = set->GetKey(0);
    set->UpdateKeyTangents(first);
    // P is the key before the last (1 s), shifted one cycle back: pt = 1 - 2 = -1; N at 1 s.
    EXPECT_FLOAT_EQ(first->inHandleTime, -0.33333f * 2 * 0.5f);
    EXPECT_FLOAT_EQ(first->outHandleTime, 0.33333f * 2 * 0.5f);
    EXPECT_FLOAT_EQ(first->inHandleValue, -(-10 * 0.33333f + 10 * 0.33333f) * 0.5f);
}

TEST(KeyframeHandlesTest, UpdateTangentsAroundTouchesNeighbours)
{
    auto set = MakeSet({{0, 0}, {1, 5}, {2, 10}, {3, 20}}, 9);
    set->UpdateTangentsAround(set->GetKey(1));
    EXPECT_FLOAT_EQ(set->GetKey(0)->outHandleTime, 0.333f);
    EXPECT_FLOAT_EQ(set->GetKey(1)->outHandleTime, 0.33333f);
    EXPECT_FLOAT_EQ(set->GetKey(2)->outHandleTime, 0.33333f);
    EXPECT_EQ(set->GetKey(3)->outHandleTime, 1.0f);  // untouched
}

TEST(KeyframeHandlesTest, ProjectWithoutNeighbours)
{
    auto set = MakeSet({{0.5f, 3}}, 11);
    KeyframeKey* k = set->GetKey(0);
    set->ProjectKeyOnBezier(k);
    EXPECT_FLOAT_EQ(k->inHandleTime, -1.0f / 3.0f);
    EXPECT_FLOAT_EQ(k->outHandleTime, 1.0f / 3.0f);
    EXPECT_EQ(k->inHandleValue, 0.0f);
    EXPECT_EQ(k->outHandleValue, 0.0f);
}

TEST(KeyframeHandlesTest, ProjectWithOneNeighbour)
{
    auto set = MakeSet({{0, 0}, {3, 9}}, 11);
    set->ProjectKeyOnBezier(set->GetKey(0));
    EXPECT_FLOAT_EQ(set->GetKey(0)->outHandleTime, 1.0f);
    EXPECT_FLOAT_EQ(set->GetKey(0)->outHandleValue, 3.0f);
    EXPECT_FLOAT_EQ(set->GetKey(0)->inHandleValue, -3.0f);
    set->ProjectKeyOnBezier(set->GetKey(1));
    EXPECT_FLOAT_EQ(set->GetKey(1)->outHandleTime, 1.0f);
    EXPECT_FLOAT_EQ(set->GetKey(1)->inHandleTime, -1.0f);
}

TEST(KeyframeHandlesTest, ProjectBetweenAutomaticNeighboursChangesNothing)
{
    auto set = MakeSet({{0, 0}, {0.5f, 5}, {1, 10}}, 10);
    KeyframeKey* k = set->GetKey(1);
    k->type = 11;
    set->ProjectKeyOnBezier(k);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(set->GetKey(i)->inHandleTime, -1.0f);
        EXPECT_EQ(set->GetKey(i)->outHandleTime, 1.0f);
        EXPECT_EQ(set->GetKey(i)->inHandleValue, 0.0f);
    }
    EXPECT_EQ(k->type, 11);
}

TEST(KeyframeHandlesTest, InsertedKeyKeepsTheCurve)
{
    auto set = MakeSet({{0, 0}, {1, 10}}, 5);
    KeyframeKey* p = set->GetKey(0);
    KeyframeKey* n = set->GetKey(1);
    p->outHandleTime = 0.4f;
    p->outHandleValue = 6.0f;
    n->inHandleTime = -0.2f;
    n->inHandleValue = 1.0f;
    float before[9];
    for (int i = 0; i < 9; ++i)
        before[i] = set->Evaluate(0.1f * static_cast<float>(i + 1) - 0.05f)[0];
    const float atInsert = set->Evaluate(0.3f)[0];

    KeyframeKey* k = set->NewKey();
    k->SetFrameAndTime(30, 0.3f);
    k->type = 5;
    set->AddKey(k, true);
    set->SortKeys();
    set->ProjectKeyOnBezier(k);
    k->value[0] = atInsert;  // the caller writes the curve's value at the key

    EXPECT_EQ(k->type, 11);  // previous key was type 5
    EXPECT_EQ(p->type, 11);
    EXPECT_EQ(n->type, 11);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(set->Evaluate(0.1f * static_cast<float>(i + 1) - 0.05f)[0], before[i], 2e-3f) << i;
}

TEST(KeyframeHandlesTest, ConvertTcbTangentsToHandles)
{
    auto set = MakeSet({{0, 0}, {1, 10}, {3, 30}}, 0);
    KeyframeKey* k = set->GetKey(1);
    set->ConvertTangentsToHandles(k);
    // Plain TCB: out = in = 20 + 10 = 30; dp = 1, dn = 2, w = 3.
    EXPECT_FLOAT_EQ(k->outTangent[0], 30.0f);
    EXPECT_FLOAT_EQ(k->inTangent[0], 30.0f);
    EXPECT_FLOAT_EQ(k->inHandleTime, -1.0f / 3.0f);
    EXPECT_FLOAT_EQ(k->outHandleTime, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(k->inHandleValue, -1.0f / 3.0f * 30.0f / 3.0f);
    EXPECT_FLOAT_EQ(k->outHandleValue, 2.0f / 3.0f * 30.0f / 3.0f);
}

TEST(KeyframeHandlesTest, ConvertHermiteTangentsAtTheEnds)
{
    auto set = MakeSet({{0, 0}, {2, 10}}, 1);
    KeyframeKey* k = set->GetKey(0);
    k->outTangent[0] = 6;
    k->inTangent[0] = 3;
    set->ConvertTangentsToHandles(k);
    EXPECT_FLOAT_EQ(k->inHandleTime, -1.0f / 3.0f);  // dp 1 without a previous key
    EXPECT_FLOAT_EQ(k->outHandleTime, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(k->inHandleValue, -1.0f);
    EXPECT_FLOAT_EQ(k->outHandleValue, 4.0f);
    k->type = 3;  // other types are left alone
    k->outHandleTime = 9;
    set->ConvertTangentsToHandles(k);
    EXPECT_EQ(k->outHandleTime, 9.0f);
}

TEST(KeyframeHandlesTest, SegmentValueRange)
{
    auto set = MakeSet({{0, 0}, {1, 0}}, 5);
    KeyframeKey* a = set->GetKey(0);
    KeyframeKey* b = set->GetKey(1);
    a->outHandleValue = 3;
    b->inHandleValue = -3;  // S shape 18s^3 - 27s^2 + 9s: extremes +-sqrt(3)/2 at s = (3 -/+ sqrt(3))/6
    float min = -1, max = -1;
    set->GetSegmentValueRange(a, b, 0, min, max);
    EXPECT_NEAR(max, 0.8660254f, 1e-5f);
    EXPECT_NEAR(min, -0.8660254f, 1e-5f);

    a->outHandleValue = 1;  // a straight line from 0 to 3: no extremum, the ends bound it
    b->value[0] = 3;
    b->inHandleValue = -1;
    set->GetSegmentValueRange(a, b, 0, min, max);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 3.0f);
}

TEST(KeyframeHandlesTest, SegmentValueRangeWithoutCubicTermKeepsTheEnds)
{
    // Equal handles make the value curve quadratic; with no cubic term no root is looked for.
    auto set = MakeSet({{0, 0}, {1, 0}}, 5);
    set->GetKey(0)->outHandleValue = 3;
    set->GetKey(1)->inHandleValue = 3;
    float min = -1, max = -1;
    set->GetSegmentValueRange(set->GetKey(0), set->GetKey(1), 0, min, max);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 0.0f);
}
