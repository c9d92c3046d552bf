#include "Vellamorph-Core/Core/Math/Quaternion.h"

#include <cmath>

namespace Vellamorph::Core {

namespace {
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kHalfPi = 1.5707963f;
} // namespace

Quaternion& Quaternion::Multiply(Quaternion& out, const Quaternion& b) const
{
    const float ax = x, ay = y, az = z, aw = w;
    const float bx = b.x, by = b.y, bz = b.z, bw = b.w;
    out.w = aw * bw - ax * bx - ay * by - az * bz;
    out.x = aw * bx + ax * bw + ay * bz - az * by;
    out.y = aw * by - ax * bz + ay * bw + az * bx;
    out.z = aw * bz + ax * by - ay * bx + az * bw;
    return out;
}

Quaternion& Quaternion::Slerp(Quaternion& out, const Quaternion& a, const Quaternion& b, float t)
{
    const Quaternion qa = a, qb = b;
    const float c = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    if (c + 1.0f > kEpsilon) {
        float wa, wb;
        if (1.0f - c > kEpsilon) {
            const float omega = std::acos(c);
            const float s = std::sin(omega);
            wa = std::sin((1.0f - t) * omega) / s;
            wb = std::sin(t * omega) / s;
        } else {
            wa = 1.0f - t;
            wb = t;
        }
        out.x = wa * qa.x + wb * qb.x;
        out.y = wa * qa.y + wb * qb.y;
        out.z = wa * qa.z + wb * qb.z;
        out.w = wa * qa.w + wb * qb.w;
        return out;
    }
    // Nearly opposite: the arc is undefined, so pass through a quaternion perpendicular to a.
    const float wa = std::sin((1.0f - t) * kHalfPi);
    const float wb = std::sin(t * kHalfPi);
    out.x = wa * qa.x - wb * qa.y;
    out.y = wa * qa.y + wb * qa.x;
    out.z = wa * qa.z - wb * qa.w;
    out.w = wa * qa.w + wb * qa.z;
    return out;
}

} // namespace Vellamorph::Core
