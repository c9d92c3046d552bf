// Effects through the D3D11 layer: lookups, parameters reaching the GPU, passes with their
// states, input layouts, the render-target stack and the shader's errors, on lavapipe.
#include "D3D11TestDevice.h"

#include "Platform/GPU/EffectContainer.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Vellamorph-D3D11/ConstantBuffer.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/IndexBuffer.h"
#include "Vellamorph-D3D11/InputLayout.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/ShaderParam.h"
#include "Vellamorph-D3D11/ShaderTechnique.h"
#include "Vellamorph-D3D11/VertexBuffer.h"
#include "tests/Support/LogCapture.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace Vellamorph::D3D11 {
namespace {

class ShaderTest : public TestSupport::D3D11DeviceTest {
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        context = std::make_unique<ImmediateDeviceContext>(device.get());
    }
    void TearDown() override
    {
        context.reset();
        D3D11DeviceTest::TearDown();
    }
    Shader* Compile(const std::string& text, const Platform::ShaderMacro* defines = nullptr)
    {
        auto* s = new Shader();
        EXPECT_TRUE(s->CreateFromSource("test.fx", text.data(), uint32_t(text.size()), nullptr, defines, 0))
            << s->GetErrors();
        return s;
    }
    RenderTarget* Target(uint32_t w, uint32_t h, uint32_t format)
    {
        auto* t = new RenderTarget();
        EXPECT_TRUE(t->Create(w, h, format, 1));
        return t;
    }
    // Runs every pass of the named technique.
    void Run(Shader* s, const char* technique, uint32_t vertices)
    {
        ASSERT_TRUE(s->SetTechnique(s->GetTechnique(technique)));
        const uint32_t passes = s->Begin();
        for (uint32_t p = 0; p < passes; ++p) {
            ASSERT_TRUE(s->ApplyPass(p));
            context->Draw(0, vertices);
        }
        s->End();
    }
    std::vector<uint8_t> Read(RenderTarget* t, uint32_t bytesPerTexel)
    {
        return ReadTexture(t->GetView()->GetTexture(), t->GetWidth(), t->GetHeight(), t->GetDesc().format,
                           bytesPerTexel);
    }
    template <class T>
    struct Holder {
        T* p;
        ~Holder() { Core::SafeRelease(p); }
        T* operator->() const { return p; }
        operator T*() const { return p; }
    };

    std::unique_ptr<ImmediateDeviceContext> context;
};

const char* kQuad = R"(
float4 VS(uint id : SV_VertexID) : SV_Position
{ return float4((id & 1) ? 1 : -1, (id & 2) ? -1 : 1, 0, 1); }
)";

TEST_F(ShaderTest, TechniquesByExactNameAndParamsBySemanticIgnoringCase)
{
    Holder<Shader> s{Compile(std::string(kQuad) + R"(
float4 DrawColour : DRAWCOLOUR = float4(1, 0, 0, 1);
float Plain;
float4 PS() : SV_Target { return DrawColour * Plain; }
technique11 RenderText { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)")};
    EXPECT_NE(s->GetTechnique("RenderText"), nullptr);
    EXPECT_EQ(s->GetTechnique("rendertext"), nullptr);
    ShaderParam* colour = s->GetParam("drawcolour");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->GetDesc().name, "DrawColour");
    EXPECT_EQ(s->GetParam("Plain"), nullptr);  // no semantic: found by name only
    EXPECT_NE(s->GetParamByName("plain"), nullptr);
    EXPECT_EQ(s->Begin(), 1u);
}

TEST_F(ShaderTest, ConstantBufferFilledFromTheCpuReachesThePixelShader)
{
    Holder<Shader> s{Compile(std::string(kQuad) + R"(
cbuffer C { float a; float2 b; };
float4 PS() : SV_Target { return float4(b, a, 1); }
technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)")};
    ShaderParam* b = s->GetParamByName("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetDesc().offset, 4u);
    Holder<ConstantBuffer> cb{new ConstantBuffer()};
    ASSERT_TRUE(cb->Create(16));
    auto* bytes = static_cast<float*>(cb->Lock());
    ASSERT_NE(bytes, nullptr);
    const float image[4] = {0.5f, 2, 3, 0};  // a at 0, b at byte 4
    std::memcpy(bytes, image, 16);
    cb->Unlock();
    s->GetParamByName("C")->SetConstantBuffer(cb);
    Holder<RenderTarget> t{Target(4, 4, 2)};
    RenderTarget* targets[] = {t};
    context->PushRenderTargets(targets, 1, nullptr, false);
    Run(s, "T", 4);
    context->PopRenderTargets();
    const auto px = Read(t, 16);
    ASSERT_EQ(px.size(), 4u * 4 * 16);
    float texel[4];
    std::memcpy(texel, px.data() + 5 * 16, 16);
    EXPECT_EQ(texel[0], 2.0f);
    EXPECT_EQ(texel[1], 3.0f);
    EXPECT_EQ(texel[2], 0.5f);
}

TEST_F(ShaderTest, SettersWriteTheConstantsAndRawValuesAreClamped)
{
    Holder<Shader> s{Compile(std::string(kQuad) + R"(
float2 Pair; float4 Four; int Count;
float4 PS() : SV_Target { return float4(Pair, Four.x + Count, Four.w); }
technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)")};
    const float pair[2] = {2, 3};
    s->GetParamByName("Pair")->SetFloat2(pair);
    s->GetParamByName("Count")->SetInt(4);
    const float big[8] = {1, 0, 0, 7, 99, 99, 99, 99};
    s->GetParamByName("Four")->SetRawValue(big, sizeof(big));  // only its 16 bytes are taken
    s->GetParamByName("Pair")->SetTexture(nullptr);            // wrong kind: nothing happens
    EXPECT_EQ(s->GetParamByName("Pair")->GetBindFlags(), 0u);
    Holder<RenderTarget> t{Target(4, 4, 2)};
    RenderTarget* targets[] = {t};
    context->PushRenderTargets(targets, 1, nullptr, false);
    Run(s, "T", 4);
    context->PopRenderTargets();
    const auto px = Read(t, 16);
    ASSERT_EQ(px.size(), 256u);
    float texel[4];
    std::memcpy(texel, px.data(), 16);
    EXPECT_EQ(texel[0], 2.0f);
    EXPECT_EQ(texel[1], 3.0f);
    EXPECT_EQ(texel[2], 5.0f);
    EXPECT_EQ(texel[3], 7.0f);
}

TEST_F(ShaderTest, MatrixTranslationRowMovesTheQuadAQuarterOfTheWidth)
{
    Holder<Shader> s{Compile(R"(
float4x4 M : WORLD;
float4 VS(float3 p : POSITION) : SV_Position { return mul(float4(p, 1), M); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)")};
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    s->GetParam("world")->SetMatrix(matrix);
    const float quad[12] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
    Holder<VertexBuffer> vb{new VertexBuffer()};
    ASSERT_TRUE(vb->Create(sizeof(quad), false, quad, false));
    ASSERT_TRUE(s->SetTechnique(s->GetTechnique("T")));
    const auto& pass = s->GetTechniqueByIndex(0)->GetPass(0);
    VertexStreamRecord record;
    record.element = {"POSITION", 0, 6, 0, 0, 0, 0};
    InputLayout* layout = s->CreateInputLayout(&record, 1, pass.inputSignature, pass.inputSignatureSize);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(s->CreateInputLayout(&record, 1, pass.inputSignature, pass.inputSignatureSize), layout);  // cached
    Holder<RenderTarget> t{Target(8, 8, 28)};
    t->Clear(0);
    RenderTarget* targets[] = {t};
    context->PushRenderTargets(targets, 1, nullptr, false);
    context->SetVertexInput(vb, 12, 0, nullptr, layout, 5);
    ASSERT_EQ(s->Begin(), 1u);
    ASSERT_TRUE(s->ApplyPass(0));
    context->Draw(0, 4);
    context->PopRenderTargets();
    const auto px = Read(t, 4);
    ASSERT_EQ(px.size(), 256u);
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(px[(3 * 8 + x) * 4], x < 2 ? 0 : 255) << x;
}

TEST_F(ShaderTest, IndexBufferIsReadWithItsOwnFormat)
{
    Holder<Shader> s{Compile(R"(
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)")};
    // Left half of the target only: two triangles over x in [-1, 0].
    const float verts[12] = {-1, 1, 0, 0, 1, 0, -1, -1, 0, 0, -1, 0};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    Holder<VertexBuffer> vb{new VertexBuffer()};
    ASSERT_TRUE(vb->Create(sizeof(verts), false, verts, false));
    Holder<IndexBuffer> ib{new IndexBuffer()};
    ASSERT_TRUE(ib->Create(sizeof(indices), false, 57, indices, false));
    ASSERT_TRUE(s->SetTechnique(s->GetTechnique("T")));
    const auto& pass = s->GetTechniqueByIndex(0)->GetPass(0);
    VertexStreamRecord record;
    record.element = {"POSITION", 0, 6, 0, 0, 0, 0};
    InputLayout* layout = s->CreateInputLayout(&record, 1, pass.inputSignature, pass.inputSignatureSize);
    ASSERT_NE(layout, nullptr);
    Holder<RenderTarget> t{Target(8, 8, 28)};
    t->Clear(0);
    RenderTarget* targets[] = {t};
    context->PushRenderTargets(targets, 1, nullptr, false);
    context->SetVertexInput(vb, 12, 0, ib, layout, 4);
    ASSERT_TRUE(s->ApplyPass(0));
    context->DrawIndexed(6, 0, 0);
    context->PopRenderTargets();
    const auto px = Read(t, 4);
    ASSERT_EQ(px.size(), 256u);
    uint32_t lit = 0;
    for (uint32_t i = 0; i < 64; ++i)
        lit += px[i * 4] != 0;
    EXPECT_EQ(lit, 32u);
    EXPECT_EQ(px[(4 * 8 + 1) * 4], 255);
    EXPECT_EQ(px[(4 * 8 + 6) * 4], 0);
}

TEST_F(ShaderTest, PassStateBlockBlendsSourceAlpha)
{
    Holder<Shader> s{Compile(std::string(kQuad) + R"(
BlendState LinearBlend { BlendEnable[0] = TRUE; SrcBlend[0] = SRC_ALPHA; DestBlend[0] = INV_SRC_ALPHA; };
float4 PS() : SV_Target { return float4(1, 0, 0, 0.5); }
technique11 Render { pass P0 < string info = "x"; > { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS()));
    SetBlendState(LinearBlend, float4(0, 0, 0, 0), 0xFFFFFFFF); } }
)")};
    Holder<RenderTarget> t{Target(4, 4, 28)};
    t->Clear(0xFF0000FFu);  // opaque blue
    RenderTarget* targets[] = {t};
    context->PushRenderTargets(targets, 1, nullptr, false);
    Run(s, "Render", 4);
    context->PopRenderTargets();
    const auto px = Read(t, 4);
    ASSERT_EQ(px.size(), 64u);
    EXPECT_NEAR(px[0], 128, 1);
    EXPECT_EQ(px[1], 0);
    EXPECT_NEAR(px[2], 128, 1);
}

TEST_F(ShaderTest, ElementHashAndEmptyList)
{
    const Platform::InputElementDesc position{"POSITION", 0, 6, 0, 0, 0, 0};
    EXPECT_EQ(Shader::HashElements(&position, 1), 0x151F0186u);
    EXPECT_EQ(Shader::HashElements(nullptr, 0), 0u);
}

TEST_F(ShaderTest, InputLayoutKeepsItsOwnSemanticNames)
{
    Holder<Shader> s{Compile(R"(
float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }
float4 PS() : SV_Target { return 1; }
technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)")};
    const auto& pass = s->GetTechniqueByIndex(0)->GetPass(0);
    std::string name = "POSITION";
    const Platform::InputElementDesc element{name.c_str(), 0, 6, 0, 0, 0, 0};
    Holder<InputLayout> layout{new InputLayout()};
    ASSERT_TRUE(layout->Create(&element, 1, pass.inputSignature, pass.inputSignatureSize));
    name = "CHANGED!";
    EXPECT_STREQ(layout->m_elements[0].semanticName, "POSITION");
    TestSupport::LogCapture log;
    const Platform::InputElementDesc wrong{"NORMAL", 0, 6, 0, 0, 0, 0};
    VertexStreamRecord record;
    record.element = wrong;
    EXPECT_EQ(s->CreateInputLayout(&record, 1, pass.inputSignature, pass.inputSignatureSize), nullptr);
    EXPECT_TRUE(log.Contains("Error: invalid input layout for shader."));
}

TEST_F(ShaderTest, DepthTargetOfAnotherSizeIsRefusedButViewportFollowsTheTarget)
{
    Holder<RenderTarget> t{Target(1280, 720, 28)};
    Holder<DepthStencil> d{new DepthStencil()};
    ASSERT_TRUE(d->Create(1920, 1080, 40, 1));
    TestSupport::LogCapture log;
    RenderTarget* targets[] = {t};
    EXPECT_TRUE(context->PushRenderTargets(targets, 1, d, false));
    EXPECT_TRUE(log.Contains("Error: depth stencil has mismatched size with render targets."));
    const Viewport v = context->GetRenderTargetStack().GetViewport();
    EXPECT_EQ(v.width, 1280.0f);
    EXPECT_EQ(v.height, 720.0f);
    EXPECT_TRUE(context->PopRenderTargets());
    EXPECT_FALSE(context->PopRenderTargets());
    EXPECT_TRUE(log.Contains("Error: render target stack underflow."));
}

TEST_F(ShaderTest, StackKeepsAReferenceOnEachBoundTarget)
{
    RenderTarget* t = Target(8, 8, 28);
    RenderTarget* targets[] = {t};
    context->PushRenderTargets(targets, 1, nullptr, false);
    EXPECT_EQ(t->Release(), 1);  // the owner lets go; the stack still holds it
    EXPECT_EQ(context->GetRenderTargetStack().GetRenderTarget(0), t);
    EXPECT_EQ(t->GetWidth(), 8u);
    context->PopRenderTargets();
}

TEST_F(ShaderTest, CompileErrorTextReachesTheErrorString)
{
    auto* s = new Shader();
    const std::string text = "float4 PS() : SV_Target { return undefinedThing; }\n"
                             "technique11 T { pass { SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    TestSupport::LogCapture log;
    EXPECT_FALSE(s->CreateFromSource("broken.fx", text.data(), uint32_t(text.size()), nullptr, nullptr, 0));
    EXPECT_NE(s->GetErrors().find("undefinedThing"), std::string::npos) << s->GetErrors();
    EXPECT_TRUE(log.Contains("Shader.Create: \n"));
    EXPECT_FALSE(s->HasEffect());
    s->Release();
}

TEST_F(ShaderTest, MoreDefinesThanTheListHoldsAreRefused)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("D" + std::to_string(i));
    std::vector<Platform::ShaderMacro> defines;
    for (const auto& n : names)
        defines.push_back({n.c_str(), "1"});
    defines.push_back({nullptr, nullptr});
    auto* s = new Shader();
    const std::string text = std::string(kQuad);
    EXPECT_FALSE(s->Preprocess("many.fx", text.data(), uint32_t(text.size()), nullptr, defines.data()));
    EXPECT_FALSE(s->GetErrors().empty());
    s->Release();
}

TEST_F(ShaderTest, CreateFromFileReadsTheEffectOrNamesTheMissingFile)
{
    const std::string path = ::testing::TempDir() + "ShaderTestEffect.fx";
    {
        std::ofstream f(path, std::ios::binary);
        f << kQuad << "float4 PS() : SV_Target { return 1; }\n"
          << "technique11 FromFile { pass { SetVertexShader(CompileShader(vs_5_0, VS())); "
             "SetPixelShader(CompileShader(ps_5_0, PS())); } }\n";
    }
    Holder<Shader> s{new Shader()};
    ASSERT_TRUE(s->CreateFromFile(Core::NarrowToWide(path), nullptr, nullptr, 0)) << s->GetErrors();
    EXPECT_NE(s->GetTechnique("FromFile"), nullptr);
    EXPECT_EQ(s->GetFileName(), path);
    std::remove(path.c_str());

    Holder<Shader> missing{new Shader()};
    TestSupport::LogCapture log;
    EXPECT_FALSE(missing->CreateFromFile(Core::NarrowToWide(path + ".none"), nullptr, nullptr, 0));
    EXPECT_EQ(missing->GetErrors(), "Unable to open shaderfile");
    EXPECT_TRUE(log.Contains("unable to open shaderfile: "));
}

TEST_F(ShaderTest, ParamEdgeCases)
{
    Holder<Shader> s{Compile(std::string(kQuad) + R"(
int2 Pair; float3 Three; Texture2D Tex; RWStructuredBuffer<uint> Out;
float4 PS() : SV_Target { Out[0] = Pair.x; return Tex.Load(int3(0, 0, 0)) + float4(Three, Pair.y); }
technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)")};
    ShaderParam* pair = s->GetParamByName("Pair");
    ShaderParam* three = s->GetParamByName("Three");
    ShaderParam* tex = s->GetParamByName("Tex");
    ShaderParam* out = s->GetParamByName("Out");
    ASSERT_TRUE(pair && three && tex && out);
    pair->SetInt2(3, 4);
    const float xyz[3] = {1, 2, 3};
    three->SetFloat3(xyz);
    const auto& globals = s->GetConstants(pair->GetDesc().constantBuffer);
    int32_t ints[2];
    std::memcpy(ints, globals.data() + pair->GetDesc().offset, 8);
    EXPECT_EQ(ints[0], 3);
    EXPECT_EQ(ints[1], 4);
    float floats[3];
    std::memcpy(floats, globals.data() + three->GetDesc().offset, 12);
    EXPECT_EQ(floats[2], 3.0f);

    tex->SetFloat(1.0f);  // wrong kind: nothing registered
    tex->SetInt(5);
    EXPECT_EQ(s->GetResourceParamCount(), 0u);
    out->SetInt(0);  // unbinds without registering
    EXPECT_EQ(s->GetResourceParamCount(), 0u);
    tex->SetTexture(nullptr);  // null still registers
    EXPECT_EQ(tex->GetBindFlags(), ShaderParam::kBoundShaderResource);
    out->SetUnorderedAccessView(nullptr);
    out->SetUnorderedAccessView(nullptr);
    EXPECT_EQ(s->GetResourceParamCount(), 2u);
    EXPECT_EQ(out->GetBindFlags(), ShaderParam::kBoundUnorderedAccess);
}

TEST_F(ShaderTest, CompiledCodeRoundTripsThroughTheStoredContainer)
{
    Holder<Shader> s{Compile(std::string(kQuad) + R"(
float4 PS() : SV_Target { return 1; }
technique11 Stored { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)")};
    std::vector<uint8_t> stored;
    ASSERT_TRUE(Platform::EffectContainer::Pack(s->GetCompiledCode(), stored));
    Holder<Shader> loaded{new Shader()};
    ASSERT_TRUE(loaded->CreateCompiledShader(stored.data(), uint32_t(stored.size()), 0)) << loaded->GetErrors();
    EXPECT_NE(loaded->GetTechnique("Stored"), nullptr);
    EXPECT_EQ(loaded->GetCompiledCode(), s->GetCompiledCode());

    stored[4] ^= 1;  // the unpacked size no longer matches
    Holder<Shader> corrupt{new Shader()};
    TestSupport::LogCapture log;
    EXPECT_FALSE(corrupt->CreateCompiledShader(stored.data(), uint32_t(stored.size()), 0));
    EXPECT_TRUE(log.Contains("Shader::CreateCompiledShader Error: decompress failed."));
    EXPECT_FALSE(corrupt->HasEffect());
}

TEST_F(ShaderTest, LockBufferDiscardsDynamicBuffersAndRefusesDefaultOnes)
{
    Core::BaseVertexBuffer* fixed = context->CreateVertexBuffer(64, 16, nullptr, 0);
    Core::BaseVertexBuffer* dynamic = context->CreateVertexBuffer(64, 16, nullptr, 1);
    TestSupport::LogCapture log;
    EXPECT_EQ(context->LockBuffer(fixed), nullptr);
    EXPECT_TRUE(log.Contains(" isDynamic: 0 sizeof buffer: 64"));
    void* data = context->LockBuffer(dynamic);
    EXPECT_NE(data, nullptr);
    context->UnlockBuffer(dynamic);
    fixed->Release();
    dynamic->Release();
}

TEST_F(ShaderTest, DrawTakesTheStartVertexFirst)
{
    // Vertex i lights pixel i of an 8x2 target; Draw(10, 3) lights pixels 10, 11 and 12.
    Holder<Shader> s{Compile(R"(
float4 VS(uint id : SV_VertexID) : SV_Position { return float4(((id % 8) + 0.5) / 4 - 1, 1 - ((id / 8) + 0.5), 0, 1); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
technique11 T { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)")};
    Holder<RenderTarget> t{Target(8, 2, 28)};
    t->Clear(0);
    context->PushRenderTarget(t, 1);
    ASSERT_TRUE(s->SetTechnique(s->GetTechnique("T")));
    context->SetGeometry(nullptr, 0, 0, nullptr, nullptr, 1);
    ASSERT_TRUE(s->ApplyPass(0));
    context->Draw(10, 3);
    context->PopRenderTarget();
    const auto px = Read(t, 4);
    ASSERT_EQ(px.size(), 64u);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(px[i * 4], (i >= 10 && i < 13) ? 255 : 0) << i;
}

TEST_F(ShaderTest, PreprocessedSourceHasNoLineDirectives)
{
    auto* s = new Shader();
    const std::string text = "#define X 1\nfloat a;\n#line 5\nfloat b;\n";
    ASSERT_TRUE(s->Preprocess("p.fx", text.data(), uint32_t(text.size()), nullptr, nullptr));
    EXPECT_EQ(s->GetPreprocessedSource().find("#line"), std::string::npos);
    EXPECT_EQ(s->GetPreprocessedSource().find("#LINE"), std::string::npos);
    EXPECT_NE(s->GetPreprocessedSource().find("float b;"), std::string::npos);
    s->Release();
}

} // namespace
} // namespace Vellamorph::D3D11
