#pragma once
// One animatable value of a node: a constant or one channel of a keyframe set, evaluated at
// the node's local time, optionally converted from pixels to screen units with the render
// device's render size or replaced by a DMX channel. Its own node input lets value nodes
// drive it. An envelope may own its keyframe set (flag bit 2) and then deletes it. A source
// that points it at a set it does not own (a document property) is told when it goes away.
#include "Vellamorph-Core/Core/System/NodeInput.h"

#include <cstdint>
#include <set>
#include <string>

namespace Vellamorph::Core {

class BaseNode;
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
    enum Flags : uint32_t {
        kFlagAngle = 1,
        kFlagOwnsKeyframes = 2,
        kFlagListedInput = 4,    // its input is listed among the node's inputs
        kFlagPixelPosition = 8,  // pixels to -1..1
        kFlagPixelSize = 16,     // pixels to 0..2
        kFlagUseHeight = 32,     // pixel conversions use the render height
        kFlagExposed = 64,       // its property is exported as an exposed control
    };
    static constexpr int32_t kNoDmxChannel = -1;
    static constexpr uint32_t kDmx16Bit = 0x80000000u;  // high bit of the DMX channel

    Envelope();
    explicit Envelope(float defaultValue);
    virtual ~Envelope();
    Envelope(const Envelope&) = delete;
    Envelope& operator=(const Envelope&) = delete;

    virtual bool Connect(BaseNode* node);
    virtual void Disconnect(BaseNode* node);
    virtual bool IsColourEnvelope() const;

    // A one-channel scalar set, owned, when there is none yet.
    void CreateKeyframes();
    void SetOwnedKeyframes(Keyframe* keyframes, int32_t channel);
    void SetKeyframes(Keyframe* keyframes, float defaultValue, int32_t channel);
    // Other points at this envelope's set without owning it.
    void ShareKeyframesWith(Envelope& other);
    Keyframe* GetKeyframes() const { return m_keyframes; }

    // time in seconds; both write and return the current value.
    float Update(float time);
    float EvaluateSampled(float time);

    void SetName(const char* name) { m_name = name ? name : ""; }  // borrowed
    const char* GetName() const { return m_name; }
    bool HasName(const char* text) const;
    void AddAlternativeName(const char* text);
    void ClearConnections();
    NodeInput& GetInput() { return m_input; }

    float defaultValue = 0.0f;
    int32_t channel = 0;
    float value = 0.0f;
    uint32_t flags = kFlagOwnsKeyframes | kFlagListedInput;
    int32_t dmxChannel = kNoDmxChannel;
    float dmxMinimum = 0.0f;
    float dmxMaximum = 1.0f;
    EnvelopeSource* source = nullptr;

private:
    void DropOwnedKeyframes(const Keyframe* keeping);

    const char* m_name = "";
    Keyframe* m_keyframes = nullptr;
    std::set<std::string> m_alternativeNames;
    NodeInput m_input;
};

} // namespace Vellamorph::Core
