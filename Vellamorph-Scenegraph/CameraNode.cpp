#include "Vellamorph-Scenegraph/CameraNode.h"

#include <algorithm>
#include <cmath>

namespace Vellamorph::Scenegraph {

namespace {
constexpr Node::EnvelopeDefault kCameraDefaults[CameraNode::kNumCameraChannels] = {
    {"Zoom Factor", 3.2f},          {"Field Of View Y", 60.0f}, {"Camera Priority", 0.0f},
    {"Aspect Ratio", 16.0f / 9.0f}, {"Aspect Ratio Y", 1.0f},   {"Film Offset X", 0.0f},
    {"Film Offset Y", 0.0f},        {"Near Clip", 0.01f},       {"Far Clip", 200.0f},
};
constexpr double kPi = 3.14159265358979323846;
} // namespace

CameraNode::CameraNode()
{
    InitEnvelopes(m_camera, kCameraDefaults);
}

void CameraNode::GetEnvelopes(std::vector<Core::Envelope*>& envelopes)
{
    BaseCameraWithDepthOfFieldNode::GetEnvelopes(envelopes);
    for (auto& e : m_camera)
        envelopes.push_back(&e);
}

void CameraNode::SetCameraValue(CameraChannel channel, float value)
{
    m_camera[channel].defaultValue = value;
    m_camera[channel].value = value;
}

float CameraNode::GetFieldOfViewY() const
{
    if (m_useFieldOfViewY)
        return m_camera[kFieldOfViewY].value;
    return static_cast<float>(std::atan2(1.0, static_cast<double>(m_camera[kZoomFactor].value)) * 360.0 / kPi);
}

Core::Matrix44 CameraNode::ComputeProjection(float aspectX, float aspectY) const
{
    const float n = m_camera[kNearClip].value;
    const float f = m_camera[kFarClip].value;
    Core::Matrix44 p(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (m_orthographic) {
        const float s = std::max(m_camera[kZoomFactor].value, 0.0001f);
        p[0][0] = s / aspectX;
        p[1][1] = s / aspectY;
        p[2][2] = 1.0f / (f - n);
        p[3][2] = -n / (f - n);
        p[3][3] = 1.0f;
    } else {
        double fov = static_cast<double>(GetFieldOfViewY()) * kPi / 180.0;
        if (m_fieldOfViewIsHorizontal && m_useFieldOfViewY)
            fov = 2.0 * std::atan(std::tan(fov / 2.0) / aspectX);
        const float c = static_cast<float>(1.0 / std::tan(fov / 2.0));
        p[0][0] = c / aspectX;
        p[1][1] = c / aspectY;
        p[2][2] = f / (f - n);
        p[3][2] = -n * f / (f - n);
        p[2][3] = 1.0f;
    }
    Core::Matrix44 offset;
    offset[3][0] = m_camera[kFilmOffsetX].value;
    offset[3][1] = m_camera[kFilmOffsetY].value;
    Core::Matrix44 out;
    p.Multiply(out, offset);
    return out;
}

void CameraNode::UpdateCameraMatrices(float outputAspect)
{
    m_lastUpdate = m_current;
    float aspectX = UsesViewportAspect() ? outputAspect : 1.0f;
    float aspectY = 1.0f;
    if (m_lockAspectRatio) {
        aspectX = m_camera[kAspectRatio].value;
        aspectY = m_camera[kAspectRatioY].value;
    }
    m_current.projection = ComputeProjection(aspectX, aspectY);

    Core::Matrix44 cameraToWorld;
    GetLensMatrix().Multiply(cameraToWorld, transforms[0]);
    if (m_mirrorZ) {
        const Core::Matrix44 mirror(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
        Core::Matrix44 mirrored;
        mirror.Multiply(mirrored, cameraToWorld);
        cameraToWorld = mirrored;
    }
    Core::Matrix44::Invert(m_current.view, cameraToWorld);
    m_current.position = GetWorldPosition();
}

} // namespace Vellamorph::Scenegraph
