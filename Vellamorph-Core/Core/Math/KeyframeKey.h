#pragma once
// One key of a keyframe set: up to 16 channel values at a time, the curve shape of the span
// that starts here (interpolation type), TCB parameters, Hermite tangents, 2D Bezier handles
// relative to the key, and for rotation sets the cumulative rotation with its turns.
// Keys are heap records owned by exactly one set, linked into the set's list; they come
// from a pool of fixed-size blocks, as a project load makes them by the ten thousand.
#include "Vellamorph-Core/Core/Math/Quaternion.h"

#include <cstddef>
#include <cstdint>

namespace Vellamorph::Core {

constexpr uint32_t kMaxNumKeyframeChannels = 16;

class KeyframeKey {
public:
    KeyframeKey() = default;
    // More than 16 channels is reported and clamped to 16.
    explicit KeyframeKey(uint32_t channels)
        : numChannels(channels <= kMaxNumKeyframeChannels ? channels : ClampChannels(channels))
    {
    }
    KeyframeKey(const KeyframeKey&) = delete;
    KeyframeKey& operator=(const KeyframeKey&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // Resets every field but the values and stan to its default.
    bool Init(uint32_t numChannels);

    void SetFrame(int32_t frame, double framesPerSecond)
    {
        m_frame = frame;
        // A zero rate would give an infinite time.
        m_time = framesPerSecond != 0.0 ? static_cast<float>(frame / framesPerSecond) : 0.0f;
    }
    void SetFrameAndTime(int32_t frame, float time);
    void SetTime(float time);  // the frame becomes the time truncated toward zero
    int32_t GetFrame() const { return m_frame; }
    float GetFTime() const { return m_time; }

    // Unlinks the present neighbour on that side, then links key both ways (null only unlinks).
    void SetNext(KeyframeKey* key)
    {
        if (m_next)
            m_next->m_prev = nullptr;
        m_next = key;
        if (key)
            key->m_prev = this;
    }
    void SetPrev(KeyframeKey* key)
    {
        if (m_prev)
            m_prev->m_next = nullptr;
        m_prev = key;
        if (key)
            key->m_next = this;
    }
    KeyframeKey* GetNext() const { return m_next; }
    KeyframeKey* GetPrev() const { return m_prev; }

    // Every field copied, no links.
    KeyframeKey* Clone() const;

    // Memory order: what appending, linking and evaluating read sits in the first 64 bytes
    // (blocks are 64-byte aligned), so a key usually costs one cache line to walk or to evaluate.
private:
    KeyframeKey* m_next = nullptr;
    KeyframeKey* m_prev = nullptr;
    float m_time = 0.0f;
    int32_t m_frame = 0;

public:
    uint32_t numChannels = 0;
    int32_t type = 10;
    float value[kMaxNumKeyframeChannels] = {};
    float easeIn = 0.0f;
    float easeOut = 0.0f;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float inHandleValue = 0.0f;
    float outHandleValue = 0.0f;
    float inHandleTime = -1.0f;
    float outHandleTime = 1.0f;
    float inTangent[4] = {};   // rotation sets: incoming control quaternion x, y, z, w
    float outTangent[4] = {};  // rotation sets: outgoing control quaternion
    float smoothness = 0.5f;
    bool stan = true;
    int32_t turns = 0;
    Quaternion rotation;

private:
    static uint32_t ClampChannels(uint32_t channels);
    void ResetFields(uint32_t channels);
};

} // namespace Vellamorph::Core
