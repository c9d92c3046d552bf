#include "Vellamorph-Fwd/Scene.h"

#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-Scenegraph/BaseCameraNode.h"

namespace Vellamorph::Fwd {

namespace {
void InitEnvelope(Core::Envelope& envelope, const char* name, float value)
{
    envelope.SetName(name);
    envelope.defaultValue = value;
    envelope.value = value;
}

float AspectOf(const int32_t rect[4])
{
    const int32_t w = rect[2] - rect[0];
    const int32_t h = rect[3] - rect[1];
    return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
}
} // namespace

Scene::Scene(bool layerRoot) : m_layerRoot(layerRoot)
{
    InitEnvelope(m_backdropGlow, "Backdrop Glow", 0.0f);
    InitEnvelope(m_backdropEmissiveness, "Backdrop Emissiveness", 0.0f);
    InitEnvelope(m_compositionAlpha, "Composition Alpha", 1.0f);
}

void Scene::Render(RenderContext& context, bool /*fullRender*/)
{
    const double t = context.time;
    context.Reset();
    context.frameTime = t;
    context.nodeTime = t;
    context.timeLimit = t;
    context.timeValue = static_cast<float>(t);
    context.refinementLevel = refinementLevel;
    statistics[0] = statistics[1] = statistics[2] = 0;
    if (compositeMode == kCompositeDoNotRender)
        return;

    m_backdropGlow.Update(static_cast<float>(t));
    m_backdropEmissiveness.Update(static_cast<float>(t));
    m_compositionAlpha.Update(static_cast<float>(t));
    for (Scenegraph::BaseNode* node : GetGlobalNodes())
        if (node)
            node->EvaluateHierarchy(nullptr, t);
    GetRoot().EvaluateHierarchy(nullptr, t);

    if (Scenegraph::BaseCameraNode* camera = GetCameraAtTime(t, 0)) {
        float aspect = aspectOverride ? aspectRatio : AspectOf(context.renderRect);
        if (aspect <= 0.0f)
            aspect = AspectOf(context.viewport);
        if (aspect <= 0.0f)
            aspect = 1.0f;
        camera->UpdateCameraMatrices(aspect);
        camera->StorePreviousMatrices();
        context.view = camera->m_current.view;
        context.projection = camera->m_current.projection;
        context.eyePosition = camera->m_current.position;
        context.previousView = camera->m_previous.view;
        context.previousProjection = camera->m_previous.projection;
        context.previousEyePosition = camera->m_previous.position;
        context.view.Multiply(context.viewProjection, context.projection);
        context.cameraNear = camera->GetNearClip();
        context.cameraFar = camera->GetFarClip();
        context.camera = camera;
    }

    const bool keepsTarget = compositeMode == kCompositeOverTargetA || compositeMode == kCompositeOverTargetB;
    if (clearAll && !keepsTarget)
        if (D3D11::RenderDevice* device = D3D11::RenderDevice::GetInstance())
            device->ClearCurrentRenderTarget(backgroundColour);
}

void Scene::Reset()
{
    refinementLevel = 0;
    ResetAccumulation();
}

void Scene::ResetRefinement(int32_t level)
{
    if (level == 0) {
        ResetAccumulation();
        refinementLevel = 0;
    }
    for (Scenegraph::BaseNode* node : GetGlobalNodes())
        if (node)
            node->SetRenderMode(level);
}

void Scene::ResetHierarchyState()
{
    for (Scenegraph::BaseNode* node : GetGlobalNodes())
        if (node)
            node->ResetHierarchyState(nullptr);
    GetRoot().ResetHierarchyState(nullptr);
}

} // namespace Vellamorph::Fwd
