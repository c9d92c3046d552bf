#include "GPUTestDevice.h"

#include "tests/Support/LogCapture.h"

namespace Vellamorph::Platform::Test {
namespace {

using ViewTest = GPUTest;

TEST_F(ViewTest, TwelveSliceCubeArrayViewsAsTwoCubes)
{
    Ref<Texture> cubes;
    cubes.p = MakeTexture2D(4, 4, 28, BindFlag::ShaderResource | BindFlag::RenderTarget, nullptr, 0, Usage::Default, 0,
                            1, 12, ResourceMisc::TextureCube);
    ASSERT_TRUE(cubes);
    Ref<ShaderResourceView> natural;
    ASSERT_EQ(device->CreateShaderResourceView(cubes, nullptr, &natural), Result::Ok);
    EXPECT_EQ(natural->GetDesc().dimension, ViewDimension::TextureCubeArray);
    EXPECT_EQ(natural->GetDesc().numCubes, 2u);
    EXPECT_EQ(natural->GetDesc().format, 28u);
    EXPECT_NE(natural->GetImageView(), VK_NULL_HANDLE);

    ShaderResourceViewDesc asArray;
    asArray.dimension = ViewDimension::Texture2DArray;
    Ref<ShaderResourceView> array;
    ASSERT_EQ(device->CreateShaderResourceView(cubes, &asArray, &array), Result::Ok);
    EXPECT_EQ(array->GetDesc().arraySize, 12u);

    ShaderResourceViewDesc oneCube;
    oneCube.dimension = ViewDimension::TextureCube;
    Ref<ShaderResourceView> cube;
    ASSERT_EQ(device->CreateShaderResourceView(cubes, &oneCube, &cube), Result::Ok);
    EXPECT_EQ(cube->GetRange().sliceCount, 6u);

    RenderTargetViewDesc all;
    Ref<RenderTargetView> rtv;
    ASSERT_EQ(device->CreateRenderTargetView(cubes, &all, &rtv), Result::Ok);
    EXPECT_EQ(rtv->GetDesc().dimension, ViewDimension::Texture2DArray);
    EXPECT_EQ(rtv->GetDesc().arraySize, 12u);
}

TEST_F(ViewTest, SingleCubeViewsAsCube)
{
    Ref<Texture> cube;
    cube.p = MakeTexture2D(4, 4, 10, BindFlag::ShaderResource, nullptr, 0, Usage::Default, 0, 0, 6,
                           ResourceMisc::TextureCube);
    Ref<ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(cube, nullptr, &view), Result::Ok);
    EXPECT_EQ(view->GetDesc().dimension, ViewDimension::TextureCube);
    EXPECT_EQ(view->GetDesc().mipLevels, 3u);
    EXPECT_EQ(view->GetTexture(), cube.p);
    EXPECT_EQ(view->GetBuffer(), nullptr);
    EXPECT_EQ(view->GetResource(), cube.p);
}

TEST_F(ViewTest, ViewsHoldTheirResource)
{
    Texture* t = MakeTexture2D(4, 4, 28, BindFlag::ShaderResource);
    Ref<ShaderResourceView> view;
    ASSERT_EQ(device->CreateShaderResourceView(t, nullptr, &view), Result::Ok);
    EXPECT_EQ(t->GetRefCount(), 2);
    EXPECT_EQ(t->Release(), 1);
    EXPECT_EQ(view->GetTexture()->GetWidth(), 4u);
}

TEST_F(ViewTest, DepthTextureReadsThroughDepthAspect)
{
    Ref<Texture> d32;
    d32.p = MakeTexture2D(4, 4, 39, BindFlag::DepthStencil | BindFlag::ShaderResource);
    ShaderResourceViewDesc srvDesc;
    srvDesc.format = 41;  // R32_FLOAT over the depth image
    Ref<ShaderResourceView> srv;
    ASSERT_EQ(device->CreateShaderResourceView(d32, &srvDesc, &srv), Result::Ok);
    EXPECT_TRUE(d32->IsDepth());
    EXPECT_EQ(d32->GetVkFormat(), VK_FORMAT_D32_SFLOAT);

    DepthStencilViewDesc ro;
    ro.flags = DepthViewFlag::ReadOnlyDepth;
    Ref<DepthStencilView> dsv;
    ASSERT_EQ(device->CreateDepthStencilView(d32, &ro, &dsv), Result::Ok);
    EXPECT_EQ(dsv->GetDesc().format, 40u);
    EXPECT_EQ(dsv->GetDesc().flags, DepthViewFlag::ReadOnlyDepth);

    Ref<Texture> d24;
    d24.p = MakeTexture2D(4, 4, 44, BindFlag::DepthStencil | BindFlag::ShaderResource);
    srvDesc.format = 46;
    Ref<ShaderResourceView> srv24;
    ASSERT_EQ(device->CreateShaderResourceView(d24, &srvDesc, &srv24), Result::Ok);
    Ref<DepthStencilView> dsv24;
    ASSERT_EQ(device->CreateDepthStencilView(d24, nullptr, &dsv24), Result::Ok);
    EXPECT_EQ(dsv24->GetDesc().format, 45u);
    context->ClearDepthStencilView(dsv24, ClearFlag::Depth | ClearFlag::Stencil, 1.0f, 3);

    // Four samples of depth: multisample views.
    Ref<Texture> ms;
    ms.p = MakeTexture2D(4, 4, 39, BindFlag::DepthStencil | BindFlag::ShaderResource, nullptr, 0, Usage::Default, 0, 1,
                         1, 0, 8);
    Ref<DepthStencilView> dsvMS;
    ASSERT_EQ(device->CreateDepthStencilView(ms, nullptr, &dsvMS), Result::Ok);
    EXPECT_EQ(dsvMS->GetDesc().dimension, ViewDimension::Texture2DMS);
}

struct ViewRefusal {
    const char* name;
    uint32_t textureFormat;
    uint32_t bind;
    uint32_t viewFormat;
    int kind;  // 0 SRV, 1 RTV, 2 UAV, 3 DSV
    const char* message;
};

class ViewRefusalTest : public GPUTest, public ::testing::WithParamInterface<ViewRefusal> {};

TEST_P(ViewRefusalTest, RefusesWithAReason)
{
    const ViewRefusal& c = GetParam();
    Ref<Texture> t;
    t.p = MakeTexture2D(4, 4, c.textureFormat, c.bind);
    ASSERT_TRUE(t);
    TestSupport::LogCapture log;
    Result r = Result::Ok;
    if (c.kind == 0) {
        ShaderResourceViewDesc d;
        d.format = c.viewFormat;
        Ref<ShaderResourceView> v;
        r = device->CreateShaderResourceView(t, &d, &v);
    } else if (c.kind == 1) {
        RenderTargetViewDesc d;
        d.format = c.viewFormat;
        Ref<RenderTargetView> v;
        r = device->CreateRenderTargetView(t, &d, &v);
    } else if (c.kind == 2) {
        UnorderedAccessViewDesc d;
        d.format = c.viewFormat;
        Ref<UnorderedAccessView> v;
        r = device->CreateUnorderedAccessView(t, &d, &v);
    } else {
        DepthStencilViewDesc d;
        d.format = c.viewFormat;
        Ref<DepthStencilView> v;
        r = device->CreateDepthStencilView(t, &d, &v);
    }
    EXPECT_EQ(r, Result::InvalidArg);
    EXPECT_TRUE(log.Contains(c.message)) << log.output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ViewRefusalTest,
    ::testing::Values(
        ViewRefusal{"TypelessOwnFormat", 27, BindFlag::ShaderResource, 0, 0, "typeless or unknown view format"},
        ViewRefusal{"OtherFamily", 28, BindFlag::ShaderResource, 10, 0, "view format incompatible with the texture"},
        ViewRefusal{"CastOfTypedTexture", 28, BindFlag::ShaderResource, 29, 0, "view format incompatible"},
        ViewRefusal{"NoBindFlag", 28, BindFlag::ShaderResource, 0, 1, "the texture lacks the bind flag"},
        ViewRefusal{"DepthFormatForShaders", 39, BindFlag::DepthStencil | BindFlag::ShaderResource, 40, 0,
                    "a depth format cannot be read by shaders"},
        ViewRefusal{"DepthOfOtherFamily", 39, BindFlag::DepthStencil, 45, 3, "not a depth format of the texture's family"},
        ViewRefusal{"DepthOfColourTexture", 28, BindFlag::RenderTarget, 0, 3, "not a depth-stencil texture"},
        ViewRefusal{"UAVWithoutBind", 28, BindFlag::ShaderResource, 0, 2, "the texture lacks the bind flag"}),
    [](const ::testing::TestParamInfo<ViewRefusal>& info) { return std::string(info.param.name); });

TEST_F(ViewTest, BufferViewsResolveTheirRanges)
{
    Ref<Buffer> structured;
    structured.p = MakeBuffer(96, Usage::Default, BindFlag::ShaderResource | BindFlag::UnorderedAccess, 0,
                              ResourceMisc::BufferStructured, 12);
    Ref<ShaderResourceView> srv;
    ASSERT_EQ(device->CreateShaderResourceView(structured, nullptr, &srv), Result::Ok);
    EXPECT_EQ(srv->GetDesc().dimension, ViewDimension::Buffer);
    EXPECT_EQ(srv->GetDesc().numElements, 8u);
    EXPECT_EQ(srv->GetByteSize(), 96u);
    EXPECT_EQ(srv->GetFormatInfo(), nullptr);

    Ref<Buffer> raw;
    raw.p = MakeBuffer(64, Usage::Default, BindFlag::ShaderResource | BindFlag::UnorderedAccess, 0,
                       ResourceMisc::BufferAllowRawViews);
    Ref<ShaderResourceView> rawView;
    ASSERT_EQ(device->CreateShaderResourceView(raw, nullptr, &rawView), Result::Ok);
    EXPECT_EQ(rawView->GetDesc().dimension, ViewDimension::BufferEx);
    EXPECT_EQ(rawView->GetDesc().format, 39u);
    EXPECT_EQ(rawView->GetDesc().numElements, 16u);

    UnorderedAccessViewDesc typed;
    typed.format = 2;  // R32G32B32A32_FLOAT
    typed.firstElement = 1;
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(raw, &typed, &uav), Result::Ok);
    EXPECT_EQ(uav->GetDesc().numElements, 3u);
    EXPECT_EQ(uav->GetByteOffset(), 16u);
    EXPECT_FALSE(uav->HasCounter());

    TestSupport::LogCapture log;
    UnorderedAccessViewDesc beyond;
    beyond.format = 2;
    beyond.firstElement = 2;
    beyond.numElements = 3;
    Ref<UnorderedAccessView> bad;
    EXPECT_EQ(device->CreateUnorderedAccessView(raw, &beyond, &bad), Result::InvalidArg);
    EXPECT_TRUE(log.Contains("Device::CreateUnorderedAccessView: element range outside the buffer."));
    UnorderedAccessViewDesc appendRaw;
    appendRaw.format = 39;
    appendRaw.flags = BufferViewFlag::Raw | BufferViewFlag::Append;
    EXPECT_EQ(device->CreateUnorderedAccessView(raw, &appendRaw, &bad), Result::InvalidArg);
    EXPECT_TRUE(log.Contains("append or counter view of a buffer that is not structured"));
    UnorderedAccessViewDesc formatOnStructured;
    formatOnStructured.format = 42;
    EXPECT_EQ(device->CreateUnorderedAccessView(structured, &formatOnStructured, &bad), Result::InvalidArg);
    EXPECT_TRUE(log.Contains("structured buffer view with a format"));
}

TEST_F(ViewTest, CompressedTextureTakesIntegerUAV)
{
    Ref<Texture> bc1;
    bc1.p = MakeTexture2D(8, 8, 71, BindFlag::ShaderResource | BindFlag::UnorderedAccess);
    ASSERT_TRUE(bc1);
    UnorderedAccessViewDesc d;
    d.format = 17;  // R32G32_UINT: one texel per 4x4 block
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(bc1, &d, &uav), Result::Ok);
    const uint32_t value[4] = {0x01020304, 0x05060708, 0, 0};
    context->ClearUnorderedAccessViewUint(uav, value);
    const auto blocks = As<uint32_t>(ReadTexture(bc1));
    ASSERT_EQ(blocks.size(), 8u);  // 2x2 blocks of 8 bytes
    EXPECT_EQ(blocks[0], 0x01020304u);
    EXPECT_EQ(blocks[1], 0x05060708u);
}

} // namespace
} // namespace Vellamorph::Platform::Test
