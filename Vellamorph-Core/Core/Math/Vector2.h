#pragma once
// Two floats x, y: 2-D points of outlines, contours and tessellations.

namespace Vellamorph::Core {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace Vellamorph::Core
