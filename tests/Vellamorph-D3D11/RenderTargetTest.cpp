#include "D3D11TestDevice.h"
#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "tests/Support/LogCapture.h"

namespace Vellamorph::D3D11 {
namespace {

using TestSupport::LogCapture;

constexpr uint32_t kRGBA8 = 28;

class RenderTargetTest : public TestSupport::D3D11DeviceTest {};

TEST_F(RenderTargetTest, ClearWithPackedColourReadsBackAsRGBA)
{
    auto* target = new RenderTarget();
    ASSERT_TRUE(target->Create(4, 4, kRGBA8, 1));
    target->Clear(0x40FF8000);
    const std::vector<uint8_t> bytes = ReadTexture(target->GetTexture()->GetTexture(), 4, 4, kRGBA8, 4);
    ASSERT_EQ(bytes.size(), 64u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(bytes[i * 4 + 0], 255) << i;
        EXPECT_EQ(bytes[i * 4 + 1], 128) << i;
        EXPECT_EQ(bytes[i * 4 + 2], 0) << i;
        EXPECT_EQ(bytes[i * 4 + 3], 64) << i;
    }
    target->Release();
}

TEST_F(RenderTargetTest, ZeroSizeMakesOnePixel)
{
    auto* target = new RenderTarget();
    ASSERT_TRUE(target->Create(0, 0, kRGBA8, 1));
    EXPECT_EQ(target->GetWidth(), 1u);
    EXPECT_EQ(target->GetHeight(), 1u);
    EXPECT_EQ(target->GetViewDesc().dimension, Platform::ViewDimension::Texture2D);
    EXPECT_NE(target->GetTexture()->GetShaderView(), nullptr);
    target->Release();
}

TEST_F(RenderTargetTest, ZeroSamplesAreRefusedSilently)
{
    auto* target = new RenderTarget();
    LogCapture log;
    EXPECT_FALSE(target->Create(4, 4, kRGBA8, 0));
    EXPECT_TRUE(log.records.empty());
    target->Release();
}

TEST_F(RenderTargetTest, MultisampledTargetHasAMultisampleView)
{
    auto* target = new RenderTarget();
    ASSERT_TRUE(target->Create(8, 8, kRGBA8, 4));
    EXPECT_EQ(target->GetViewDesc().dimension, Platform::ViewDimension::Texture2DMS);
    EXPECT_EQ(target->GetTexture()->GetShaderView(), nullptr);
    EXPECT_NE(target->GetTexture()->GetShaderViewMS(), nullptr);
    target->Release();
}

TEST_F(RenderTargetTest, SecondCreateIsRefusedAndKeepsTheSurface)
{
    auto* target = new RenderTarget();
    ASSERT_TRUE(target->Create(4, 4, kRGBA8, 1));
    Platform::RenderTargetView* view = target->GetView();
    LogCapture log;
    EXPECT_FALSE(target->Create(8, 8, kRGBA8, 1));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "RenderTarget.Create: already created");
    EXPECT_EQ(log.records[0].condition, "false");
    EXPECT_EQ(target->GetView(), view);
    EXPECT_EQ(target->GetWidth(), 4u);
    target->Release();
}

TEST_F(RenderTargetTest, WrapsAnExistingTexture)
{
    Platform::Texture2DDesc desc;
    desc.width = 6;
    desc.height = 3;
    desc.format = kRGBA8;
    desc.bindFlags = Platform::BindFlag::RenderTarget | Platform::BindFlag::ShaderResource;
    Platform::Texture* texture = nullptr;
    ASSERT_TRUE(Platform::Succeeded(device->GetDevice()->CreateTexture2D(desc, nullptr, &texture)));
    auto* target = new RenderTarget();
    ASSERT_TRUE(target->CreateFromTexture2D(texture));  // the reference is handed over
    EXPECT_EQ(target->GetTexture()->GetTexture(), texture);
    EXPECT_EQ(target->GetWidth(), 6u);
    EXPECT_EQ(target->GetTexture()->GetShaderView(), nullptr);
    target->Clear(0xFF0000FF);
    const std::vector<uint8_t> bytes = ReadTexture(texture, 6, 3, kRGBA8, 4);
    ASSERT_EQ(bytes.size(), 72u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[3], 255);
    target->Release();
}

TEST_F(RenderTargetTest, TargetsReportNoMemoryTheirTexturesDo)
{
    auto* target = new RenderTarget();
    ASSERT_TRUE(target->Create(16, 8, kRGBA8, 1));
    auto* depth = new DepthStencil();
    ASSERT_TRUE(depth->Create(16, 8, 40, 1));
    EXPECT_EQ(target->GetMemoryUsage(), 0u);
    EXPECT_EQ(depth->GetMemoryUsage(), 0u);
    EXPECT_EQ(target->GetTexture()->GetMemoryUsage(), 16u * 8u * 4u);
    depth->Release();
    target->Release();
}

TEST_F(RenderTargetTest, DepthStencilD24HasTypelessTextureAndTwoViews)
{
    auto* depth = new DepthStencil();
    ASSERT_TRUE(depth->Create(8, 8, 45, 1));
    EXPECT_EQ(depth->GetDesc().format, 44u);
    ASSERT_NE(depth->GetTexture()->GetShaderView(), nullptr);
    EXPECT_EQ(depth->GetTexture()->GetShaderView()->GetDesc().format, 46u);
    ASSERT_NE(depth->GetView(), nullptr);
    ASSERT_NE(depth->GetReadOnlyView(), nullptr);
    EXPECT_EQ(depth->GetView()->GetDesc().flags, 0u);
    EXPECT_EQ(depth->GetReadOnlyView()->GetDesc().flags, Platform::DepthViewFlag::ReadOnlyDepth);
    EXPECT_EQ(depth->GetViewDesc().format, 45u);
    depth->Release();
}

TEST_F(RenderTargetTest, DepthStencilD32ReadsThroughFloatView)
{
    auto* depth = new DepthStencil();
    ASSERT_TRUE(depth->Create(8, 8, 40, 1));
    EXPECT_EQ(depth->GetDesc().format, 39u);
    EXPECT_EQ(depth->GetTexture()->GetShaderView()->GetDesc().format, 41u);
    EXPECT_EQ(depth->GetViewDesc().dimension, Platform::ViewDimension::Texture2D);
    depth->Release();
}

TEST_F(RenderTargetTest, MultisampledDepthStencilHasMultisampleViews)
{
    auto* depth = new DepthStencil();
    ASSERT_TRUE(depth->Create(8, 8, 40, 4));
    EXPECT_EQ(depth->GetViewDesc().dimension, Platform::ViewDimension::Texture2DMS);
    EXPECT_EQ(depth->GetReadOnlyView()->GetDesc().dimension, Platform::ViewDimension::Texture2DMS);
    depth->Release();
}

TEST_F(RenderTargetTest, SecondDepthStencilCreateIsRefused)
{
    auto* depth = new DepthStencil();
    ASSERT_TRUE(depth->Create(8, 8, 40, 1));
    LogCapture log;
    EXPECT_FALSE(depth->Create(8, 8, 40, 1));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "DepthStencil.Create: already created");
    depth->Release();
}

TEST_F(RenderTargetTest, MipRenderTargetsOnePerLevelOutsideTheListenerSet)
{
    const size_t before = device->GetListeners().size();  // the device's own services
    auto* texture = new Texture();
    ASSERT_TRUE(texture->CreateMipRenderTargets(16, 8, 3, kRGBA8, 0));
    ASSERT_EQ(texture->GetLevelRenderTargets().Count(), 3u);
    const uint32_t widths[] = {16, 8, 4};
    const uint32_t heights[] = {8, 4, 2};
    for (uint32_t level = 0; level < 3; ++level) {
        RenderTarget* target = texture->GetLevelRenderTargets()[level];
        EXPECT_EQ(target->GetWidth(), widths[level]);
        EXPECT_EQ(target->GetHeight(), heights[level]);
        EXPECT_EQ(device->GetListeners().count(target), 0u);
        EXPECT_EQ(device->GetListeners().count(target->GetTexture()), 0u);
    }
    EXPECT_EQ(device->GetListeners().size(), before + 1);  // the texture itself
    texture->Release();
}

} // namespace
} // namespace Vellamorph::D3D11
