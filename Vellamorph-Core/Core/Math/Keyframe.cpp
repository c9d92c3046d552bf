#include "Vellamorph-Core/Core/Math/Keyframe.h"

#include "Vellamorph-Core/Core/System/BlockPool.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vellamorph::Core {

namespace {

constexpr float kPi = 3.14159265358979f;

// a / b, or 0 where keys share one time and the quotient would not be finite.
float Ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

bool IsBezier2D(int32_t type)
{
    return type == 5 || (type >= 8 && type <= 11);
}

bool IsLinearLike(int32_t type)
{
    return type == 3 || type == 7 || (type >= 12 && type <= 20);
}

// The bounce-out curve of the standard easing functions.
float BounceOut(float x)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (x < 1.0f / d)
        return n * x * x;
    if (x < 2.0f / d) {
        x -= 1.5f / d;
        return n * x * x + 0.75f;
    }
    if (x < 2.5f / d) {
        x -= 2.25f / d;
        return n * x * x + 0.9375f;
    }
    x -= 2.625f / d;
    return n * x * x + 0.984375f;
}

// Cubic Bezier of the polygon p0..p3 at s, in the power form the evaluation uses.
float Bezier(float p0, float p1, float p2, float p3, float s)
{
    const float b = 3.0f * (p1 - p0);
    const float c = 3.0f * (p2 - p1) - b;
    const float a = p3 - p0 - b - c;
    return ((a * s + c) * s + b) * s + p0;
}

BlockPoolExitRelease<Keyframe> g_setPoolExitRelease;

} // namespace

Keyframe::KeyArray::~KeyArray()
{
    if (m_data != m_inline)
        delete[] m_data;
}

void Keyframe::KeyArray::reserve(size_t n)
{
    if (n <= m_capacity)
        return;
    auto* fresh = new KeyframeKey*[n];
    std::copy(m_data, m_data + m_size, fresh);
    if (m_data != m_inline)
        delete[] m_data;
    m_data = fresh;
    m_capacity = static_cast<uint32_t>(n);
}

void* Keyframe::operator new(std::size_t size)
{
    return NewPooled<Keyframe>(size);
}

void Keyframe::operator delete(void* p, std::size_t size) noexcept
{
    DeletePooled<Keyframe>(p, size);
}

Keyframe::Keyframe() = default;

Keyframe::~Keyframe()
{
    Clear();
}

bool Keyframe::Create(uint32_t numChannels, bool rotation)
{
    if (numChannels == 0) {
        VM_ASSERT_FAILED("numChannels > 0") << "can't create keyframe with 0 channels";
        return false;
    }
    if (numChannels > kMaxNumKeyframeChannels) {
        VM_ASSERT_FAILED("numChannels <= kMaxNumKeyframeChannels") << "cant create keyframe with more than max channels";
        return false;
    }
    m_rotation = rotation;
    m_numChannels = numChannels;
    if (numChannels == 1) {
        m_values[0] = m_cycleOffsets[0] = 0.0f;
        return true;
    }
    for (uint32_t i = 0; i < numChannels; ++i)
        m_values[i] = m_cycleOffsets[i] = 0.0f;
    return true;
}

void Keyframe::AddKeyElsewhere(KeyframeKey* key, bool rebuild)
{
    if (!key)
        return;
    if (m_numKeys != 0 && !m_firstKey) {
        VM_ASSERT_FAILED("false") << "invalid keyframe";
        return;
    }
    if (!m_firstKey) {
        m_firstKey = key;
    } else {
        // Keys leave the list only through calls that rebuild the array, which also reset the
        // tail, so the tail is still in the list: walking on from there skips the keys linked
        // already, and a long track loaded key by key is not walked once per key.
        KeyframeKey* last = m_tail ? m_tail : m_firstKey;
        while (last->GetNext())
            last = last->GetNext();
        last->SetNext(key);
    }
    m_tail = key;
    ++m_numKeys;
    if (rebuild)
        RebuildKeyArray();
}

void Keyframe::RemoveKey(KeyframeKey* key)
{
    for (KeyframeKey* k = m_firstKey; k; k = k->GetNext()) {
        if (k != key)
            continue;
        KeyframeKey* prev = k->GetPrev();
        KeyframeKey* next = k->GetNext();
        if (prev) {
            prev->SetNext(next);
        } else {
            m_firstKey = next;
            if (next)
                next->SetPrev(nullptr);
        }
        delete k;
        --m_numKeys;
        RebuildKeyArray();
        return;
    }
}

void Keyframe::RemoveKeyAt(uint32_t index)
{
    KeyframeKey* k = m_firstKey;
    for (uint32_t i = 0; k && i < index; ++i)
        k = k->GetNext();
    if (k)
        RemoveKey(k);
}

void Keyframe::Clear()
{
    KeyframeKey* k = m_firstKey;
    while (k) {
        KeyframeKey* next = k->GetNext();
        delete k;
        k = next;
    }
    m_firstKey = nullptr;
    m_numKeys = 0;
    RebuildKeyArray();
}

KeyframeKey* Keyframe::FindKeyAtFrame(int32_t frame) const
{
    for (KeyframeKey* k = m_firstKey; k; k = k->GetNext())
        if (k->GetFrame() == frame)
            return k;
    return nullptr;
}

void Keyframe::SortKeys()
{
    if (m_numKeys < 2)
        return;
    RebuildKeyArray();
    std::vector<KeyframeKey*> keys(m_keys.begin(), m_keys.end());
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyframeKey* a, const KeyframeKey* b) { return a->GetFrame() < b->GetFrame(); });
    for (KeyframeKey* k : keys) {
        k->SetNext(nullptr);
        k->SetPrev(nullptr);
    }
    for (size_t i = 1; i < keys.size(); ++i)
        keys[i - 1]->SetNext(keys[i]);
    m_firstKey = keys.front();
    RebuildKeyArray();
}

void Keyframe::RebuildKeyArray()
{
    m_keys.clear();
    m_keys.reserve(m_numKeys);
    for (KeyframeKey* k = m_firstKey; k; k = k->GetNext())
        m_keys.push_back(k);
    // The list is the truth; a count that disagrees would let the array be read past its end.
    m_numKeys = static_cast<uint32_t>(m_keys.size());
    m_tail = m_keys.empty() ? nullptr : m_keys.back();
    m_lookupMode = GetKeySpacingMode();
}

int32_t Keyframe::GetKeySpacingMode() const
{
    if (m_keys.size() < 8)
        return kLinearWalk;
    const float gap = m_keys[1]->GetFTime() - m_keys[0]->GetFTime();
    for (size_t i = 2; i < m_keys.size(); ++i)
        if (std::fabs(m_keys[i]->GetFTime() - m_keys[i - 1]->GetFTime() - gap) > 0.001f)
            return kBinarySearch;
    return kUniformSpacing;
}

KeyframeKey* Keyframe::GetKey(uint32_t index) const
{
    return index < m_keys.size() ? m_keys[index] : nullptr;
}

const float* Keyframe::GetOverrideValues()
{
    std::copy(std::begin(overrideValues), std::end(overrideValues), m_values);
    return m_values;
}

int32_t Keyframe::GetStartFrame() const
{
    return m_keys.empty() ? 0 : m_keys.front()->GetFrame();
}

int32_t Keyframe::GetEndFrame() const
{
    return m_keys.empty() ? 0 : m_keys.back()->GetFrame();
}

float Keyframe::GetStartTime() const
{
    return m_keys.empty() ? 0.0f : m_keys.front()->GetFTime();
}

float Keyframe::GetEndTime() const
{
    return m_keys.empty() ? 0.0f : m_keys.back()->GetFTime();
}

Keyframe* Keyframe::Clone() const
{
    auto* set = new Keyframe();
    set->m_rotation = m_rotation;
    set->m_numChannels = m_numChannels;
    set->m_preBehaviour = m_preBehaviour;
    set->m_postBehaviour = m_postBehaviour;
    for (const KeyframeKey* k = m_firstKey; k; k = k->GetNext()) {
        KeyframeKey* copy = k->Clone();
        // Only the set's channels carry meaning.
        for (uint32_t i = m_numChannels; i < kMaxNumKeyframeChannels; ++i)
            copy->value[i] = 0.0f;
        set->AddKey(copy, false);
    }
    set->RebuildKeyArray();
    return set;
}

KeyframeKey* Keyframe::FindSegment(float time)
{
    const size_t count = m_keys.size();
    if (count < 2)
        return count ? m_keys[0] : nullptr;
    if (count < 4)
        m_lookupMode = kLinearWalk;

    size_t start = 0;
    switch (m_lookupMode) {
    case kLinearWalk:
        break;
    case kBinarySearch: {
        size_t lo = 0, hi = count - 1;
        while (hi - lo >= 2) {
            const size_t mid = (lo + hi) / 2;
            if (m_keys[mid]->GetFTime() <= time)
                lo = mid;
            else
                hi = mid;
        }
        start = lo;
        break;
    }
    case kUniformSpacing: {
        const float first = m_keys[0]->GetFTime();
        const float gap = m_keys[1]->GetFTime() - first;
        // Computed in double and clamped before the conversion, so any time gives an index.
        const double gaps = gap > 0.0f ? std::floor((static_cast<double>(time) - first) / gap) : 0.0;
        if (gaps >= 1.0)
            start = static_cast<size_t>(std::min(gaps - 1.0, static_cast<double>(count - 2)));
        if (m_keys[start]->GetFTime() > time && time >= first)
            VM_ASSERT_FAILED("keyA->GetFTime() <= time") << "";
        break;
    }
    default:
        VM_ASSERT_FAILED("0") << "";
        return nullptr;
    }
    if (start > count - 2)
        start = count - 2;
    while (start + 2 < count && m_keys[start + 1]->GetFTime() <= time)
        ++start;
    return m_keys[start];
}

float Keyframe::OutgoingTangent(const KeyframeKey* k, const KeyframeKey* n, uint32_t i)
{
    const KeyframeKey* p = k->GetPrev();
    const float kt = k->GetFTime(), nt = n->GetFTime();
    switch (k->type) {
    case 0: {
        const float a = (1.0f - k->tension) * (1.0f + k->continuity) * (1.0f + k->bias);
        const float b = (1.0f - k->tension) * (1.0f - k->continuity) * (1.0f - k->bias);
        if (p)
            return Ratio(nt - kt, nt - p->GetFTime()) * (a * (k->value[i] - p->value[i]) + b * (n->value[i] - k->value[i]));
        return b * (n->value[i] - k->value[i]);
    }
    case 1:
    case 2:
        if (p)
            return k->outTangent[0] * Ratio(nt - kt, nt - p->GetFTime());
        return k->outTangent[0];
    default:
        break;
    }
    if (IsLinearLike(k->type)) {
        if (p)
            return Ratio(nt - kt, nt - p->GetFTime()) * ((k->value[i] - p->value[i]) + (n->value[i] - k->value[i]));
        return n->value[i] - k->value[i];
    }
    if (IsBezier2D(k->type)) {
        const float h = k->outHandleTime;
        return std::fabs(h) <= 1e-5f ? (nt - kt) * k->outHandleValue * 100000.0f : (nt - kt) * k->outHandleValue / h;
    }
    return 0.0f;
}

float Keyframe::IncomingTangent(const KeyframeKey* p, const KeyframeKey* k, uint32_t i)
{
    const KeyframeKey* n = k->GetNext();
    const float kt = k->GetFTime(), pt = p->GetFTime();
    switch (k->type) {
    case 0: {
        const float a = (1.0f - k->tension) * (1.0f - k->continuity) * (1.0f + k->bias);
        const float b = (1.0f - k->tension) * (1.0f + k->continuity) * (1.0f - k->bias);
        if (n)
            return Ratio(kt - pt, n->GetFTime() - pt) * (a * (k->value[i] - p->value[i]) + b * (n->value[i] - k->value[i]));
        return a * (k->value[i] - p->value[i]);
    }
    case 1:
    case 2:
        if (n)
            return k->inTangent[0] * Ratio(kt - pt, n->GetFTime() - pt);
        return k->inTangent[0];
    default:
        break;
    }
    if (IsLinearLike(k->type)) {
        if (n)
            return Ratio(kt - pt, n->GetFTime() - pt) * ((k->value[i] - p->value[i]) + (n->value[i] - k->value[i]));
        return k->value[i] - p->value[i];
    }
    if (IsBezier2D(k->type)) {
        const float h = k->inHandleTime;
        return std::fabs(h) <= 1e-5f ? (kt - pt) * k->inHandleValue * 100000.0f : (kt - pt) * k->inHandleValue / h;
    }
    return 0.0f;
}

float Keyframe::EaseParameter(float u, float a, float b)
{
    if (u == 0.0f || u == 1.0f || a + b == 0.0f)
        return u;
    if (a + b > 1.0f) {
        const float sum = a + b;
        a /= sum;
        b /= sum;
    }
    const float e = 1.0f / (2.0f - a - b);
    // The zero checks only matter for parameters outside 0..1.
    if (u < a && a > 0.0f)
        return e / a * u * u;
    if (u < 1.0f - b || b <= 0.0f)
        return (2.0f * u - a) * e;
    return 1.0f - e / b * (1.0f - u) * (1.0f - u);
}

float Keyframe::EaseCurve(int32_t type, float u)
{
    constexpr float c3 = 2.0f * kPi / 3.0f;
    constexpr float c5 = 2.0f * kPi / 4.5f;
    switch (type) {
    case 12:
        return 1.0f - std::cos(u * kPi / 2.0f);
    case 13:
        return std::sin(u * kPi / 2.0f);
    case 14:
        return -(std::cos(kPi * u) - 1.0f) / 2.0f;
    case 15:
        return 1.0f - BounceOut(1.0f - u);
    case 16:
        return BounceOut(u);
    case 17:
        return u < 0.5f ? (1.0f - BounceOut(1.0f - 2.0f * u)) / 2.0f : (1.0f + BounceOut(2.0f * u - 1.0f)) / 2.0f;
    case 18:
        if (u <= 0.0f || u >= 1.0f)
            return u;
        return -std::pow(2.0f, 10.0f * u - 10.0f) * std::sin((10.0f * u - 10.75f) * c3);
    case 19:
        if (u <= 0.0f || u >= 1.0f)
            return u;
        return std::pow(2.0f, -10.0f * u) * std::sin((10.0f * u - 0.75f) * c3) + 1.0f;
    case 20:
        if (u <= 0.0f || u >= 1.0f)
            return u;
        if (u < 0.5f)
            return -(std::pow(2.0f, 20.0f * u - 10.0f) * std::sin((20.0f * u - 11.125f) * c5)) / 2.0f;
        return std::pow(2.0f, 10.0f - 20.0f * u) * std::sin((20.0f * u - 11.125f) * c5) / 2.0f + 1.0f;
    default:
        return u;
    }
}

float Keyframe::EvaluateBezier2D(const KeyframeKey* k0, const KeyframeKey* k1, float time, uint32_t i)
{
    const float t0 = k0->GetFTime(), t3 = k1->GetFTime();
    const float t1 = t0 + k0->outHandleTime, t2 = t3 + k1->inHandleTime;
    float lo = 0.0f, hi = 1.0f, s = 0.5f;
    float b = Bezier(t0, t1, t2, t3, s);
    for (int steps = 0; std::fabs(time - b) > 2e-6f && hi - lo > 5e-6f && steps < 5000; ++steps) {
        if (b <= time)
            lo = s;
        else
            hi = s;
        s = (lo + hi) * 0.5f;
        b = Bezier(t0, t1, t2, t3, s);
    }
    const float v0 = k0->value[i], v3 = k1->value[i];
    return Bezier(v0, v0 + k0->outHandleValue, v3 + k1->inHandleValue, v3, s);
}

void Keyframe::EvaluateScalar(float time)
{
    // One channel inside the key range, keys found by walking (a load evaluates every track at
    // its start, mostly on a key): no extension, no cycle offset, usually no interpolation.
    const size_t count = m_keys.size();
    if (m_numChannels == 1 && count >= 2 && m_lookupMode == kLinearWalk) {
        const KeyframeKey* const* keys = m_keys.begin();
        if (!(time < keys[0]->GetFTime()) && !(time > keys[count - 1]->GetFTime())) {
            m_cycleOffsets[0] = 0.0f;
            size_t start = 0;
            while (start + 2 < count && keys[start + 1]->GetFTime() <= time)
                ++start;
            const KeyframeKey* k0 = keys[start];
            if (time == k0->GetFTime()) {
                m_values[0] = k0->value[0] + 0.0f;
                return;
            }
            const KeyframeKey* k1 = k0->GetNext();
            if (time == k1->GetFTime()) {
                m_values[0] = k1->value[0] + 0.0f;
                return;
            }
            EvaluateSpan(k0, time);
            return;
        }
    }
    EvaluateScalarGeneral(time);
}

void Keyframe::ClearCycleOffsets(uint32_t n)
{
    if (n == 1)
        m_cycleOffsets[0] = 0.0f;
    else
        std::fill_n(m_cycleOffsets, n, 0.0f);
}

[[gnu::noinline]] void Keyframe::EvaluateScalarGeneral(float time)
{
    const uint32_t n = m_numChannels;
    ClearCycleOffsets(n);
    const size_t count = m_keys.size();
    if (count == 0) {
        for (uint32_t i = 0; i < n; ++i)
            m_values[i] = 0.0f;
        return;
    }
    const KeyframeKey* first = m_keys.front();
    const KeyframeKey* last = m_keys.back();
    if (count == 1) {
        for (uint32_t i = 0; i < n; ++i)
            m_values[i] = first->value[i];
        return;
    }

    const float firstTime = first->GetFTime(), lastTime = last->GetFTime();
    float t = time;
    const bool before = time < firstTime;
    if (before || time > lastTime) {
        const int32_t behaviour = before ? m_preBehaviour : m_postBehaviour;
        const KeyframeKey* end = before ? first : last;
        const float span = lastTime - firstTime;
        // The time wrapped into the key range, and the number of the cycle it came from.
        const auto wrap = [&]() { return time - span * std::floor((time - firstTime) / span); };
        const auto cycleOf = [&](float w) {
            return -std::trunc((w - time) / span + (w <= time ? -0.5f : 0.5f));
        };
        switch (behaviour) {
        case kReset:
            for (uint32_t i = 0; i < n; ++i)
                m_values[i] = 0.0f;
            return;
        case kConstant:
            for (uint32_t i = 0; i < n; ++i)
                m_values[i] = end->value[i];
            return;
        case kRepeat:
            t = span == 0.0f ? firstTime : wrap();
            break;
        case kOscillate:
            if (span == 0.0f) {
                t = firstTime;
            } else {
                const float w = wrap();
                const float cycle = cycleOf(w);
                // Mirrored within the key range, which is span - w when the first key is at 0.
                t = std::fmod(cycle, 2.0f) != 0.0f ? firstTime + lastTime - w : w;
            }
            break;
        case kOffsetRepeat: {
            float cycle = 0.0f;
            if (span == 0.0f) {
                t = firstTime;
            } else {
                t = wrap();
                cycle = cycleOf(t);
            }
            for (uint32_t i = 0; i < n; ++i)
                m_cycleOffsets[i] = (last->value[i] - first->value[i]) * cycle;
            break;
        }
        case kLinear:
            for (uint32_t i = 0; i < n; ++i) {
                if (before) {
                    const KeyframeKey* second = m_keys[1];
                    const float slope = Ratio(OutgoingTangent(first, second, i), second->GetFTime() - firstTime);
                    m_values[i] = first->value[i] + slope * (time - firstTime);
                } else {
                    const KeyframeKey* prior = m_keys[count - 2];
                    const float slope = Ratio(IncomingTangent(prior, last, i), lastTime - prior->GetFTime());
                    m_values[i] = last->value[i] + slope * (time - lastTime);
                }
            }
            return;
        default:
            // Other codes extend the outermost span's curve.
            break;
        }
    }

    EvaluateSpan(FindSegment(t), t);
}

// The values at t from the span starting at k0 (null: the cycle offsets alone), cycle offsets
// added.
[[gnu::noinline]] void Keyframe::EvaluateSpan(const KeyframeKey* k0, float t)
{
    const uint32_t n = m_numChannels;
    if (!k0) {
        for (uint32_t i = 0; i < n; ++i)
            m_values[i] = m_cycleOffsets[i];
        return;
    }
    const KeyframeKey* k1 = k0->GetNext();
    if (t == k0->GetFTime() || t == k1->GetFTime()) {
        const KeyframeKey* on = t == k0->GetFTime() ? k0 : k1;
        for (uint32_t i = 0; i < n; ++i)
            m_values[i] = on->value[i] + m_cycleOffsets[i];
        return;
    }
    const float u = EaseParameter(Ratio(t - k0->GetFTime(), k1->GetFTime() - k0->GetFTime()), k0->easeOut, k1->easeIn);
    const int32_t type = k0->type;
    for (uint32_t i = 0; i < n; ++i) {
        const float v0 = k0->value[i], v1 = k1->value[i];
        float v;
        if (type >= 0 && type <= 2) {
            const float u2 = u * u, u3 = u2 * u;
            const float h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
            const float h2 = 3.0f * u2 - 2.0f * u3;
            const float h3 = u3 - 2.0f * u2 + u;
            const float h4 = u3 - u2;
            v = h1 * v0 + h2 * v1 + h3 * OutgoingTangent(k0, k1, i) + h4 * IncomingTangent(k0, k1, i);
        } else if (type == 3 || type == 7) {
            v = v0 + u * (v1 - v0);
        } else if (type == 4 || type == 6) {
            v = v0;
        } else if (IsBezier2D(type)) {
            v = EvaluateBezier2D(k0, k1, t, i);
        } else if (type >= 12 && type <= 20) {
            v = v0 + EaseCurve(type, u) * (v1 - v0);
        } else {
            v = 0.0f;
        }
        m_values[i] = v + m_cycleOffsets[i];
    }
}

} // namespace Vellamorph::Core
