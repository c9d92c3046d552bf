#include "Vellamorph-Scenegraph/CameraNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Vellamorph::Scenegraph {
namespace {

TEST(ScenegraphCameraNodeTest, EnvelopeDefaults)
{
    CameraNode camera;
    const struct {
        const char* name;
        float value;
    } expected[] = {{"Zoom Factor", 3.2f},     {"Field Of View Y", 60.0f}, {"Camera Priority", 0.0f},
                    {"Aspect Ratio", 16.0f / 9}, {"Aspect Ratio Y", 1.0f},   {"Film Offset X", 0.0f},
                    {"Near Clip", 0.01f},      {"Far Clip", 200.0f},       {"Focal Bluriness", 1.0f},
                    {"Focal Plane Distance", 10.0f}, {"Position X", 0.0f}};
    for (const auto& e : expected) {
        Core::Envelope* envelope = camera.FindEnvelope(e.name);
        ASSERT_NE(envelope, nullptr) << e.name;
        EXPECT_FLOAT_EQ(envelope->value, e.value) << e.name;
    }
    EXPECT_FLOAT_EQ(camera.GetNearClip(), 0.01f);
    EXPECT_FLOAT_EQ(camera.GetFarClip(), 200.0f);
    EXPECT_FALSE(camera.IsOrthographic());
    EXPECT_EQ(camera.GetViewportCameraNumber(), 0);
    EXPECT_NEAR(camera.GetFieldOfViewY(), 34.71f, 0.01f);
}

struct ProjectionCase {
    const char* name;
    bool orthographic;
    float zoom;
    float aspect;
    float m00, m11, m22, m32, m23;
};

class ScenegraphProjectionTest : public testing::TestWithParam<ProjectionCase> {};

TEST_P(ScenegraphProjectionTest, ElementsFollowZoomAspectAndClips)
{
    const ProjectionCase& c = GetParam();
    CameraNode camera;
    camera.m_orthographic = c.orthographic;
    camera.SetCameraValue(CameraNode::kZoomFactor, c.zoom);
    camera.UpdateCameraMatrices(c.aspect);
    const Core::Matrix44& p = camera.m_current.projection;
    EXPECT_NEAR(p[0][0], c.m00, 1e-5f);
    EXPECT_NEAR(p[1][1], c.m11, 1e-5f);
    EXPECT_NEAR(p[2][2], c.m22, 1e-5f);
    EXPECT_NEAR(p[3][2], c.m32, 1e-6f);
    EXPECT_NEAR(p[2][3], c.m23, 1e-6f);
    EXPECT_EQ(p[0][1], 0.0f);
    EXPECT_EQ(p[3][3], c.orthographic ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScenegraphProjectionTest,
    testing::Values(
        ProjectionCase{"Perspective", false, 3.2f, 16.0f / 9, 1.8f, 3.2f, 200 / 199.99f, -0.01f * 200 / 199.99f, 1},
        ProjectionCase{"PerspectiveSquare", false, 1.0f, 1.0f, 1.0f, 1.0f, 200 / 199.99f, -0.01f * 200 / 199.99f, 1},
        ProjectionCase{"Orthographic", true, 3.2f, 16.0f / 9, 1.8f, 3.2f, 1 / 199.99f, -0.01f / 199.99f, 0},
        ProjectionCase{"OrthographicZeroZoomClamped", true, 0.0f, 1.0f, 0.0001f, 0.0001f, 1 / 199.99f,
                       -0.01f / 199.99f, 0}),
    [](const testing::TestParamInfo<ProjectionCase>& i) { return std::string(i.param.name); });

TEST(ScenegraphCameraNodeTest, LockedAspectAndFieldOfView)
{
    CameraNode camera;
    camera.m_lockAspectRatio = 1;
    camera.SetCameraValue(CameraNode::kAspectRatio, 2.0f);
    camera.SetCameraValue(CameraNode::kAspectRatioY, 0.5f);
    camera.m_useFieldOfViewY = 1;
    camera.SetCameraValue(CameraNode::kFieldOfViewY, 90.0f);
    camera.UpdateCameraMatrices(1.0f);  // ignored while the aspect is locked
    EXPECT_NEAR(camera.m_current.projection[0][0], 0.5f, 1e-5f);
    EXPECT_NEAR(camera.m_current.projection[1][1], 2.0f, 1e-5f);

    // A horizontal field of view of 90 degrees at aspect 2: the x scale is exactly 1.
    camera.m_lockAspectRatio = 0;
    camera.m_fieldOfViewIsHorizontal = 1;
    camera.UpdateCameraMatrices(2.0f);
    EXPECT_NEAR(camera.m_current.projection[0][0], 1.0f, 1e-5f);
    EXPECT_NEAR(camera.m_current.projection[1][1], 2.0f, 1e-5f);

    // Horizontal without "use field of view": the zoom angle is taken as vertical unchanged.
    camera.m_useFieldOfViewY = 0;
    camera.UpdateCameraMatrices(1.0f);
    EXPECT_NEAR(camera.m_current.projection[1][1], 3.2f, 1e-5f);
}

TEST(ScenegraphCameraNodeTest, FilmOffsetShiftsTheImageCentre)
{
    CameraNode camera;
    camera.SetCameraValue(CameraNode::kFilmOffsetX, 0.5f);
    camera.UpdateCameraMatrices(1.0f);
    // A point straight ahead, then the perspective divide by w.
    const Core::Matrix44& p = camera.m_current.projection;
    const float z = 10.0f;
    const float clipX = z * p[2][0] + p[3][0];
    const float clipW = z * p[2][3] + p[3][3];
    EXPECT_NEAR(clipX / clipW, 0.5f, 1e-5f);
}

TEST(ScenegraphCameraNodeTest, ViewIsTheInverseOfTheWorldAndKeepsHistory)
{
    CameraNode camera;
    camera.endTime = 10.0;
    camera.SetChannelValue(Node::kPositionX, 3.0f);
    camera.SetChannelValue(Node::kPositionZ, -5.0f);
    camera.EvaluateHierarchy(nullptr, 0.0);
    camera.UpdateCameraMatrices(1.0f);
    camera.StorePreviousMatrices();
    Core::Vector3 eye{3, 0, -5};
    Core::Matrix44::TransformPoint(eye, eye, camera.m_current.view);
    EXPECT_NEAR(eye.x, 0.0f, 1e-5f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-5f);
    EXPECT_EQ(camera.m_current.position.x, 3.0f);
    EXPECT_EQ(camera.m_previous.view, Core::Matrix44());  // the matrices before this update

    camera.UpdateCameraMatrices(1.0f);
    camera.StorePreviousMatrices();
    EXPECT_EQ(camera.m_previous.view, camera.m_current.view);
}

} // namespace
} // namespace Vellamorph::Scenegraph
