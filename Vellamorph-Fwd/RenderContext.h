#pragma once
// The record that carries one scene render from node to node: the frame's times, the camera
// chosen for it with its matrices, and the output and render rectangles. The document-side
// root owns it by value, writes the frame request into it and hands it to the engine scene.
// Main thread only.
#include "Vellamorph-Core/Core/Math/Matrix44.h"
#include "Vellamorph-Core/Core/Math/Vector3.h"

#include <cstdint>

namespace Vellamorph::Scenegraph {
class BaseCameraNode;
}

namespace Vellamorph::Fwd {

class RenderContext {
public:
    RenderContext() = default;

    // Prepares the record for a render: matrices identity, node and limit times 0, no camera,
    // default clip planes. The frame's times, rectangles and counters are the caller's and
    // stay as they are.
    void Reset();

    // Seconds: evaluation time of the sub-frame, the frame time set with it, and a second
    // time the document side passes along that the scene never changes.
    double time = 0.0;
    double frameTime = 0.0;
    double documentTime = 0.0;
    double deltaTime = 0.0;
    double nodeTime = 0.0;
    double timeLimit = 0.0;
    // The rendered frame's time as a float, written by the scene's render.
    float timeValue = 0.0f;

    Core::Matrix44 world;
    Core::Matrix44 view;
    Core::Matrix44 projection;
    Core::Matrix44 previousView;
    Core::Matrix44 previousProjection;
    Core::Matrix44 viewProjection;
    Core::Vector3 eyePosition;
    Core::Vector3 previousEyePosition;
    float cameraNear = 0.1f;
    float cameraFar = 1000.0f;
    Scenegraph::BaseCameraNode* camera = nullptr;

    // left, top, right, bottom in pixels.
    int32_t fullOutput[4] = {0, 0, 0, 0};
    int32_t viewport[4] = {0, 0, 0, 0};
    int32_t renderRect[4] = {0, 0, 0, 0};

    int32_t refinementLevel = 0;
    uint32_t frameCounter = 0;
    uint32_t subFrameIndex = 0;
};

} // namespace Vellamorph::Fwd
