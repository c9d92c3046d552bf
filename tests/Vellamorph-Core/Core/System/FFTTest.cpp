#include "Vellamorph-Core/Core/System/FFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using Vellamorph::Core::Complex;
using Vellamorph::Core::FFT;

namespace {

using Ref = std::vector<std::complex<double>>;

// X[k] = scale * sum x[j] e^(sign 2 pi i jk / n), in double.
Ref Reference(const Ref& x, int sign, double scale)
{
    const size_t n = x.size();
    Ref out(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        for (size_t j = 0; j < n; ++j)
            sum += x[j] * std::polar(1.0, sign * 2.0 * M_PI * double(j * k % n) / double(n));
        out[k] = sum * scale;
    }
    return out;
}

Ref RandomSignal(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    Ref x(n);
    for (auto& v : x)
        v = {d(rng), d(rng)};
    return x;
}

struct TransformCase {
    const char* name;
    int m;
    int sign;
};

class FFTTransform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(FFTTransform, MatchesTheDirectSumUnscaled)
{
    const auto [name, m, sign] = GetParam();
    const size_t n = size_t(1) << m;
    const Ref x = RandomSignal(n, unsigned(m * 7 + sign + 10));
    std::vector<Complex> data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = {float(x[i].real()), float(x[i].imag())};
    FFT::Transform(data.data(), m, sign, 1);
    const Ref expected = Reference(x, sign, 1.0);
    for (size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(data[k].re, expected[k].real(), 1e-3 * m + 1e-5) << name << " bin " << k;
        EXPECT_NEAR(data[k].im, expected[k].imag(), 1e-3 * m + 1e-5) << name << " bin " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(FFT, FFTTransform,
                         ::testing::Values(TransformCase{"Forward8", 3, -1}, TransformCase{"Inverse8", 3, 1},
                                           TransformCase{"Forward256", 8, -1}, TransformCase{"Inverse1024", 10, 1}),
                         [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

class FFTSplit : public ::testing::TestWithParam<TransformCase> {};

TEST_P(FFTSplit, ForwardDividesByNInverseDoesNot)
{
    const auto [name, m, direction] = GetParam();
    const size_t n = size_t(1) << m;
    const Ref x = RandomSignal(n, unsigned(m * 3 + direction + 50));
    std::vector<float> re(n), im(n);
    for (size_t i = 0; i < n; ++i) {
        re[i] = float(x[i].real());
        im[i] = float(x[i].imag());
    }
    EXPECT_TRUE(FFT::TransformSplit(direction, m, re.data(), im.data()));
    const Ref expected = direction == 1 ? Reference(x, -1, 1.0 / double(n)) : Reference(x, 1, 1.0);
    const double tolerance = direction == 1 ? 1e-5 : 1e-3 * m;
    for (size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(re[k], expected[k].real(), tolerance) << name << " bin " << k;
        EXPECT_NEAR(im[k], expected[k].imag(), tolerance) << name << " bin " << k;
    }
}

TEST_P(FFTSplit, DirectTransformFollowsTheSameConventions)
{
    const auto [name, m, direction] = GetParam();
    const size_t n = (size_t(1) << m) - 1;  // any count, not only powers of two
    const Ref x = RandomSignal(n, unsigned(m + 99));
    std::vector<float> re(n), im(n);
    for (size_t i = 0; i < n; ++i) {
        re[i] = float(x[i].real());
        im[i] = float(x[i].imag());
    }
    EXPECT_TRUE(FFT::DFT(direction, int(n), re.data(), im.data()));
    const Ref expected = direction == 1 ? Reference(x, -1, 1.0 / double(n)) : Reference(x, 1, 1.0);
    const double tolerance = direction == 1 ? 1e-4 : 1e-2;
    for (size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(re[k], expected[k].real(), tolerance) << name << " bin " << k;
        EXPECT_NEAR(im[k], expected[k].imag(), tolerance) << name << " bin " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(FFT, FFTSplit,
                         ::testing::Values(TransformCase{"Forward8", 3, 1}, TransformCase{"Inverse8", 3, -1},
                                           TransformCase{"Forward2048", 11, 1}, TransformCase{"Inverse512", 9, -1}),
                         [](const ::testing::TestParamInfo<TransformCase>& info) { return std::string(info.param.name); });

TEST(FFT, SizeOneIsLeftUnchanged)
{
    Complex c{3.5f, -2.0f};
    FFT::Transform(&c, 0, -1, 1);
    EXPECT_EQ(c.re, 3.5f);
    EXPECT_EQ(c.im, -2.0f);
    float re = 1.25f, im = 0.5f;
    FFT::TransformSplit(1, 0, &re, &im);
    EXPECT_EQ(re, 1.25f);
    EXPECT_EQ(im, 0.5f);
}

TEST(FFT, SplitForwardThenInverseReturnsTheInput)
{
    const int m = 11;
    const size_t n = size_t(1) << m;
    const Ref x = RandomSignal(n, 4);
    std::vector<float> re(n), im(n);
    for (size_t i = 0; i < n; ++i) {
        re[i] = float(x[i].real());
        im[i] = float(x[i].imag());
    }
    FFT::TransformSplit(1, m, re.data(), im.data());
    FFT::TransformSplit(-1, m, re.data(), im.data());
    for (size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(re[i], x[i].real(), 1e-5);
        EXPECT_NEAR(im[i], x[i].imag(), 1e-5);
    }
}

TEST(FFT, TransformThereAndBackGivesTheInputTimesN)
{
    const int m = 6;
    const size_t n = size_t(1) << m;
    const Ref x = RandomSignal(n, 5);
    std::vector<Complex> data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = {float(x[i].real()), float(x[i].imag())};
    FFT::Transform(data.data(), m, -1, 1);
    FFT::Transform(data.data(), m, 1, 1);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_NEAR(data[i].re, x[i].real() * n, 1e-3);
        EXPECT_NEAR(data[i].im, x[i].imag() * n, 1e-3);
    }
}

TEST(FFT, ConstantInputLandsInBinZero)
{
    std::vector<float> re(2048, 0.75f), im(2048, 0.0f);
    FFT::TransformSplit(1, 11, re.data(), im.data());
    EXPECT_NEAR(re[0], 0.75f, 1e-6);
    for (size_t k = 1; k < re.size(); ++k) {
        EXPECT_NEAR(re[k], 0.0f, 1e-6);
        EXPECT_NEAR(im[k], 0.0f, 1e-6);
    }
}

TEST(FFT, ReverseBitsKeepsTheLowBits)
{
    EXPECT_EQ(FFT::ReverseBits(1, 3), 4u);
    EXPECT_EQ(FFT::ReverseBits(6, 3), 3u);
    EXPECT_EQ(FFT::ReverseBits(0xF1, 3), 4u);  // higher bits are dropped
    EXPECT_EQ(FFT::ReverseBits(5, 0), 0u);
}

TEST(FFT, BitReversePermuteSwapsEachPairOnce)
{
    std::vector<Complex> data(8);
    for (int i = 0; i < 8; ++i)
        data[size_t(i)] = {float(i), 0.0f};
    FFT::BitReversePermute(data.data(), 3, 1);
    const float expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(data[size_t(i)].re, expected[i]);
}

TEST(FFT, StridedTransformTouchesOneColumnOnly)
{
    // A 4-wide array of 4 rows: column 1 is transformed, the rest stays.
    std::vector<Complex> data(16);
    for (int i = 0; i < 16; ++i)
        data[size_t(i)] = {float(i + 1), float(-i)};
    const std::vector<Complex> before = data;
    FFT::Transform(data.data() + 1, 2, -1, 4);
    Ref column(4);
    for (int r = 0; r < 4; ++r)
        column[size_t(r)] = {before[size_t(r * 4 + 1)].re, before[size_t(r * 4 + 1)].im};
    const Ref expected = Reference(column, -1, 1.0);
    for (int i = 0; i < 16; ++i) {
        if (i % 4 == 1) {
            EXPECT_NEAR(data[size_t(i)].re, expected[size_t(i / 4)].real(), 1e-4);
            EXPECT_NEAR(data[size_t(i)].im, expected[size_t(i / 4)].imag(), 1e-4);
        } else {
            EXPECT_EQ(data[size_t(i)].re, before[size_t(i)].re);
            EXPECT_EQ(data[size_t(i)].im, before[size_t(i)].im);
        }
    }
}

TEST(FFT, TwoDimensionalTransformMatchesTheDirectSum)
{
    const int mRows = 2, mColumns = 3;
    const size_t rows = 4, columns = 8;
    const Ref x = RandomSignal(rows * columns, 8);
    std::vector<Complex> data(rows * columns);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = {float(x[i].real()), float(x[i].imag())};
    FFT::Transform2D(data.data(), mRows, mColumns, 1);
    for (size_t kr = 0; kr < rows; ++kr) {
        for (size_t kc = 0; kc < columns; ++kc) {
            std::complex<double> sum = 0.0;
            for (size_t r = 0; r < rows; ++r)
                for (size_t c = 0; c < columns; ++c)
                    sum += x[r * columns + c] *
                           std::polar(1.0, 2.0 * M_PI * (double(r * kr) / rows + double(c * kc) / columns));
            EXPECT_NEAR(data[kr * columns + kc].re, sum.real(), 1e-4);
            EXPECT_NEAR(data[kr * columns + kc].im, sum.imag(), 1e-4);
        }
    }
}

} // namespace
