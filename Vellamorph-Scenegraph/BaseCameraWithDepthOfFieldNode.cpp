#include "Vellamorph-Scenegraph/BaseCameraWithDepthOfFieldNode.h"

namespace Vellamorph::Scenegraph {

namespace {
constexpr Node::EnvelopeDefault kDofDefaults[BaseCameraWithDepthOfFieldNode::kNumDofChannels] = {
    {"Motion Blur Amount", 0.0f}, {"Focal Plane Distance", 10.0f}, {"In-Focus Area Range", 3.0f},
    {"Focal Range", 8.0f},        {"Near DOF Range", 8.0f},        {"Far DOF Range", 8.0f},
    {"Focal Bluriness", 1.0f},    {"Focus Adaption Rate", 1.0f},   {"Blade Rotation", 0.0f},
};
} // namespace

BaseCameraWithDepthOfFieldNode::BaseCameraWithDepthOfFieldNode()
{
    InitEnvelopes(m_dof, kDofDefaults);
}

void BaseCameraWithDepthOfFieldNode::GetEnvelopes(std::vector<Core::Envelope*>& envelopes)
{
    BaseCameraNode::GetEnvelopes(envelopes);
    for (auto& e : m_dof)
        envelopes.push_back(&e);
}

} // namespace Vellamorph::Scenegraph
