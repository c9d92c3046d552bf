#include "Vellamorph-Core/Core/Math/Crc32.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vellamorph::Core;

struct CrcCase {
    const char* name;
    std::string input;
    uint32_t expected;
};

class Crc32Known : public testing::TestWithParam<CrcCase> {};

TEST_P(Crc32Known, StringAndBytesAgree)
{
    const auto& c = GetParam();
    EXPECT_EQ(Crc32(c.input), c.expected);
    EXPECT_EQ(Crc32(c.input.data(), static_cast<uint32_t>(c.input.size())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, Crc32Known,
                         testing::Values(CrcCase{"Digits", "123456789", 0x89A1897Fu},
                                         CrcCase{"Abc", "abc", 0x2C17398Cu}, CrcCase{"Empty", "", 0u},
                                         CrcCase{"ZeroBytes", std::string(37, '\0'), 0u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Crc32, ZeroLengthIgnoresPointer)
{
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
}
