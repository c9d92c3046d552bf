#include "Vellamorph-D3D11/GenerateDrawCall.h"

#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/PipelineContext.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/DrawIndirectArgumentBuffer.h"
#include "Vellamorph-D3D11/EmbeddedEffects.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/RawBuffer.h"
#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-D3D11/RenderTargetCache.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/ShaderParam.h"
#include "Vellamorph-D3D11/ShaderTechnique.h"
#include "Vellamorph-D3D11/StructuredBuffer.h"

namespace Vellamorph::D3D11 {

namespace {

constexpr const char* kEffectName = "GenerateDrawCallShader";
constexpr uint32_t kCompileFlags = 0xA000;  // optimisation level 3 with IEEE strictness
constexpr uint32_t kDispatchMax = 0x10000000;
constexpr uint32_t kMultiplyMax = 0x100000;
constexpr uint32_t kDrawMax = 0x4000000;
constexpr uint32_t kCounterCopyBytes = 16;

Shader* s_sharedEffect = nullptr;

using Setting = GenerateDrawCall::Setting;

} // namespace

// The destination of a generated record: the argument UAV, else the twin's UAV.
static Platform::UnorderedAccessView* Destination(DrawIndirectArgumentBuffer* args)
{
    if (!args)
        return nullptr;
    if (args->GetUAV())
        return args->GetUAV();
    return args->GetStructuredBuffer() ? args->GetStructuredBuffer()->GetUAV() : nullptr;
}

static Setting Structured(const char* name, StructuredBuffer* buffer)
{
    return Setting{Setting::Kind::Structured, name, buffer, nullptr, 0, nullptr};
}
static Setting Raw(const char* name, RawBuffer* buffer)
{
    return Setting{Setting::Kind::Raw, name, nullptr, buffer, 0, nullptr};
}
static Setting UInt(const char* name, uint32_t value)
{
    return Setting{Setting::Kind::UInt, name, nullptr, nullptr, value, nullptr};
}
static Setting View(const char* name, Platform::UnorderedAccessView* view)
{
    return Setting{Setting::Kind::View, name, nullptr, nullptr, 0, view};
}

GenerateDrawCall::GenerateDrawCall()
{
    AddDeviceListener(this);
    if (s_sharedEffect) {
        s_sharedEffect->AddRef();
    } else {
        // The text goes without its terminating zero: the preprocessor would read it as a token.
        // A failed compilation leaves an effect without techniques: every operation does nothing.
        s_sharedEffect = new Shader();
        if (s_sharedEffect->Preprocess(kEffectName, GetGenerateDrawCallEffectSource(),
                                       GetGenerateDrawCallEffectLength() - 1, nullptr, nullptr)) {
            const std::string& text = s_sharedEffect->GetPreprocessedSource();
            s_sharedEffect->Create(kEffectName, text.data(), uint32_t(text.size()), kCompileFlags);
        }
    }
    m_shader = s_sharedEffect;
}

GenerateDrawCall::~GenerateDrawCall()
{
    RemoveDeviceListener(this);
    if (m_shader && m_shader->Release() == 0)
        s_sharedEffect = nullptr;
    m_shader = nullptr;
}

bool GenerateDrawCall::HasSharedEffect() { return s_sharedEffect != nullptr; }

void GenerateDrawCall::Run(const char* technique, std::initializer_list<Setting> settings)
{
    if (!m_shader)
        return;
    for (const Setting& s : settings) {
        ShaderParam* param = m_shader->GetParam(s.name);
        if (!param)
            continue;
        switch (s.kind) {
        case Setting::Kind::Structured:
            param->SetStructuredBuffer(s.structured);
            break;
        case Setting::Kind::Raw:
            param->SetRawBuffer(s.raw);
            break;
        case Setting::Kind::UInt:
            param->SetUInt(s.value);
            break;
        case Setting::Kind::View:
            param->SetUnorderedAccessView(s.view);
            break;
        }
    }
    ShaderTechnique* selected = m_shader->GetTechnique(technique);
    ImmediateDeviceContext* context = ImmediateDeviceContext::GetInstance();
    if (!selected || !context)
        return;
    m_shader->SetTechnique(selected);
    const uint32_t passes = m_shader->Begin();
    for (uint32_t pass = 0; pass < passes; ++pass) {
        m_shader->ApplyPass(pass);
        context->GetPipeline()->Dispatch(1, 1, 1);
        // Unbinds the destination too, so the indirect call that follows can read it.
        m_shader->UnbindComputeResources();
    }
    m_shader->End();
}

void GenerateDrawCall::GenerateDispatch(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                        uint32_t elementIndex, uint32_t elementsPerGroup, uint32_t maxElements)
{
    Run("GenerateDispatch", {Structured("COUNTBUFFER", countBuffer), UInt("COUNTBUFFERELEMINDEX", elementIndex),
                             UInt("ELEMENTSPERGROUP", elementsPerGroup), UInt("MAXELEMENTS", maxElements),
                             View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::GenerateDispatch2(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                         StructuredBuffer* countBuffer2)
{
    Run("GenerateDispatch2", {Structured("COUNTBUFFER", countBuffer), Structured("COUNTBUFFER2", countBuffer2),
                              UInt("COUNTBUFFERELEMINDEX", 0), UInt("ELEMENTSPERGROUP", 64),
                              UInt("MAXELEMENTS", kDispatchMax), View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::GenerateDispatch2Literal(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                                uint32_t countValue, uint32_t elementsPerGroup)
{
    Run("GenerateDispatch2Literal",
        {Structured("COUNTBUFFER", countBuffer), UInt("COUNTVALUE", countValue), UInt("COUNTBUFFERELEMINDEX", 0),
         UInt("ELEMENTSPERGROUP", elementsPerGroup), UInt("MAXELEMENTS", kDispatchMax),
         View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::GenerateDispatchRaw(DrawIndirectArgumentBuffer* args, RawBuffer* countBuffer,
                                           uint32_t elementsPerGroup, uint32_t maxElements)
{
    Run("GenerateDispatchRaw", {Raw("RAWCOUNTBUFFER", countBuffer), UInt("COUNTBUFFERELEMINDEX", 0),
                                UInt("ELEMENTSPERGROUP", elementsPerGroup), UInt("MAXELEMENTS", maxElements),
                                View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::GenerateDispatchMultiDimensional(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                                        uint32_t elementsPerGroup, uint32_t limit)
{
    Run("GenerateDispatchMultiDimensional",
        {Structured("COUNTBUFFER", countBuffer), UInt("COUNTBUFFERELEMINDEX", 0),
         UInt("ELEMENTSPERGROUP", elementsPerGroup), UInt("MAXELEMENTS", limit),
         View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::MultiplyCount(StructuredBuffer* target, StructuredBuffer* countBuffer,
                                     StructuredBuffer* countBuffer2)
{
    Run("MultiplyCount", {Structured("COUNTBUFFER", countBuffer), Structured("COUNTBUFFER2", countBuffer2),
                          UInt("COUNTBUFFERELEMINDEX", 0), UInt("MAXELEMENTS", kMultiplyMax),
                          View("RWDATACOUNTBUFFER", target ? target->GetUAV() : nullptr)});
}

void GenerateDrawCall::MultiplyCountLiteral(StructuredBuffer* target, StructuredBuffer* countBuffer,
                                            uint32_t countValue, uint32_t maxElements)
{
    Run("MultiplyCountLiteral", {Structured("COUNTBUFFER", countBuffer), UInt("COUNTVALUE", countValue),
                                 UInt("COUNTBUFFERELEMINDEX", 0), UInt("MAXELEMENTS", maxElements),
                                 View("RWDATACOUNTBUFFER", target ? target->GetUAV() : nullptr)});
}

void GenerateDrawCall::GenerateDraw(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                    uint32_t elementIndex, uint32_t elementsPerGroup, uint32_t maxElements)
{
    Run("GenerateDraw", {Structured("COUNTBUFFER", countBuffer), UInt("COUNTBUFFERELEMINDEX", elementIndex),
                         UInt("ELEMENTSPERGROUP", elementsPerGroup), UInt("MAXELEMENTS", maxElements),
                         View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::GenerateDrawIndexed(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                           uint32_t elementIndex, uint32_t elementsPerGroup, uint32_t maxElements)
{
    Run("GenerateDrawIndexed", {Structured("COUNTBUFFER", countBuffer), UInt("COUNTBUFFERELEMINDEX", elementIndex),
                                UInt("ELEMENTSPERGROUP", elementsPerGroup), UInt("MAXELEMENTS", maxElements),
                                View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::GenerateDrawRaw(DrawIndirectArgumentBuffer* args, RawBuffer* countBuffer,
                                       uint32_t elementsPerGroup)
{
    Run("GenerateDrawRaw", {Raw("RAWCOUNTBUFFER", countBuffer), UInt("COUNTBUFFERELEMINDEX", 0),
                            UInt("ELEMENTSPERGROUP", elementsPerGroup), UInt("MAXELEMENTS", kDrawMax),
                            View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::GenerateDrawInstanced(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                             uint32_t vertexCountPerInstance)
{
    Run("GenerateDrawInstanced", {Structured("COUNTBUFFER", countBuffer), UInt("COUNTBUFFERELEMINDEX", 0),
                                  UInt("ELEMENTSPERGROUP", 1), UInt("MAXELEMENTS", kDrawMax),
                                  UInt("NUMINDICES", vertexCountPerInstance),
                                  View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::GenerateDrawIndexedInstanced(DrawIndirectArgumentBuffer* args, StructuredBuffer* countBuffer,
                                                    uint32_t indexCountPerInstance)
{
    Run("GenerateDrawIndexedInstanced", {Structured("COUNTBUFFER", countBuffer), UInt("COUNTBUFFERELEMINDEX", 0),
                                         UInt("ELEMENTSPERGROUP", 1), UInt("MAXELEMENTS", kDrawMax),
                                         UInt("NUMINDICES", indexCountPerInstance),
                                         View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::GenerateDrawInstancedIndexCountBuffer(DrawIndirectArgumentBuffer* args,
                                                             StructuredBuffer* countBuffer,
                                                             StructuredBuffer* indexCountBuffer,
                                                             uint32_t indexCountElementIndex)
{
    Run("GenerateDrawInstancedIndexCountBuffer",
        {Structured("COUNTBUFFER", countBuffer), UInt("COUNTBUFFERELEMINDEX", 0), UInt("ELEMENTSPERGROUP", 1),
         UInt("MAXELEMENTS", kDrawMax), Structured("INDEXCOUNTBUFFER", indexCountBuffer),
         UInt("INDEXCOUNTBUFFERELEMINDEX", indexCountElementIndex), View("RWDISPATCHBUFFER", Destination(args))});
}

void GenerateDrawCall::GenerateDrawIndexedInstancedIndexCountBuffer(DrawIndirectArgumentBuffer* args,
                                                                    StructuredBuffer* countBuffer,
                                                                    StructuredBuffer* indexCountBuffer)
{
    Run("GenerateDrawIndexedInstancedIndexCountBuffer",
        {Structured("COUNTBUFFER", countBuffer), UInt("COUNTBUFFERELEMINDEX", 0), UInt("ELEMENTSPERGROUP", 1),
         UInt("MAXELEMENTS", kDrawMax), Structured("INDEXCOUNTBUFFER", indexCountBuffer),
         View("RWDISPATCHBUFFER", Destination(args))});
}

RawBuffer* GenerateDrawCall::LockCounterCopy(const char* tag, StructuredBuffer* counterSource)
{
    RenderDevice* device = RenderDevice::GetInstance();
    RenderTargetCache* cache = device ? device->GetRenderTargetCache() : nullptr;
    RawBuffer* copy = cache ? cache->LockRawBuffer(__FILE__, __LINE__, tag, kCounterCopyBytes) : nullptr;
    Platform::ImmediateContext* context = GetGPUContext();
    if (copy && context && counterSource && counterSource->GetUAV())
        context->CopyStructureCount(copy->GetBuffer(), 0, counterSource->GetUAV());
    return copy;
}

void GenerateDrawCall::UnlockCounterCopy(RawBuffer* buffer)
{
    RenderDevice* device = RenderDevice::GetInstance();
    if (buffer && device && device->GetRenderTargetCache())
        device->GetRenderTargetCache()->UnlockCacheEntry(device->GetRenderTargetCache()->m_rawBuffers, buffer);
}

void GenerateDrawCall::GenerateDrawFromCounterBuffer(DrawIndirectArgumentBuffer* args,
                                                     StructuredBuffer* counterSource, uint32_t elementsPerGroup)
{
    RawBuffer* copy = LockCounterCopy("GenerateDrawFromCounterBuffer", counterSource);
    GenerateDrawRaw(args, copy, elementsPerGroup);
    UnlockCounterCopy(copy);
}

void GenerateDrawCall::GenerateDispatchFromCounterBuffer(DrawIndirectArgumentBuffer* args,
                                                         StructuredBuffer* counterSource, uint32_t elementsPerGroup,
                                                         uint32_t maxElements)
{
    RawBuffer* copy = LockCounterCopy("GenerateDispatchFromCounterBuffer", counterSource);
    GenerateDispatchRaw(args, copy, elementsPerGroup, maxElements);
    UnlockCounterCopy(copy);
}

void GenerateDrawCall::DummyDispatch(StructuredBuffer* target)
{
    Run("DummyDispatch", {View("RWDATACOUNTBUFFER", target ? target->GetUAV() : nullptr)});
}

} // namespace Vellamorph::D3D11
