#include "Vellamorph-Core/Core/System/MurmurHash3.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Vellamorph;

namespace {

struct HashCase {
    const char* name;
    const char* text;
    uint32_t seed;
    uint32_t expected;
};

class MurmurHash3Vectors : public testing::TestWithParam<HashCase> {};

TEST_P(MurmurHash3Vectors, MatchesPublishedValues)
{
    const HashCase& c = GetParam();
    EXPECT_EQ(Core::MurmurHash3(c.text, int32_t(std::strlen(c.text)), c.seed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Hashes, MurmurHash3Vectors,
    testing::Values(HashCase{"EmptySeed0", "", 0, 0}, HashCase{"EmptySeed1", "", 1, 0x514E28B7},
                    HashCase{"EmptySeedMax", "", 0xFFFFFFFF, 0x81F16F39},
                    HashCase{"Tail1", "a", 0x9747B28C, 0x7FA09EA6}, HashCase{"Tail2", "ab", 0x9747B28C, 0x74875592},
                    HashCase{"Tail3", "abc", 0x9747B28C, 0xC84A62DD}, HashCase{"Block", "abcd", 0x9747B28C, 0xF0478627},
                    HashCase{"Sentence", "The quick brown fox jumps over the lazy dog", 0x9747B28C, 0x2FA826CD},
                    HashCase{"Hello", "Hello, world!", 0x9747B28C, 0x24884CBA}),
    [](const testing::TestParamInfo<HashCase>& info) { return info.param.name; });

TEST(MurmurHash3, ZeroBytesAndBadLengths)
{
    const char zeros[4] = {0, 0, 0, 0};
    EXPECT_EQ(Core::MurmurHash3(zeros, 4, 0), 0x2362F9DEu);
    EXPECT_EQ(Core::MurmurHash3("abc", -3, 0), Core::MurmurHash3("", 0, 0));
    EXPECT_EQ(Core::MurmurHash3(nullptr, 5, 1), 0x514E28B7u);
}

} // namespace
