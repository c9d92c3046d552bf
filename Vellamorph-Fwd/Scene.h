#pragma once
// The engine scene of one layer: the scene graph's scene with the settings the layer root
// writes before each frame (background colour, composite blend mode, clear-colour flag,
// colour-space codes) and the frame's render. There is no renderer yet: a render evaluates
// the node tree at the frame time, sets up the frame camera and clears the device's current
// render target to the background colour when the clear-colour flag asks for it; blend mode 9
// renders nothing, 7 and 10 keep what the target holds. Main thread only.
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/System/Envelope.h"
#include "Vellamorph-Fwd/RenderContext.h"
#include "Vellamorph-Scenegraph/Scene.h"

namespace Vellamorph::Fwd {

class Scene : public Scenegraph::Scene {
public:
    static constexpr int32_t kCompositeDoNotRender = 9;
    // These two start from the target's current contents.
    static constexpr int32_t kCompositeOverTargetA = 7;
    static constexpr int32_t kCompositeOverTargetB = 10;

    explicit Scene(bool layerRoot);
    ~Scene() override = default;

    // One frame at context.time (seconds). fullRender asks for a render that may not refine
    // progressively; both forms render the same here.
    void Render(RenderContext& context, bool fullRender);
    // Refinement level 0 and a fresh accumulation.
    void Reset();
    // Level 0 also restarts the accumulation; every detached node takes the level.
    void ResetRefinement(int32_t level) override;
    void ResetAccumulation() { accumulatedSamples = 0; }
    // The detached nodes, then the root, forget their per-path state.
    void ResetHierarchyState();
    void ResetToRest() override { ResetHierarchyState(); }

    bool IsLayerRoot() const { return m_layerRoot; }
    Core::Envelope& BackdropGlow() { return m_backdropGlow; }
    Core::Envelope& BackdropEmissiveness() { return m_backdropEmissiveness; }
    Core::Envelope& CompositionAlpha() { return m_compositionAlpha; }

    Core::Colour backgroundColour{0.0f, 0.0f, 0.0f, 1.0f};
    int32_t compositeMode = 0;
    // The clear-colour flag: the frame starts by clearing the target to the background colour.
    uint8_t clearAll = 0;
    int32_t colourSpaceCodes[3] = {0, 0, 0};
    uint8_t dither = 0;
    int32_t refinementLevel = 0;
    int32_t statistics[3] = {0, 0, 0};
    uint32_t accumulatedSamples = 0;

private:
    bool m_layerRoot;
    Core::Envelope m_backdropGlow;
    Core::Envelope m_backdropEmissiveness;
    Core::Envelope m_compositionAlpha;
};

} // namespace Vellamorph::Fwd
