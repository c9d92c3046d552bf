#pragma once
// A keyframe set: an animation curve of 1 to 16 channels over time in seconds. The set owns
// its keys (a doubly linked list) and a pointer array rebuilt after every change of the list,
// which evaluation uses for direct access; evaluation allocates nothing. Keys are evaluated
// after SortKeys. With the rotation flag the keys are incremental axis-angle rotations and
// the set evaluates to a quaternion (x, y, z, w) in its first four values.
// Not locked: evaluation writes the current values, so one thread at a time. Sets come from
// a pool of fixed-size blocks, like their keys; a set of up to four keys indexes them inline.
#include "Vellamorph-Core/Core/Math/KeyframeKey.h"

#include <cstddef>
#include <cstdint>

namespace Vellamorph::Core {

class Keyframe {
public:
    enum Behaviour : int32_t {
        kReset = 0,
        kConstant = 1,
        kRepeat = 2,
        kOscillate = 3,
        kOffsetRepeat = 4,
        kLinear = 5,
    };
    enum LookupMode : int32_t {
        kBinarySearch = 0,
        kLinearWalk = 1,
        kUniformSpacing = 2,
    };

    Keyframe();
    ~Keyframe();
    Keyframe(const Keyframe&) = delete;
    Keyframe& operator=(const Keyframe&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // 1 to 16 channels; other counts are reported and leave the set as it was (false).
    bool Create(uint32_t numChannels, bool rotation);
    uint32_t GetNumChannels() const { return m_numChannels; }
    bool IsRotation() const { return m_rotation; }

    KeyframeKey* NewKey() const { return new KeyframeKey(m_numChannels); }
    // Appends at the end of the list, whatever the key's time.
    void AddKey(KeyframeKey* key, bool rebuild)
    {
        // After the last key appended (a load appends every key so), inline.
        if (key && m_firstKey && m_tail && !m_tail->GetNext()) {
            m_tail->SetNext(key);
            m_tail = key;
            ++m_numKeys;
            if (rebuild)
                RebuildKeyArray();
            return;
        }
        AddKeyElsewhere(key, rebuild);
    }
    void RemoveKey(KeyframeKey* key);
    void RemoveKeyAt(uint32_t index);
    void Clear();
    KeyframeKey* FindKeyAtFrame(int32_t frame) const;
    void SortKeys();
    void RebuildKeyArray();
    int32_t GetKeySpacingMode() const;
    int32_t GetLookupMode() const { return m_lookupMode; }

    uint32_t GetNumKeys() const { return m_numKeys; }
    KeyframeKey* GetFirstKey() const { return m_firstKey; }
    // Null when there is no key at that index.
    KeyframeKey* GetKey(uint32_t index) const;

    int32_t GetPreBehaviour() const { return m_preBehaviour; }
    int32_t GetPostBehaviour() const { return m_postBehaviour; }
    void SetPreBehaviour(int32_t behaviour) { m_preBehaviour = behaviour; }
    void SetPostBehaviour(int32_t behaviour) { m_postBehaviour = behaviour; }

    // Evaluates every channel and returns the current values.
    const float* Evaluate(float time)
    {
        if (m_rotation)
            EvaluateRotation(time);
        else
            EvaluateScalar(time);
        return m_values;
    }
    const float* GetValues() const { return m_values; }
    const float* GetCycleOffsets() const { return m_cycleOffsets; }
    // Copies the override values into the current values and returns them.
    const float* GetOverrideValues();

    int32_t GetStartFrame() const;
    int32_t GetEndFrame() const;
    float GetStartTime() const;
    float GetEndTime() const;

    // Same flag, channels, behaviours and copies of the keys; override values are not copied.
    Keyframe* Clone() const;

    // Handle editing of 2D Bezier keys.
    void UpdateKeyTangents(KeyframeKey* key);
    void UpdateTangents();
    void UpdateTangentsAround(KeyframeKey* key);
    void ProjectKeyOnBezier(KeyframeKey* key);
    void ConvertTangentsToHandles(KeyframeKey* key);
    void GetSegmentValueRange(const KeyframeKey* key0, const KeyframeKey* key1, uint32_t channel, float& min,
                              float& max) const;

    // Rotation sets.
    bool PrepareRotations();
    void ComputeRotationControls(const KeyframeKey* prev, KeyframeKey* key, const KeyframeKey* next);

    // Curve pieces, exposed for the handle editing and for tests.
    KeyframeKey* FindSegment(float time);
    static float OutgoingTangent(const KeyframeKey* key, const KeyframeKey* next, uint32_t channel);
    static float IncomingTangent(const KeyframeKey* prev, const KeyframeKey* key, uint32_t channel);
    static float EaseParameter(float u, float easeOut, float easeIn);
    static float EaseCurve(int32_t type, float u);
    static float EvaluateBezier2D(const KeyframeKey* key0, const KeyframeKey* key1, float time,
                                  uint32_t channel);

    // overrideActive and overrideValues: declared with the other fields below.

private:
    // The key pointer array: inline up to kInline keys, on the heap beyond.
    class KeyArray {
    public:
        static constexpr uint32_t kInline = 4;

        KeyArray() = default;
        ~KeyArray();
        KeyArray(const KeyArray&) = delete;
        KeyArray& operator=(const KeyArray&) = delete;

        size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        KeyframeKey* operator[](size_t i) const { return m_data[i]; }
        KeyframeKey* front() const { return m_data[0]; }
        KeyframeKey* back() const { return m_data[m_size - 1]; }
        KeyframeKey* const* begin() const { return m_data; }
        KeyframeKey* const* end() const { return m_data + m_size; }
        void clear() { m_size = 0; }
        void reserve(size_t n);
        void push_back(KeyframeKey* key)
        {
            if (m_size == m_capacity)
                reserve(size_t(m_capacity) * 2);
            m_data[m_size++] = key;
        }

    private:
        KeyframeKey** m_data = m_inline;
        uint32_t m_size = 0;
        uint32_t m_capacity = kInline;
        KeyframeKey* m_inline[kInline] = {};
    };

    void AddKeyElsewhere(KeyframeKey* key, bool rebuild);
    void EvaluateScalar(float time);
    void EvaluateScalarGeneral(float time);
    void EvaluateSpan(const KeyframeKey* k0, float t);
    void ClearCycleOffsets(uint32_t n);
    void EvaluateRotation(float time);
    void SetRotationResult(const Quaternion& q);

    // Memory order: what an evaluation reads (flags, counts, the key array) fills the first
    // 64 bytes, then the results; the list ends and behaviours, used to edit, come last.
    bool m_rotation = false;

public:
    // Set by the document when a value changes at a frame without a key; consumers then take
    // the override values instead of the curve.
    bool overrideActive = false;

private:
    uint32_t m_numChannels = 0;
    int32_t m_lookupMode = kLinearWalk;
    uint32_t m_numKeys = 0;
    KeyArray m_keys;
    float m_values[kMaxNumKeyframeChannels] = {};
    float m_cycleOffsets[kMaxNumKeyframeChannels] = {};
    KeyframeKey* m_firstKey = nullptr;
    // The last key appended or indexed: AddKey walks to the list's end from here.
    KeyframeKey* m_tail = nullptr;
    int32_t m_preBehaviour = kConstant;
    int32_t m_postBehaviour = kConstant;

public:
    float overrideValues[kMaxNumKeyframeChannels] = {};
};

} // namespace Vellamorph::Core
