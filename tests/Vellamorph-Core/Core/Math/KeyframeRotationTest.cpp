#include "Vellamorph-Core/Core/Math/Keyframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Vellamorph::Core::Keyframe;
using Vellamorph::Core::KeyframeKey;
using Vellamorph::Core::Quaternion;

namespace {

constexpr float kPi = 3.14159265f;

KeyframeKey* AddRotation(Keyframe& set, float time, float ax, float ay, float az, float angle, int32_t type = 0)
{
    KeyframeKey* k = set.NewKey();
    k->SetFrameAndTime(static_cast<int32_t>(std::lround(time * 100)), time);
    k->value[0] = ax;
    k->value[1] = ay;
    k->value[2] = az;
    k->value[3] = angle;
    k->type = type;
    set.AddKey(k, false);
    return k;
}

Quaternion Result(Keyframe& set, float time)
{
    const float* v = set.Evaluate(time);
    return Quaternion(v[0], v[1], v[2], v[3]);
}

void ExpectNear(const Quaternion& a, const Quaternion& b, float tol = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
    EXPECT_NEAR(a.w, b.w, tol);
}

Quaternion AboutZ(float angle)
{
    return Quaternion(0, 0, std::sin(angle / 2), std::cos(angle / 2));
}

std::unique_ptr<Keyframe> RotationSet()
{
    auto set = std::make_unique<Keyframe>();
    set->Create(4, true);
    return set;
}

} // namespace

TEST(KeyframeRotationTest, NoKeysLeavesValuesOneKeyGivesItsRotation)
{
    auto set = RotationSet();
    const float* v = set->Evaluate(1.0f);
    EXPECT_EQ(v[3], 0.0f);  // untouched since Create
    AddRotation(*set, 0.5f, 0, 0, 1, kPi / 2);
    EXPECT_TRUE(set->PrepareRotations());
    for (float t : {-1.0f, 0.5f, 4.0f})
        ExpectNear(Result(*set, t), AboutZ(kPi / 2));
}

TEST(KeyframeRotationTest, PrepareFlipsNegativeAnglesAndAccumulates)
{
    auto set = RotationSet();
    KeyframeKey* a = AddRotation(*set, 0, 0, 0, 1, -kPi / 2);
    KeyframeKey* b = AddRotation(*set, 1, 0, 0, 2, kPi / 2 + 2 * kPi);  // one whole turn more
    set->PrepareRotations();
    EXPECT_EQ(a->value[2], -1.0f);
    EXPECT_FLOAT_EQ(a->value[3], kPi / 2);
    ExpectNear(a->rotation, AboutZ(-kPi / 2));
    EXPECT_EQ(b->turns, 1);
    EXPECT_NEAR(b->value[3], kPi / 2, 1e-5f);
    ExpectNear(b->rotation, AboutZ(0.0f));  // -90 then +90 degrees (axis length 2 normalised)
}

TEST(KeyframeRotationTest, LinearFirstKeyIsPlainSlerp)
{
    auto set = RotationSet();
    AddRotation(*set, 0, 0, 0, 1, 0.0f, 3);
    AddRotation(*set, 1, 0, 0, 1, kPi / 2, 3);
    set->PrepareRotations();
    ExpectNear(Result(*set, 0.5f), AboutZ(kPi / 4));
    ExpectNear(Result(*set, 0.25f), AboutZ(kPi / 8));
}

TEST(KeyframeRotationTest, OutsideTheRange)
{
    auto set = RotationSet();
    AddRotation(*set, 1, 0, 0, 1, 0.2f, 3);
    AddRotation(*set, 2, 0, 0, 1, 1.0f, 3);
    set->PrepareRotations();
    ExpectNear(Result(*set, 0.0f), AboutZ(0.2f));  // pre-behaviour constant
    ExpectNear(Result(*set, 5.0f), AboutZ(1.2f));  // post-behaviour constant
    set->SetPostBehaviour(Keyframe::kRepeat);
    ExpectNear(Result(*set, 3.5f), Result(*set, 1.5f));
    set->SetPreBehaviour(Keyframe::kRepeat);
    // fmod(-0.5 - 1, 1) + 2 = 1.5
    ExpectNear(Result(*set, -0.5f), Result(*set, 1.5f));
}

TEST(KeyframeRotationTest, SmoothSpanMeetsItsKeysAndStaysUnit)
{
    auto set = RotationSet();
    AddRotation(*set, 0, 0, 0, 1, 0.0f);
    AddRotation(*set, 1, 0, 1, 0, 1.0f);
    AddRotation(*set, 2, 1, 0, 0, 0.5f);
    set->PrepareRotations();
    ExpectNear(Result(*set, 1.0f), set->GetKey(1)->rotation);
    ExpectNear(Result(*set, 1e-4f), set->GetKey(0)->rotation, 1e-3f);
    ExpectNear(Result(*set, 1.9999f), set->GetKey(2)->rotation, 1e-3f);
    for (float t = 0.05f; t < 2.0f; t += 0.1f) {
        const Quaternion q = Result(*set, t);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f) << t;
    }
}

TEST(KeyframeRotationTest, SpanOfWholeTurnsRotatesThroughThem)
{
    auto set = RotationSet();
    AddRotation(*set, 0, 0, 0, 1, 0.0f);
    AddRotation(*set, 1, 0, 0, 1, 2 * kPi + 1.0f);  // one turn and one radian
    set->PrepareRotations();
    ASSERT_EQ(set->GetKey(1)->turns, 1);
    // The middle part rotates evenly: at u = 0.5 the angle is half the total.
    ExpectNear(Result(*set, 0.5f), AboutZ((2 * kPi + 1.0f) / 2));
    ExpectNear(Result(*set, 1.0f), AboutZ(1.0f));
    for (float t = 0.02f; t < 1.0f; t += 0.04f) {
        const Quaternion q = Result(*set, t);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f) << t;
    }
}

TEST(KeyframeRotationTest, ControlsOfAKeyWithoutNeighboursAreItsRotation)
{
    auto set = RotationSet();
    KeyframeKey* k = AddRotation(*set, 0, 0, 0, 1, 1.0f);
    set->PrepareRotations();
    set->ComputeRotationControls(nullptr, k, nullptr);
    EXPECT_FLOAT_EQ(k->outTangent[2], k->rotation.z);
    EXPECT_FLOAT_EQ(k->inTangent[3], k->rotation.w);
}
