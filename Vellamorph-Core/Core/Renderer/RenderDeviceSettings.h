#pragma once
// What the player chose for the render device; handed to Create and kept by the device.
#include <cstdint>
#include <string>

namespace Vellamorph::Core {

struct RenderDeviceSettings {
    std::string adapterName;  // matched against the names EnumerateAdapters lists
    std::string outputName;   // the display for a single window; empty for any
    int32_t width = 640;      // back-buffer size
    int32_t height = 480;
    bool fullscreen = false;
    bool vsync = false;
    // Raised from 0 to 1 by the device on hardware that can multisample.
    int32_t multisample = 0;
    int32_t value2 = 0;  // (2) to (4), (7) and (8) are handed to the device unchanged
    int32_t value3 = 0;
    int32_t value4 = 3;
    int32_t refreshRate = 0;      // full-screen refresh rate in hertz; 0 unspecified
    int32_t aspectRatioMode = 0;  // read by SetAspectViewport
    int32_t value7 = 0;
    int32_t value8 = 0;
    int32_t backBuffer16 = 0;  // non-zero asks for a 16-bit floating-point back buffer
};

} // namespace Vellamorph::Core
