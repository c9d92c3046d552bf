#pragma once
// The root node of one layer rendered by the engine: the composition root with the layer's
// engine scene and render context, the layer-wide rendering switches, and the render of the
// whole layer once per frame. The layer's top-level engine nodes hang under the scene's root,
// which is what this node answers as its engine node.
#include "Vellamorph-FX/FXBase/Effect/BaseRootNode.h"
#include "Vellamorph-Fwd/RenderContext.h"
#include "Vellamorph-Fwd/Scene.h"

#include <cstdint>

namespace Vellamorph::FwdFX {

class FwdNodeHierarchy : public FXBase::BaseRootNode {
public:
    static constexpr const char* kClassId = "D8716FA9-188C-4B31-BF77-BD48D6BF39B0";
    static constexpr const char* kSecondClassId = "AF6C4995-3A05-4062-BA89-7160521F6ED7";
    static constexpr int32_t kMinimumSize = 4;
    static constexpr int32_t kMaximumSize = 16384;

    FwdNodeHierarchy();
    ~FwdNodeHierarchy() override;

    Scenegraph::Scene* GetEngineScene() override { return &m_scene; }
    Scenegraph::BaseNode* GetEngineNode() override { return &m_scene.GetRoot(); }
    Fwd::RenderContext* GetRenderContext() override { return &m_renderContext; }
    double GetRenderFrameTime() override { return m_renderContext.frameTime; }
    float GetRenderTimeValue() override { return m_renderContext.timeValue; }
    Fwd::Scene& GetScene() { return m_scene; }

    void PrepareRender(FXBase::RenderContext& context) override;
    void RenderExtras(FXBase::RenderContext& context) override;
    bool CollectDependentProperties(FXBase::Property* property, FXBase::DependencyList* list) override;
    void HandleEvent(FXBase::Event* event) override;

    // The three colour-space codes handed to the engine scene for a "Colour Space" value and
    // the document's working colour space.
    static void GetColourSpaceCodes(int32_t colourSpace, int32_t workingColourSpace, int32_t codes[3]);
    // The output rectangle of a custom composition size fitted into an output of W x H.
    static void FitToOutput(int32_t& width, int32_t& height, int32_t outputWidth, int32_t outputHeight);

    int32_t deferredRendering = 0;
    int32_t highDynamicRange = 0;
    int32_t ditherOutput = 0;
    int32_t antialiasing = 0;
    int32_t colourSpace = 4;
    int32_t compositeBlendMode = 0;
    float compositionAlpha = 1.0f;
    int32_t outputPremultipliedAlpha = 1;
    int32_t blendAwareAntialiasing = 0;
    int32_t sideBySide = 0;
    int32_t flipCulling = 0;
    int32_t currentRefinementLevel = 0;
    int32_t maxRefinementLevel = 0;
    double previousRenderTime = -1.0;

private:
    // The output rectangle (left, top, right, bottom) of this frame.
    void ComputeOutputRect(int32_t rect[4]);

    Fwd::RenderContext m_renderContext;
    Fwd::Scene m_scene{true};
};

} // namespace Vellamorph::FwdFX
