#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/InputLayout.h"
#include "Vellamorph-D3D11/ShaderParam.h"
#include "Vellamorph-D3D11/ShaderTechnique.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/EffectCompiler.h"
#include "Platform/GPU/EffectContainer.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/SamplerState.h"
#include "Platform/GPU/ShaderProgram.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/StateObject.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/FileStreamWin32.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace Vellamorph::D3D11 {

using Platform::kNone;

Shader::Shader()
{
    AddDeviceListener(this);
}

Shader::~Shader()
{
    RemoveDeviceListener(this);
    for (auto& [key, layout] : m_inputLayouts)
        layout->Release();
    m_inputLayouts.clear();
    for (ShaderParam* p : m_params)
        delete p;
    m_params.clear();
    for (ShaderTechnique* t : m_techniques)
        delete t;
    m_techniques.clear();
    for (auto*& v : m_values)
        Core::SafeRelease(v);
    for (auto*& b : m_constantBuffers)
        Core::SafeRelease(b);
    for (auto*& s : m_stateObjects)
        Core::SafeRelease(s);
}

bool Shader::Preprocess(const char* name, const void* source, uint32_t size, Platform::EffectInclude* include,
                        const Platform::ShaderMacro* defines)
{
    if (m_hasEffect) {
        VM_ASSERT_FAILED("false") << "Shader.Create: already created";
        return false;
    }
    m_compiledCode.clear();
    if (!source || size == 0) {
        if (!source)
            VM_ASSERT_FAILED("data != 0") << "invalid data";
        else
            VM_ASSERT_FAILED("dataSize > 0") << "invalid dataSize";
        m_errors = "invalid data";
        return false;
    }
    const char* text = static_cast<const char*>(source);
    m_source.assign(text, strnlen(text, size));
    m_preprocessedSource.clear();

    const Platform::Device* device = GetGPUDevice();
    const bool cs50 = !device || device->GetFeatureLevel() >= Platform::FeatureLevel::Level_11_0;
    std::vector<Platform::ShaderMacro> macros;
    std::string error;
    if (!Platform::EffectPreprocessor::BuildMacroList(defines, cs50, macros, error)) {
        // More defines than the list holds are refused rather than written past its end.
        m_errors = error;
        return false;
    }
    std::string output, errors;
    if (!Platform::EffectPreprocessor::Preprocess(name ? name : "", std::string_view(text, size), macros.data(),
                                                  include, output, errors)) {
        if (!errors.empty()) {
            VM_WARNING << "Shader.Preprocess: \n" << errors;
            m_errors = errors;
        } else {
            VM_WARNING << "unable to create shader";
            m_errors = "unable to create shader";
        }
        return false;
    }
    size_t at = 0;
    while (at < output.size()) {
        size_t end = at;
        while (end < output.size() && output[end] != '\n' && output[end] != '\0')
            ++end;
        const size_t next = end < output.size() ? end + 1 : end;
        if (!(next - at >= 6 && strncasecmp(output.data() + at, "#line ", 6) == 0))
            m_preprocessedSource.append(output, at, next - at);
        at = next;
    }
    return true;
}

bool Shader::Create(const char* name, const void* source, uint32_t size, uint32_t flags)
{
    (void)flags;  // optimisation and strictness flags: the compiler always works one way
    if (m_hasEffect) {
        VM_ASSERT_FAILED("false") << "Shader.Create: already created";
        return false;
    }
    Platform::EffectDescription effect;
    std::string errors;
    const std::string_view text(static_cast<const char*>(source), source ? size : 0);
    if (!Platform::EffectCompiler::Compile(name ? name : "", text, effect, errors)) {
        if (!errors.empty()) {
            VM_WARNING << "Shader.Create: \n" << errors;
            m_errors = errors;
        } else {
            VM_WARNING << "unable to create shader";
            m_errors = "unable to create shader";
        }
        return false;
    }
    m_compiledCode = Platform::EffectContainer::Serialize(effect);
    return AdoptEffect(effect);
}

bool Shader::CreateFromSource(const char* name, const void* source, uint32_t size, Platform::EffectInclude* include,
                              const Platform::ShaderMacro* defines, uint32_t flags)
{
    if (!Preprocess(name, source, size, include, defines))
        return false;
    return Create(name, m_preprocessedSource.data(), uint32_t(m_preprocessedSource.size()), flags | 0xA000);
}

bool Shader::CreateFromFile(const std::u16string& path, Platform::EffectInclude* include,
                            const Platform::ShaderMacro* defines, uint32_t flags)
{
    if (m_hasEffect) {
        VM_ASSERT_FAILED("false") << "Shader.Create: allready created";
        return false;
    }
    Core::FileStreamWin32 stream;
    const std::string narrow = Core::WideToNarrow(path);
    if (!stream.Open(path, true, false, false)) {
        m_errors = "Unable to open shaderfile";
        VM_ASSERT_FAILED("false") << "unable to open shaderfile: " << narrow;
        return false;
    }
    VM_MESSAGE << "Shader.Create: " << narrow;
    const uint64_t size = stream.GetSize();
    if (size == 0 || size >= 0xFFFFFFFFull) {
        m_errors = "invalid data";
        VM_ASSERT_FAILED("dataSize > 0") << "invalid dataSize";
        return false;
    }
    std::vector<char> text(size + 1, 0);
    if (stream.Read(text.data(), size) != size) {
        m_errors = "Unable to open shaderfile";
        VM_ASSERT_FAILED("false") << "unable to open shaderfile: " << narrow;
        return false;
    }
    stream.Close();
    m_fileName = narrow;
    return CreateFromSource(m_fileName.c_str(), text.data(), uint32_t(size), include, defines, flags);
}

bool Shader::CreateCompiledShader(const void* data, uint32_t size, uint32_t flags)
{
    (void)flags;
    if (m_hasEffect) {
        VM_ASSERT_FAILED("false") << "Shader.Create: already created";
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size == 0) {
        VM_ASSERT_FAILED("data != 0") << "invalid data";
        m_errors = "invalid data";
        return false;
    }
    std::vector<uint8_t> unpacked;
    std::string errors;
    if (Platform::EffectContainer::Identify(bytes, size) == Platform::EffectContainer::Kind::Stored) {
        if (!Platform::EffectContainer::Unpack(bytes, size, unpacked, errors)) {
            VM_ASSERT_FAILED("false") << "Shader::CreateCompiledShader Error: decompress failed.";
            m_errors = errors;
            return false;
        }
    } else {
        unpacked.assign(bytes, bytes + size);
    }
    if (m_compiledCode.empty())
        m_compiledCode = unpacked;
    Platform::EffectDescription effect;
    if (!Platform::EffectContainer::Load("", unpacked.data(), unpacked.size(), nullptr, nullptr, effect, errors)) {
        VM_WARNING << "Shader::Create failed.";
        m_errors = errors;
        return false;
    }
    return AdoptEffect(effect);
}

bool Shader::AdoptEffect(Platform::EffectDescription& effect)
{
    if (!OnEffectCreating())
        return false;
    m_effect = std::move(effect);
    m_hasEffect = true;
    m_values.assign(m_effect.variables.size(), nullptr);
    m_stateObjects.assign(m_effect.stateBlocks.size(), nullptr);
    m_constants.clear();
    for (const auto& cb : m_effect.constantBuffers)
        m_constants.emplace_back(cb.size, 0);
    m_constantsDirty.assign(m_effect.constantBuffers.size(), true);
    m_constantBuffers.assign(m_effect.constantBuffers.size(), nullptr);
    for (const auto& v : m_effect.variables)
        if (v.constantBuffer != kNone && v.constantBuffer < m_constants.size() && !v.initialValue.empty()) {
            auto& image = m_constants[v.constantBuffer];
            if (uint64_t(v.offset) + v.initialValue.size() <= image.size())
                std::memcpy(image.data() + v.offset, v.initialValue.data(), v.initialValue.size());
        }
    auto addParam = [this](uint32_t variable) {
        auto* p = new ShaderParam();
        if (p->Create(this, variable))
            m_params.push_back(p);
        else
            delete p;
    };
    for (uint32_t i = 0; i < m_effect.variables.size(); ++i)
        if (m_effect.variables[i].varClass != Platform::VariableClass::ConstantBuffer)
            addParam(i);
    for (const auto& cb : m_effect.constantBuffers)
        if (cb.variable != kNone && cb.variable < m_effect.variables.size())
            addParam(cb.variable);
    for (uint32_t i = 0; i < m_effect.techniques.size(); ++i)
        m_techniques.push_back(new ShaderTechnique(this, i));
    m_selectedTechnique = m_techniques.empty() ? nullptr : m_techniques.front();
    return OnEffectCreated();
}

void Shader::ClearResourceBindings()
{
    for (ShaderParam* p : m_resourceParams) {
        if (p->GetBindFlags() & ShaderParam::kBoundUnorderedAccess)
            p->SetUnorderedAccessView(nullptr);
        else
            p->SetShaderResourceView(nullptr);
    }
}

// ---- parameters -------------------------------------------------------------------------

ShaderParam* Shader::GetParam(const char* semantic) const
{
    if (!semantic)
        return nullptr;
    for (ShaderParam* p : m_params) {
        const std::string& s = p->GetDesc().semantic;
        if (!s.empty() && strcasecmp(s.c_str(), semantic) == 0)
            return p;
    }
    return nullptr;
}

ShaderParam* Shader::GetParamByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (ShaderParam* p : m_params)
        if (strcasecmp(p->GetDesc().name.c_str(), name) == 0)
            return p;
    return nullptr;
}

ShaderParam* Shader::GetParamByIndex(uint32_t index) const
{
    if (index >= m_params.size()) {
        VM_ASSERT_FAILED("index < m_params.size()") << "index out of bounds";
        return nullptr;
    }
    return m_params[index];
}

uint8_t* Shader::VariableBytes(uint32_t variable, uint32_t* size)
{
    *size = 0;
    if (variable >= m_effect.variables.size())
        return nullptr;
    const auto& v = m_effect.variables[variable];
    if (v.constantBuffer == kNone || v.constantBuffer >= m_constants.size())
        return nullptr;
    auto& image = m_constants[v.constantBuffer];
    if (v.offset >= image.size())
        return nullptr;
    *size = uint32_t(std::min<uint64_t>(v.size, image.size() - v.offset));
    m_constantsDirty[v.constantBuffer] = true;
    return image.data() + v.offset;
}

void Shader::SetVariableObject(uint32_t variable, Core::RefCounter* object)
{
    if (variable >= m_values.size() || m_values[variable] == object)
        return;
    if (object)
        object->AddRef();
    Core::SafeRelease(m_values[variable]);
    m_values[variable] = object;
}

Core::RefCounter* Shader::GetVariableObject(uint32_t variable) const
{
    return variable < m_values.size() ? m_values[variable] : nullptr;
}

void Shader::AddResourceParam(ShaderParam* param)
{
    if (std::find(m_resourceParams.begin(), m_resourceParams.end(), param) == m_resourceParams.end())
        m_resourceParams.push_back(param);
}

// ---- techniques and passes --------------------------------------------------------------

ShaderTechnique* Shader::GetTechniqueByIndex(uint32_t index) const
{
    if (index >= m_techniques.size()) {
        VM_ASSERT_FAILED("index < m_techniques.size()") << "index out of bounds";
        return nullptr;
    }
    return m_techniques[index];
}

ShaderTechnique* Shader::GetTechnique(const char* name) const
{
    if (!name)
        return nullptr;
    for (ShaderTechnique* t : m_techniques)
        if (t->GetDesc().name == name)
            return t;
    return nullptr;
}

bool Shader::SetTechnique(ShaderTechnique* technique)
{
    if (!m_hasEffect)
        VM_ASSERT_FAILED("m_effect != 0") << "invalid effect";
    m_selectedTechnique = technique;
    return technique != nullptr;
}

uint32_t Shader::Begin()
{
    if (!m_hasEffect)
        VM_ASSERT_FAILED("m_effect != 0") << "invalid effect";
    if (!m_selectedTechnique) {
        VM_ASSERT_FAILED("m_selectedTechnique != 0") << "invalid technique";
        return 0;
    }
    return m_selectedTechnique->GetDesc().passes;
}

void Shader::End()
{
    if (!m_hasEffect)
        VM_ASSERT_FAILED("m_effect != 0") << "invalid effect";
}

Core::RefCounter* Shader::StateFor(const std::string& name, uint32_t element)
{
    const uint32_t first = m_effect.FindStateVariable(name);
    if (first == kNone)
        return nullptr;
    // A state the params set replaces the effect's own.
    for (uint32_t i = 0; i < m_effect.variables.size(); ++i)
        if (m_effect.variables[i].firstState == first && m_values[i])
            return m_values[i];
    const uint32_t block = first + element;
    if (block >= m_effect.stateBlocks.size())
        return nullptr;
    if (!m_stateObjects[block]) {
        Platform::Device* device = GetGPUDevice();
        const auto& b = m_effect.stateBlocks[block];
        switch (b.kind) {
        case Platform::StateKind::Blend: {
            Platform::BlendState* s = nullptr;
            Platform::BlendState::Create(device, b.blend, &s);
            m_stateObjects[block] = s;
            break;
        }
        case Platform::StateKind::DepthStencil: {
            Platform::DepthStencilState* s = nullptr;
            Platform::DepthStencilState::Create(device, b.depthStencil, &s);
            m_stateObjects[block] = s;
            break;
        }
        case Platform::StateKind::Rasterizer: {
            Platform::RasterizerState* s = nullptr;
            Platform::RasterizerState::Create(device, b.rasterizer, &s);
            m_stateObjects[block] = s;
            break;
        }
        case Platform::StateKind::Sampler: {
            Platform::SamplerState* s = nullptr;
            Platform::SamplerState::Create(device, b.sampler, &s);
            m_stateObjects[block] = s;
            break;
        }
        }
    }
    return m_stateObjects[block];
}

Platform::Buffer* Shader::UploadConstants(uint32_t index)
{
    Platform::Device* device = GetGPUDevice();
    Platform::ImmediateContext* context = GetGPUContext();
    if (!device || !context)
        return nullptr;
    const auto& image = m_constants[index];
    if (!m_constantBuffers[index]) {
        Platform::BufferDesc desc;
        desc.byteWidth = std::max<uint32_t>(16, uint32_t(image.size() + 15) / 16 * 16);
        desc.usage = Platform::Usage::Dynamic;
        desc.bindFlags = Platform::BindFlag::ConstantBuffer;
        desc.cpuAccessFlags = Platform::CpuAccess::Write;
        if (Failed(device->CreateBuffer(desc, nullptr, &m_constantBuffers[index])))
            return nullptr;
        m_constantsDirty[index] = true;
    }
    if (m_constantsDirty[index]) {
        Platform::MappedSubresource mapped;
        if (context->Map(m_constantBuffers[index], 0, Platform::MapType::WriteDiscard, 0, &mapped) ==
            Platform::Result::Ok) {
            std::memcpy(mapped.data, image.data(), image.size());
            context->Unmap(m_constantBuffers[index], 0);
            m_constantsDirty[index] = false;
        }
    }
    return m_constantBuffers[index];
}

bool Shader::ApplyPass(uint32_t pass)
{
    if (!m_hasEffect)
        VM_ASSERT_FAILED("m_effect != 0") << "invalid effect";
    if (!m_selectedTechnique) {
        VM_ASSERT_FAILED("m_selectedTechnique != 0") << "invalid technique";
        return false;
    }
    if (!m_hasEffect)
        return false;
    if (pass >= m_selectedTechnique->GetDesc().passes) {
        VM_ASSERT_FAILED("pass < m_selectedTechnique->GetDesc().Passes") << "invalid pass index";
        return false;
    }
    ImmediateDeviceContext* idc = ImmediateDeviceContext::GetInstance();
    Platform::ShaderProgram* program = m_selectedTechnique->GetProgram(pass);
    if (!idc || !program)
        return false;
    Platform::PipelineContext* pipeline = idc->GetPipeline();
    const Platform::EffectPass& p = m_effect.techniques[m_selectedTechnique->GetIndex()].passes[pass];
    pipeline->SetProgram(program);
    if (!program->IsCompute()) {
        if (p.hasBlendState)
            pipeline->SetBlendState(static_cast<Platform::BlendState*>(StateFor(p.blendState, p.blendStateIndex)),
                                    p.blendFactor, p.sampleMask);
        if (p.hasDepthStencilState)
            pipeline->SetDepthStencilState(
                static_cast<Platform::DepthStencilState*>(StateFor(p.depthStencilState, p.depthStencilStateIndex)),
                p.stencilRef);
        if (p.hasRasterizerState)
            pipeline->SetRasterizerState(
                static_cast<Platform::RasterizerState*>(StateFor(p.rasterizerState, p.rasterizerStateIndex)));
    }
    const auto& slots = program->GetSlots();
    for (uint32_t i = 0; i < slots.size(); ++i) {
        const Platform::ProgramSlot& slot = slots[i];
        if (slot.counter)
            continue;  // bound with its buffer's view
        const uint32_t v = slot.variable;
        switch (slot.kind) {
        case Platform::ResourceKind::UniformBuffer: {
            uint32_t cb = kNone;
            for (uint32_t c = 0; c < m_effect.constantBuffers.size(); ++c)
                if (m_effect.constantBuffers[c].name == slot.name)
                    cb = c;
            if (cb == kNone)
                break;
            const uint32_t own = m_effect.constantBuffers[cb].variable;
            auto* external = static_cast<Platform::Buffer*>(GetVariableObject(own));
            pipeline->SetConstantBuffer(i, external ? external : UploadConstants(cb));
            break;
        }
        case Platform::ResourceKind::Sampler: {
            Core::RefCounter* s = GetVariableObject(v);
            if (!s && v != kNone)
                s = StateFor(m_effect.variables[v].name, 0);
            pipeline->SetSampler(i, static_cast<Platform::SamplerState*>(s));
            break;
        }
        default:
            if (v != kNone && m_effect.variables[v].varClass == Platform::VariableClass::UnorderedAccess)
                pipeline->SetUnorderedAccess(i, static_cast<Platform::UnorderedAccessView*>(GetVariableObject(v)),
                                             0xFFFFFFFFu);
            else
                pipeline->SetShaderResource(i, static_cast<Platform::ShaderResourceView*>(GetVariableObject(v)));
            break;
        }
    }
    return true;
}

void Shader::UnbindComputeResources()
{
    if (!m_hasEffect)
        VM_ASSERT_FAILED("m_effect != 0") << "invalid effect";
    // The pipeline state binds per program: dropping the program drops every compute binding.
    if (ImmediateDeviceContext* idc = ImmediateDeviceContext::GetInstance())
        if (idc->GetPipeline()->GetProgram() && idc->GetPipeline()->GetProgram()->IsCompute())
            idc->GetPipeline()->SetProgram(nullptr);
}

uint32_t Shader::HashElements(const Platform::InputElementDesc* elements, uint32_t count)
{
    uint32_t hash = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Platform::InputElementDesc& e = elements[i];
        uint32_t h = 5381;
        const char* name = e.semanticName ? e.semanticName : "";
        const size_t n = std::min<size_t>(strnlen(name, 16), 16);
        for (size_t c = n; c-- > 0;)
            h = uint32_t(int32_t(static_cast<signed char>(name[c]))) + 4u * h;
        h += 7u * e.semanticIndex + 23u * e.format + 37u * e.inputSlotClass + 41u * e.instanceDataStepRate;
        hash ^= h;
    }
    return hash;
}

InputLayout* Shader::CreateInputLayout(const VertexStreamRecord* records, uint32_t count, const void* signature,
                                       uint32_t signatureSize)
{
    count = std::min<uint32_t>(count, 64);
    std::vector<Platform::InputElementDesc> elements;
    for (uint32_t i = 0; i < count; ++i)
        elements.push_back(records[i].element);
    const uint32_t hash = HashElements(elements.data(), count);
    const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(signature)) | (uint64_t(hash) << 32);
    auto it = m_inputLayouts.find(key);
    if (it != m_inputLayouts.end())
        return it->second;
    auto* layout = new InputLayout();
    if (!layout->Create(elements.data(), count, signature, signatureSize)) {
        layout->Release();
        VM_WARNING << "Error: invalid input layout for shader.";
        return nullptr;
    }
    m_inputLayouts[key] = layout;
    return layout;
}

} // namespace Vellamorph::D3D11
