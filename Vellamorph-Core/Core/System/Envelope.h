#pragma once
// The animated value of an engine node, as far as the document side drives it: one channel
// of a keyframe track that the envelope does not own, a default value, and the Art-Net
// channel and range. The source that pointed it at a track re-points it whenever that track
// is replaced and is told when the envelope goes away, so neither side keeps a dangling
// pointer. An envelope follows one source at a time.
#include <cstdint>

namespace Vellamorph::Core {

class Envelope;
class Keyframe;

class EnvelopeSource {
public:
    virtual void ForgetEnvelope(Envelope* envelope) = 0;

protected:
    ~EnvelopeSource() = default;
};

class Envelope {
public:
    static constexpr uint32_t kExposed = 0x40;

    Envelope() = default;
    virtual ~Envelope()
    {
        if (source)
            source->ForgetEnvelope(this);
    }
    Envelope(const Envelope&) = delete;
    Envelope& operator=(const Envelope&) = delete;

    void SetKeyframes(Keyframe* track, float value, uint32_t channelIndex)
    {
        keyframes = track;
        defaultValue = value;
        channel = channelIndex;
    }

    Keyframe* keyframes = nullptr;
    float defaultValue = 0.0f;
    uint32_t channel = 0;
    int32_t artnetChannel = -1;
    float artnetMin = 0.0f;
    float artnetMax = 1.0f;
    uint32_t flags = 0;
    EnvelopeSource* source = nullptr;
};

} // namespace Vellamorph::Core
