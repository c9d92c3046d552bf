#pragma once
// The presentation surface the device makes for one output window. The chain points at
// its window without counting a reference: the device keeps the window alive.
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>

namespace Vellamorph::Core {

class Window;

class BaseSwapChain : public RefCounter {
public:
    ~BaseSwapChain() override = default;
    // Stores the rectangle at x, y of width x height.
    virtual void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual bool Present(int32_t syncInterval);

    Window* window = nullptr;
    int32_t hidden = 0;  // a hidden chain is skipped when presenting
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

} // namespace Vellamorph::Core
