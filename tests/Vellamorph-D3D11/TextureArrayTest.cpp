#include "D3D11TestDevice.h"
#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/TextureArray.h"
#include "tests/Support/LogCapture.h"

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

class TextureArrayTest : public TestSupport::D3D11DeviceTest {};

TEST_F(TextureArrayTest, TwelveCubeSlicesGetACubeArrayViewOfTwoCubes)
{
    auto* array = new TextureArray();
    ASSERT_TRUE(array->Create(8, 8, 12, 1, 10, 10, true, false));
    ASSERT_NE(array->GetShaderView(), nullptr);
    const Platform::ShaderResourceViewDesc& desc = array->GetShaderView()->GetDesc();
    EXPECT_EQ(desc.dimension, Platform::ViewDimension::TextureCubeArray);
    EXPECT_EQ(desc.numCubes, 2u);
    EXPECT_EQ(desc.firstArraySlice, 0u);
    ASSERT_NE(array->GetArrayView(), nullptr);
    EXPECT_EQ(array->GetArrayView()->GetDesc().dimension, Platform::ViewDimension::Texture2DArray);
    EXPECT_EQ(array->GetSliceRenderTargets().Count(), 12u);
    array->Release();
}

TEST_F(TextureArrayTest, SixCubeSlicesGetACubeViewAndSliceTargets)
{
    auto* array = new TextureArray();
    ASSERT_TRUE(array->Create(16, 16, 6, 1, 10, 10, true, false));
    EXPECT_EQ(array->GetShaderView()->GetDesc().dimension, Platform::ViewDimension::TextureCube);
    EXPECT_EQ(array->GetArrayView()->GetDesc().arraySize, 6u);
    EXPECT_EQ(array->GetShaderViewDesc().dimension, Platform::ViewDimension::Texture2DArray);
    EXPECT_EQ(array->GetSliceRenderTargets().Count(), 6u);
    EXPECT_EQ(array->GetLevelRenderTargets().Count(), 0u);
    ASSERT_NE(array->GetRenderTarget(), nullptr);
    EXPECT_EQ(array->GetMemoryUsage(), 16u * 16u * 6u * 8u);
    array->Release();
}

TEST_F(TextureArrayTest, SliceTargetsClearTheirOwnSlice)
{
    auto* array = new TextureArray();
    ASSERT_TRUE(array->Create(2, 2, 3, 1, 28, 0, false, false));
    array->GetSliceRenderTargets()[0]->Clear(0xFF000000);
    array->GetSliceRenderTargets()[1]->Clear(0xFF0000FF);
    array->GetSliceRenderTargets()[2]->Clear(0xFFFF0000);
    auto* staging = new Texture();
    ASSERT_TRUE(staging->CreateStaging(2, 2, 1, 28));
    Context()->CopySubresourceRegion(staging->GetTexture(), 0, 0, 0, 0, array->GetTexture(), 1, nullptr);
    MappedRegion region;
    ASSERT_TRUE(staging->LockRead(0, &region, true));
    const auto* texel = static_cast<const uint8_t*>(region.data);
    EXPECT_EQ(texel[0], 0);
    EXPECT_EQ(texel[2], 255);  // blue
    staging->Unlock(0);
    staging->Release();
    array->Release();
}

TEST_F(TextureArrayTest, LevelTargetsOfANarrowArrayNeverReachZero)
{
    auto* array = new TextureArray();
    ASSERT_TRUE(array->Create(16, 4, 2, 4, 28, 0, false, false));
    ASSERT_EQ(array->GetLevelRenderTargets().Count(), 4u);
    const uint32_t widths[] = {16, 8, 4, 2};
    const uint32_t heights[] = {4, 2, 1, 1};
    for (uint32_t level = 0; level < 4; ++level) {
        EXPECT_EQ(array->GetLevelRenderTargets()[level]->GetWidth(), widths[level]) << level;
        EXPECT_EQ(array->GetLevelRenderTargets()[level]->GetHeight(), heights[level]) << level;
    }
    EXPECT_EQ(array->GetLevelShaderViews().Count(), 4u);
    EXPECT_EQ(array->GetLevelArrayViews().Count(), 4u);
    array->Release();
}

TEST_F(TextureArrayTest, TypelessUnorderedAccessUsesIntegerViews)
{
    auto* array = new TextureArray();
    ASSERT_TRUE(array->Create(8, 8, 2, 2, 39, 41, false, true));
    ASSERT_NE(array->GetUAV(), nullptr);
    EXPECT_EQ(array->GetUAV()->GetDesc().format, 42u);
    ASSERT_EQ(array->GetLevelUAVs().Count(), 2u);
    EXPECT_EQ(array->GetLevelUAVs()[1]->GetDesc().format, 42u);
    EXPECT_EQ(array->GetShaderView()->GetDesc().format, 41u);
    EXPECT_EQ(array->GetRenderTarget(), nullptr);
    EXPECT_TRUE(array->ClearUAV());
    array->Release();
}

TEST_F(TextureArrayTest, DepthCubeHasOneDepthStencilOverAllSlicesAndOnePerSlice)
{
    const size_t before = device->GetListeners().size();  // the device's own services
    auto* array = new TextureArray();
    ASSERT_TRUE(array->CreateDepth(32, 32, 6, true));
    EXPECT_EQ(array->GetDesc().format, 39u);
    EXPECT_EQ(array->GetShaderView()->GetDesc().dimension, Platform::ViewDimension::TextureCube);
    EXPECT_EQ(array->GetShaderView()->GetDesc().format, 41u);
    ASSERT_NE(array->GetDepthStencil(), nullptr);
    EXPECT_EQ(array->GetDepthStencil()->GetViewDesc().arraySize, 6u);
    EXPECT_EQ(array->GetDepthStencil()->GetViewDesc().format, 40u);
    EXPECT_EQ(array->GetDepthStencil()->GetWidth(), 32u);
    ASSERT_EQ(array->GetSliceDepthStencils().Count(), 6u);
    EXPECT_EQ(array->GetSliceDepthStencils()[5]->GetViewDesc().firstArraySlice, 5u);
    EXPECT_EQ(array->GetRenderTargetViewDesc().format, 40u);
    EXPECT_FALSE(array->ClearUAV());
    EXPECT_EQ(device->GetListeners().size(), before);
    array->Release();
}

TEST_F(TextureArrayTest, SlicesFromTheCallersData)
{
    const uint32_t first = 0x11223344;
    const uint32_t second = 0x55667788;
    const void* slices[2] = {&first, &second};
    Platform::Texture2DDesc desc;
    desc.width = 1;
    desc.height = 1;
    desc.arraySize = 2;
    desc.format = 28;
    desc.bindFlags = Platform::BindFlag::ShaderResource;
    auto* array = new TextureArray();
    ASSERT_TRUE(array->CreateFromSlices(desc, slices, 4, 0));
    auto* staging = new Texture();
    ASSERT_TRUE(staging->CreateStaging(1, 1, 1, 28));
    Context()->CopySubresourceRegion(staging->GetTexture(), 0, 0, 0, 0, array->GetTexture(), 1, nullptr);
    MappedRegion region;
    ASSERT_TRUE(staging->LockRead(0, &region, true));
    uint32_t read;
    std::memcpy(&read, region.data, 4);
    EXPECT_EQ(read, second);
    staging->Unlock(0);
    staging->Release();
    array->Release();
}

TEST_F(TextureArrayTest, InitialDataWithSeveralLevelsFillsTheFirstLevelOfEachSlice)
{
    const uint32_t texels[4] = {0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};
    Platform::Texture2DDesc desc;
    desc.width = 2;
    desc.height = 2;
    desc.mipLevels = 2;
    desc.arraySize = 2;
    desc.format = 28;
    desc.bindFlags = Platform::BindFlag::ShaderResource;
    auto* array = new TextureArray();
    ASSERT_TRUE(array->CreateFromDesc(desc, texels, 8, 0));
    auto* staging = new Texture();
    ASSERT_TRUE(staging->CreateStaging(2, 2, 1, 28));
    // Subresource 2 is level 0 of slice 1.
    Context()->CopySubresourceRegion(staging->GetTexture(), 0, 0, 0, 0, array->GetTexture(), 2, nullptr);
    MappedRegion region;
    ASSERT_TRUE(staging->LockRead(0, &region, true));
    uint32_t read[2];
    std::memcpy(read, static_cast<const uint8_t*>(region.data) + region.rowPitch, 8);
    EXPECT_EQ(read[0], texels[2]);
    EXPECT_EQ(read[1], texels[3]);
    staging->Unlock(0);
    staging->Release();
    array->Release();
}

TEST_F(TextureArrayTest, InitialDataForMoreSlicesThanATextureCanHaveIsRefused)
{
    const uint32_t texel = 0;
    Platform::Texture2DDesc desc;
    desc.width = 1;
    desc.height = 1;
    desc.arraySize = 100000;
    desc.format = 28;
    desc.bindFlags = Platform::BindFlag::ShaderResource;
    auto* array = new TextureArray();
    LogCapture log;
    EXPECT_FALSE(array->CreateFromDesc(desc, &texel, 4, 0));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "unable to create texture 1x1, fmt: 28");
    EXPECT_EQ(array->GetTexture(), nullptr);
    array->Release();
}

TEST_F(TextureArrayTest, SecondCreateIsRefused)
{
    auto* array = new TextureArray();
    ASSERT_TRUE(array->Create(4, 4, 2, 1, 28, 0, false, false));
    LogCapture log;
    EXPECT_FALSE(array->CreateDepth(4, 4, 2, false));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "texture allready created");
    array->Release();
}

} // namespace
} // namespace Vellamorph::D3D11
