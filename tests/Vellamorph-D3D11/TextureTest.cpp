#include "D3D11TestDevice.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-D3D11/FormatSizes.h"
#include "tests/Support/LogCapture.h"

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

constexpr uint32_t kRGBA8 = 28;
constexpr uint32_t kR32Uint = 42;
constexpr uint32_t kR8Unorm = 61;

class TextureTest : public TestSupport::D3D11DeviceTest {};

std::vector<uint8_t> Pattern(size_t bytes)
{
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    return data;
}

TEST_F(TextureTest, InitialDataCopiedToStagingReadsBackByteExact)
{
    const std::vector<uint8_t> pixels = Pattern(4 * 4 * 4);
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(4, 4, 1, kRGBA8, false, pixels.data(), 16, 0, false, 0));
    EXPECT_NE(texture->GetShaderView(), nullptr);
    EXPECT_EQ(texture->GetViewFormat(), kRGBA8);
    EXPECT_EQ(ReadTexture(texture->GetTexture(), 4, 4, kRGBA8, 4), pixels);
    texture->Release();
}

TEST_F(TextureTest, InitialDataWithSeveralLevelsFillsTheFirstLevel)
{
    const std::vector<uint8_t> pixels = Pattern(4 * 4 * 4);
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(4, 4, 3, kRGBA8, false, pixels.data(), 16, 0, false, 0));
    EXPECT_EQ(texture->GetMipLevels(), 3u);
    auto* staging = new Texture();
    ASSERT_TRUE(staging->CreateStaging(4, 4, 1, kRGBA8));
    Context()->CopySubresourceRegion(staging->GetTexture(), 0, 0, 0, 0, texture->GetTexture(), 0, nullptr);
    MappedRegion region;
    ASSERT_TRUE(staging->LockRead(0, &region, true));
    EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(region.data) + 3 * region.rowPitch, pixels.data() + 48, 16), 0);
    staging->Unlock(0);
    staging->Release();
    texture->Release();
}

TEST_F(TextureTest, SecondCreateIsRefusedAndKeepsTheFirst)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(8, 8, 1, kRGBA8, false, nullptr, 0, 0, false, 0));
    Platform::Texture* first = texture->GetTexture();
    Platform::ShaderResourceView* firstView = texture->GetShaderView();
    LogCapture log;
    EXPECT_FALSE(texture->Create(16, 16, 1, kRGBA8, false, nullptr, 0, 0, false, 0));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "texture allready created");
    EXPECT_EQ(log.records[0].condition, "m_texture == 0");
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(texture->GetTexture(), first);
    EXPECT_EQ(texture->GetShaderView(), firstView);
    EXPECT_EQ(texture->GetWidth(), 8u);
    texture->Release();
}

TEST_F(TextureTest, UnorderedAccessWithFiveLevelsHasLevelViews)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(16, 16, 5, kRGBA8, false, nullptr, 0, 0, true, 0));
    EXPECT_NE(texture->GetUAV(), nullptr);
    ASSERT_EQ(texture->GetLevelUAVs().Count(), 5u);
    EXPECT_EQ(texture->GetLevelUAVs()[0], nullptr);
    for (uint32_t level = 1; level < 5; ++level)
        EXPECT_NE(texture->GetLevelUAVs()[level], nullptr) << level;
    ASSERT_EQ(texture->GetLevelShaderViews().Count(), 5u);
    for (uint32_t level = 0; level < 5; ++level)
        EXPECT_NE(texture->GetLevelShaderViews()[level], nullptr) << level;
    EXPECT_EQ(texture->GetUAVFormat(), kRGBA8);
    texture->Release();
}

TEST_F(TextureTest, LevelShaderViewPastTheLastLevelIsRefused)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(8, 8, 3, kRGBA8, false, nullptr, 0, 0, false, 0));
    LogCapture log;
    EXPECT_FALSE(texture->CreateLevelShaderView(3, 0));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Invalid mip level for shader view.");
    EXPECT_EQ(log.records[0].level, 1);
    texture->Release();
}

TEST_F(TextureTest, ClearUAVFillsEveryTexel)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(4, 2, 1, kR32Uint, false, nullptr, 0, 0, true, 0));
    ASSERT_TRUE(texture->ClearUAV(0xDEADBEEF));
    const std::vector<uint8_t> bytes = ReadTexture(texture->GetTexture(), 4, 2, kR32Uint, 4);
    ASSERT_EQ(bytes.size(), 32u);
    for (size_t i = 0; i < 8; ++i) {
        uint32_t value;
        std::memcpy(&value, bytes.data() + i * 4, 4);
        EXPECT_EQ(value, 0xDEADBEEFu) << i;
    }
    texture->Release();
}

TEST_F(TextureTest, ClearUAVWithoutUnorderedAccessAnswersFalse)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(4, 4, 1, kRGBA8, false, nullptr, 0, 0, false, 0));
    EXPECT_FALSE(texture->ClearUAV(1));
    texture->Release();
}

TEST_F(TextureTest, DynamicTextureIsWrittenThroughLock)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(4, 4, 1, kRGBA8, true, nullptr, 0, 0, false, 0));
    EXPECT_EQ(texture->GetDesc().usage, Platform::Usage::Dynamic);
    MappedRegion region;
    ASSERT_TRUE(texture->Lock(0, &region, nullptr, true));
    const std::vector<uint8_t> pixels = Pattern(64);
    for (uint32_t y = 0; y < 4; ++y)
        std::memcpy(static_cast<uint8_t*>(region.data) + y * region.rowPitch, pixels.data() + y * 16, 16);
    ASSERT_TRUE(texture->Unlock(0));
    EXPECT_EQ(ReadTexture(texture->GetTexture(), 4, 4, kRGBA8, 4), pixels);
    texture->Release();
}

TEST_F(TextureTest, DefaultTextureCannotBeLockedAndSaysSoOnlyWhenWaiting)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(4, 4, 1, kRGBA8, false, nullptr, 0, 0, false, 0));
    LogCapture log;
    MappedRegion region;
    EXPECT_FALSE(texture->Lock(0, &region, nullptr, false));
    EXPECT_TRUE(log.records.empty());
    EXPECT_FALSE(texture->Lock(0, &region, nullptr, true));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "Texture.Lock: lock failed");
    log.Clear();
    EXPECT_FALSE(texture->LockRead(0, &region, true));
    EXPECT_TRUE(log.records.empty());
    texture->Release();
}

TEST_F(TextureTest, StagingTextureIsWrittenAndReadByTheCpu)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->CreateStaging(2, 2, 1, kRGBA8));
    EXPECT_EQ(texture->GetShaderView(), nullptr);
    MappedRegion region;
    ASSERT_TRUE(texture->Lock(0, &region, nullptr, true));
    static_cast<uint8_t*>(region.data)[5] = 0x5A;
    texture->Unlock(0);
    ASSERT_TRUE(texture->LockRead(0, &region, true));
    EXPECT_EQ(static_cast<uint8_t*>(region.data)[5], 0x5A);
    texture->Unlock(0);
    texture->Release();
}

TEST_F(TextureTest, MultisampledTextureHasOnlyTheMultisampleView)
{
    Platform::Texture2DDesc desc;
    desc.width = 8;
    desc.height = 4;
    desc.format = kRGBA8;
    desc.sampleCount = 4;
    desc.bindFlags = Platform::BindFlag::ShaderResource | Platform::BindFlag::RenderTarget;
    auto* texture = new Texture();
    ASSERT_TRUE(texture->CreateFromDesc(desc, nullptr, 0, 0));
    EXPECT_EQ(texture->GetShaderView(), nullptr);
    EXPECT_NE(texture->GetShaderViewMS(), nullptr);
    EXPECT_EQ(texture->GetMemoryUsage(), 8u * 4u * 4u * 4u);
    texture->Release();
}

TEST_F(TextureTest, MemoryUsageCountsTheFirstLevelOnly)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(100, 50, 3, kR8Unorm, false, nullptr, 0, 0, false, 0));
    EXPECT_EQ(texture->GetMemoryUsage(), 5000u);
    texture->Release();
}

struct BytesCase {
    uint32_t format;
    uint32_t bytes;
};

class BytesPerTexelTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(BytesPerTexelTest, MatchesTheMemoryTable) { EXPECT_EQ(GetBytesPerTexel(GetParam().format), GetParam().bytes); }

INSTANTIATE_TEST_SUITE_P(Formats, BytesPerTexelTest,
                         ::testing::Values(BytesCase{2, 16}, BytesCase{10, 8}, BytesCase{16, 8}, BytesCase{54, 2},
                                           BytesCase{61, 1}, BytesCase{28, 4}, BytesCase{71, 4}, BytesCase{41, 4}),
                         [](const auto& info) { return "Format" + std::to_string(info.param.format); });

TEST_F(TextureTest, AttachAdoptsTextureAndViewAndDropsTheOldViews)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(4, 4, 1, kRGBA8, false, nullptr, 0, 0, true, 0));
    Platform::Texture2DDesc desc;
    desc.width = 8;
    desc.height = 2;
    desc.format = kRGBA8;
    desc.bindFlags = Platform::BindFlag::ShaderResource;
    Platform::Texture* other = nullptr;
    ASSERT_TRUE(Platform::Succeeded(device->GetDevice()->CreateTexture2D(desc, nullptr, &other)));
    Platform::ShaderResourceView* view = nullptr;
    ASSERT_TRUE(Platform::Succeeded(device->GetDevice()->CreateShaderResourceView(other, nullptr, &view)));
    ASSERT_TRUE(texture->Attach(other, view));  // both references handed over
    EXPECT_EQ(texture->GetTexture(), other);
    EXPECT_EQ(texture->GetShaderView(), view);
    EXPECT_EQ(texture->GetUAV(), nullptr);
    EXPECT_EQ(texture->GetWidth(), 8u);
    texture->Release();
}

TEST_F(TextureTest, RegistersWithTheDeviceForItsLifetime)
{
    const size_t before = device->GetListeners().size();  // the device's own services
    auto* texture = new Texture();
    EXPECT_EQ(device->GetListeners().count(texture), 1u);
    texture->Release();
    EXPECT_EQ(device->GetListeners().size(), before);
}

TEST_F(TextureTest, LockBeforeCreateIsAnInvalidTexture)
{
    auto* texture = new Texture();
    LogCapture log;
    MappedRegion region;
    EXPECT_FALSE(texture->Lock(0, &region, nullptr, true));
    EXPECT_FALSE(texture->Unlock(0));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "Texture.Lock: invalid texture");
    EXPECT_EQ(log.records[1].message, "Texture.Unlock: invalid texture");
    texture->Release();
}

TEST_F(TextureTest, LockAfterTheContextIsGoneWarns)
{
    auto* texture = new Texture();
    ASSERT_TRUE(texture->Create(4, 4, 1, kRGBA8, true, nullptr, 0, 0, false, 0));
    device->Close();
    LogCapture log;
    MappedRegion region;
    EXPECT_FALSE(texture->Lock(0, &region, nullptr, true));
    EXPECT_FALSE(texture->LockRead(0, &region, true));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].message, "Texture::Lock failed: the D3D11 DeviceContext is not available yet.");
    EXPECT_EQ(log.records[1].message, "Texture::LockRead failed: the D3D11 DeviceContext is not available yet.");
    EXPECT_EQ(log.records[0].level, 1);
    texture->Release();
}

TEST_F(TextureTest, CreateOnARemovedDeviceFailsSilently)
{
    device->GetDevice()->InjectDeviceLoss();
    auto* texture = new Texture();
    LogCapture log;
    EXPECT_FALSE(texture->Create(4, 4, 1, kRGBA8, false, nullptr, 0, 0, false, 0));
    EXPECT_TRUE(log.records.empty());
    texture->Release();
}

} // namespace
} // namespace Vellamorph::D3D11
