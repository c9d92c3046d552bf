#include "Vellamorph-Core/Core/System/Envelope.h"

#include "Vellamorph-Core/Core/Math/Keyframe.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/System/ArtnetManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellamorph::Core {

namespace {
constexpr double kSampleSpacing = 0.1;  // seconds between the samples EvaluateSampled reads

// The render width (or height) of the current render device; false without a device.
bool GetCurrentRenderExtent(bool height, int32_t& extent)
{
    const BaseRenderDevice* device = BaseRenderDevice::GetInstance();
    if (!device)
        return false;
    extent = height ? device->renderHeight : device->renderWidth;
    return true;
}
} // namespace

Envelope::Envelope() : m_input(this, NodeInput::kEnvelopeInputType)
{
    m_input.sceneValue1 = 0;
}

Envelope::Envelope(float value) : Envelope()
{
    defaultValue = value;
}

Envelope::~Envelope()
{
    if (source)
        source->ForgetEnvelope(this);
    DropOwnedKeyframes(nullptr);
}

void Envelope::DropOwnedKeyframes(const Keyframe* keeping)
{
    // The set about to be taken again is never deleted under the caller.
    if ((flags & kFlagOwnsKeyframes) && m_keyframes != keeping)
        delete m_keyframes;
    m_keyframes = nullptr;
}

bool Envelope::Connect(BaseNode* node)
{
    return m_input.AddConnection(node);
}

void Envelope::Disconnect(BaseNode* node)
{
    m_input.RemoveConnection(node);
}

bool Envelope::IsColourEnvelope() const
{
    return false;
}

void Envelope::CreateKeyframes()
{
    if (m_keyframes)
        return;
    m_keyframes = new Keyframe();
    m_keyframes->Create(1, false);
}

void Envelope::SetOwnedKeyframes(Keyframe* keyframes, int32_t newChannel)
{
    DropOwnedKeyframes(keyframes);
    flags |= kFlagOwnsKeyframes;
    m_keyframes = keyframes;
    channel = newChannel;
}

void Envelope::SetKeyframes(Keyframe* keyframes, float newDefault, int32_t newChannel)
{
    DropOwnedKeyframes(keyframes);
    flags &= ~kFlagOwnsKeyframes;
    m_keyframes = keyframes;
    defaultValue = newDefault;
    channel = newChannel;
}

void Envelope::ShareKeyframesWith(Envelope& other)
{
    if (&other == this)
        return;
    other.DropOwnedKeyframes(m_keyframes);
    other.flags &= ~kFlagOwnsKeyframes;
    other.m_keyframes = m_keyframes;
    other.defaultValue = defaultValue;
    other.channel = 0;
}

float Envelope::Update(float time)
{
    const ArtnetManager* dmx = ArtnetManager::GetInstance();
    if (dmxChannel != kNoDmxChannel && dmx && dmx->active) {
        const uint32_t raw = static_cast<uint32_t>(dmxChannel);
        const uint32_t ch = raw & ~kDmx16Bit;
        float v;
        if (raw & kDmx16Bit)
            v = static_cast<float>(dmx->GetChannelValue(ch) * 256 + dmx->GetChannelValue(ch + 1)) / 65535.0f;
        else
            v = static_cast<float>(dmx->GetChannelValue(ch)) / 255.0f;
        value = dmxMinimum + (dmxMaximum - dmxMinimum) * v;
        return value;
    }

    float v = defaultValue;
    if (m_keyframes && m_keyframes->GetNumKeys() > 0) {
        const float* values = m_keyframes->overrideActive ? m_keyframes->GetOverrideValues() : m_keyframes->Evaluate(time);
        const bool inRange = channel >= 0 && static_cast<uint32_t>(channel) < m_keyframes->GetNumChannels();
        v = values[inRange ? channel : 0];
    }
    if (flags & (kFlagPixelPosition | kFlagPixelSize)) {
        int32_t extent = 0;
        // No device, or no render size yet: a division by 0 would turn the value infinite.
        if (GetCurrentRenderExtent((flags & kFlagUseHeight) != 0, extent) && extent != 0) {
            v = v / static_cast<float>(extent) * 2.0f;
            if (flags & kFlagPixelPosition)
                v -= 1.0f;
        }
    }
    value = v;
    return value;
}

float Envelope::EvaluateSampled(float time)
{
    if (!m_keyframes || m_keyframes->GetNumKeys() < 2 || !m_keyframes->GetKey(0)) {
        value = defaultValue;
        return value;
    }
    const uint32_t last = m_keyframes->GetNumKeys() - 1;
    const KeyframeKey* firstKey = m_keyframes->GetKey(0);
    const KeyframeKey* lastKey = m_keyframes->GetKey(last);
    if (!lastKey) {  // keys added without rebuilding the array
        value = defaultValue;
        return value;
    }
    if (time <= firstKey->GetFTime()) {
        value = firstKey->value[0];
        return value;
    }
    if (time >= lastKey->GetFTime()) {
        value = lastKey->value[0];
        return value;
    }
    // Keys at negative times put the sample index below 0: it is clamped to the first key,
    // and the blend weight to 0..1, so the value stays between neighbouring keys.
    const double position = static_cast<double>(time) / kSampleSpacing;
    uint32_t i = 0;
    if (position >= static_cast<double>(last))
        i = last;
    else if (position > 0.0)
        i = static_cast<uint32_t>(position);
    const float f = static_cast<float>(std::clamp(position - static_cast<double>(i), 0.0, 1.0));
    const uint32_t j = std::min(i + 1, last);
    value = (1.0f - f) * m_keyframes->GetKey(i)->value[0] + f * m_keyframes->GetKey(j)->value[0];
    return value;
}

bool Envelope::HasName(const char* text) const
{
    if (!text)
        return false;
    return std::strcmp(text, m_name) == 0 || m_alternativeNames.count(text) != 0;
}

void Envelope::AddAlternativeName(const char* text)
{
    if (text)
        m_alternativeNames.insert(text);
}

void Envelope::ClearConnections()
{
    m_input.ClearConnections();
}

} // namespace Vellamorph::Core
