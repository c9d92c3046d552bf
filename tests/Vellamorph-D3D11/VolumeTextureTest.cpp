#include "D3D11TestDevice.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/VolumeTexture.h"
#include "tests/Support/LogCapture.h"

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

class VolumeTextureTest : public TestSupport::D3D11DeviceTest {
protected:
    // Level 0 of a volume, rows and slices packed.
    std::vector<uint8_t> ReadVolume(VolumeTexture& volume, uint32_t bytesPerTexel)
    {
        const Platform::Texture3DDesc& desc = volume.GetDesc();
        auto* staging = new VolumeTexture();
        std::vector<uint8_t> bytes;
        if (staging->CreateStaging(desc.width, desc.height, desc.depth, 1, desc.format)) {
            Context()->CopySubresourceRegion(staging->GetTexture(), 0, 0, 0, 0, volume.GetTexture(), 0, nullptr);
            MappedBox box;
            if (staging->LockRead(&box, true)) {
                for (uint32_t z = 0; z < desc.depth; ++z)
                    for (uint32_t y = 0; y < desc.height; ++y) {
                        const auto* row = static_cast<const uint8_t*>(box.data) + size_t(z) * box.depthPitch +
                                          size_t(y) * box.rowPitch;
                        bytes.insert(bytes.end(), row, row + size_t(desc.width) * bytesPerTexel);
                    }
                staging->Unlock();
            }
        }
        staging->Release();
        return bytes;
    }
};

TEST_F(VolumeTextureTest, TypelessVolumeGetsIntegerAndTypedUnorderedAccessViews)
{
    VolumeTexture* volume = new VolumeTexture();
    ASSERT_TRUE(volume->Create(4, 4, 4, 1, 27, nullptr, 0, 28, true));
    ASSERT_NE(volume->GetUAV(), nullptr);
    ASSERT_NE(volume->GetTypedUAV(), nullptr);
    EXPECT_EQ(volume->GetUAV()->GetDesc().format, 42u);
    EXPECT_EQ(volume->GetTypedUAV()->GetDesc().format, 28u);
    ASSERT_EQ(volume->GetLevelUAVs().Count(), 1u);
    EXPECT_EQ(volume->GetLevelUAVs()[0]->GetDesc().format, 28u);
    // The clear goes through the typed view: each channel takes the value's low bits.
    volume->ClearUInt(0x11);
    const std::vector<uint8_t> bytes = ReadVolume(*volume, 4);
    ASSERT_EQ(bytes.size(), 4u * 4u * 4u * 4u);
    for (uint8_t b : bytes)
        ASSERT_EQ(b, 0x11);
    volume->Release();
}

TEST_F(VolumeTextureTest, LevelViewsHalveTheirDepth)
{
    VolumeTexture* volume = new VolumeTexture();
    ASSERT_TRUE(volume->Create(16, 16, 16, 3, 2, nullptr, 0, 0, true));
    EXPECT_EQ(volume->GetTypedUAV(), nullptr);
    ASSERT_EQ(volume->GetLevelUAVs().Count(), 3u);
    EXPECT_EQ(volume->GetLevelUAVs()[0]->GetDesc().arraySize, 16u);
    EXPECT_EQ(volume->GetLevelUAVs()[1]->GetDesc().arraySize, 8u);
    EXPECT_EQ(volume->GetLevelUAVs()[2]->GetDesc().arraySize, 4u);
    EXPECT_EQ(volume->GetLevelShaderViews().Count(), 3u);
    EXPECT_EQ(volume->GetMemoryUsage(), 16u * 16u * 16u * 16u);
    EXPECT_EQ(volume->GetTextureKind(), 2);
    volume->Release();
}

TEST_F(VolumeTextureTest, DataAndPitchMakeADefaultVolume)
{
    std::vector<uint8_t> data(2 * 2 * 2 * 4);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    VolumeTexture* volume = new VolumeTexture();
    ASSERT_TRUE(volume->Create(2, 2, 2, 1, 28, data.data(), 8, 0, false));
    EXPECT_EQ(volume->GetDesc().usage, Platform::Usage::Default);
    EXPECT_EQ(ReadVolume(*volume, 4), data);
    volume->Release();
}

TEST_F(VolumeTextureTest, WithoutDataTheVolumeIsDynamicAndFilledByLock)
{
    VolumeTexture* volume = new VolumeTexture();
    ASSERT_TRUE(volume->Create(2, 2, 2, 1, 28, nullptr, 0, 0, false));
    EXPECT_EQ(volume->GetDesc().usage, Platform::Usage::Dynamic);
    MappedBox box;
    ASSERT_TRUE(volume->Lock(&box));
    std::vector<uint8_t> expected;
    for (uint32_t z = 0; z < 2; ++z)
        for (uint32_t y = 0; y < 2; ++y) {
            uint8_t* row = static_cast<uint8_t*>(box.data) + z * box.depthPitch + y * box.rowPitch;
            for (uint32_t i = 0; i < 8; ++i) {
                row[i] = static_cast<uint8_t>(z * 50 + y * 10 + i);
                expected.push_back(row[i]);
            }
        }
    ASSERT_TRUE(volume->Unlock());
    EXPECT_EQ(ReadVolume(*volume, 4), expected);
    volume->Release();
}

TEST_F(VolumeTextureTest, RenderTargetVolumeHasLevelTargetsOnlyWithLevels)
{
    const size_t before = device->GetListeners().size();  // the device's own services
    VolumeTexture* single = new VolumeTexture();
    ASSERT_TRUE(single->CreateRenderTarget(8, 8, 8, 1, 28, 0));
    EXPECT_NE(single->GetRenderTarget(), nullptr);
    EXPECT_EQ(single->GetLevelRenderTargets().Count(), 0u);
    VolumeTexture* levels = new VolumeTexture();
    ASSERT_TRUE(levels->CreateRenderTarget(8, 8, 8, 4, 28, 0));
    EXPECT_EQ(levels->GetLevelRenderTargets().Count(), 4u);
    EXPECT_EQ(device->GetListeners().size(), before);  // volumes and their targets stay outside
    single->Release();
    levels->Release();
}

TEST_F(VolumeTextureTest, ClearUIntOnARenderTargetVolumeClearsThePackedColour)
{
    VolumeTexture* volume = new VolumeTexture();
    ASSERT_TRUE(volume->CreateRenderTarget(2, 2, 2, 1, 28, 0));
    volume->ClearUInt(0x40FF8000);
    const std::vector<uint8_t> bytes = ReadVolume(*volume, 4);
    ASSERT_EQ(bytes.size(), 32u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(bytes[i * 4 + 0], 255);
        EXPECT_EQ(bytes[i * 4 + 1], 128);
        EXPECT_EQ(bytes[i * 4 + 2], 0);
        EXPECT_EQ(bytes[i * 4 + 3], 64);
    }
    volume->Release();
}

TEST_F(VolumeTextureTest, ClearOnAVolumeWithoutWritableViewsDoesNothing)
{
    const uint32_t texel = 0x01020304;
    VolumeTexture* volume = new VolumeTexture();
    ASSERT_TRUE(volume->Create(1, 1, 1, 1, 28, &texel, 4, 0, false));
    volume->ClearUInt(0xFFFFFFFF);
    volume->ClearFloat(1.0f);
    EXPECT_EQ(ReadVolume(*volume, 4), (std::vector<uint8_t>{4, 3, 2, 1}));
    volume->Release();
}

TEST_F(VolumeTextureTest, SecondCreateIsRefused)
{
    VolumeTexture* volume = new VolumeTexture();
    ASSERT_TRUE(volume->Create(2, 2, 2, 1, 28, nullptr, 0, 0, false));
    LogCapture log;
    EXPECT_FALSE(volume->CreateRenderTarget(2, 2, 2, 1, 28, 0));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "texture allready created");
    volume->Release();
}

TEST_F(VolumeTextureTest, NonWaitingReadOfABusyStagingVolumeFailsSilently)
{
    VolumeTexture* volume = new VolumeTexture();
    ASSERT_TRUE(volume->CreateRenderTarget(2, 2, 2, 1, 28, 0));
    VolumeTexture* staging = new VolumeTexture();
    ASSERT_TRUE(staging->CreateStaging(2, 2, 2, 1, 28));
    Context()->CopyResource(staging->GetTexture(), volume->GetTexture());
    LogCapture log;
    MappedBox box;
    if (!staging->LockRead(&box, false))
        EXPECT_TRUE(log.records.empty());
    else
        staging->Unlock();
    EXPECT_TRUE(staging->LockRead(&box, true));
    staging->Unlock();
    staging->Release();
    volume->Release();
}

} // namespace
} // namespace Vellamorph::D3D11
