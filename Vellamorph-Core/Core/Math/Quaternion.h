#pragma once
// Rotation quaternion (x, y, z, w); the default is the identity rotation.

namespace Vellamorph::Core {

class Quaternion {
public:
    Quaternion() = default;
    Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    // out = this x b (Hamilton product); out may be this or b.
    Quaternion& Multiply(Quaternion& out, const Quaternion& b) const;

    // From a (t = 0) to b (t = 1) along the great arc, without flipping b onto a's hemisphere.
    // out may be a or b.
    static Quaternion& Slerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float t);

    bool operator==(const Quaternion& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

} // namespace Vellamorph::Core
