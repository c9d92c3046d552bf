#include "Platform/GPU/FormatTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Vellamorph::Platform {
namespace {

TEST(FormatTableTest, KnowsSizesAndFamilies)
{
    struct Row {
        uint32_t dxgi;
        VkFormat vk;
        uint32_t bytes;
        uint32_t block;
    };
    const Row rows[] = {{2, VK_FORMAT_R32G32B32A32_SFLOAT, 16, 1}, {10, VK_FORMAT_R16G16B16A16_SFLOAT, 8, 1},
                        {28, VK_FORMAT_R8G8B8A8_UNORM, 4, 1},      {87, VK_FORMAT_B8G8R8A8_UNORM, 4, 1},
                        {61, VK_FORMAT_R8_UNORM, 1, 1},            {71, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 8, 4},
                        {98, VK_FORMAT_BC7_UNORM_BLOCK, 16, 4},    {40, VK_FORMAT_D32_SFLOAT, 4, 1}};
    for (const Row& r : rows) {
        const FormatInfo* f = FormatTable::Find(r.dxgi);
        ASSERT_NE(f, nullptr) << r.dxgi;
        EXPECT_EQ(f->vk, r.vk) << f->name;
        EXPECT_EQ(f->blockBytes, r.bytes) << f->name;
        EXPECT_EQ(f->blockSize, r.block) << f->name;
    }
    EXPECT_EQ(FormatTable::Find(0), nullptr);
    EXPECT_EQ(FormatTable::Find(66), nullptr);
    EXPECT_EQ(FormatTable::Find(1000), nullptr);
    EXPECT_EQ(FormatTable::Find(44)->depthVk, VK_FORMAT_D24_UNORM_S8_UINT);
    EXPECT_EQ(FormatTable::Find(39)->depthVk, VK_FORMAT_D32_SFLOAT);
    EXPECT_EQ(FormatTable::RowBytes(*FormatTable::Find(71), 10), 24u);  // 3 blocks of 8
    EXPECT_EQ(FormatTable::BlockRows(*FormatTable::Find(71), 5), 2u);
}

TEST(FormatTableTest, ViewCompatibility)
{
    auto ok = [](uint32_t resource, uint32_t view) {
        return FormatTable::ViewCompatible(*FormatTable::Find(resource), *FormatTable::Find(view));
    };
    EXPECT_TRUE(ok(27, 28));
    EXPECT_TRUE(ok(27, 29));
    EXPECT_TRUE(ok(27, 42));   // R32_UINT over RGBA8 typeless
    EXPECT_TRUE(ok(39, 41));
    EXPECT_TRUE(ok(71, 17));   // R32G32_UINT over BC1 blocks
    EXPECT_TRUE(ok(28, 28));
    EXPECT_FALSE(ok(28, 29));  // only typeless textures change format
    EXPECT_FALSE(ok(27, 10));
    EXPECT_FALSE(ok(71, 42));  // 4 bytes is not a BC1 block
}

TEST(FormatTableTest, PacksClearValues)
{
    uint8_t out[16];
    const float half[4] = {0.5f, 1.5f, -1.0f, 0.25f};
    ASSERT_TRUE(FormatTable::PackFloat(*FormatTable::Find(28), half, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{128, 255, 0, 64}));
    ASSERT_TRUE(FormatTable::PackFloat(*FormatTable::Find(87), half, out));  // BGRA order
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 255, 128, 64}));
    ASSERT_TRUE(FormatTable::PackFloat(*FormatTable::Find(31), half, out));  // SNORM
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{64, 127, 0x81, 32}));
    ASSERT_TRUE(FormatTable::PackFloat(*FormatTable::Find(10), half, out));
    uint16_t h[4];
    std::memcpy(h, out, 8);
    EXPECT_EQ(h[0], 0x3800);
    EXPECT_EQ(h[1], 0x3E00);
    EXPECT_EQ(h[2], 0xBC00);
    EXPECT_EQ(h[3], 0x3400);
    const float one[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(FormatTable::PackFloat(*FormatTable::Find(24), one, out));
    uint32_t packed;
    std::memcpy(&packed, out, 4);
    EXPECT_EQ(packed, 0xC00003FFu);

    const uint32_t bits[4] = {0x1234567, 0xFFFFFFFF, 3, 4};
    ASSERT_TRUE(FormatTable::PackUint(*FormatTable::Find(36), bits, out));  // R16G16_UINT
    uint16_t two[2];
    std::memcpy(two, out, 4);
    EXPECT_EQ(two[0], 0x4567);
    EXPECT_EQ(two[1], 0xFFFF);
    EXPECT_FALSE(FormatTable::PackUint(*FormatTable::Find(71), bits, out)) << "no clear pattern for BC blocks";
}

} // namespace
} // namespace Vellamorph::Platform
