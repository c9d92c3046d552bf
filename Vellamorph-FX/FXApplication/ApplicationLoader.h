#pragma once
// The built-in loading screen's pieces that do not need the application: where the picture
// and the progress bar go on an output, which picture a head-mounted display shows and how
// it turns, and the two pictures the player carries.
#include <cstddef>
#include <cstdint>

namespace Vellamorph::Core {
class BaseDrawContext;
class BaseTexture;
} // namespace Vellamorph::Core

namespace Vellamorph::FXApplication {

struct LoaderRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct LoaderLayout {
    LoaderRect image;       // the first picture's 1024 x 1024 source area, scaled to fit the width
    LoaderRect barBack;     // the whole bar
    LoaderRect barProgress; // the part done
};

// Pixels relative to the output's top-left corner. The picture is centred at its own size,
// or squeezed to the output width when that is narrower; the 400 x 20 bar stands 150 pixels
// below the centre.
LoaderLayout ComputeLoaderLayout(int32_t width, int32_t height, float progress);

// In a headset the first picture shows for the first 5 seconds; then the second (the first
// when there is no second) turns at 0.2 radians a second, clockwise.
struct LoaderOverlay {
    bool second = false;
    float angle = 0.0f;
};
LoaderOverlay ChooseLoaderOverlay(double seconds, bool hasSecond);

// The PNG bytes of built-in picture 0 or 1; null with size 0 for another index.
const uint8_t* GetLoaderImageData(int32_t index, size_t& size);

// Decodes a PNG and makes the texture "loader" from it in the draw context, with one
// reference for the caller; null (and a warning) when the bytes are not a usable picture.
Core::BaseTexture* CreateLoaderTexture(Core::BaseDrawContext& context, const uint8_t* png, size_t size);

} // namespace Vellamorph::FXApplication
