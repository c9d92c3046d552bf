#include "Vellamorph-Core/Core/System/Array.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

namespace {

TEST(Array, GrowsFrom16ByDoubling)
{
    Core::Array<int> a;
    EXPECT_EQ(a.capacity, 0u);
    a.PushBack(1);
    EXPECT_EQ(a.capacity, 16u);
    for (int i = 0; i < 16; ++i)
        a.PushBack(i);
    EXPECT_EQ(a.capacity, 32u);
    EXPECT_EQ(a.count, 17u);
    EXPECT_EQ(a[16], 15);
}

TEST(Array, ReserveZeroFillsAndKeepsPrefix)
{
    Core::Array<int> a;
    for (int i = 1; i <= 5; ++i)
        a.PushBack(i);
    a.Reserve(3);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(a[2], 3);
    a.Reserve(8);
    EXPECT_EQ(a.capacity, 8u);
    EXPECT_EQ(a.data[5], 0);
}

TEST(Array, BorrowedStorageIsNeverFreed)
{
    int storage[4] = {9, 8, 7, 6};
    Core::Array<int> a;
    a.Borrow(storage, 4);
    a.FreeStorage();
    EXPECT_EQ(a.data, nullptr);
    EXPECT_FALSE(a.borrowed);
    EXPECT_EQ(a.count, 4u);  // count and capacity stay
    EXPECT_EQ(storage[0], 9);
    a.count = a.capacity = 0;
    a.Borrow(storage, 4);
    a.PushBack(5);  // grows into its own storage
    EXPECT_FALSE(a.borrowed);
    EXPECT_EQ(a[4], 5);
    EXPECT_EQ(a[0], 9);
}

} // namespace
