#include "Vellamorph-FX/FXBase/Property/ChannelValues.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellamorph::FXBase {
namespace {

struct SwapCase {
    size_t first;
    size_t second;
};

class ChannelValuesSwap : public testing::TestWithParam<SwapCase> {};

void Fill(ChannelValues& v, float base)
{
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = base + static_cast<float>(i);
}

void ExpectFilled(const ChannelValues& v, size_t size, float base)
{
    ASSERT_EQ(v.size(), size);
    ASSERT_EQ(v.end() - v.begin(), static_cast<std::ptrdiff_t>(size));
    for (size_t i = 0; i < size; ++i)
        EXPECT_EQ(v[i], base + static_cast<float>(i)) << i;
}

// Inline and heap storage trade places, and each side reads and writes its new entries.
TEST_P(ChannelValuesSwap, ExchangesEntriesAndStorage)
{
    const SwapCase c = GetParam();
    ChannelValues a(c.first, 0.0f);
    ChannelValues b(c.second, 0.0f);
    Fill(a, 100.0f);
    Fill(b, 200.0f);
    a.swap(b);
    ExpectFilled(a, c.second, 200.0f);
    ExpectFilled(b, c.first, 100.0f);
    Fill(a, 300.0f);
    Fill(b, 400.0f);
    ExpectFilled(a, c.second, 300.0f);
    ExpectFilled(b, c.first, 400.0f);
    a.swap(b);
    ExpectFilled(a, c.first, 400.0f);
    ExpectFilled(b, c.second, 300.0f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChannelValuesSwap,
                         testing::Values(SwapCase{16, 16}, SwapCase{16, 17}, SwapCase{40, 16}, SwapCase{20, 33},
                                         SwapCase{0, 16}),
                         [](const testing::TestParamInfo<SwapCase>& info) {
                             return std::to_string(info.param.first) + "With" + std::to_string(info.param.second);
                         });

TEST(ChannelValues, StartsWithTheGivenValueEverywhere)
{
    for (size_t size : {size_t{1}, size_t{16}, size_t{17}, size_t{64}}) {
        const ChannelValues v(size, 2.5f);
        ASSERT_EQ(v.size(), size);
        for (float x : v)
            EXPECT_EQ(x, 2.5f) << size;
    }
}

} // namespace
} // namespace Vellamorph::FXBase
