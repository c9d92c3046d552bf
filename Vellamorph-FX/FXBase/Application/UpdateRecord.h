#pragma once
// The per-frame records the frame loop hands the current scene, which passes them on to its
// layers: the update record for the update pass and the render context for the render pass.
// Each level makes the two local times its own and puts them back afterwards.
#include <cstdint>

namespace Vellamorph::FXBase {

struct UpdateRecord {
    double localTime = 0.0;      // ticks, in the receiver's time
    double documentTime = 0.0;   // ticks, the play head
    double localTime2 = 0.0;     // a second evaluation time, in the receiver's time
    double documentTime2 = 0.0;  // the same in document time
    double frameStep = 0.0;      // seconds
    bool playing = false;
    bool skip = false;  // nothing reaches the layers
};

struct RenderContext : UpdateRecord {
    void* renderSettings = nullptr;  // read only by the render pass of nodes
    // Set from the document's render-slave link while it runs.
    bool linkEnabled = false;
    bool linkActive = false;
    int32_t frameSettings[3] = {1, 1, 1};
    float frameFraction = 0.0f;
};

} // namespace Vellamorph::FXBase
