#include "Vellamorph-Scenegraph/Node.h"

#include <cmath>

namespace Vellamorph::Scenegraph {

namespace {
constexpr const char* kChannelNames[Node::kNumChannels] = {
    "Position X",       "Position Y",    "Position Z", "Rotation Heading", "Rotation Pitch",
    "Rotation Bank",    "Scale X",       "Scale Y",    "Scale Z",
};
constexpr uint32_t kInheritNothing = 0x400;
constexpr uint32_t kInheritPositionOnly = 0x200;
} // namespace

Node::Node()
{
    for (uint32_t i = 0; i < kNumChannels; ++i)
        InitEnvelope(m_channels[i], kChannelNames[i], i >= kScaleX ? 1.0f : 0.0f);
    for (uint32_t i = kRotationHeading; i <= kRotationBank; ++i)
        m_channels[i].flags |= Core::Envelope::kFlagAngle;
    m_localTransformOverride.AddAcceptedType(Kind::kNode);
}

void Node::InitEnvelope(Core::Envelope& envelope, const char* name, float value)
{
    envelope.SetName(name);
    envelope.defaultValue = value;
    envelope.value = value;
}

uint64_t Node::GetTypeId() const
{
    return kTypeId;
}

void Node::GetEnvelopes(std::vector<Core::Envelope*>& envelopes)
{
    for (auto& e : m_channels)
        envelopes.push_back(&e);
}

void Node::GetNodeInputs(std::vector<Core::NodeInput*>& inputs)
{
    inputs.push_back(&m_transformModifiers);
    inputs.push_back(&m_targetNode);
    inputs.push_back(&m_localTransformOverride);
    BaseNode::GetNodeInputs(inputs);
}

void Node::SetChannelValue(Channel channel, float value)
{
    m_channels[channel].defaultValue = value;
    m_channels[channel].value = value;
}

Core::Matrix44 Node::RotationFromEuler(float pitch, float heading, float bank)
{
    const float cb = std::cos(bank), sb = std::sin(bank);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float ch = std::cos(heading), sh = std::sin(heading);
    const Core::Matrix44 z(cb, sb, 0, 0, -sb, cb, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const Core::Matrix44 x(1, 0, 0, 0, 0, cp, sp, 0, 0, -sp, cp, 0, 0, 0, 0, 1);
    const Core::Matrix44 y(ch, 0, -sh, 0, 0, 1, 0, 0, sh, 0, ch, 0, 0, 0, 0, 1);
    Core::Matrix44 zx, r;
    z.Multiply(zx, x);
    zx.Multiply(r, y);
    return r;
}

void Node::ComputeLocalTransform(BaseNode* parent)
{
    const float heading = m_channels[kRotationHeading].value;
    const float pitch = m_channels[kRotationPitch].value;
    const float bank = m_channels[kRotationBank].value;
    m_localRotation = RotationFromEuler(pitch, heading, bank);
    m_local = m_localRotation;
    const float scale[3] = {m_channels[kScaleX].value, m_channels[kScaleY].value, m_channels[kScaleZ].value};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_local[r][c] *= scale[r];
    m_local[3][0] = m_channels[kPositionX].value;
    m_local[3][1] = m_channels[kPositionY].value;
    m_local[3][2] = m_channels[kPositionZ].value;

    inheritedMatrix.SetIdentity();
    inheritedRotationMatrix.SetIdentity();
    if (parent && !(transformInheritance & kInheritNothing)) {
        if (transformInheritance & kInheritPositionOnly) {
            const Core::Vector3 p = parent->GetWorldPosition();
            inheritedMatrix[3][0] = p.x;
            inheritedMatrix[3][1] = p.y;
            inheritedMatrix[3][2] = p.z;
        } else {
            inheritedMatrix = parent->transforms[0];
            inheritedRotationMatrix = parent->transforms[2];
        }
    }
    m_local.Multiply(transforms[0], inheritedMatrix);
    m_localRotation.Multiply(transforms[2], inheritedRotationMatrix);
}

} // namespace Vellamorph::Scenegraph
