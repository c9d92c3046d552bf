// Rotation sets: keys are incremental rotations (axis in channels 0 to 2, angle in radians in
// channel 3) that PrepareRotations accumulates into quaternions with TCB control quaternions;
// evaluation interpolates them on a spherical quadrangle and handles spans of whole turns.
#include "Vellamorph-Core/Core/Math/Keyframe.h"

#include <cmath>

namespace Vellamorph::Core {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

struct Vec {
    float x, y, z;
};

Vec AxisOf(const KeyframeKey* k)
{
    return {k->value[0], k->value[1], k->value[2]};
}

// Rotation by angle about axis; a zero axis names no rotation, so it gives the identity.
Quaternion Rot(const Vec& axis, float angle)
{
    const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (len == 0.0f)
        return Quaternion();
    const float s = std::sin(angle / 2.0f) / len;
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
}

Quaternion Exp(const Vec& v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const float s = len <= 1.1920929e-5f ? 1.0f : std::sin(len) / len;
    return Quaternion(v.x * s, v.y * s, v.z * s, std::cos(len));
}

float HalfAngle(const KeyframeKey* k)
{
    if (k->turns != 0)
        return kPi / 2.0f;
    float h = k->value[3] / 2.0f;
    if (h >= kPi / 2.0f)
        h -= kPi;
    return h;
}

Quaternion Mul(const Quaternion& a, const Quaternion& b)
{
    Quaternion out;
    return a.Multiply(out, b);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion out;
    return Quaternion::Slerp(out, a, b, t);
}

Quaternion FromBlock(const float* block)
{
    return Quaternion(block[0], block[1], block[2], block[3]);
}

void ToBlock(const Quaternion& q, float* block)
{
    block[0] = q.x;
    block[1] = q.y;
    block[2] = q.z;
    block[3] = q.w;
}

} // namespace

bool Keyframe::PrepareRotations()
{
    SortKeys();
    RebuildKeyArray();  // sorting leaves a single key's array as it was
    const size_t count = m_keys.size();
    for (size_t i = 0; i < count; ++i) {
        KeyframeKey* k = m_keys[i];
        if (k->value[3] < 0.0f) {
            for (int c = 0; c < 4; ++c)
                k->value[c] = -k->value[c];
        }
        if (i == 0) {
            k->rotation = Rot(AxisOf(k), k->value[3]);
            continue;
        }
        // Clamped so that an absurd angle cannot overflow the turn count.
        const float turns = std::floor(k->value[3] / kTwoPi);
        k->turns = turns < 1e9f ? static_cast<int32_t>(turns) : 1000000000;
        k->value[3] -= static_cast<float>(k->turns) * kTwoPi;
        k->rotation = Mul(m_keys[i - 1]->rotation, Rot(AxisOf(k), k->value[3]));
    }
    if (count >= 2) {
        for (size_t i = 1; i + 1 < count; ++i)
            ComputeRotationControls(m_keys[i - 1], m_keys[i], m_keys[i + 1]);
        const bool wrapPre = m_preBehaviour == kRepeat && count > 2;
        const bool wrapPost = m_postBehaviour == kRepeat && count > 2;
        ComputeRotationControls(wrapPre ? m_keys[count - 1] : nullptr, m_keys[0], m_keys[1]);
        ComputeRotationControls(m_keys[count - 2], m_keys[count - 1], wrapPost ? m_keys[0] : nullptr);
    }
    return true;
}

void Keyframe::ComputeRotationControls(const KeyframeKey* p, KeyframeKey* k, const KeyframeKey* n)
{
    Vec gin{0, 0, 0}, gout{0, 0, 0};
    if (p) {
        const float h = HalfAngle(k);
        gin = {k->value[0] * h, k->value[1] * h, k->value[2] * h};
    }
    if (n) {
        const float h = HalfAngle(n);
        gout = {n->value[0] * h, n->value[1] * h, n->value[2] * h};
    }
    if (!p)
        gin = gout;
    if (!n)
        gout = gin;

    const float T = k->tension, c = k->continuity, b = k->bias;
    float ai = 1.0f, ao = 1.0f;
    if (p && n) {
        const float range = n->GetFTime() - p->GetFTime();
        const float a = range != 0.0f ? 2.0f * (k->GetFTime() - p->GetFTime()) / range : 1.0f;
        const float o = range != 0.0f ? 2.0f * (n->GetFTime() - k->GetFTime()) / range : 1.0f;
        ai = std::fabs(c) + a - std::fabs(c) * a;
        ao = std::fabs(c) + o - std::fabs(c) * o;
    }
    const float kk = (1.0f - T) / 2.0f;
    const float aIn = kk * (1.0f + c) * (1.0f + b) * ao;
    const float aOut = kk * (1.0f - c) * (1.0f - b) * ao - 1.0f;
    const float bIn = 1.0f - kk * (1.0f - c) * (1.0f + b) * ai;
    const float bOut = kk * (1.0f + c) * (1.0f - b) * ai;
    const Vec A{(aIn * gin.x + aOut * gout.x) / 2.0f, (aIn * gin.y + aOut * gout.y) / 2.0f,
                (aIn * gin.z + aOut * gout.z) / 2.0f};
    const Vec B{(bIn * gin.x - bOut * gout.x) / 2.0f, (bIn * gin.y - bOut * gout.y) / 2.0f,
                (bIn * gin.z - bOut * gout.z) / 2.0f};
    ToBlock(Mul(k->rotation, Exp(A)), k->outTangent);
    ToBlock(Mul(k->rotation, Exp(B)), k->inTangent);
}

void Keyframe::SetRotationResult(const Quaternion& q)
{
    m_values[0] = q.x;
    m_values[1] = q.y;
    m_values[2] = q.z;
    m_values[3] = q.w;
}

void Keyframe::EvaluateRotation(float time)
{
    const size_t count = m_keys.size();
    if (count == 0)
        return;
    const KeyframeKey* first = m_keys.front();
    const KeyframeKey* last = m_keys.back();
    if (count == 1) {
        SetRotationResult(first->rotation);
        return;
    }
    const float firstTime = first->GetFTime(), lastTime = last->GetFTime();
    const float span = lastTime - firstTime;
    float t = time;
    if (time < firstTime) {
        if (m_preBehaviour != kRepeat) {
            SetRotationResult(first->rotation);
            return;
        }
        // A zero span has no period to wrap by: it stays on the first key.
        t = span == 0.0f ? firstTime : std::fmod(time - firstTime, span) + lastTime;
    } else if (time > lastTime) {
        if (m_postBehaviour != kRepeat) {
            SetRotationResult(last->rotation);
            return;
        }
        t = span == 0.0f ? firstTime : time - span * std::floor((time - firstTime) / span);
    }
    if (t <= firstTime) {
        SetRotationResult(first->rotation);
        return;
    }
    if (t >= lastTime) {
        SetRotationResult(last->rotation);
        return;
    }

    const KeyframeKey* k0 = FindSegment(t);
    if (!k0)
        return;
    const KeyframeKey* k1 = k0->GetNext();
    const float range = k1->GetFTime() - k0->GetFTime();
    const float u = EaseParameter(range != 0.0f ? (t - k0->GetFTime()) / range : 0.0f, k0->easeOut, k1->easeIn);

    if (k0->type == 3) {
        SetRotationResult(Slerp(k0->rotation, k1->rotation, u));
        return;
    }
    const Vec axis = AxisOf(k1);
    const int32_t turns = k1->turns;
    const float total = static_cast<float>(turns) * kTwoPi + k1->value[3];
    const Quaternion out0 = FromBlock(k0->outTangent);
    const Quaternion in1 = FromBlock(k1->inTangent);
    if (turns == 0) {
        const Quaternion p = Mul(k0->rotation, Rot(axis, total * u));
        const Quaternion m = Slerp(out0, in1, u);
        SetRotationResult(Slerp(p, m, 2.0f * u * (1.0f - u)));
        return;
    }
    const float s = kPi / total;
    if (u < s) {
        const Quaternion h = Mul(k0->rotation, Rot(axis, kPi));
        const float v = u / s;
        SetRotationResult(Slerp(Slerp(k0->rotation, h, v), Slerp(out0, h, v), 2.0f * v * (1.0f - v)));
    } else if (u > 1.0f - s) {
        Quaternion h = Mul(k0->rotation, Rot(axis, total - kPi));
        if (turns % 2 != 0)
            h = Quaternion(-h.x, -h.y, -h.z, -h.w);
        const float v = (u - (1.0f - s)) / s;
        SetRotationResult(Slerp(Slerp(h, k1->rotation, v), Slerp(h, in1, v), 2.0f * v * (1.0f - v)));
    } else {
        SetRotationResult(Mul(k0->rotation, Rot(axis, total * u)));
    }
}

} // namespace Vellamorph::Core
