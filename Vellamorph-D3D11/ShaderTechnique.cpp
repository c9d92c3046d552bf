#include "Vellamorph-D3D11/ShaderTechnique.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/Shader.h"

#include "Platform/GPU/ShaderProgram.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::D3D11 {

ShaderTechnique::ShaderTechnique(Shader* shader, uint32_t technique) : m_shader(shader), m_technique(technique)
{
    const Platform::EffectDescription& effect = shader->GetEffect();
    const Platform::EffectTechnique& t = effect.techniques[technique];
    m_desc.name = t.name;
    m_desc.passes = uint32_t(t.passes.size());
    m_desc.annotations = uint32_t(t.annotations.size());
    for (uint32_t p = 0; p < t.passes.size(); ++p) {
        PassRecord record;
        record.pass = p;
        const uint32_t vs = t.passes[p].shaders[uint32_t(Platform::ShaderStage::Vertex)];
        if (vs != Platform::kNone && vs < effect.shaders.size()) {
            const auto& inputs = effect.shaders[vs].inputs;
            // The vertex shader's own reflected inputs stand for its input signature.
            record.inputSignature = inputs.empty() ? static_cast<const void*>(&effect.shaders[vs]) : inputs.data();
            record.inputSignatureSize = uint32_t(inputs.size() * sizeof(Platform::ReflectedSignatureElement));
        }
        m_passes.push_back(record);
    }
}

ShaderTechnique::~ShaderTechnique()
{
    for (PassRecord& p : m_passes)
        Core::SafeRelease(p.program);
}

Platform::ShaderProgram* ShaderTechnique::GetProgram(uint32_t pass)
{
    if (pass >= m_passes.size())
        return nullptr;
    PassRecord& record = m_passes[pass];
    if (!record.program && !record.programFailed) {
        const Platform::EffectPass& p = m_shader->GetEffect().techniques[m_technique].passes[pass];
        if (Failed(Platform::ShaderProgram::Create(GetGPUDevice(), m_shader->GetEffect(), p.shaders, &record.program))) {
            VM_WARNING << "ShaderTechnique: pass " << pass << " of technique '" << m_desc.name
                       << "' cannot run on this device.";
            record.programFailed = true;
        }
    }
    return record.program;
}

} // namespace Vellamorph::D3D11
