#pragma once
// Three floats x, y, z: points and directions of the Core maths layer.

namespace Vellamorph::Core {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace Vellamorph::Core
