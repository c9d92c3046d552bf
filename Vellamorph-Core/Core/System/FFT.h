#pragma once
// The engine's discrete Fourier transforms, stateless. Fast transforms take their size as
// an exponent m (n = 2^m). Transform works in place on strided interleaved values with
// the exponent's sign as given and no scaling; TransformSplit and DFT work on separate
// real and imaginary arrays, the forward direction (1) divided by n, the inverse unscaled.
#include "Vellamorph-Core/Core/System/Complex.h"

#include <cstdint>

namespace Vellamorph::Core {

class FFT {
public:
    static void Transform(Complex* data, int m, int sign, int stride);
    static void Transform2D(Complex* data, int mRows, int mColumns, int sign);
    static bool TransformSplit(int direction, int m, float* re, float* im);
    static bool DFT(int direction, int n, float* re, float* im);
    static void BitReversePermute(Complex* data, int m, int stride);
    static uint32_t ReverseBits(uint32_t value, int m);
};

} // namespace Vellamorph::Core
