#pragma once
// The engine node with a transform: position, rotation (heading, pitch, bank, radians) and
// scale envelopes build the local matrix, which the parent's world matrix carries into world
// space. Cameras, lights and most engine nodes derive from it. Row-vector convention: the
// translation sits in the fourth row and a x b applies a first.
#include "Vellamorph-Core/Core/System/Envelope.h"
#include "Vellamorph-Core/Core/System/NodeInput.h"
#include "Vellamorph-Scenegraph/BaseNode.h"

#include <cstddef>

namespace Vellamorph::Scenegraph {

class Node : public BaseNode {
public:
    static constexpr uint64_t kTypeId = Kind::kNode;
    enum Channel : uint32_t {
        kPositionX,
        kPositionY,
        kPositionZ,
        kRotationHeading,
        kRotationPitch,
        kRotationBank,
        kScaleX,
        kScaleY,
        kScaleZ,
        kNumChannels
    };

    // A table row naming an envelope and its default.
    struct EnvelopeDefault {
        const char* name;
        float value;
    };

    Node();
    ~Node() override = default;

    uint64_t GetTypeId() const override;
    void GetEnvelopes(std::vector<Core::Envelope*>& envelopes) override;
    void GetNodeInputs(std::vector<Core::NodeInput*>& inputs) override;
    // local = S x R x T; world = local x the parent's world (or the parent's world position
    // alone, or nothing, as the inheritance mask says).
    void ComputeLocalTransform(BaseNode* parent) override;

    // A point turned by the bank about Z, then the pitch about X, then the heading about Y.
    static Core::Matrix44 RotationFromEuler(float pitch, float heading, float bank);

    Core::Envelope& GetChannel(Channel channel) { return m_channels[channel]; }
    // Sets the constant and the current value of a transform envelope.
    void SetChannelValue(Channel channel, float value);
    Core::Matrix44& LocalMatrix() { return m_local; }
    const Core::Matrix44& LocalMatrix() const { return m_local; }
    const Core::Matrix44& LocalRotationMatrix() const { return m_localRotation; }

protected:
    // Sets name, constant and current value: an envelope reads its current value until the
    // first evaluation.
    static void InitEnvelope(Core::Envelope& envelope, const char* name, float value);
    // InitEnvelope over a run of envelopes, one table row each.
    template <size_t N>
    static void InitEnvelopes(Core::Envelope (&envelopes)[N], const EnvelopeDefault (&defaults)[N])
    {
        for (size_t i = 0; i < N; ++i)
            InitEnvelope(envelopes[i], defaults[i].name, defaults[i].value);
    }

private:
    Core::NodeInput m_transformModifiers{"Transform Modifiers", Core::NodeInput::kEnvelopeInputType};
    Core::NodeInput m_localTransformOverride{"Local Transform Override", Core::NodeInput::kEnvelopeInputType};
    Core::NodeInput m_targetNode{"Target Node", Core::NodeInput::kEnvelopeInputType};
    Core::Matrix44 m_local;
    Core::Matrix44 m_localRotation;
    Core::Envelope m_channels[kNumChannels];
};

} // namespace Vellamorph::Scenegraph
