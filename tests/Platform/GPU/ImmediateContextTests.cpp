#include "GPUTestDevice.h"

#include "tests/Support/LogCapture.h"

#include <cmath>

namespace Vellamorph::Platform::Test {
namespace {

constexpr uint32_t kRGBA8 = 28;
constexpr uint32_t kRGBA8Typeless = 27;
constexpr uint32_t kRGBA8Srgb = 29;
constexpr uint32_t kR32Uint = 42;
constexpr uint32_t kR8 = 61;

std::vector<uint8_t> Pattern(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 7 + 3);
    return v;
}

using ImmediateContextTest = GPUTest;

TEST_F(ImmediateContextTest, TextureCopiedToStagingReadsBackByteExact)
{
    const auto pixels = Pattern(4 * 4 * 4);
    Ref<Texture> t;
    t.p = MakeTexture2D(4, 4, kRGBA8, BindFlag::ShaderResource, pixels.data(), 16);
    Ref<Texture> staging;
    staging.p = MakeTexture2D(4, 4, kRGBA8, 0, nullptr, 0, Usage::Staging, CpuAccess::Read | CpuAccess::Write);
    context->CopyResource(staging, t);
    MappedSubresource m;
    ASSERT_EQ(context->Map(staging, 0, MapType::Read, 0, &m), Result::Ok);
    EXPECT_EQ(m.rowPitch, 16u);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(m.data), static_cast<uint8_t*>(m.data) + 64), pixels);
    context->Unmap(staging, 0);
}

TEST_F(ImmediateContextTest, StagingWritesReachADefaultTexture)
{
    Ref<Texture> staging;
    staging.p = MakeTexture2D(3, 3, kR8, 0, nullptr, 0, Usage::Staging, CpuAccess::Write);
    MappedSubresource m;
    ASSERT_EQ(context->Map(staging, 0, MapType::Write, 0, &m), Result::Ok);
    EXPECT_EQ(m.rowPitch, 4u) << "rows are 4-byte aligned";
    const auto pixels = Pattern(9);
    for (int y = 0; y < 3; ++y)
        std::memcpy(static_cast<uint8_t*>(m.data) + y * m.rowPitch, pixels.data() + y * 3, 3);
    context->Unmap(staging, 0);
    Ref<Texture> t;
    t.p = MakeTexture2D(3, 3, kR8, BindFlag::ShaderResource);
    context->CopyResource(t, staging);
    EXPECT_EQ(ReadTexture(t), pixels);

    // UpdateSubresource on a staging texture lands in its memory in order.
    const uint8_t row[3] = {7, 7, 7};
    const Box box{0, 1, 0, 3, 2, 1};
    context->UpdateSubresource(staging, 0, &box, row, 3, 0);
    ASSERT_EQ(context->Map(staging, 0, MapType::Write, 0, &m), Result::Ok);
    EXPECT_EQ(static_cast<uint8_t*>(m.data)[m.rowPitch + 1], 7);
    EXPECT_EQ(static_cast<uint8_t*>(m.data)[1], pixels[1]);
    context->Unmap(staging, 0);
}

TEST_F(ImmediateContextTest, ClearedRenderTargetReadsBackPackedColour)
{
    Ref<Texture> t;
    t.p = MakeTexture2D(4, 4, kRGBA8, BindFlag::RenderTarget | BindFlag::ShaderResource);
    Ref<RenderTargetView> rtv;
    ASSERT_EQ(device->CreateRenderTargetView(t, nullptr, &rtv), Result::Ok);
    const uint32_t colour = 0x40FF8000;  // 0xAARRGGBB
    const float scale = 1.0f / 255.0f;
    const float rgba[4] = {float((colour >> 16) & 0xFF) * scale, float((colour >> 8) & 0xFF) * scale,
                           float(colour & 0xFF) * scale, float(colour >> 24) * scale};
    context->ClearRenderTargetView(rtv, rgba);
    const auto bytes = ReadTexture(t);
    ASSERT_EQ(bytes.size(), 64u);
    for (size_t i = 0; i < bytes.size(); i += 4)
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(i), bytes.begin() + long(i) + 4),
                  (std::vector<uint8_t>{255, 128, 0, 64}))
            << "pixel " << i / 4;
}

TEST_F(ImmediateContextTest, SrgbViewOfTypelessTargetClearsEncoded)
{
    Ref<Texture> t;
    t.p = MakeTexture2D(2, 2, kRGBA8Typeless, BindFlag::RenderTarget);
    RenderTargetViewDesc d;
    d.format = kRGBA8Srgb;
    Ref<RenderTargetView> rtv;
    ASSERT_EQ(device->CreateRenderTargetView(t, &d, &rtv), Result::Ok);
    const float rgba[4] = {0.5f, 0.0f, 1.0f, 0.5f};
    context->ClearRenderTargetView(rtv, rgba);
    const auto bytes = ReadTexture(t);
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 188);  // sRGB encoding of 0.5
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[3], 128);  // alpha stays linear
}

TEST_F(ImmediateContextTest, UintClearOfTextureUAV)
{
    Ref<Texture> t;
    t.p = MakeTexture2D(4, 2, kR32Uint, BindFlag::UnorderedAccess | BindFlag::ShaderResource);
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(t, nullptr, &uav), Result::Ok);
    const uint32_t value[4] = {0xDEADBEEF, 1, 2, 3};
    context->ClearUnorderedAccessViewUint(uav, value);
    for (uint32_t v : As<uint32_t>(ReadTexture(t)))
        EXPECT_EQ(v, 0xDEADBEEFu);
}

TEST_F(ImmediateContextTest, IntegerUAVOfTypelessTextureWritesBitsUnconverted)
{
    Ref<Texture> t;
    t.p = MakeTexture2D(2, 2, kRGBA8Typeless, BindFlag::UnorderedAccess | BindFlag::ShaderResource);
    UnorderedAccessViewDesc d;
    d.format = kR32Uint;
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(t, &d, &uav), Result::Ok);
    const uint32_t value[4] = {0x11223344, 0, 0, 0};
    context->ClearUnorderedAccessViewUint(uav, value);
    const auto bytes = ReadTexture(t);
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
}

TEST_F(ImmediateContextTest, UnormUAVUintClearTruncatesEachChannel)
{
    Ref<Texture> t;
    t.p = MakeTexture2D(2, 2, kRGBA8, BindFlag::UnorderedAccess);
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(t, nullptr, &uav), Result::Ok);
    const uint32_t value[4] = {0x1FF, 0x80, 0x7, 0x100};
    context->ClearUnorderedAccessViewUint(uav, value);
    const auto bytes = ReadTexture(t);
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0xFF, 0x80, 0x07, 0x00}));
}

TEST_F(ImmediateContextTest, FloatClearOfTextureUAV)
{
    Ref<Texture> t;
    t.p = MakeTexture2D(2, 2, 41 /*R32_FLOAT*/, BindFlag::UnorderedAccess);
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(t, nullptr, &uav), Result::Ok);
    const float value[4] = {-2.5f, 0, 0, 0};
    context->ClearUnorderedAccessViewFloat(uav, value);
    for (float v : As<float>(ReadTexture(t)))
        EXPECT_EQ(v, -2.5f);
}

TEST_F(ImmediateContextTest, RawAndStructuredBufferUAVClearsRepeatFirstValue)
{
    Ref<Buffer> raw;
    raw.p = MakeBuffer(32, Usage::Default, BindFlag::UnorderedAccess | BindFlag::ShaderResource, 0,
                       ResourceMisc::BufferAllowRawViews);
    UnorderedAccessViewDesc d;
    d.format = 39;
    d.flags = BufferViewFlag::Raw;
    d.firstElement = 2;
    d.numElements = 4;
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(raw, &d, &uav), Result::Ok);
    const uint32_t value[4] = {0xA5A5A5A5, 9, 9, 9};
    context->ClearUnorderedAccessViewUint(uav, value);
    EXPECT_EQ(As<uint32_t>(ReadBuffer(raw)),
              (std::vector<uint32_t>{0, 0, 0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5, 0, 0}));

    Ref<Buffer> structured;
    structured.p = MakeBuffer(24, Usage::Default, BindFlag::UnorderedAccess, 0, ResourceMisc::BufferStructured, 8);
    Ref<UnorderedAccessView> suav;
    ASSERT_EQ(device->CreateUnorderedAccessView(structured, nullptr, &suav), Result::Ok);
    EXPECT_EQ(suav->GetDesc().numElements, 3u);
    context->ClearUnorderedAccessViewUint(suav, value);
    for (uint32_t v : As<uint32_t>(ReadBuffer(structured)))
        EXPECT_EQ(v, 0xA5A5A5A5u);
}

TEST_F(ImmediateContextTest, TypedBufferUAVClearPacksTheFormat)
{
    Ref<Buffer> b;
    b.p = MakeBuffer(16, Usage::Default, BindFlag::UnorderedAccess);
    UnorderedAccessViewDesc d;
    d.format = 14;  // R16G16B16A16_SINT, 8 bytes per element
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(b, &d, &uav), Result::Ok);
    const uint32_t value[4] = {1, 0xFFFF, 0x12345, 2};
    context->ClearUnorderedAccessViewUint(uav, value);
    EXPECT_EQ(As<uint16_t>(ReadBuffer(b)), (std::vector<uint16_t>{1, 0xFFFF, 0x2345, 2, 1, 0xFFFF, 0x2345, 2}));
}

TEST_F(ImmediateContextTest, UpdateSubresourceWritesOnlyTheBox)
{
    const std::vector<uint8_t> zeros(64, 0);
    Ref<Texture> t;
    t.p = MakeTexture2D(8, 8, kR8, BindFlag::ShaderResource, zeros.data(), 8);
    // A 3x3 region from a source with a row pitch of 5.
    const std::vector<uint8_t> source = {1, 2, 3, 99, 99, 4, 5, 6, 99, 99, 7, 8, 9};
    const Box box{2, 3, 0, 5, 6, 1};
    context->UpdateSubresource(t, 0, &box, source.data(), 5, 0);
    const auto bytes = ReadTexture(t);
    ASSERT_EQ(bytes.size(), 64u);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 6;
            const uint8_t expected = inside ? uint8_t((y - 3) * 3 + (x - 2) + 1) : 0;
            EXPECT_EQ(bytes[y * 8 + x], expected) << x << "," << y;
        }
}

TEST_F(ImmediateContextTest, UpdateSubresourceOfBufferRangeAndRefusals)
{
    Ref<Buffer> b;
    b.p = MakeBuffer(16, Usage::Default, BindFlag::VertexBuffer);
    const uint8_t data[4] = {9, 8, 7, 6};
    const Box box{4, 0, 0, 8, 1, 1};
    context->UpdateSubresource(b, 0, &box, data, 0, 0);
    EXPECT_EQ(ReadBuffer(b), (std::vector<uint8_t>{0, 0, 0, 0, 9, 8, 7, 6, 0, 0, 0, 0, 0, 0, 0, 0}));

    TestSupport::LogCapture log;
    Ref<Buffer> dynamic;
    dynamic.p = MakeBuffer(16, Usage::Dynamic, BindFlag::VertexBuffer, CpuAccess::Write);
    context->UpdateSubresource(dynamic, 0, nullptr, data, 0, 0);
    EXPECT_TRUE(log.Contains("ImmediateContext::UpdateSubresource: only DEFAULT and STAGING resources take updates."));
    const Box outside{12, 0, 0, 20, 1, 1};
    context->UpdateSubresource(b, 0, &outside, data, 0, 0);
    EXPECT_TRUE(log.Contains("ImmediateContext::UpdateSubresource: the range lies outside the buffer."));
}

struct MapRule {
    const char* name;
    Usage usage;
    uint32_t bind;
    uint32_t cpu;
    MapType type;
    Result expected;
};

class MapRuleTest : public GPUTest, public ::testing::WithParamInterface<MapRule> {};

TEST_P(MapRuleTest, FollowsCpuAccessRules)
{
    const MapRule& rule = GetParam();
    const std::vector<uint8_t> data(64, 1);
    Ref<Buffer> b;
    b.p = MakeBuffer(64, rule.usage, rule.bind, rule.cpu, 0, 0, data.data());
    ASSERT_TRUE(b);
    MappedSubresource m;
    EXPECT_EQ(context->Map(b, 0, rule.type, 0, &m), rule.expected);
    EXPECT_EQ(m.data != nullptr, rule.expected == Result::Ok);
    if (rule.expected == Result::Ok)
        context->Unmap(b, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, MapRuleTest,
    ::testing::Values(MapRule{"DefaultWrite", Usage::Default, BindFlag::VertexBuffer, 0, MapType::Write, Result::InvalidArg},
                      MapRule{"DefaultDiscard", Usage::Default, BindFlag::VertexBuffer, 0, MapType::WriteDiscard, Result::InvalidArg},
                      MapRule{"ImmutableRead", Usage::Immutable, BindFlag::IndexBuffer, 0, MapType::Read, Result::InvalidArg},
                      MapRule{"DynamicWrite", Usage::Dynamic, BindFlag::ConstantBuffer, CpuAccess::Write, MapType::Write, Result::InvalidArg},
                      MapRule{"DynamicRead", Usage::Dynamic, BindFlag::ConstantBuffer, CpuAccess::Write, MapType::Read, Result::InvalidArg},
                      MapRule{"DynamicDiscard", Usage::Dynamic, BindFlag::ConstantBuffer, CpuAccess::Write, MapType::WriteDiscard, Result::Ok},
                      MapRule{"DynamicNoOverwrite", Usage::Dynamic, BindFlag::VertexBuffer, CpuAccess::Write, MapType::WriteNoOverwrite, Result::Ok},
                      MapRule{"StagingRead", Usage::Staging, 0, CpuAccess::Read, MapType::Read, Result::Ok},
                      MapRule{"StagingWriteOnlyRead", Usage::Staging, 0, CpuAccess::Write, MapType::Read, Result::InvalidArg},
                      MapRule{"StagingWrite", Usage::Staging, 0, CpuAccess::Write, MapType::Write, Result::Ok},
                      MapRule{"StagingReadWrite", Usage::Staging, 0, CpuAccess::Read | CpuAccess::Write, MapType::ReadWrite, Result::Ok},
                      MapRule{"StagingDiscard", Usage::Staging, 0, CpuAccess::Write, MapType::WriteDiscard, Result::InvalidArg}),
    [](const ::testing::TestParamInfo<MapRule>& info) { return std::string(info.param.name); });

TEST_F(ImmediateContextTest, MappingTwiceAndBadSubresourceAreRefused)
{
    Ref<Buffer> b;
    b.p = MakeBuffer(16, Usage::Staging, 0, CpuAccess::Write);
    MappedSubresource m;
    ASSERT_EQ(context->Map(b, 0, MapType::Write, 0, &m), Result::Ok);
    MappedSubresource again;
    EXPECT_EQ(context->Map(b, 0, MapType::Write, 0, &again), Result::InvalidArg);
    context->Unmap(b, 0);
    EXPECT_EQ(context->Map(b, 1, MapType::Write, 0, &again), Result::InvalidArg);
}

TEST_F(ImmediateContextTest, DynamicDiscardRenamesMemoryUnderPendingCopies)
{
    Ref<Buffer> dynamic;
    dynamic.p = MakeBuffer(16, Usage::Dynamic, BindFlag::VertexBuffer, CpuAccess::Write);
    Ref<Buffer> first, second;
    first.p = MakeBuffer(16, Usage::Staging, 0, CpuAccess::Read);
    second.p = MakeBuffer(16, Usage::Staging, 0, CpuAccess::Read);

    MappedSubresource m;
    ASSERT_EQ(context->Map(dynamic, 0, MapType::WriteDiscard, 0, &m), Result::Ok);
    std::memset(m.data, 0xAA, 16);
    void* oldMemory = m.data;
    context->Unmap(dynamic, 0);
    context->CopyResource(first, dynamic);  // recorded, not yet executed

    ASSERT_EQ(context->Map(dynamic, 0, MapType::WriteDiscard, 0, &m), Result::Ok);
    EXPECT_NE(m.data, oldMemory) << "the copy still needs the old memory";
    std::memset(m.data, 0x55, 16);
    context->Unmap(dynamic, 0);
    context->CopyResource(second, dynamic);

    EXPECT_EQ(ReadBuffer(first), std::vector<uint8_t>(16, 0xAA));
    EXPECT_EQ(ReadBuffer(second), std::vector<uint8_t>(16, 0x55));
    EXPECT_EQ(ReadBuffer(dynamic), std::vector<uint8_t>(16, 0x55));
}

TEST_F(ImmediateContextTest, ManyDiscardsInOneSubmissionKeepEveryVersion)
{
    Ref<Buffer> dynamic;
    dynamic.p = MakeBuffer(112, Usage::Dynamic, BindFlag::ConstantBuffer, CpuAccess::Write);
    constexpr int kVersions = 11;
    std::vector<Buffer*> copies;
    for (int i = 0; i < kVersions; ++i) {
        MappedSubresource m;
        ASSERT_EQ(context->Map(dynamic, 0, MapType::WriteDiscard, 0, &m), Result::Ok);
        std::memset(m.data, i + 1, 112);
        context->Unmap(dynamic, 0);
        copies.push_back(MakeBuffer(112, Usage::Default, BindFlag::ShaderResource, 0, ResourceMisc::BufferAllowRawViews));
        context->CopyResource(copies.back(), dynamic);
    }
    for (int i = 0; i < kVersions; ++i) {
        EXPECT_EQ(ReadBuffer(copies[size_t(i)]), std::vector<uint8_t>(112, uint8_t(i + 1))) << "version " << i;
        copies[size_t(i)]->Release();
    }
    // Once the GPU is idle a discard reuses memory in place of growing.
    ASSERT_TRUE(context->WaitIdle());
    MappedSubresource m;
    ASSERT_EQ(context->Map(dynamic, 0, MapType::WriteDiscard, 0, &m), Result::Ok);
    context->Unmap(dynamic, 0);
}

TEST_F(ImmediateContextTest, DynamicTextureDiscardUploadsAtUnmap)
{
    Ref<Texture> t;
    t.p = MakeTexture2D(3, 2, kRGBA8, BindFlag::ShaderResource, nullptr, 0, Usage::Dynamic, CpuAccess::Write);
    MappedSubresource m;
    ASSERT_EQ(context->Map(t, 0, MapType::WriteDiscard, 0, &m), Result::Ok);
    EXPECT_EQ(m.rowPitch, 12u);
    const auto pixels = Pattern(24);
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<uint8_t*>(m.data) + y * m.rowPitch, pixels.data() + y * 12, 12);
    context->Unmap(t, 0);
    EXPECT_EQ(ReadTexture(t), pixels);
}

TEST_F(ImmediateContextTest, DoNotWaitAnswersStillDrawingWhileTheGpuWorks)
{
    Ref<Texture> big;
    big.p = MakeTexture2D(2048, 2048, kRGBA8, BindFlag::RenderTarget);
    Ref<RenderTargetView> rtv;
    ASSERT_EQ(device->CreateRenderTargetView(big, nullptr, &rtv), Result::Ok);
    Ref<Texture> staging;
    staging.p = MakeTexture2D(2048, 2048, kRGBA8, 0, nullptr, 0, Usage::Staging, CpuAccess::Read);
    ASSERT_TRUE(context->WaitIdle());

    bool sawBusy = false;
    MappedSubresource m;
    for (int attempt = 0; attempt < 3 && !sawBusy; ++attempt) {
        const float colour[4] = {0.25f * float(attempt), 0.5f, 0.75f, 1.0f};
        for (int i = 0; i < 8 * (attempt + 1); ++i)
            context->ClearRenderTargetView(rtv, colour);
        context->CopyResource(staging, big);
        const Result r = context->Map(staging, 0, MapType::Read, MapFlag::DoNotWait, &m);
        if (r == Result::WasStillDrawing) {
            sawBusy = true;
            EXPECT_EQ(m.data, nullptr);
        } else {
            ASSERT_EQ(r, Result::Ok);
            context->Unmap(staging, 0);
        }
    }
    EXPECT_TRUE(sawBusy);
    // Waiting succeeds and sees the final clear.
    ASSERT_EQ(context->Map(staging, 0, MapType::Read, 0, &m), Result::Ok);
    EXPECT_EQ(static_cast<uint8_t*>(m.data)[1], 128);
    context->Unmap(staging, 0);
}

TEST_F(ImmediateContextTest, CopySubresourceRegionPlacesTheBox)
{
    const auto pixels = Pattern(4 * 4);
    Ref<Texture> src;
    src.p = MakeTexture2D(4, 4, kR8, BindFlag::ShaderResource, pixels.data(), 4);
    const std::vector<uint8_t> zeros(16, 0);
    Ref<Texture> dst;
    dst.p = MakeTexture2D(4, 4, kR8, BindFlag::ShaderResource, zeros.data(), 4);
    const Box box{1, 1, 0, 3, 2, 1};  // 2x1 texels at (1,1)
    context->CopySubresourceRegion(dst, 0, 2, 3, 0, src, 0, &box);
    const auto bytes = ReadTexture(dst);
    std::vector<uint8_t> expected(16, 0);
    expected[3 * 4 + 2] = pixels[1 * 4 + 1];
    expected[3 * 4 + 3] = pixels[1 * 4 + 2];
    EXPECT_EQ(bytes, expected);

    TestSupport::LogCapture log;
    const Box tooWide{0, 0, 0, 4, 1, 1};
    context->CopySubresourceRegion(dst, 0, 1, 0, 0, src, 0, &tooWide);
    EXPECT_TRUE(log.Contains("the region does not fit the destination"));
}

TEST_F(ImmediateContextTest, MipsAndSlicesCopyWithCopyResource)
{
    // 4x4 with 3 mips and 2 slices, each subresource filled with its index.
    std::vector<std::vector<uint8_t>> data;
    std::vector<SubresourceData> init;
    for (uint32_t slice = 0; slice < 2; ++slice)
        for (uint32_t mip = 0; mip < 3; ++mip) {
            const uint32_t w = 4 >> mip;
            data.emplace_back(size_t(w) * w * 4, uint8_t(CalcSubresource(mip, slice, 3) + 1));
        }
    for (auto& d : data)
        init.push_back({d.data(), uint32_t(std::sqrt(double(d.size() / 4))) * 4, 0});
    Texture2DDesc d;
    d.width = d.height = 4;
    d.mipLevels = 3;
    d.arraySize = 2;
    d.format = kRGBA8;
    d.bindFlags = BindFlag::ShaderResource;
    Ref<Texture> t;
    ASSERT_EQ(device->CreateTexture2D(d, init.data(), &t), Result::Ok);
    for (uint32_t sub = 0; sub < 6; ++sub)
        EXPECT_EQ(ReadTexture(t, sub), data[sub]) << "subresource " << sub;
}

TEST_F(ImmediateContextTest, DepthClearReadsBackThroughTypelessStaging)
{
    Ref<Texture> depth;
    depth.p = MakeTexture2D(4, 4, 39 /*R32_TYPELESS*/, BindFlag::DepthStencil | BindFlag::ShaderResource);
    Ref<DepthStencilView> dsv;
    ASSERT_EQ(device->CreateDepthStencilView(depth, nullptr, &dsv), Result::Ok);
    EXPECT_EQ(dsv->GetDesc().format, 40u);
    context->ClearDepthStencilView(dsv, ClearFlag::Depth | ClearFlag::Stencil, 0.25f, 0);
    for (float v : As<float>(ReadTexture(depth)))
        EXPECT_EQ(v, 0.25f);

    // A colour texture of the same family takes a copy of the depth values.
    Ref<Texture> colour;
    colour.p = MakeTexture2D(4, 4, 39, BindFlag::ShaderResource);
    context->CopyResource(colour, depth);
    for (float v : As<float>(ReadTexture(colour)))
        EXPECT_EQ(v, 0.25f);
}

TEST_F(ImmediateContextTest, CounterSetByBindingIsCopiedByCopyStructureCount)
{
    Ref<Buffer> list;
    list.p = MakeBuffer(64, Usage::Default, BindFlag::UnorderedAccess | BindFlag::ShaderResource, 0,
                        ResourceMisc::BufferStructured, 16);
    UnorderedAccessViewDesc d;
    d.flags = BufferViewFlag::Append;
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(list, &d, &uav), Result::Ok);
    EXPECT_TRUE(uav->HasCounter());
    Ref<Buffer> args;
    args.p = MakeBuffer(16, Usage::Default, BindFlag::UnorderedAccess, 0, ResourceMisc::BufferAllowRawViews);

    context->CopyStructureCount(args, 4, uav);
    EXPECT_EQ(As<uint32_t>(ReadBuffer(args))[1], 0u);

    UnorderedAccessView* views[1] = {uav};
    const uint32_t counts[1] = {7};
    context->CSSetUnorderedAccessViews(0, 1, views, counts);
    EXPECT_EQ(context->CSGetUnorderedAccessView(0), uav.p);
    context->CopyStructureCount(args, 4, uav);
    EXPECT_EQ(As<uint32_t>(ReadBuffer(args)), (std::vector<uint32_t>{0, 7, 0, 0}));

    // An initial count of -1 keeps the counter.
    const uint32_t keep[1] = {0xFFFFFFFFu};
    context->CSSetUnorderedAccessViews(0, 1, views, keep);
    context->CopyStructureCount(args, 8, uav);
    EXPECT_EQ(As<uint32_t>(ReadBuffer(args)), (std::vector<uint32_t>{0, 7, 7, 0}));
    context->ClearState();
    EXPECT_EQ(context->CSGetUnorderedAccessView(0), nullptr);
}

TEST_F(ImmediateContextTest, MultisampleTargetResolves)
{
    Ref<Texture> ms;
    ms.p = MakeTexture2D(4, 4, kRGBA8, BindFlag::RenderTarget | BindFlag::ShaderResource, nullptr, 0, Usage::Default,
                         0, 1, 1, 0, 8);
    ASSERT_TRUE(ms);
    EXPECT_EQ(ms->GetSampleCount(), device->ClampSampleCount(8));
    Ref<RenderTargetView> rtv;
    ASSERT_EQ(device->CreateRenderTargetView(ms, nullptr, &rtv), Result::Ok);
    const float colour[4] = {0, 1, 0, 1};
    context->ClearRenderTargetView(rtv, colour);
    Ref<Texture> single;
    single.p = MakeTexture2D(4, 4, kRGBA8, BindFlag::ShaderResource);
    context->ResolveSubresource(single, 0, ms, 0, kRGBA8);
    const auto bytes = ReadTexture(single);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(ImmediateContextTest, VolumeSliceClearTouchesOnlyItsSlice)
{
    Texture3DDesc d;
    d.width = d.height = 2;
    d.depth = 4;
    d.format = kRGBA8;
    d.bindFlags = BindFlag::RenderTarget | BindFlag::ShaderResource;
    const std::vector<uint8_t> zeros(2 * 2 * 4 * 4, 0);
    SubresourceData init{zeros.data(), 8, 16};
    Ref<Texture> volume;
    ASSERT_EQ(device->CreateTexture3D(d, &init, &volume), Result::Ok);
    RenderTargetViewDesc rd;
    rd.firstArraySlice = 2;
    rd.arraySize = 1;
    Ref<RenderTargetView> rtv;
    ASSERT_EQ(device->CreateRenderTargetView(volume, &rd, &rtv), Result::Ok);
    EXPECT_EQ(rtv->GetDesc().dimension, ViewDimension::Texture3D);
    const float white[4] = {1, 1, 1, 1};
    context->ClearRenderTargetView(rtv, white);
    const auto bytes = ReadTexture(volume);
    ASSERT_EQ(bytes.size(), 64u);
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], i / 16 == 2 ? 255 : 0) << "byte " << i;
}

} // namespace
} // namespace Vellamorph::Platform::Test
