#pragma once
// Colour of four floats r, g, b, a, nominally 0 to 1. The packed form is 0xAARRGGBB.
#include <cstdint>

namespace Vellamorph::Core {

class Colour {
public:
    Colour() = default;
    Colour(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    // From the packed form 0xAARRGGBB, each byte divided by 255.
    explicit Colour(uint32_t packed);

    // Each channel clamped to 0..1 and rounded to 8 bits.
    uint32_t GetPacked() const;

    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

} // namespace Vellamorph::Core
