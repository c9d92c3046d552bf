#include "Vellamorph-FX/FXBase/Application/KeyAttributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Vellamorph;
using namespace Vellamorph::FXBase;

namespace {

// Name/value pairs, each NUL-terminated in one buffer, as the scanner leaves them.
struct Attributes {
    explicit Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        std::vector<size_t> offsets;
        for (const auto& [name, value] : pairs) {
            for (const char* s : {name, value}) {
                offsets.push_back(text.size());
                text.insert(text.end(), s, s + std::strlen(s) + 1);
            }
        }
        for (size_t offset : offsets)
            pointers.push_back(text.data() + offset);
    }
    KeyAttributes Read()
    {
        KeyAttributes out;
        ReadKeyAttributes(static_cast<int32_t>(pointers.size()), pointers.data(), out);
        return out;
    }
    std::vector<char> text;
    std::vector<const char*> pointers;
};

TEST(KeyAttributes, EveryAttributeInAnyCase)
{
    Attributes a{{"TIME", "1500"},     {"Value", "0.25,-1.5"},  {"interp", "10"},
                 {"Tangents", "0.5,-0.25"}, {"TCB", "0.1,0.2,0.3"}, {"bez2D", "-100.000000,0.5,100.000000,-0.5"},
                 {"Smooth", "0.75"},   {"STAN", "true"}};
    const KeyAttributes k = a.Read();
    EXPECT_EQ(k.fields, KeyAttributes::kTime | KeyAttributes::kValue | KeyAttributes::kInterp |
                            KeyAttributes::kTangents | KeyAttributes::kTcb | KeyAttributes::kBezier |
                            KeyAttributes::kSmooth | KeyAttributes::kStan);
    EXPECT_EQ(k.time, 1500);
    EXPECT_EQ(k.valueCount, 2);
    EXPECT_EQ(k.value[0], 0.25f);
    EXPECT_EQ(k.value[1], -1.5f);
    EXPECT_EQ(k.interp, 10);
    EXPECT_EQ(k.tangents[0], 0.5f);
    EXPECT_EQ(k.tangents[1], -0.25f);
    EXPECT_EQ(k.tcb[0], 0.1f);
    EXPECT_EQ(k.tcb[1], 0.2f);
    EXPECT_EQ(k.tcb[2], 0.3f);
    EXPECT_EQ(k.bezier[0], -100.0f);
    EXPECT_EQ(k.bezier[1], 0.5f);
    EXPECT_EQ(k.bezier[2], 100.0f);
    EXPECT_EQ(k.bezier[3], -0.5f);
    EXPECT_EQ(k.smooth, 0.75f);
    EXPECT_TRUE(k.stan);
}

// Names that share a first letter (or two) with a key attribute, and near misses of each.
TEST(KeyAttributes, NearNamesAreIgnored)
{
    Attributes a{{"t", "1"},        {"ti", "2"},       {"timex", "3"},     {"tc", "4"},    {"tcbx", "5"},
                 {"tangent", "6"},  {"tangentsx", "7"}, {"s", "8"},        {"sm", "9"},    {"smoothy", "10"},
                 {"sta", "11"},     {"stans", "true"}, {"v", "12"},        {"values", "13"}, {"interpx", "14"},
                 {"bez2", "15"},    {"bez2dd", "16"},  {"b", "17"},        {"x", "18"},    {"", "19"}};
    const KeyAttributes k = a.Read();
    EXPECT_EQ(k.fields, 0);
    EXPECT_EQ(k.time, 0);
    EXPECT_EQ(k.valueCount, 0);
    EXPECT_FALSE(k.stan);
}

TEST(KeyAttributes, ShortAndLongLists)
{
    // Numbers not given read as zero for tcb and bez2d; tangents need both; values beyond
    // the most channels are dropped; a later, shorter value list keeps the values after it.
    Attributes a{{"tcb", "1"},
                 {"bez2d", "1,2"},
                 {"tangents", "7"},
                 {"value", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18"},
                 {"value", "9,8"}};
    const KeyAttributes k = a.Read();
    EXPECT_EQ(k.tcb[0], 1.0f);
    EXPECT_EQ(k.tcb[1], 0.0f);
    EXPECT_EQ(k.tcb[2], 0.0f);
    EXPECT_EQ(k.bezier[0], 1.0f);
    EXPECT_EQ(k.bezier[1], 2.0f);
    EXPECT_EQ(k.bezier[2], 0.0f);
    EXPECT_EQ(k.bezier[3], 0.0f);
    EXPECT_EQ(k.fields & KeyAttributes::kTangents, 0);
    EXPECT_EQ(static_cast<uint32_t>(k.valueCount), Core::kMaxNumKeyframeChannels);
    EXPECT_EQ(k.value[0], 9.0f);
    EXPECT_EQ(k.value[1], 8.0f);
    EXPECT_EQ(k.value[2], 3.0f);
    EXPECT_EQ(k.value[15], 16.0f);
}

TEST(KeyAttributes, RepeatedAttributesOverwrite)
{
    // A later tcb or bez2d replaces all of an earlier one, missing numbers as zeros.
    Attributes a{{"tcb", "1,2,3"}, {"tcb", "4"},      {"bez2d", "1,2,3,4"}, {"bez2d", ",5"},
                 {"time", "1"},    {"time", "-45"},   {"stan", "true"},     {"stan", "True"}};
    const KeyAttributes k = a.Read();
    EXPECT_EQ(k.tcb[0], 4.0f);
    EXPECT_EQ(k.tcb[1], 0.0f);
    EXPECT_EQ(k.tcb[2], 0.0f);
    EXPECT_EQ(k.bezier[0], 0.0f);
    EXPECT_EQ(k.bezier[1], 5.0f);
    EXPECT_EQ(k.bezier[2], 0.0f);
    EXPECT_EQ(k.bezier[3], 0.0f);
    EXPECT_EQ(k.time, -45);
    EXPECT_FALSE(k.stan);
}

struct ListCase {
    const char* label;
    const char* text;
    std::vector<float> values;
};

class KeyValueLists : public ::testing::TestWithParam<ListCase> {};

// Each number starts at the text or after a comma whatever came before it; plain decimals
// and every other form read alike.
TEST_P(KeyValueLists, ReadsEveryNumber)
{
    const ListCase& c = GetParam();
    Attributes a{{"value", c.text}};
    const KeyAttributes k = a.Read();
    ASSERT_EQ(static_cast<size_t>(k.valueCount), c.values.size());
    for (size_t i = 0; i < c.values.size(); ++i)
        EXPECT_EQ(k.value[i], c.values[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    KeyAttributes, KeyValueLists,
    ::testing::Values(ListCase{"Plain", "0.000000,-100.000000,2.5", {0.0f, -100.0f, 2.5f}},
                      ListCase{"Exponent", "1e3,2", {1000.0f, 2.0f}},
                      ListCase{"JunkAfterNumber", "1.5abc,2", {1.5f, 2.0f}},
                      ListCase{"Blanks", " 3.25, 4", {3.25f, 4.0f}},
                      ListCase{"EmptyItems", ",,7", {0.0f, 0.0f, 7.0f}},
                      ListCase{"TrailingComma", "7,", {7.0f}},
                      ListCase{"Plus", "+2.5,-0", {2.5f, -0.0f}},
                      ListCase{"Words", "abc,1", {0.0f, 1.0f}},
                      ListCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.label); });

} // namespace
