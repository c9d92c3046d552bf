#pragma once
// A document's link to its render slaves: the master numbers every frame it plays and
// sends the frame's time and step through the network-edit server. While the link is in
// its running state (2) the frame settings it carries go into each frame's render
// parameters.
#include <cstdint>

namespace Vellamorph::FXBase {

class RenderLink {
public:
    static constexpr int32_t kStateRunning = 2;

    struct FrameSettings {
        bool enabled = false;
        int32_t values[3] = {1, 1, 1};
        float fraction = 0.0f;
    };

    // Numbers the frame and hands it to the render slaves; false without a network-edit
    // server.
    bool AddTimeRecord(double seconds, double step);

    int32_t state = 0;
    FrameSettings frameSettings;
    uint32_t frameNumber = 0;
};

} // namespace Vellamorph::FXBase
