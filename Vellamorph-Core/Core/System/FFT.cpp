#include "Vellamorph-Core/Core/System/FFT.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Vellamorph::Core {

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
} // namespace

uint32_t FFT::ReverseBits(uint32_t value, int m)
{
    uint32_t reversed = 0;
    for (int i = 0; i < m; ++i) {
        reversed = (reversed << 1) | (value & 1u);
        value >>= 1;
    }
    return reversed;
}

void FFT::BitReversePermute(Complex* data, int m, int stride)
{
    const uint32_t n = 1u << m;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = ReverseBits(i, m);
        if (i < j)
            std::swap(data[size_t(i) * stride], data[size_t(j) * stride]);
    }
}

void FFT::Transform(Complex* data, int m, int sign, int stride)
{
    const int64_t n = int64_t(1) << m;
    BitReversePermute(data, m, stride);
    for (int q = 0; q < m; ++q) {
        const int64_t half = int64_t(1) << q;
        const int64_t span = half * 2;
        const int64_t twiddleStep = n / span;
        for (int64_t g = 0; g < n; g += span) {
            for (int64_t k = 0; k < half; ++k) {
                int64_t p = (k * sign * twiddleStep) % n;
                if (p < 0)
                    p += n;
                const float theta = float(p) * kTwoPi / float(n);
                const float c = std::cos(theta);
                const float s = std::sin(theta);
                Complex& u = data[(g + k) * stride];
                Complex& v = data[(g + k + half) * stride];
                const Complex w{c * v.re - s * v.im, s * v.re + c * v.im};
                const Complex top = u;
                v = Complex{top.re - w.re, top.im - w.im};
                u = Complex{top.re + w.re, top.im + w.im};
            }
        }
    }
}

void FFT::Transform2D(Complex* data, int mRows, int mColumns, int sign)
{
    const int64_t rows = int64_t(1) << mRows;
    const int64_t columns = int64_t(1) << mColumns;
    for (int64_t r = 0; r < rows; ++r)
        Transform(data + r * columns, mColumns, sign, 1);
    for (int64_t c = 0; c < columns; ++c)
        Transform(data + c, mRows, sign, int(columns));
}

bool FFT::TransformSplit(int direction, int m, float* re, float* im)
{
    const int64_t n = int64_t(1) << m;

    int64_t j = 0;
    for (int64_t i = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int64_t k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }

    double c1 = -1.0;
    double c2 = 0.0;
    int64_t l2 = 1;
    for (int stage = 0; stage < m; ++stage) {
        const int64_t l1 = l2;
        l2 <<= 1;
        double u1 = 1.0;
        double u2 = 0.0;
        for (int64_t jj = 0; jj < l1; ++jj) {
            for (int64_t i = jj; i < n; i += l2) {
                const int64_t i1 = i + l1;
                const double t1 = u1 * re[i1] - u2 * im[i1];
                const double t2 = u1 * im[i1] + u2 * re[i1];
                re[i1] = float(re[i] - t1);
                im[i1] = float(im[i] - t2);
                re[i] = float(re[i] + t1);
                im[i] = float(im[i] + t2);
            }
            const double z = u1 * c1 - u2 * c2;
            u2 = u1 * c2 + u2 * c1;
            u1 = z;
        }
        c2 = std::sqrt((1.0 - c1) / 2.0);
        if (direction == 1)
            c2 = -c2;
        c1 = std::sqrt((1.0 + c1) / 2.0);
    }

    if (direction == 1) {
        for (int64_t i = 0; i < n; ++i) {
            re[i] /= float(n);
            im[i] /= float(n);
        }
    }
    return true;
}

bool FFT::DFT(int direction, int n, float* re, float* im)
{
    if (n <= 0)
        return true;
    std::vector<float> outRe(size_t(n), 0.0f);
    std::vector<float> outIm(size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        const float a = float(direction) * (-2.0f * kPi) * float(i) / float(n);
        for (int k = 0; k < n; ++k) {
            const float c = std::cos(float(k) * a);
            const float s = std::sin(float(k) * a);
            outRe[size_t(i)] += c * re[k] - s * im[k];
            outIm[size_t(i)] += s * re[k] + c * im[k];
        }
    }
    for (int i = 0; i < n; ++i) {
        re[i] = direction == 1 ? outRe[size_t(i)] / float(n) : outRe[size_t(i)];
        im[i] = direction == 1 ? outIm[size_t(i)] / float(n) : outIm[size_t(i)];
    }
    return true;
}

} // namespace Vellamorph::Core
