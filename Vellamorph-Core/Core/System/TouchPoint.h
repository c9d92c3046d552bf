#pragma once
// One slot of the touch-point table: the contact's position in client pixels (-1, -1 once
// lifted and in a never-used slot), the identifier that owns the slot (-1 when free), the
// seconds since the slot was last updated and the seconds the contact has been down.
#include <cstdint>

namespace Vellamorph::Core {

struct TouchPoint {
    int32_t x = -1;
    int32_t y = -1;
    int32_t id = -1;
    double idle = 0.0;
    double held = 0.0;
    float nx = 0.0f;
    float ny = 0.0f;
};

} // namespace Vellamorph::Core
