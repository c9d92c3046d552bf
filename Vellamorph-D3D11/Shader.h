#pragma once
// One effect: HLSL effect text (preprocessed with the caller's defines and the engine's own,
// then compiled by the effect compiler) or a stored compiled effect. It owns one ShaderParam
// per variable and per constant buffer, one ShaderTechnique per technique, the CPU copies of
// its constant buffers and the values its params set, and runs passes through the
// immediate device context's pipeline state.
#include "Platform/GPU/EffectDescription.h"
#include "Platform/GPU/EffectPreprocessor.h"
#include "Platform/GPU/InputLayout.h"
#include "Vellamorph-Core/Core/Renderer/BaseShader.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vellamorph::Platform {
class Buffer;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class InputLayout;
class ShaderParam;
class ShaderTechnique;

// How drawing code keeps one vertex stream; CreateInputLayout reads only the element.
struct VertexStreamRecord {
    void* vertexBuffer = nullptr;
    Platform::InputElementDesc element;
    uint64_t elementSize = 0;
};

class Shader : public Core::RenderDeviceListener, public Core::BaseShader {
public:
    Shader();

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    void UnbindResources() override { ClearResourceBindings(); }
    virtual bool OnEffectCreating() { return true; }
    virtual bool OnEffectCreated() { return true; }

    // Reads the file through the search folders, the project archive and the disk.
    bool CreateFromFile(const std::u16string& path, Platform::EffectInclude* include,
                        const Platform::ShaderMacro* defines, uint32_t flags);
    bool CreateFromSource(const char* name, const void* source, uint32_t size, Platform::EffectInclude* include,
                          const Platform::ShaderMacro* defines, uint32_t flags);
    bool Preprocess(const char* name, const void* source, uint32_t size, Platform::EffectInclude* include,
                    const Platform::ShaderMacro* defines);
    bool Create(const char* name, const void* source, uint32_t size, uint32_t flags);
    bool CreateCompiledShader(const void* data, uint32_t size, uint32_t flags);
    void ClearResourceBindings();

    ShaderParam* GetParam(const char* semantic) const;
    ShaderParam* GetParamByName(const char* name) const;
    ShaderParam* GetParamByIndex(uint32_t index) const;
    uint32_t GetParamCount() const { return uint32_t(m_params.size()); }

    ShaderTechnique* GetTechniqueByIndex(uint32_t index) const;
    ShaderTechnique* GetTechnique(const char* name) const;
    bool SetTechnique(ShaderTechnique* technique);
    ShaderTechnique* GetSelectedTechnique() const { return m_selectedTechnique; }
    uint32_t Begin();
    bool ApplyPass(uint32_t pass);
    void End();
    void UnbindComputeResources();
    // The layout belongs to the shader's cache (no reference for the caller).
    InputLayout* CreateInputLayout(const VertexStreamRecord* records, uint32_t count, const void* signature,
                                   uint32_t signatureSize);
    // The hash of an element list that keys the input-layout cache.
    static uint32_t HashElements(const Platform::InputElementDesc* elements, uint32_t count);

    bool HasEffect() const { return m_hasEffect; }
    const Platform::EffectDescription& GetEffect() const { return m_effect; }
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetErrors() const { return m_errors; }
    const std::string& GetSource() const { return m_source; }
    const std::string& GetPreprocessedSource() const { return m_preprocessedSource; }
    const std::vector<uint8_t>& GetCompiledCode() const { return m_compiledCode; }
    // The CPU copy of a constant buffer, as it goes to the GPU.
    const std::vector<uint8_t>& GetConstants(uint32_t buffer) const { return m_constants[buffer]; }
    uint32_t GetResourceParamCount() const { return uint32_t(m_resourceParams.size()); }

    // What params use: the CPU bytes of a numeric variable (null when it has none; marks its
    // buffer changed), and the object a resource or state variable holds (a reference is taken).
    uint8_t* VariableBytes(uint32_t variable, uint32_t* size);
    void SetVariableObject(uint32_t variable, Core::RefCounter* object);
    Core::RefCounter* GetVariableObject(uint32_t variable) const;
    void AddResourceParam(ShaderParam* param);

protected:
    ~Shader() override;

private:
    bool AdoptEffect(Platform::EffectDescription& effect);
    // The state object of a state variable's block (the params' override first).
    Core::RefCounter* StateFor(const std::string& variable, uint32_t element);
    Platform::Buffer* UploadConstants(uint32_t buffer);

    bool m_hasEffect = false;
    Platform::EffectDescription m_effect;
    std::vector<uint8_t> m_compiledCode;
    std::vector<ShaderParam*> m_params;           // owned
    std::vector<ShaderParam*> m_resourceParams;   // not owned
    std::vector<ShaderTechnique*> m_techniques;   // owned
    std::string m_fileName;
    std::string m_source;
    std::string m_errors;
    std::string m_preprocessedSource;
    std::map<uint64_t, InputLayout*> m_inputLayouts;  // one reference each
    ShaderTechnique* m_selectedTechnique = nullptr;

    std::vector<Core::RefCounter*> m_values;          // per variable, owned references
    std::vector<std::vector<uint8_t>> m_constants;    // per constant buffer
    std::vector<bool> m_constantsDirty;
    std::vector<Platform::Buffer*> m_constantBuffers; // per constant buffer, owned
    std::vector<Core::RefCounter*> m_stateObjects;    // per state block, owned (made on use)
};

} // namespace Vellamorph::D3D11
