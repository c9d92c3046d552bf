#include "Vellamorph-Fwd/RenderContext.h"

namespace Vellamorph::Fwd {

void RenderContext::Reset()
{
    world.SetIdentity();
    view.SetIdentity();
    projection.SetIdentity();
    previousView.SetIdentity();
    viewProjection.SetIdentity();
    eyePosition = Core::Vector3{};
    previousEyePosition = Core::Vector3{};
    nodeTime = 0.0;
    timeLimit = 0.0;
    cameraNear = 0.1f;
    cameraFar = 1000.0f;
    camera = nullptr;
    refinementLevel = 0;
}

} // namespace Vellamorph::Fwd
