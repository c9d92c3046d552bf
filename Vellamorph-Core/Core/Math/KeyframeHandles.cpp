// Handle editing of 2D Bezier keys: automatic and overshoot-clamped handles, inserting a key
// into a span without changing its shape, handles from Hermite tangents, and the value range
// of a span. One handle pair serves every channel and is computed from channel 0.
#include "Vellamorph-Core/Core/Math/Keyframe.h"

#include <algorithm>
#include <cmath>

namespace Vellamorph::Core {

namespace {

bool IsAutomatic(int32_t type)
{
    return type == 9 || type == 10;
}

bool IsAdjustable(int32_t type)
{
    return type == 5 || type == 8 || type == 11;
}

float Lerp(float a, float b, float u)
{
    return a + (b - a) * u;
}

// A cubic's de Casteljau split at u: first level a1, b1, c1, second level a2, b2, the point.
struct Split {
    float a1, b1, c1, a2, b2, point;
};

Split SplitAt(float p0, float p1, float p2, float p3, float u)
{
    Split s;
    s.a1 = Lerp(p0, p1, u);
    s.b1 = Lerp(p1, p2, u);
    s.c1 = Lerp(p2, p3, u);
    s.a2 = Lerp(s.a1, s.b1, u);
    s.b2 = Lerp(s.b1, s.c1, u);
    s.point = Lerp(s.a2, s.b2, u);
    return s;
}

} // namespace

void Keyframe::UpdateKeyTangents(KeyframeKey* key)
{
    if (!key || key->type < 8 || key->type > 10)
        return;
    const KeyframeKey* p = key->GetPrev();
    const KeyframeKey* n = key->GetNext();
    if (!p && m_preBehaviour == kRepeat && !m_keys.empty())
        p = m_keys.back()->GetPrev();
    if (!n && m_postBehaviour == kRepeat && !m_keys.empty())
        n = m_keys.front()->GetNext();
    const float time = key->GetFTime();
    const float value = key->value[0];

    if (IsAutomatic(key->type)) {
        if (p && n) {
            float pt = p->GetFTime(), nt = n->GetFTime();
            const float lastTime = m_keys.empty() ? 0.0f : m_keys.back()->GetFTime();
            if (time < pt)
                pt -= lastTime;
            if (nt < time)
                nt += lastTime;
            const float f = nt != pt ? (time - pt) / (nt - pt) : 0.5f;
            const float dt = (nt - time) * 0.33333f + (time - pt) * 0.33333f;
            const float dv = (value - p->value[0]) * 0.33333f + (n->value[0] - value) * 0.33333f;
            key->inHandleTime = -dt * f;
            key->outHandleTime = (1.0f - f) * dt;
            key->inHandleValue = -dv * f;
            key->outHandleValue = (1.0f - f) * dv;
        } else {
            float out = 0.0f;
            if (n)
                out = (n->GetFTime() - time) * 0.333f;
            else if (p)
                out = (time - p->GetFTime()) * 0.333f;
            key->outHandleTime = out;
            key->inHandleTime = -out;
            key->inHandleValue = key->outHandleValue = 0.0f;
        }
    }

    if ((key->type == 8 || key->type == 10) && p && n) {
        float ti = -key->inHandleTime, to = key->outHandleTime;
        float vi = -key->inHandleValue, vo = key->outHandleValue;
        const float li = std::sqrt(vi * vi + ti * ti);
        const float lo = std::sqrt(vo * vo + to * to);
        const float pv = p->value[0], nv = n->value[0];
        if (value > std::min(pv, nv) && value < std::max(pv, nv)) {
            float vo2, vi2;
            if (nv <= value) {  // falling
                vo2 = vo <= 0.0f ? std::max(nv - value, vo) : std::min(pv - value, vo);
                vi2 = vi <= 0.0f ? std::max(value - pv, vi) : std::min(value - nv, vi);
            } else {
                vo2 = vo <= 0.0f ? std::max(pv - value, vo) : std::min(nv - value, vo);
                vi2 = vi <= 0.0f ? std::max(value - nv, vi) : std::min(value - pv, vi);
            }
            const float di = std::max(ti, 1e-5f), dOut = std::max(to, 1e-5f);
            if (std::fabs(vi2 / di - vi / di) <= std::fabs(vo2 / dOut - vo / dOut)) {
                vo = vo2;
                if (lo > 1e-5f) {
                    vi = li / lo * vo2;
                    ti = li / lo * to;
                } else {
                    vi = vo2;
                    ti = to;
                }
            } else {
                vi = vi2;
                if (li > 1e-5f) {
                    vo = lo / li * vi2;
                    to = lo / li * ti;
                } else {
                    vo = vi2;
                    to = ti;
                }
            }
        } else {
            vi = vo = 0.0f;
        }
        key->inHandleTime = -ti;
        key->outHandleTime = to;
        key->inHandleValue = -vi;
        key->outHandleValue = vo;
    }
}

void Keyframe::UpdateTangents()
{
    for (KeyframeKey* k : m_keys)
        UpdateKeyTangents(k);
}

void Keyframe::UpdateTangentsAround(KeyframeKey* key)
{
    if (!key)
        return;
    KeyframeKey* prev = key->GetPrev();
    KeyframeKey* next = key->GetNext();
    if (prev)
        UpdateKeyTangents(prev);
    UpdateKeyTangents(key);
    if (next)
        UpdateKeyTangents(next);
}

void Keyframe::ProjectKeyOnBezier(KeyframeKey* key)
{
    if (!key)
        return;
    KeyframeKey* p = key->GetPrev();
    KeyframeKey* n = key->GetNext();
    const float time = key->GetFTime();
    if (!p || !n) {
        float dt = 1.0f / 3.0f, dv = 0.0f;
        if (n) {
            dv = (n->value[0] - key->value[0]) / 3.0f;
            dt = (n->GetFTime() - time) / 3.0f;
        } else if (p) {
            dv = (key->value[0] - p->value[0]) / 3.0f;
            dt = (time - p->GetFTime()) / 3.0f;
        }
        key->outHandleValue = dv;
        key->outHandleTime = dt;
        key->inHandleValue = -dv;
        key->inHandleTime = -dt;
        return;
    }

    const bool pAuto = IsAutomatic(p->type), nAuto = IsAutomatic(n->type);
    if (pAuto && nAuto)
        return;
    if (p->type == 5 || p->type == 8)
        key->type = 11;
    const float pt = p->GetFTime(), nt = n->GetFTime();
    const float range = nt - pt;
    if (range == 0.0f)
        return;  // no span to insert into
    // The span's polygon before any handle changes: every round splits the original curve.
    const float t0 = pt, t1 = pt + p->outHandleTime, t2 = nt + n->inHandleTime, t3 = nt;
    const float v0 = p->value[0], v1 = v0 + p->outHandleValue;
    const float v3 = n->value[0], v2 = v3 + n->inHandleValue;
    const float u0 = (time - pt) / range;
    float s = 0.0f;
    for (int round = 0; round < 200; ++round) {
        const float u = std::clamp(s + u0, 0.0f, 1.0f);
        const Split st = SplitAt(t0, t1, t2, t3, u);
        const Split sv = SplitAt(v0, v1, v2, v3, u);
        const float correction = u0 - (st.point - pt) / range;
        s += correction / 2.0f;
        if (!pAuto) {
            p->outHandleTime = st.a1 - pt;
            p->outHandleValue = sv.a1 - v0;
            if (IsAdjustable(p->type))
                p->type = 11;
        }
        key->inHandleTime = st.a2 - st.point;
        key->inHandleValue = sv.a2 - sv.point;
        key->outHandleTime = st.b2 - st.point;
        key->outHandleValue = sv.b2 - sv.point;
        if (!nAuto) {
            n->inHandleTime = st.c1 - nt;
            n->inHandleValue = sv.c1 - v3;
            if (IsAdjustable(n->type))
                n->type = 11;
        }
        if (correction == 0.0f)
            break;
    }
}

void Keyframe::ConvertTangentsToHandles(KeyframeKey* key)
{
    if (!key || key->type < 0 || key->type > 2)
        return;
    const KeyframeKey* p = key->GetPrev();
    const KeyframeKey* n = key->GetNext();
    const float value = key->value[0];
    if (key->type == 0) {
        // A missing neighbour contributes no difference on its side.
        const float dPrev = p ? value - p->value[0] : 0.0f;
        const float dNext = n ? n->value[0] - value : 0.0f;
        const float T = key->tension, c = key->continuity, b = key->bias;
        key->outTangent[0] = (1 - c) * (1 - T) * (1 - b) * dNext + (1 + c) * (1 - T) * (1 + b) * dPrev;
        key->inTangent[0] = (1 - c) * (1 - T) * (1 + b) * dPrev + (1 + c) * (1 - T) * (1 - b) * dNext;
    }
    const float time = key->GetFTime();
    const float dp = p ? time - p->GetFTime() : 1.0f;
    const float dn = n ? n->GetFTime() - time : 1.0f;
    float w = p && n ? n->GetFTime() - p->GetFTime() : 1.0f;
    if (w == 0.0f)
        w = 1.0f;
    key->inHandleTime = -dp / 3.0f;
    key->outHandleTime = dn / 3.0f;
    key->inHandleValue = -dp / 3.0f * key->inTangent[0] / w;
    key->outHandleValue = dn / 3.0f * key->outTangent[0] / w;
}

void Keyframe::GetSegmentValueRange(const KeyframeKey* k0, const KeyframeKey* k1, uint32_t i, float& min,
                                    float& max) const
{
    if (!k0 || !k1 || i >= kMaxNumKeyframeChannels)
        return;
    const float p0 = k0->value[i], p3 = k1->value[i];
    const float p1 = p0 + k0->outHandleValue, p2 = p3 + k1->inHandleValue;
    min = std::min(p0, p3);
    max = std::max(p0, p3);
    // B(s) = a s^3 + c s^2 + b s + p0; B'(s) = 3a s^2 + 2c s + b.
    const float b = 3.0f * (p1 - p0);
    const float c = 3.0f * (p2 - p1) - b;
    const float a = p3 - p0 - b - c;
    if (a == 0.0f)
        return;
    const float qa = 3.0f * a, qb = 2.0f * c, qc = b;
    const float disc = qb * qb - 4.0f * qa * qc;
    if (disc < 0.0f)
        return;
    const auto widen = [&](float s) {
        if (s < 0.0f || s > 1.0f)
            return;
        const float v = ((a * s + c) * s + b) * s + p0;
        min = std::min(min, v);
        max = std::max(max, v);
    };
    if (disc == 0.0f) {
        widen(-qb / (2.0f * qa));
        return;
    }
    const float root = std::sqrt(disc);
    widen((-qb + root) / (2.0f * qa));
    widen((-qb - root) / (2.0f * qa));
}

} // namespace Vellamorph::Core
