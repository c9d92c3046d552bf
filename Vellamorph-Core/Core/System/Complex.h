#pragma once
// A complex value of two floats, real then imaginary, stored next to each other so that
// arrays of them interleave.

namespace Vellamorph::Core {

struct Complex {
    float re = 0.0f;
    float im = 0.0f;
};

} // namespace Vellamorph::Core
