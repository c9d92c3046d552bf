#pragma once
// The engine's curve record that a number property fills: eight (position, value) points.
#include <cstdint>

namespace Vellamorph::FXBase {

struct CurvePoints {
    float points[8][2] = {};
    int32_t count = 0;
};

} // namespace Vellamorph::FXBase
