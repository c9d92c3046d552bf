// CPU cost per draw of the GPU layer on lavapipe: recording a draw with unchanged state, and
// a draw whose constant buffer is discarded and refilled first (a new push of descriptors).
// The recorded work is submitted every 1024 draws so command buffers stay small.
#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/EffectCompiler.h"
#include "Platform/GPU/EffectPreprocessor.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/PipelineContext.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/Texture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace Vellamorph::Platform;

namespace {

const char* kEffect = R"(
cbuffer Colours { float4 colour; };
float4 VS(uint id : SV_VertexID) : SV_Position { return float4((id & 1) ? 1 : -1, (id & 2) ? -1 : 1, 0, 1); }
float4 PS() : SV_Target { return colour; }
technique11 Solid { pass { SetVertexShader(CompileShader(vs_5_0, VS())); SetPixelShader(CompileShader(ps_5_0, PS())); } }
)";

struct Scene {
    Device* device = nullptr;
    PipelineContext* pipeline = nullptr;
    ShaderProgram* program = nullptr;
    Buffer* constants = nullptr;
    Texture* target = nullptr;
    RenderTargetView* view = nullptr;
    uint32_t slot = 0;

    bool Init()
    {
        std::error_code error;
        for (const auto& e : std::filesystem::directory_iterator("/usr/share/vulkan/icd.d", error))
            if (e.path().filename().string().rfind("lvp_icd.", 0) == 0)
                setenv("VK_DRIVER_FILES", e.path().c_str(), 1);
        if (Failed(Device::Create(nullptr, 0, nullptr, 0, &device, nullptr)))
            return false;
        EffectDescription effect;
        std::string text, errors;
        if (!EffectPreprocessor::Preprocess("bench.fx", kEffect, nullptr, nullptr, text, errors) ||
            !EffectCompiler::Compile("bench.fx", text, effect, errors))
            return false;
        if (Failed(ShaderProgram::Create(device, effect, effect.techniques[0].passes[0].shaders, &program)))
            return false;
        slot = program->FindSlot("Colours");
        BufferDesc cb{16, Usage::Dynamic, BindFlag::ConstantBuffer, CpuAccess::Write, 0, 0};
        Texture2DDesc td;
        td.width = td.height = 8;
        td.format = 28;
        td.bindFlags = BindFlag::RenderTarget;
        if (Failed(device->CreateBuffer(cb, nullptr, &constants)) ||
            Failed(device->CreateTexture2D(td, nullptr, &target)) ||
            Failed(device->CreateRenderTargetView(target, nullptr, &view)))
            return false;
        pipeline = new PipelineContext(device);
        pipeline->SetProgram(program);
        pipeline->SetConstantBuffer(slot, constants);
        pipeline->IASetPrimitiveTopology(Topology::TriangleStrip);
        pipeline->OMSetRenderTargets(1, &view, nullptr);
        const Viewport vp{0, 0, 8, 8, 0, 1};
        pipeline->RSSetViewports(1, &vp);
        Fill();
        pipeline->Draw(4, 0);  // builds the pipeline outside the timing
        device->GetImmediateContext()->WaitIdle();
        return true;
    }
    void Fill()
    {
        MappedSubresource m;
        if (device->GetImmediateContext()->Map(constants, 0, MapType::WriteDiscard, 0, &m) == Result::Ok) {
            const float c[4] = {1, 0, 0, 1};
            std::memcpy(m.data, c, 16);
            device->GetImmediateContext()->Unmap(constants, 0);
        }
    }
    ~Scene()
    {
        if (device)
            device->GetImmediateContext()->WaitIdle();
        delete pipeline;
        if (view)
            view->Release();
        if (target)
            target->Release();
        if (constants)
            constants->Release();
        if (program)
            program->Release();
        if (device)
            device->Release();
    }
};

void BM_DrawUnchangedState(benchmark::State& state)
{
    Scene scene;
    if (!scene.Init()) {
        state.SkipWithError("no Vulkan device or effect");
        return;
    }
    uint32_t n = 0;
    for (auto _ : state) {
        scene.pipeline->Draw(4, 0);
        if (++n % 1024 == 0)
            scene.device->GetImmediateContext()->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawUnchangedState);

void BM_DrawWithDiscardedConstants(benchmark::State& state)
{
    Scene scene;
    if (!scene.Init()) {
        state.SkipWithError("no Vulkan device or effect");
        return;
    }
    uint32_t n = 0;
    for (auto _ : state) {
        scene.Fill();
        scene.pipeline->Draw(4, 0);
        if (++n % 1024 == 0)
            scene.device->GetImmediateContext()->Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawWithDiscardedConstants);

} // namespace

BENCHMARK_MAIN();
