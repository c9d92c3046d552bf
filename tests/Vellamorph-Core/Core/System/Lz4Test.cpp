#include "Vellamorph-Core/Core/System/Lz4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Vellamorph::Core;

namespace {

std::vector<char> Sample(size_t n)
{
    std::vector<char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<char>("vellamorph lz4 "[i % 15] + (i / 997) % 3);
    return v;
}

} // namespace

TEST(Lz4, RoundTripsAndShrinksRepetitiveData)
{
    const auto input = Sample(100000);
    std::vector<char> packed(100000 + 100000 / 255 + 16);
    const int32_t n = Lz4Compress(input.data(), 100000, packed.data(), static_cast<int32_t>(packed.size()));
    ASSERT_GT(n, 0);
    EXPECT_LT(n, 20000);
    std::vector<char> out(100000);
    EXPECT_EQ(Lz4Decompress(packed.data(), n, out.data(), 100000), 100000);
    EXPECT_EQ(out, input);
}

TEST(Lz4, ZeroBytesCompressToOneByteBlockThatDecompressesToNothing)
{
    char packed[16] = {};
    char dummy = 0;
    const int32_t n = Lz4Compress(&dummy, 0, packed, sizeof packed);
    EXPECT_EQ(n, 1);
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(Lz4Decompress(packed, n, out, sizeof out), 0);
    EXPECT_EQ(out[0], 'x');
}

TEST(Lz4, CompressIntoTooSmallDestinationGivesZero)
{
    const auto input = Sample(4096);
    char packed[8];
    EXPECT_EQ(Lz4Compress(input.data(), 4096, packed, sizeof packed), 0);
}

TEST(Lz4, DecompressIntoTooSmallCapacityFailsWithoutWritingPastIt)
{
    const auto input = Sample(4096);
    std::vector<char> packed(8192);
    const int32_t n = Lz4Compress(input.data(), 4096, packed.data(), 8192);
    ASSERT_GT(n, 0);
    std::vector<char> out(4096 + 64, 'G');
    EXPECT_LT(Lz4Decompress(packed.data(), n, out.data(), 4000), 0);
    for (size_t i = 4000; i < out.size(); ++i)
        ASSERT_EQ(out[i], 'G') << i;
}

TEST(Lz4, NoSourceGivesMinusOne)
{
    char out[16];
    EXPECT_EQ(Lz4Decompress(nullptr, 10, out, sizeof out), -1);
}

TEST(Lz4, MalformedBlockIsNegative)
{
    const unsigned char junk[] = {0xF0, 0xFF, 0xFF, 0xFF, 0x01, 0x02};
    char out[64];
    EXPECT_LT(Lz4Decompress(junk, sizeof junk, out, sizeof out), 0);
}
