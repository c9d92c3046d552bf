#include "Vellamorph-FX/FXBase/Property/PooledList.h"

#include "Vellamorph-FX/FXBase/Property/NamedLookup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyManager.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyPool.h"

#include "Vellamorph-Core/Core/System/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::FXBase {
namespace {

struct Item {
    int value;
};

class PooledListLength : public testing::TestWithParam<size_t> {};

// A list grown one entry at a time keeps every entry in order, whatever storage it moves to.
TEST_P(PooledListLength, GrowsKeepingEntriesInOrder)
{
    const size_t length = GetParam();
    std::vector<Item> items(length);
    PooledList<Item> list;
    for (size_t i = 0; i < length; ++i) {
        items[i].value = static_cast<int>(i * 7);
        list.push_back(&items[i]);
    }
    ASSERT_EQ(list.size(), length);
    for (size_t i = 0; i < length; ++i) {
        EXPECT_EQ(list[i], &items[i]) << i;
        EXPECT_EQ(list[i]->value, static_cast<int>(i * 7)) << i;
    }
    PooledList<Item> other;
    other.swap(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(other.size(), length);
    if (length > 0) {
        EXPECT_EQ(other.back(), &items[length - 1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, PooledListLength,
                         testing::Values(size_t{0}, size_t{1}, size_t{4}, size_t{5}, size_t{64}, size_t{65},
                                         size_t{1000}),
                         [](const testing::TestParamInfo<size_t>& info) { return "Entries" + std::to_string(info.param); });

TEST(PooledList, StorageOfPooledSizesComesFromThePropertyPool)
{
    // Four entries fill one pool block; once freed, the pool hands out that block again.
    if (!Core::kBlockPoolEnabled)
        GTEST_SKIP() << "address sanitizer builds keep pooled objects on the heap";
    void* storage = nullptr;
    {
        PooledList<Item> list;
        list.reserve(4);
        storage = list.data();
    }
    void* block = PropertyPool::Allocate(4 * sizeof(Item*));
    EXPECT_EQ(block, storage);
    PropertyPool::Free(block, 4 * sizeof(Item*));
}

TEST(PooledList, GroupAndManagerListsHoldWhatWasAdded)
{
    PropertyManager manager;
    float values[6] = {};
    const char* names[6] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; ++i)
        manager.AddFloatProperty(i < 5 ? "First" : "Second", names[i], "0.5", &values[i]);
    ASSERT_EQ(manager.GetNumGroups(), 2u);
    PropertyGroup* first = manager.GetGroup(0);
    ASSERT_EQ(first->GetNumProperties(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(first->GetProperty(i)->name, names[i]);
    EXPECT_EQ(manager.GetGroup(1)->GetProperty(0)->name, "F");
    std::vector<Property*> all;
    manager.CollectProperties(all);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[5], manager.FindProperty("Second", "F"));
}

struct NameCase {
    const char* label;
    std::string known;
    std::string_view name;
    bool same;
};

class SameNameCase : public testing::TestWithParam<NameCase> {};

TEST_P(SameNameCase, AnswersEquality)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(SameName(c.known, c.name), c.same);
    EXPECT_EQ(SameName(c.known, c.name), c.known == c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SameNameCase,
    testing::Values(NameCase{"BothEmpty", "", "", true}, NameCase{"EmptyAndOne", "", "a", false},
                    NameCase{"OneSame", "a", "a", true}, NameCase{"OneDiffers", "a", "b", false},
                    NameCase{"TwoSame", "ab", "ab", true}, NameCase{"TwoFirstDiffers", "ab", "bb", false},
                    NameCase{"TwoLastDiffers", "ab", "aa", false},
                    NameCase{"LastLetterDiffers", "Position X", "Position Y", false},
                    NameCase{"FirstLetterDiffers", "Position X", "position X", false},
                    NameCase{"MiddleDiffers", "Position X", "Posit_on X", false},
                    NameCase{"LongSame", "Perspective Camera Position X", "Perspective Camera Position X", true},
                    NameCase{"Prefix", "Scale", "Scale X", false}, NameCase{"Longer", "Scale X", "Scale", false},
                    NameCase{"CaseMatters", "Red", "red", false},
                    NameCase{"EightSame", "Rotation", "Rotation", true},
                    NameCase{"EightMiddleDiffers", "Rotation", "Rotatien", false},
                    NameCase{"SixteenLastDiffers", "Background Colou", "Background Colow", false},
                    NameCase{"SeventeenSame", "Background Colour", "Background Colour", true},
                    NameCase{"LongMiddleDiffers", "Perspective Camera Position X", "Perspective Camera Pasition X",
                             false},
                    NameCase{"FourLastDiffers", "Mode", "Modf", false},
                    NameCase{"EmbeddedNul", std::string("a\0b", 3), std::string_view("a\0c", 3), false}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace Vellamorph::FXBase
