#pragma once
// The ordinary perspective or orthographic camera: zoom or field of view, aspect, film offset
// and clip planes build the projection (depth 0..1, looking along +Z); the view is the inverse
// of the camera's world matrix.
#include "Vellamorph-Scenegraph/BaseCameraWithDepthOfFieldNode.h"

namespace Vellamorph::Scenegraph {

class CameraNode : public BaseCameraWithDepthOfFieldNode {
public:
    enum CameraChannel : uint32_t {
        kZoomFactor,
        kFieldOfViewY,
        kCameraPriority,
        kAspectRatio,
        kAspectRatioY,
        kFilmOffsetX,
        kFilmOffsetY,
        kNearClip,
        kFarClip,
        kNumCameraChannels
    };

    CameraNode();
    ~CameraNode() override = default;

    void GetEnvelopes(std::vector<Core::Envelope*>& envelopes) override;
    void UpdateCameraMatrices(float outputAspect) override;
    float GetNearClip() const override { return m_camera[kNearClip].value; }
    float GetFarClip() const override { return m_camera[kFarClip].value; }
    float GetCameraPriority() const override { return m_camera[kCameraPriority].value; }
    bool IsOrthographic() const override { return m_orthographic != 0; }
    // Degrees: "Field Of View Y" when it is used, else twice the angle whose tangent is 1/zoom.
    virtual float GetFieldOfViewY() const;
    // Applied in front of the world matrix when the view is built; identity here.
    virtual Core::Matrix44 GetLensMatrix() const { return Core::Matrix44(); }
    // The projection alone, for the given aspect (x, y).
    Core::Matrix44 ComputeProjection(float aspectX, float aspectY) const;

    Core::Envelope& GetCameraChannel(CameraChannel channel) { return m_camera[channel]; }
    // Sets the constant and the current value of a camera envelope.
    void SetCameraValue(CameraChannel channel, float value);

    uint8_t m_orthographic = 0;
    uint8_t m_mirrorZ = 0;
    uint8_t m_lockAspectRatio = 0;
    uint8_t m_fieldOfViewIsHorizontal = 0;
    uint8_t m_useFieldOfViewY = 0;

private:
    Core::Envelope m_camera[kNumCameraChannels];
};

} // namespace Vellamorph::Scenegraph
