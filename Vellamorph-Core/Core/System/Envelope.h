#pragma once
// The animated value of an engine node, as far as the document side drives it: one channel
// of a keyframe track that the envelope does not own, a default value, and the Art-Net
// channel and range. A property that binds an envelope re-points it whenever its track is
// replaced, and unbinds it when the property goes away.
#include <cstdint>

namespace Vellamorph::Core {

class Keyframe;

class Envelope {
public:
    static constexpr uint32_t kExposed = 0x40;

    virtual ~Envelope() = default;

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
};

} // namespace Vellamorph::Core
