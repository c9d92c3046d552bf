#include "Vellamorph-Core/Core/Math/KeyframeKey.h"

#include "Vellamorph-Core/Core/System/BlockPool.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <cmath>

namespace Vellamorph::Core {

// Whole cache lines: pool blocks then start on a line, and the first line holds the hot fields.
static_assert(sizeof(KeyframeKey) % 64 == 0);

namespace {
BlockPoolExitRelease<KeyframeKey> g_keyPoolExitRelease;
} // namespace

void* KeyframeKey::operator new(std::size_t size)
{
    return NewPooled<KeyframeKey>(size);
}

void KeyframeKey::operator delete(void* p, std::size_t size) noexcept
{
    DeletePooled<KeyframeKey>(p, size);
}

uint32_t KeyframeKey::ClampChannels(uint32_t channels)
{
    if (channels > kMaxNumKeyframeChannels) {
        VM_ASSERT_FAILED("numChannels <= 16") << "Error - only up to 16 values allowed";
        channels = kMaxNumKeyframeChannels;
    }
    return channels;
}

void KeyframeKey::ResetFields(uint32_t channels)
{
    numChannels = ClampChannels(channels);
    tension = continuity = bias = 0.0f;
    type = 10;
    std::fill(std::begin(inTangent), std::end(inTangent), 0.0f);
    std::fill(std::begin(outTangent), std::end(outTangent), 0.0f);
    inHandleValue = outHandleValue = 0.0f;
    inHandleTime = -1.0f;
    outHandleTime = 1.0f;
    turns = 0;
    rotation = Quaternion();
    easeIn = easeOut = 0.0f;
    smoothness = 0.5f;
    // The list links stay: re-initialising a linked key must not break its set's list.
    m_frame = 0;
    m_time = 0.0f;
}

bool KeyframeKey::Init(uint32_t channels)
{
    ResetFields(channels);
    return true;
}

void KeyframeKey::SetFrameAndTime(int32_t frame, float time)
{
    m_frame = frame;
    m_time = time;
}

void KeyframeKey::SetTime(float time)
{
    m_time = time;
    // Saturate instead of overflowing for times beyond the 32-bit range.
    if (!(time > -2147483648.0f))
        m_frame = std::isnan(time) ? 0 : INT32_MIN;
    else if (time >= 2147483648.0f)
        m_frame = INT32_MAX;
    else
        m_frame = static_cast<int32_t>(time);
}

KeyframeKey* KeyframeKey::Clone() const
{
    auto* key = new KeyframeKey();
    std::copy(std::begin(value), std::end(value), key->value);
    key->numChannels = numChannels;
    key->tension = tension;
    key->continuity = continuity;
    key->bias = bias;
    key->type = type;
    std::copy(std::begin(inTangent), std::end(inTangent), key->inTangent);
    std::copy(std::begin(outTangent), std::end(outTangent), key->outTangent);
    key->inHandleValue = inHandleValue;
    key->outHandleValue = outHandleValue;
    key->inHandleTime = inHandleTime;
    key->outHandleTime = outHandleTime;
    key->stan = stan;
    key->turns = turns;
    key->rotation = rotation;
    key->easeIn = easeIn;
    key->easeOut = easeOut;
    key->smoothness = smoothness;
    key->m_frame = m_frame;
    key->m_time = m_time;
    return key;
}

} // namespace Vellamorph::Core
