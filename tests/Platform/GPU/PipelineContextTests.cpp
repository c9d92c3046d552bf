// Draws and dispatches through the pipeline context on lavapipe, read back from tiny targets.
#include "EffectTestSupport.h"
#include "GPUTestDevice.h"

#include "Platform/GPU/PipelineContext.h"
#include "tests/Support/LogCapture.h"

#include <algorithm>
#include <cstring>

namespace Vellamorph::Platform::Test {
namespace {

// A full-screen quad from the vertex id (triangle strip), coloured by a constant.
const char* kSolid = R"(
cbuffer Colours { float4 colour; };
float4 VS(uint id : SV_VertexID) : SV_Position
{
    float2 p = float2((id & 1) ? 1 : -1, (id & 2) ? -1 : 1);
    return float4(p, 0, 1);
}
float4 PS() : SV_Target { return colour; }
technique11 Solid { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)";

class PipelineContextTest : public GPUTest {
protected:
    void SetUp() override
    {
        GPUTest::SetUp();
        if (device)
            pipeline = new PipelineContext(device);
    }
    void TearDown() override
    {
        delete pipeline;
        pipeline = nullptr;
        GPUTest::TearDown();
    }

    ShaderProgram* Program(const std::string& text, uint32_t technique = 0, uint32_t pass = 0)
    {
        std::string errors;
        effect = EffectDescription();
        EXPECT_TRUE(TestSupport::CompileEffectText("test.fx", text, effect, errors)) << errors;
        if (effect.techniques.size() <= technique)
            return nullptr;
        ShaderProgram* p = nullptr;
        EXPECT_EQ(ShaderProgram::Create(device, effect, effect.techniques[technique].passes[pass].shaders, &p),
                  Result::Ok);
        return p;
    }
    // A constant buffer holding the bytes.
    Buffer* Constants(const void* data, uint32_t size)
    {
        return MakeBuffer((size + 15) / 16 * 16, Usage::Default, BindFlag::ConstantBuffer, 0, 0, 0, data);
    }
    RenderTargetView* Target(Texture* t)
    {
        RenderTargetView* v = nullptr;
        EXPECT_EQ(device->CreateRenderTargetView(t, nullptr, &v), Result::Ok);
        return v;
    }
    void Clear(RenderTargetView* v, float r, float g, float b, float a)
    {
        const float c[4] = {r, g, b, a};
        context->ClearRenderTargetView(v, c);
    }
    static uint32_t Pixel(const std::vector<uint8_t>& px, uint32_t width, uint32_t x, uint32_t y)
    {
        uint32_t v;
        std::memcpy(&v, &px[(y * width + x) * 4], 4);
        return v;
    }

    // A size x size RGBA8 target and the solid-colour program with its constants, bound as
    // the pipeline's program, triangle strip and only render target. The four tests that
    // draw a solid quad start from it.
    struct SolidQuad {
        Ref<ShaderProgram> program;
        Ref<Buffer> constants;
        Ref<Texture> texture;
        Ref<RenderTargetView> target;
    };
    bool BindSolidQuad(SolidQuad& q, const float colour[4], uint32_t size)
    {
        q.program.p = Program(kSolid);
        if (!q.program)
            return false;
        q.constants.p = Constants(colour, 16);
        q.texture.p = MakeTexture2D(size, size, 28, BindFlag::RenderTarget);
        q.target.p = Target(q.texture);
        pipeline->SetProgram(q.program);
        pipeline->SetConstantBuffer(q.program->FindSlot("Colours"), q.constants);
        pipeline->IASetPrimitiveTopology(Topology::TriangleStrip);
        RenderTargetView* views[] = {q.target};
        pipeline->OMSetRenderTargets(1, views, nullptr);
        return true;
    }
    void SetFullViewport(uint32_t size)
    {
        const Viewport vp{0, 0, float(size), float(size), 0, 1};
        pipeline->RSSetViewports(1, &vp);
    }

    PipelineContext* pipeline = nullptr;
    EffectDescription effect;
};

TEST_F(PipelineContextTest, SolidQuadFillsTargetAndPipelineIsReused)
{
    const float red[4] = {1, 0, 0, 1};
    SolidQuad q;
    ASSERT_TRUE(BindSolidQuad(q, red, 8));
    Clear(q.target, 0, 0, 0, 0);
    SetFullViewport(8);
    pipeline->Draw(4, 0);
    pipeline->Draw(4, 0);
    const auto px = ReadTexture(q.texture);
    ASSERT_EQ(px.size(), 8u * 8 * 4);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(Pixel(px, 8, i % 8, i / 8), 0xFF0000FFu) << i;
    EXPECT_EQ(pipeline->GetStats().pipelinesCreated, 1u);
    EXPECT_EQ(pipeline->GetStats().pipelineBinds, 1u);
    EXPECT_EQ(pipeline->GetStats().renderPasses, 1u);
}

TEST_F(PipelineContextTest, DrawAfterASubmissionBindsItsStateAgain)
{
    // The next command buffer may be the same Vulkan handle, recycled: its state is still new.
    const float green[4] = {0, 1, 0, 1};
    SolidQuad q;
    ASSERT_TRUE(BindSolidQuad(q, green, 4));
    for (int round = 0; round < 3; ++round) {
        Clear(q.target, 0, 0, 0, 0);
        pipeline->Draw(4, 0);
        ASSERT_TRUE(context->WaitIdle());
        const auto px = ReadTexture(q.texture);
        ASSERT_EQ(px.size(), 64u);
        EXPECT_EQ(Pixel(px, 4, 2, 2), 0xFF00FF00u) << round;
    }
}

TEST_F(PipelineContextTest, ClipYPlusOneIsTheTopRow)
{
    // A triangle strip covering clip y in [0, 1]: the upper half of the target.
    Ref<ShaderProgram> program;
    program.p = Program(R"(
float4 VS(uint id : SV_VertexID) : SV_Position
{ return float4((id & 1) ? 1 : -1, (id & 2) ? 0 : 1, 0, 1); }
float4 PS() : SV_Target { return float4(0, 1, 0, 1); }
technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)");
    ASSERT_TRUE(program);
    Ref<Texture> t;
    t.p = MakeTexture2D(8, 8, 28, BindFlag::RenderTarget);
    Ref<RenderTargetView> rtv;
    rtv.p = Target(t);
    Clear(rtv, 0, 0, 0, 0);
    pipeline->SetProgram(program);
    pipeline->IASetPrimitiveTopology(Topology::TriangleStrip);
    RenderTargetView* views[] = {rtv};
    pipeline->OMSetRenderTargets(1, views, nullptr);
    const Viewport vp{0, 0, 8, 8, 0, 1};
    pipeline->RSSetViewports(1, &vp);
    pipeline->Draw(4, 0);
    const auto px = ReadTexture(t);
    ASSERT_EQ(px.size(), 256u);
    EXPECT_EQ(Pixel(px, 8, 3, 0), 0xFF00FF00u);
    EXPECT_EQ(Pixel(px, 8, 3, 3), 0xFF00FF00u);
    EXPECT_EQ(Pixel(px, 8, 3, 4), 0u);
    EXPECT_EQ(Pixel(px, 8, 3, 7), 0u);
}

TEST_F(PipelineContextTest, ScissorRectWritesExactlySixteenPixels)
{
    const float white[4] = {1, 1, 1, 1};
    SolidQuad q;
    ASSERT_TRUE(BindSolidQuad(q, white, 8));
    Clear(q.target, 0, 0, 0, 0);
    RasterizerStateDesc rd;
    rd.cullMode = 1;
    rd.scissorEnable = true;
    Ref<RasterizerState> rs;
    ASSERT_EQ(RasterizerState::Create(device, rd, &rs.p), Result::Ok);
    pipeline->SetRasterizerState(rs);
    SetFullViewport(8);
    const Rect scissor{2, 2, 6, 6};
    pipeline->RSSetScissorRects(1, &scissor);
    pipeline->Draw(4, 0);
    const auto px = ReadTexture(q.texture);
    ASSERT_EQ(px.size(), 256u);
    uint32_t written = 0;
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            if (Pixel(px, 8, x, y)) {
                ++written;
                EXPECT_TRUE(x >= 2 && x < 6 && y >= 2 && y < 6) << x << "," << y;
            }
    EXPECT_EQ(written, 16u);
}

TEST_F(PipelineContextTest, SourceAlphaBlendingMixesHalfAndHalf)
{
    const float colour[4] = {1, 0, 0, 0.5f};
    SolidQuad q;
    ASSERT_TRUE(BindSolidQuad(q, colour, 4));
    Clear(q.target, 0, 0, 1, 1);
    BlendStateDesc bd;
    bd.renderTarget[0].blendEnable = true;
    bd.renderTarget[0].srcBlend = 5;   // SRC_ALPHA
    bd.renderTarget[0].destBlend = 6;  // INV_SRC_ALPHA
    Ref<BlendState> blend, same;
    ASSERT_EQ(BlendState::Create(device, bd, &blend.p), Result::Ok);
    ASSERT_EQ(BlendState::Create(device, bd, &same.p), Result::Ok);
    EXPECT_EQ(blend.p, same.p);  // de-duplicated
    pipeline->SetBlendState(blend, nullptr, 0xFFFFFFFFu);
    SetFullViewport(4);
    pipeline->Draw(4, 0);
    const auto px = ReadTexture(q.texture);
    ASSERT_EQ(px.size(), 64u);
    EXPECT_NEAR(px[0], 128, 1);
    EXPECT_EQ(px[1], 0);
    EXPECT_NEAR(px[2], 128, 1);
}

TEST_F(PipelineContextTest, AppendsCountedThenDrawnIndirectly)
{
    // 37 appends, the count copied into the vertex count of indirect arguments, then a
    // point per vertex id: 37 pixels of a 8x8 target are drawn.
    Ref<ShaderProgram> append, points;
    const std::string text = R"(
AppendStructuredBuffer<uint> Items;
[numthreads(64, 1, 1)] void Fill(uint id : SV_DispatchThreadID) { if (id < 37) Items.Append(id); }
float4 VS(uint id : SV_VertexID) : SV_Position
{ return float4(((id % 8) + 0.5) / 4 - 1, 1 - ((id / 8) + 0.5) / 4, 0, 1); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 Append { pass { SetComputeShader(CompileShader(cs_5_0, Fill())); } }
technique11 Points { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)";
    append.p = Program(text, 0);
    points.p = Program(text, 1);
    ASSERT_TRUE(append && points);
    Ref<Buffer> items;
    items.p = MakeBuffer(64 * 4, Usage::Default, BindFlag::UnorderedAccess, 0, ResourceMisc::BufferStructured, 4);
    UnorderedAccessViewDesc ud;
    ud.flags = BufferViewFlag::Append;
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(items, &ud, &uav.p), Result::Ok);
    const uint32_t initialArgs[4] = {0, 1, 0, 0};
    Ref<Buffer> args;
    args.p = MakeBuffer(16, Usage::Default, 0, 0, ResourceMisc::DrawIndirectArgs, 0, initialArgs);

    pipeline->SetProgram(append);
    pipeline->SetUnorderedAccess(append->FindSlot("Items"), uav, 0);
    pipeline->Dispatch(1, 1, 1);
    context->CopyStructureCount(args, 0, uav);

    Ref<Texture> t;
    t.p = MakeTexture2D(8, 8, 28, BindFlag::RenderTarget);
    Ref<RenderTargetView> rtv;
    rtv.p = Target(t);
    Clear(rtv, 0, 0, 0, 0);
    pipeline->SetProgram(points);
    pipeline->IASetPrimitiveTopology(Topology::PointList);
    RenderTargetView* views[] = {rtv};
    pipeline->OMSetRenderTargets(1, views, nullptr);
    const Viewport vp{0, 0, 8, 8, 0, 1};
    pipeline->RSSetViewports(1, &vp);
    pipeline->DrawInstancedIndirect(args, 0);
    const auto px = ReadTexture(t);
    ASSERT_EQ(px.size(), 256u);
    uint32_t drawn = 0;
    for (uint32_t i = 0; i < 64; ++i)
        drawn += Pixel(px, 8, i % 8, i / 8) != 0;
    EXPECT_EQ(drawn, 37u);
}

TEST_F(PipelineContextTest, ComputeWriteIsVisibleToFollowingDraw)
{
    const std::string text = R"(
RWTexture2D<float4> Output;
Texture2D<float4> Input;
[numthreads(4, 4, 1)] void Write(uint2 id : SV_DispatchThreadID) { Output[id] = float4(0, 0, 1, 1); }
float4 VS(uint id : SV_VertexID) : SV_Position
{ return float4((id & 1) ? 1 : -1, (id & 2) ? -1 : 1, 0, 1); }
float4 PS(float4 p : SV_Position) : SV_Target { return Input.Load(int3(p.xy, 0)); }
technique11 Write { pass { SetComputeShader(CompileShader(cs_5_0, Write())); } }
technique11 Copy { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)";
    Ref<ShaderProgram> write, copy;
    write.p = Program(text, 0);
    copy.p = Program(text, 1);
    ASSERT_TRUE(write && copy);
    Ref<Texture> image;
    image.p = MakeTexture2D(4, 4, 28, BindFlag::UnorderedAccess | BindFlag::ShaderResource);
    Ref<UnorderedAccessView> uav;
    ASSERT_EQ(device->CreateUnorderedAccessView(image, nullptr, &uav.p), Result::Ok);
    Ref<ShaderResourceView> srv;
    ASSERT_EQ(device->CreateShaderResourceView(image, nullptr, &srv.p), Result::Ok);
    Ref<Texture> t;
    t.p = MakeTexture2D(4, 4, 28, BindFlag::RenderTarget);
    Ref<RenderTargetView> rtv;
    rtv.p = Target(t);
    Clear(rtv, 0, 0, 0, 0);

    pipeline->SetProgram(write);
    pipeline->SetUnorderedAccess(write->FindSlot("Output"), uav, 0xFFFFFFFFu);
    pipeline->Dispatch(1, 1, 1);
    pipeline->SetProgram(copy);
    pipeline->SetShaderResource(copy->FindSlot("Input"), srv);
    pipeline->IASetPrimitiveTopology(Topology::TriangleStrip);
    RenderTargetView* views[] = {rtv};
    pipeline->OMSetRenderTargets(1, views, nullptr);
    const Viewport vp{0, 0, 4, 4, 0, 1};
    pipeline->RSSetViewports(1, &vp);
    pipeline->Draw(4, 0);
    const auto px = ReadTexture(t);
    ASSERT_EQ(px.size(), 64u);
    for (uint32_t i = 0; i < 16; ++i)
        ASSERT_EQ(Pixel(px, 4, i % 4, i / 4), 0xFFFF0000u) << i;
}

TEST_F(PipelineContextTest, TypedBufferViewsAreWrittenAndRead)
{
    // A kernel writes RWBuffer<uint> elements; a second one reads them through Buffer<uint>.
    const std::string text = R"(
RWBuffer<uint> Args;
Buffer<uint> Source;
RWStructuredBuffer<uint> Copy;
[numthreads(4, 1, 1)] void Write(uint id : SV_DispatchThreadID) { Args[id] = id * 10 + 1; }
[numthreads(4, 1, 1)] void Read(uint id : SV_DispatchThreadID) { Copy[id] = Source[id] + 1; }
technique11 Write { pass { SetComputeShader(CompileShader(cs_5_0, Write())); } }
technique11 Read { pass { SetComputeShader(CompileShader(cs_5_0, Read())); } }
)";
    Ref<ShaderProgram> write, read;
    write.p = Program(text, 0);
    read.p = Program(text, 1);
    ASSERT_TRUE(write && read);
    Ref<Buffer> args, copy;
    args.p = MakeBuffer(16, Usage::Default, BindFlag::UnorderedAccess | BindFlag::ShaderResource);
    copy.p = MakeBuffer(16, Usage::Default, BindFlag::UnorderedAccess, 0, ResourceMisc::BufferStructured, 4);
    UnorderedAccessViewDesc ud;
    ud.format = 42;  // R32_UINT
    Ref<UnorderedAccessView> argsUav, copyUav;
    ASSERT_EQ(device->CreateUnorderedAccessView(args, &ud, &argsUav.p), Result::Ok);
    ASSERT_EQ(device->CreateUnorderedAccessView(copy, nullptr, &copyUav.p), Result::Ok);
    ShaderResourceViewDesc sd;
    sd.format = 42;
    Ref<ShaderResourceView> argsSrv;
    ASSERT_EQ(device->CreateShaderResourceView(args, &sd, &argsSrv.p), Result::Ok);

    pipeline->SetProgram(write);
    pipeline->SetUnorderedAccess(write->FindSlot("Args"), argsUav, 0xFFFFFFFFu);
    pipeline->Dispatch(1, 1, 1);
    pipeline->SetProgram(read);
    pipeline->SetShaderResource(read->FindSlot("Source"), argsSrv);
    pipeline->SetUnorderedAccess(read->FindSlot("Copy"), copyUav, 0xFFFFFFFFu);
    pipeline->Dispatch(1, 1, 1);
    const auto bytes = ReadBuffer(copy);
    ASSERT_EQ(bytes.size(), 16u);
    uint32_t words[4];
    std::memcpy(words, bytes.data(), 16);
    EXPECT_EQ(words[0], 2u);
    EXPECT_EQ(words[1], 12u);
    EXPECT_EQ(words[3], 32u);
}

TEST_F(PipelineContextTest, OversizedDispatchIsRefusedWithALogLine)
{
    Ref<ShaderProgram> program;
    program.p = Program(R"(
RWStructuredBuffer<uint> Out;
[numthreads(1, 1, 1)] void CS(uint id : SV_DispatchThreadID) { Out[0] = 1; }
technique11 T { pass { SetComputeShader(CompileShader(cs_5_0, CS())); } }
)");
    ASSERT_TRUE(program);
    TestSupport::LogCapture log;
    pipeline->SetProgram(program);
    pipeline->Dispatch(65536, 1, 1);
    EXPECT_TRUE(log.Contains("exceed 65535")) ;
    EXPECT_EQ(pipeline->GetStats().dispatches, 0u);
}

TEST_F(PipelineContextTest, InputLayoutMustSupplyEveryShaderInput)
{
    Ref<ShaderProgram> program;
    program.p = Program(R"(
float4 VS(float3 p : POSITION, float2 uv : TEXCOORD0) : SV_Position { return float4(p + uv.x, 1); }
float4 PS() : SV_Target { return 1; }
technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)");
    ASSERT_TRUE(program);
    std::string name = "POSITION";
    const InputElementDesc onlyPosition[] = {{name.c_str(), 0, 6, 0, 0, 0, 0}};
    TestSupport::LogCapture log;
    Ref<InputLayout> bad;
    EXPECT_EQ(InputLayout::Create(device, onlyPosition, 1, program->GetInputSignature(), &bad.p), Result::InvalidArg);
    EXPECT_TRUE(log.Contains("TEXCOORD0"));
    const InputElementDesc both[] = {{name.c_str(), 0, 6, 0, 0, 0, 0},
                                     {"texcoord", 0, 16, 0, kAppendAlignedElement, 0, 0}};
    Ref<InputLayout> good;
    ASSERT_EQ(InputLayout::Create(device, both, 2, program->GetInputSignature(), &good.p), Result::Ok);
    name = "CHANGED";  // the layout keeps its own copy of the names
    EXPECT_EQ(good->GetElements()[0].semanticName, "POSITION");
    EXPECT_EQ(good->GetElements()[1].offset, 12u);
}

TEST_F(PipelineContextTest, VariableUsedOnlyByThePixelShaderHasOneBinding)
{
    Ref<ShaderProgram> program;
    program.p = Program(R"(
Texture2D Tex; SamplerState Smp; cbuffer C { float4 tint; };
float4 VS(uint id : SV_VertexID) : SV_Position { return float4(id, 0, 0, 1) * tint; }
float4 PS(float4 p : SV_Position) : SV_Target { return Tex.Sample(Smp, p.xy) * tint; }
technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)");
    ASSERT_TRUE(program);
    const uint32_t c = program->FindSlot("C");
    ASSERT_NE(c, kNone);
    EXPECT_EQ(program->GetSlots()[c].stages, VkShaderStageFlags(VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT));
    ASSERT_NE(program->FindSlot("Tex"), kNone);
    EXPECT_EQ(program->GetSlots()[program->FindSlot("Tex")].stages, VkShaderStageFlags(VK_SHADER_STAGE_FRAGMENT_BIT));
    std::vector<uint32_t> seen;
    for (const auto& s : program->GetSlots())
        seen.push_back(s.binding);
    std::sort(seen.begin(), seen.end());
    EXPECT_TRUE(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
}

} // namespace
} // namespace Vellamorph::Platform::Test
