#include "GPUTestDevice.h"

#include "tests/Support/LogCapture.h"

namespace Vellamorph::Platform::Test {
namespace {

using DeviceTest = GPUTest;

TEST_F(DeviceTest, PicksTheFirstListedLevelTheAdapterReaches)
{
    EXPECT_EQ(device->GetFeatureLevel(), FeatureLevel::Level_11_1);
    const uint32_t levels[] = {0xC000, FeatureLevel::Level_11_0, FeatureLevel::Level_10_1};
    Ref<Device> second;
    uint32_t level = 0;
    ASSERT_EQ(Device::Create(device->GetAdapter(), 0, levels, 3, &second, &level), Result::Ok);
    EXPECT_EQ(level, FeatureLevel::Level_11_0);
    EXPECT_EQ(second->GetFeatureLevel(), FeatureLevel::Level_11_0);
    // A probe: no device asked for, only the level.
    level = 0;
    EXPECT_EQ(Device::Create(device->GetAdapter(), 0, nullptr, 0, nullptr, &level), Result::Ok);
    EXPECT_EQ(level, FeatureLevel::Level_11_1);
    const uint32_t tooHigh[] = {0xC100};
    EXPECT_EQ(Device::Create(device->GetAdapter(), 0, tooHigh, 1, nullptr, &level), Result::Unsupported);
}

TEST_F(DeviceTest, DebugDevicesRunUnderTheValidationLayer)
{
    Ref<Device> debug;
    ASSERT_EQ(Device::Create(nullptr, CreateDeviceFlag::Debug, nullptr, 0, &debug, nullptr), Result::Ok);
    Ref<Buffer> b;
    ASSERT_EQ(debug->CreateBuffer({16, Usage::Default, BindFlag::VertexBuffer, 0, 0, 0}, nullptr, &b), Result::Ok);
    EXPECT_TRUE(debug->GetImmediateContext()->WaitIdle());
}

TEST_F(DeviceTest, InjectedLossIsReportedWithItsReason)
{
    Ref<Buffer> staging;
    staging.p = MakeBuffer(16, Usage::Staging, 0, CpuAccess::Read);
    Ref<Query> event;
    ASSERT_EQ(device->CreateQuery({QueryType::Event, 0}, &event), Result::Ok);
    context->End(event);
    EXPECT_EQ(device->GetDeviceRemovedReason(), Result::Ok);

    TestSupport::LogCapture log;
    device->InjectDeviceLoss(Result::DeviceHung);
    EXPECT_TRUE(log.Contains("Device::InjectDeviceLoss: the device is now removed (DeviceHung)."));
    EXPECT_TRUE(device->IsRemoved());
    EXPECT_EQ(device->GetDeviceRemovedReason(), Result::DeviceHung);
    // A later loss does not replace the first reason.
    device->SetRemoved(Result::DeviceReset);
    EXPECT_EQ(device->GetDeviceRemovedReason(), Result::DeviceHung);

    Buffer* b = nullptr;
    EXPECT_EQ(device->CreateBuffer({16, Usage::Default, BindFlag::VertexBuffer, 0, 0, 0}, nullptr, &b),
              Result::DeviceRemoved);
    EXPECT_EQ(b, nullptr);
    MappedSubresource m;
    EXPECT_EQ(context->Map(staging, 0, MapType::Read, 0, &m), Result::DeviceRemoved);
    uint32_t done = 0;
    EXPECT_EQ(context->GetData(event, &done, 4, 0), Result::DeviceRemoved);
    context->Flush();  // nothing is submitted, nothing breaks
}

TEST_F(DeviceTest, FormatSupportAndSampleCounts)
{
    uint32_t support = 0;
    ASSERT_EQ(device->CheckFormatSupport(28, &support), Result::Ok);
    const uint32_t want = FormatSupport::Texture2D | FormatSupport::RenderTarget | FormatSupport::ShaderSample |
                          FormatSupport::Display | FormatSupport::TypedUnorderedAccessView;
    EXPECT_EQ(support & want, want);
    ASSERT_EQ(device->CheckFormatSupport(10, &support), Result::Ok);
    EXPECT_EQ(support & FormatSupport::Display, 0u) << "16-bit float back buffers are not offered";
    EXPECT_NE(support & FormatSupport::RenderTarget, 0u);
    ASSERT_EQ(device->CheckFormatSupport(45, &support), Result::Ok);
    EXPECT_NE(support & FormatSupport::DepthStencil, 0u);
    EXPECT_EQ(device->CheckFormatSupport(200, &support), Result::InvalidArg);
    EXPECT_EQ(support, 0u);

    EXPECT_EQ(device->ClampSampleCount(1), 1u);
    EXPECT_EQ(device->ClampSampleCount(0), 1u);
    const uint32_t four = device->ClampSampleCount(4);
    EXPECT_EQ(device->ClampSampleCount(8), four);
    uint32_t levels = 9;
    ASSERT_EQ(device->CheckMultisampleQualityLevels(28, 3, &levels), Result::Ok);
    EXPECT_EQ(levels, 0u);
    ASSERT_EQ(device->CheckMultisampleQualityLevels(28, 1, &levels), Result::Ok);
    EXPECT_EQ(levels, 1u);
}

struct BufferCase {
    const char* name;
    BufferDesc desc;
    bool withData;
    Result expected;
    const char* message;
};

class BufferDescTest : public GPUTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(BufferDescTest, ValidatesDescriptions)
{
    const BufferCase& c = GetParam();
    std::vector<uint8_t> data(c.desc.byteWidth + 16, 0);
    SubresourceData init{data.data(), 0, 0};
    TestSupport::LogCapture log;
    Ref<Buffer> b;
    EXPECT_EQ(device->CreateBuffer(c.desc, c.withData ? &init : nullptr, &b), c.expected);
    EXPECT_EQ(b.p != nullptr, c.expected == Result::Ok);
    if (c.message) {
        EXPECT_TRUE(log.Contains(c.message)) << log.output;
    }
    if (b.p) {
        EXPECT_EQ(b->GetDesc().byteWidth, c.desc.byteWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BufferDescTest,
    ::testing::Values(
        BufferCase{"Vertex", {64, Usage::Default, BindFlag::VertexBuffer, 0, 0, 0}, false, Result::Ok, nullptr},
        BufferCase{"ZeroSize", {0, Usage::Default, BindFlag::VertexBuffer, 0, 0, 0}, false, Result::InvalidArg,
                   "Device::CreateBuffer: zero size (size 0)."},
        BufferCase{"DefaultWithCpu", {16, Usage::Default, BindFlag::VertexBuffer, CpuAccess::Write, 0, 0}, false,
                   Result::InvalidArg, "DEFAULT usage with CPU access"},
        BufferCase{"ImmutableWithoutData", {16, Usage::Immutable, BindFlag::IndexBuffer, 0, 0, 0}, false,
                   Result::InvalidArg, "IMMUTABLE usage without initial data"},
        BufferCase{"Immutable", {16, Usage::Immutable, BindFlag::IndexBuffer, 0, 0, 0}, true, Result::Ok, nullptr},
        BufferCase{"DynamicRead", {16, Usage::Dynamic, BindFlag::VertexBuffer, CpuAccess::Read, 0, 0}, false,
                   Result::InvalidArg, "DYNAMIC usage without exactly CPU write access"},
        BufferCase{"DynamicUAV", {16, Usage::Dynamic, BindFlag::UnorderedAccess, CpuAccess::Write, 0, 0}, false,
                   Result::InvalidArg, "DYNAMIC usage with unordered access"},
        BufferCase{"StagingBound", {16, Usage::Staging, BindFlag::VertexBuffer, CpuAccess::Read, 0, 0}, false,
                   Result::InvalidArg, "STAGING usage with bind flags"},
        BufferCase{"Constant112", {112, Usage::Dynamic, BindFlag::ConstantBuffer, CpuAccess::Write, 0, 0}, false,
                   Result::Ok, nullptr},
        BufferCase{"Constant100", {100, Usage::Dynamic, BindFlag::ConstantBuffer, CpuAccess::Write, 0, 0}, false,
                   Result::InvalidArg, "constant buffer size not a multiple of 16"},
        BufferCase{"StructuredBadStride", {20, Usage::Default, BindFlag::ShaderResource, 0,
                                           ResourceMisc::BufferStructured, 8}, false, Result::InvalidArg,
                   "structured buffer with a bad stride"},
        BufferCase{"Raw18", {18, Usage::Default, BindFlag::ShaderResource, 0, ResourceMisc::BufferAllowRawViews, 0},
                   false, Result::InvalidArg, "raw buffer size not a multiple of 4"},
        BufferCase{"Indirect", {20, Usage::Default, BindFlag::UnorderedAccess, 0,
                                ResourceMisc::DrawIndirectArgs | ResourceMisc::BufferAllowRawViews, 0}, false,
                   Result::Ok, nullptr}),
    [](const ::testing::TestParamInfo<BufferCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, StorageBuffersAboveTheLimitAreRefused)
{
    EXPECT_GE(device->GetStorageBufferLimit(), 1u << 20);
    device->SetStorageBufferLimit(1024);
    device->SetStorageBufferLimit(1u << 30);  // only lowers
    EXPECT_EQ(device->GetStorageBufferLimit(), 1024u);
    TestSupport::LogCapture log;
    Ref<Buffer> b;
    EXPECT_EQ(device->CreateBuffer({2048, Usage::Default, BindFlag::ShaderResource, 0, ResourceMisc::BufferStructured, 4},
                                   nullptr, &b),
              Result::InvalidArg);
    EXPECT_TRUE(log.Contains("Device::CreateBuffer: 2048 bytes exceed the storage-buffer limit of 1024."));
    // Vertex data is not bound as a storage buffer.
    EXPECT_EQ(device->CreateBuffer({2048, Usage::Default, BindFlag::VertexBuffer, 0, 0, 0}, nullptr, &b), Result::Ok);
}

struct TextureCase {
    const char* name;
    Texture2DDesc desc;
    bool withData;
    Result expected;
    const char* message;
};

class TextureDescTest : public GPUTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(TextureDescTest, ValidatesDescriptions)
{
    const TextureCase& c = GetParam();
    std::vector<uint8_t> data(size_t(c.desc.width) * c.desc.height * 16, 0);
    std::vector<SubresourceData> init(64, SubresourceData{data.data(), c.desc.width * 16, 0});
    TestSupport::LogCapture log;
    Ref<Texture> t;
    EXPECT_EQ(device->CreateTexture2D(c.desc, c.withData ? init.data() : nullptr, &t), c.expected);
    if (c.message) {
        EXPECT_TRUE(log.Contains(c.message)) << log.output;
    }
}

Texture2DDesc Tex(uint32_t w, uint32_t h, uint32_t format, uint32_t bind, Usage usage = Usage::Default,
                  uint32_t cpu = 0, uint32_t mips = 1, uint32_t slices = 1, uint32_t misc = 0)
{
    Texture2DDesc d;
    d.width = w;
    d.height = h;
    d.format = format;
    d.bindFlags = bind;
    d.usage = usage;
    d.cpuAccessFlags = cpu;
    d.mipLevels = mips;
    d.arraySize = slices;
    d.miscFlags = misc;
    return d;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextureDescTest,
    ::testing::Values(
        TextureCase{"Plain", Tex(8, 8, 28, BindFlag::ShaderResource), false, Result::Ok, nullptr},
        TextureCase{"UnknownFormat", Tex(8, 8, 66, BindFlag::ShaderResource), false, Result::InvalidArg,
                    "Device::CreateTexture: unknown format (8x8x1, fmt 66)."},
        TextureCase{"ZeroWidth", Tex(0, 8, 28, BindFlag::ShaderResource), false, Result::InvalidArg, "size out of range"},
        TextureCase{"TooManyMips", Tex(8, 8, 28, BindFlag::ShaderResource, Usage::Default, 0, 5), false,
                    Result::InvalidArg, "more mip levels than the size allows"},
        TextureCase{"CubeNotSquare", Tex(8, 4, 28, BindFlag::ShaderResource, Usage::Default, 0, 1, 6,
                                         ResourceMisc::TextureCube), false, Result::InvalidArg,
                    "cube texture not square"},
        TextureCase{"DynamicWithMips", Tex(8, 8, 28, BindFlag::ShaderResource, Usage::Dynamic, CpuAccess::Write, 2),
                    false, Result::InvalidArg, "DYNAMIC usage needs CPU write only"},
        TextureCase{"DynamicTarget", Tex(8, 8, 28, BindFlag::RenderTarget, Usage::Dynamic, CpuAccess::Write), false,
                    Result::InvalidArg, "DYNAMIC usage needs CPU write only"},
        TextureCase{"ImmutableWithoutData", Tex(8, 8, 28, BindFlag::ShaderResource, Usage::Immutable), false,
                    Result::InvalidArg, "IMMUTABLE usage without initial data"},
        TextureCase{"Immutable", Tex(8, 8, 28, BindFlag::ShaderResource, Usage::Immutable), true, Result::Ok, nullptr},
        TextureCase{"BlockSizeNotMultipleOf4", Tex(6, 8, 71, BindFlag::ShaderResource), false, Result::InvalidArg,
                    "block-compressed size not a multiple of 4"},
        TextureCase{"Bc1", Tex(8, 8, 71, BindFlag::ShaderResource), false, Result::Ok, nullptr},
        TextureCase{"DepthWithColourFormat", Tex(8, 8, 28, BindFlag::DepthStencil), false, Result::InvalidArg,
                    "depth-stencil binding with a colour format"},
        TextureCase{"DepthAndTarget", Tex(8, 8, 39, BindFlag::DepthStencil | BindFlag::RenderTarget), false,
                    Result::InvalidArg, "depth-stencil binding with a colour format"},
        TextureCase{"StagingBound", Tex(8, 8, 28, BindFlag::ShaderResource, Usage::Staging, CpuAccess::Read), false,
                    Result::InvalidArg, "STAGING usage with bind flags"}),
    [](const ::testing::TestParamInfo<TextureCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, DescriptionsAreNormalised)
{
    Ref<Texture> full;
    full.p = MakeTexture2D(16, 4, 28, BindFlag::ShaderResource, nullptr, 0, Usage::Default, 0, 0);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->GetDesc2D().mipLevels, 5u);
    EXPECT_EQ(full->MipWidth(4), 1u);
    EXPECT_EQ(full->MipHeight(3), 1u) << "level sizes never reach 0";

    Texture3DDesc d;
    d.width = 8;
    d.height = 4;
    d.depth = 2;
    d.mipLevels = 0;
    d.format = 10;
    d.bindFlags = BindFlag::ShaderResource | BindFlag::UnorderedAccess;
    Ref<Texture> volume;
    ASSERT_EQ(device->CreateTexture3D(d, nullptr, &volume), Result::Ok);
    EXPECT_EQ(volume->GetDesc3D().mipLevels, 4u);
    EXPECT_EQ(volume->GetDimension(), ResourceDimension::Texture3D);
    EXPECT_EQ(volume->MipDepth(1), 1u);

    // New resources read as zero.
    EXPECT_EQ(ReadTexture(volume), std::vector<uint8_t>(8 * 4 * 2 * 8, 0));
}

} // namespace
} // namespace Vellamorph::Platform::Test
