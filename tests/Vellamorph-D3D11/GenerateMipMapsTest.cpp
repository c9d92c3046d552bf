#include "D3D11TestDevice.h"
#include "Vellamorph-D3D11/GenerateMipMaps.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/RenderTargetCache.h"
#include "Vellamorph-D3D11/Shader.h"
#include "tests/Support/LogCapture.h"

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

constexpr uint32_t kRGBA8 = 28;
constexpr uint32_t kBGRA8 = 87;

class GenerateMipMapsTest : public TestSupport::D3D11DeviceTest {
protected:
    void SetUp() override
    {
        TestSupport::D3D11DeviceTest::SetUp();
        // The device does not make its pipeline context yet: passes run through this one.
        if (!ImmediateDeviceContext::GetInstance())
            context = std::make_unique<ImmediateDeviceContext>(device.get());
    }
    void TearDown() override
    {
        context.reset();
        TestSupport::D3D11DeviceTest::TearDown();
    }

    // A texture whose texel (x, y) is (4x, 4y, x + y, 255) with 8-bit channels.
    Texture* Pattern(uint32_t width, uint32_t height, uint32_t format = kRGBA8)
    {
        std::vector<uint8_t> texels(size_t(width) * height * 4);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* t = &texels[(size_t(y) * width + x) * 4];
                t[0] = uint8_t(4 * x);
                t[1] = uint8_t(4 * y);
                t[2] = uint8_t(x + y);
                t[3] = 255;
            }
        auto* texture = new Texture();
        EXPECT_TRUE(texture->Create(width, height, 1, format, false, texels.data(), width * 4, 0, false, 0));
        return texture;
    }
    // Level of a texture, rows packed.
    std::vector<uint8_t> ReadLevel(Texture* texture, uint32_t level)
    {
        const uint32_t w = std::max<uint32_t>(1, texture->GetWidth() >> level);
        const uint32_t h = std::max<uint32_t>(1, texture->GetHeight() >> level);
        auto* copy = new Texture();
        std::vector<uint8_t> bytes;
        if (copy->Create(w, h, 1, texture->GetFormat(), false, nullptr, 0, 0, false, 0)) {
            Context()->CopySubresourceRegion(copy->GetTexture(), 0, 0, 0, 0, texture->GetTexture(), level, nullptr);
            bytes = ReadTexture(copy->GetTexture(), w, h, texture->GetFormat(), 4);
        }
        copy->Release();
        return bytes;
    }

    std::unique_ptr<ImmediateDeviceContext> context;
};

TEST_F(GenerateMipMapsTest, ChainsStopWhenBothSidesAreAtMostFour)
{
    Texture* full = Pattern(1024, 512);
    full->GenerateMipMaps(16);
    EXPECT_EQ(full->GetMipLevels(), 9u);
    EXPECT_EQ(full->GetLevelShaderViews().Count(), 9u);
    EXPECT_NE(full->GetShaderView(), nullptr);
    Texture* capped = Pattern(1024, 512);
    capped->GenerateMipMaps(3);
    EXPECT_EQ(capped->GetMipLevels(), 3u);
    // Level 2 averages the 4 x 4 block its texel covers (two box-filter steps).
    const std::vector<uint8_t> level2 = ReadLevel(capped, 2);
    ASSERT_EQ(level2.size(), size_t(256) * 128 * 4);
    EXPECT_EQ(level2[0], 6);    // red of x 0..3: 4 * 1.5
    EXPECT_EQ(level2[4], 22);   // next texel: 4 * 5.5
    full->Release();
    capped->Release();
}

TEST_F(GenerateMipMapsTest, LevelOneIsTheMeanOfEachTwoByTwoBlock)
{
    Texture* texture = Pattern(8, 8);
    texture->GenerateMipMaps(16);
    ASSERT_EQ(texture->GetMipLevels(), 2u);
    const std::vector<uint8_t> level0 = ReadLevel(texture, 0);
    ASSERT_EQ(level0.size(), 8u * 8 * 4);
    EXPECT_EQ(level0[(3 * 8 + 5) * 4 + 0], 20);  // level 0 is the original
    const std::vector<uint8_t> level1 = ReadLevel(texture, 1);
    ASSERT_EQ(level1.size(), 4u * 4 * 4);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            const uint8_t* t = &level1[(y * 4 + x) * 4];
            EXPECT_EQ(t[0], 8 * x + 2) << x << "," << y;
            EXPECT_EQ(t[1], 8 * y + 2) << x << "," << y;
            EXPECT_EQ(t[2], 2 * x + 2 * y + 1) << x << "," << y;
            EXPECT_EQ(t[3], 255);
        }
    // The cache textures went back.
    for (const CacheEntry* entry : device->GetRenderTargetCache()->m_textures)
        EXPECT_FALSE(entry->IsLocked());
    texture->Release();
}

TEST_F(GenerateMipMapsTest, SmallCompressedAndMippedTexturesAreLeftAsTheyAre)
{
    LogCapture log;
    Texture* small = Pattern(4, 4);
    small->GenerateMipMaps(16);
    EXPECT_EQ(small->GetMipLevels(), 1u);
    auto* compressed = new Texture();
    ASSERT_TRUE(compressed->Create(16, 16, 1, 71, false, nullptr, 0, 0, false, 0));
    compressed->GenerateMipMaps(16);
    EXPECT_EQ(compressed->GetMipLevels(), 1u);
    auto* mipped = new Texture();
    ASSERT_TRUE(mipped->Create(16, 16, 2, kRGBA8, false, nullptr, 0, 0, false, 0));
    mipped->GenerateMipMaps(16);
    EXPECT_EQ(mipped->GetMipLevels(), 2u);
    EXPECT_TRUE(log.records.empty());
    small->Release();
    compressed->Release();
    mipped->Release();
}

TEST_F(GenerateMipMapsTest, TexturesWithUnorderedAccessAreRefusedWithAWarning)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(16, 16, 1, kRGBA8, false, nullptr, 0, 0, true, 0));
    LogCapture log;
    texture->GenerateMipMaps(16);
    EXPECT_EQ(texture->GetMipLevels(), 1u);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "GenerateMipMaps: can't generate mips for textures with UAVs.");
    EXPECT_NE(log.records[0].file.find("Vellamorph-D3D11/Texture"), std::string::npos);
    texture->Release();
}

TEST_F(GenerateMipMapsTest, SourcesThatCannotBeWrittenThroughTypedViewsAreRefused)
{
    auto* generator = new GenerateMipMaps();
    Texture* source = Pattern(16, 16, kBGRA8);
    auto* destination = new Texture();
    Platform::Texture2DDesc desc = source->GetDesc();
    desc.mipLevels = 2;
    ASSERT_TRUE(destination->CreateFromDesc(desc, nullptr, 0, 0));
    EXPECT_FALSE(generator->GenerateMips(destination, source));
    destination->Release();
    source->Release();
    generator->Release();
}

TEST_F(GenerateMipMapsTest, ThumbnailTexelsAverageTheSourceBlockAtTheirScaledPosition)
{
    Texture* source = Pattern(16, 16);
    LogCapture log;
    Texture* thumbnail = source->GenerateThumbnail(4, 4);
    ASSERT_NE(thumbnail, nullptr) << (log.records.empty() ? "" : log.records.back().message);
    EXPECT_EQ(thumbnail->GetFormat(), kBGRA8);
    EXPECT_EQ(thumbnail->GetWidth(), 4u);
    EXPECT_EQ(thumbnail->GetBindFlags(), Platform::BindFlag::ShaderResource);
    const std::vector<uint8_t> bytes = ReadTexture(thumbnail->GetTexture(), 4, 4, kBGRA8, 4);
    ASSERT_EQ(bytes.size(), 64u);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            const uint8_t* t = &bytes[(y * 4 + x) * 4];  // B, G, R, A
            EXPECT_EQ(t[2], 16 * x + 2) << x << "," << y;
            EXPECT_EQ(t[1], 16 * y + 2) << x << "," << y;
            EXPECT_EQ(t[0], 4 * x + 4 * y + 1) << x << "," << y;
        }
    thumbnail->Release();
    source->Release();
}

TEST_F(GenerateMipMapsTest, TheLastGeneratorFreesTheSharedShader)
{
    auto* first = new GenerateMipMaps();
    auto* second = new GenerateMipMaps();
    ASSERT_NE(first->GetShader(), nullptr);
    EXPECT_TRUE(first->GetShader()->HasEffect()) << first->GetShader()->GetErrors();
    EXPECT_EQ(first->GetShader(), second->GetShader());
    first->Release();
    EXPECT_TRUE(GenerateMipMaps::HasSharedShader());
    second->Release();
    EXPECT_FALSE(GenerateMipMaps::HasSharedShader());
}

} // namespace
} // namespace Vellamorph::D3D11
