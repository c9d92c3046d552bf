#pragma once
// A camera with depth-of-field and motion-blur parameters, which the depth-of-field and
// motion-blur passes read from the frame camera.
#include "Vellamorph-Scenegraph/BaseCameraNode.h"

namespace Vellamorph::Scenegraph {

class BaseCameraWithDepthOfFieldNode : public BaseCameraNode {
public:
    enum DofChannel : uint32_t {
        kMotionBlurAmount,
        kFocalPlaneDistance,
        kInFocusAreaRange,
        kFocalRange,
        kNearDofRange,
        kFarDofRange,
        kFocalBluriness,
        kFocusAdaptionRate,
        kBladeRotation,
        kNumDofChannels
    };

    BaseCameraWithDepthOfFieldNode();
    ~BaseCameraWithDepthOfFieldNode() override = default;

    void GetEnvelopes(std::vector<Core::Envelope*>& envelopes) override;
    Core::Envelope& GetDofChannel(DofChannel channel) { return m_dof[channel]; }

    int32_t m_useInFocusArea = 0;
    int32_t m_separateNearFarRanges = 0;
    int32_t m_bokehShape = 0;
    int32_t m_bladeCount = 5;
    int32_t m_focusMode = 0;
    float m_lastFocalDistance = 10.0f;

private:
    Core::Envelope m_dof[kNumDofChannels];
};

} // namespace Vellamorph::Scenegraph
