#include "PluginFwd/Source/FwdNodeHierarchy.h"

#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-FX/FXBase/Application/DependencyList.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyFlags.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"

#include <algorithm>
#include <cmath>

namespace Vellamorph::FwdFX {

namespace {

constexpr const char* kAttributes = "Attributes";
constexpr double kSameTime = 1e-8;

} // namespace

FwdNodeHierarchy::FwdNodeHierarchy()
{
    AddIntProperty(kAttributes, "Deferred Rendering", "0", &deferredRendering);
    AddIntProperty(kAttributes, "High Dynamic Range", "0", &highDynamicRange);
    AddIntProperty(kAttributes, "Dither Output", "0", &ditherOutput);
    AddIntProperty(kAttributes, "Antialiasing", "0", &antialiasing);
    AddIntProperty(kAttributes, "Colour Space", "4", &colourSpace);
    AddIntProperty(kAttributes, "Composite Blend Mode", "0", &compositeBlendMode);
    AddFloatProperty(kAttributes, "Composition Alpha", "1", &compositionAlpha);
    AddIntProperty(kAttributes, "Output Premultiplied Alpha", "1", &outputPremultipliedAlpha);
    AddIntProperty(kAttributes, "Antialiasing - Blend-Aware", "0", &blendAwareAntialiasing);
    AddIntProperty(kAttributes, "Output Render Layers Side By Side", "0", &sideBySide);
    AddIntProperty(kAttributes, "Flip All Polygon Culling", "0", &flipCulling);
    // The layer asks its root for these to know whether a frame needs refining.
    if (FXBase::Property* p = AddIntProperty("Raytracing", "Current Refinement Level", "0", &currentRefinementLevel))
        p->SetFlag(FXBase::kOutput, true);
    if (FXBase::Property* p = AddIntProperty("Raytracing", "Max Refinement Level", "0", &maxRefinementLevel))
        p->SetFlag(FXBase::kOutput, true);

    AddPropertyAlias(kAttributes, "Output Render Layers Side By Side", "Output Layers Side By Side");
    AddPropertyAlias(kAttributes, "Colour Space", "Linear-Space Lighting");
    AddPropertyAlias(kAttributes, "Composition Alpha", "Layer Alpha");
    AddPropertyAlias(kAttributes, "Dither Output", "Dither High Dynamic Range");
    if (FXBase::Property* preview = PropertyManager::FindProperty(kAttributes, "Preview In Viewport"))
        preview->transferable = false;
}

FwdNodeHierarchy::~FwdNodeHierarchy()
{
    // The held nodes' engine nodes hang under the scene, which goes first.
    ReleaseHeldNodes();
}

void FwdNodeHierarchy::GetColourSpaceCodes(int32_t space, int32_t working, int32_t codes[3])
{
    switch (space) {
    case 0: codes[0] = 0; codes[1] = 0; break;
    case 1: codes[0] = 1; codes[1] = 0; break;
    case 2: codes[0] = 1; codes[1] = 1; break;
    case 3: codes[0] = 2; codes[1] = 2; break;
    default: codes[0] = working; codes[1] = working; break;
    }
    codes[2] = working;
}

void FwdNodeHierarchy::FitToOutput(int32_t& w, int32_t& h, int32_t outputWidth, int32_t outputHeight)
{
    if (w <= 0 || h <= 0)
        return;
    if (w > h) {
        h = static_cast<int32_t>(static_cast<int64_t>(outputWidth) * h / w);
        w = outputWidth;
    } else {
        w = static_cast<int32_t>(static_cast<int64_t>(outputHeight) * w / h);
        h = outputHeight;
    }
}

void FwdNodeHierarchy::PrepareRender(FXBase::RenderContext& context)
{
    BaseRootNode::PrepareRender(context);
    m_scene.CompositionAlpha().defaultValue = compositionAlpha;
    m_scene.CompositionAlpha().value = compositionAlpha;
    for (Core::Envelope* e : {&m_scene.BackdropGlow(), &m_scene.BackdropEmissiveness()}) {
        e->defaultValue = 0.0f;
        e->value = 0.0f;
    }
    if (pendingSceneReset != -1) {
        m_scene.ResetRefinement(pendingSceneReset);
        pendingSceneReset = -1;
    }
}

void FwdNodeHierarchy::ComputeOutputRect(int32_t rect[4])
{
    FXBase::Document* document = FXBase::Document::GetCurrent();
    D3D11::RenderDevice* device = D3D11::RenderDevice::GetInstance();
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    if (compositionResolution == 1) {
        int32_t w = std::clamp(width, kMinimumSize, kMaximumSize);
        int32_t h = std::clamp(height, kMinimumSize, kMaximumSize);
        if (document && device) {
            device->renderWidth = w;
            device->renderHeight = h;
            if (document->settings.outputResizeMode == 0) {
                const D3D11::Viewport& output = device->GetOutputViewport();
                FitToOutput(w, h, static_cast<int32_t>(output.width), static_cast<int32_t>(output.height));
            }
        }
        rect[2] = w;
        rect[3] = h;
        return;
    }
    if (document && device && document->settings.outputWidth > 0 && document->settings.outputHeight != 0) {
        device->renderWidth = document->settings.outputWidth;
        device->renderHeight = document->settings.outputHeight;
    }
    if (!device)
        return;
    D3D11::RenderDevice::TargetBinding* top = device->GetTopTargets();
    if (top && !top->targets.empty() && top->targets[0]) {
        rect[2] = static_cast<int32_t>(top->targets[0]->GetWidth());
        rect[3] = static_cast<int32_t>(top->targets[0]->GetHeight());
    } else {
        rect[2] = static_cast<int32_t>(device->GetOutputViewport().width);
        rect[3] = static_cast<int32_t>(device->GetOutputViewport().height);
    }
}

void FwdNodeHierarchy::RenderExtras(FXBase::RenderContext& context)
{
    const FXBase::Document* document = FXBase::Document::GetCurrent();
    const double timeBase = document ? static_cast<double>(document->GetTimeBase())
                                     : static_cast<double>(FXBase::Document::kFallbackTimeBase);
    Fwd::RenderContext& rc = m_renderContext;
    rc.Reset();
    const double renderTime = context.localTime / timeBase;
    rc.time = renderTime;
    rc.frameTime = renderTime;
    rc.documentTime = context.documentTime / timeBase;
    rc.deltaTime = context.frameStep;
    std::fill(std::begin(rc.fullOutput), std::end(rc.fullOutput), 0);

    if (std::fabs(renderTime - previousRenderTime) > kSameTime) {
        m_scene.ResetRefinement(0);
        pendingSceneReset = -1;
    }
    previousRenderTime = renderTime;

    int32_t rect[4];
    ComputeOutputRect(rect);
    if (sideBySide == 1)
        rect[2] /= 2;
    std::copy(rect, rect + 4, rc.viewport);
    std::copy(rect, rect + 4, rc.renderRect);

    ++rc.frameCounter;
    rc.subFrameIndex = 0;
    m_scene.clearAll = 1;
    m_scene.backgroundColour =
        Core::Colour(backgroundColour[0], backgroundColour[1], backgroundColour[2], backgroundColour[3]);
    GetColourSpaceCodes(colourSpace, document ? document->settings.workingColourSpace : 0, m_scene.colourSpaceCodes);
    m_scene.dither = ditherOutput != 0 ? 1 : 0;
    m_scene.compositeMode = compositeBlendMode;

    m_scene.Render(rc, true);

    BaseRootNode::RenderExtras(context);
    frameCamera = rc.camera;
}

bool FwdNodeHierarchy::CollectDependentProperties(FXBase::Property* property, FXBase::DependencyList* list)
{
    if (!property || !list)
        return false;
    const char* dependent = nullptr;
    if (property->name == "High Dynamic Range")
        dependent = "Dither Output";
    else if (property->name == "Antialiasing")
        dependent = "Antialiasing - Blend-Aware";
    else
        return BaseRootNode::CollectDependentProperties(property, list);
    if (FXBase::Property* p = PropertyManager::FindProperty(kAttributes, dependent))
        list->entries.emplace_back(this, p);
    return true;
}

void FwdNodeHierarchy::HandleEvent(FXBase::Event* event)
{
    if (!event)
        return;
    switch (event->GetType()) {
    case FXBase::EventType::OutOfRange:
        m_scene.Reset();
        break;
    case FXBase::EventType::Mouse:
    case FXBase::EventType::SelectionChanged:
        RequestSceneReset(1);
        break;
    case FXBase::EventType::ResetState:
        m_scene.ResetAccumulation();
        m_scene.refinementLevel = 0;
        RequestSceneReset(0);
        break;
    case FXBase::EventType::ResetRefine:
        RequestSceneReset(0);
        break;
    case FXBase::EventType::LayerChange: {
        auto* change = static_cast<FXBase::LayerChangeEvent*>(event);
        if (change->layer && change->layer != m_layer)
            break;
        if (change->nodes.empty() || change->nodes[0] == this || !change->nodes[0])
            RequestSceneReset(0);
        break;
    }
    default:
        break;
    }
    BaseRootNode::HandleEvent(event);
}

} // namespace Vellamorph::FwdFX
