#pragma once
// One technique of a shader's effect: its name, its passes and, per pass, the vertex input
// signature that input layouts are checked against and the program the pass runs (made on
// first use).
#include "Platform/GPU/EffectDescription.h"

#include <string>
#include <vector>

namespace Vellamorph::Platform {
class ShaderProgram;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class Shader;

struct TechniqueDesc {
    std::string name;
    uint32_t passes = 0;
    uint32_t annotations = 0;
};

class ShaderTechnique {
public:
    ShaderTechnique(Shader* shader, uint32_t technique);
    virtual ~ShaderTechnique();

    struct PassRecord {
        uint32_t pass = 0;
        const void* inputSignature = nullptr;   // the vertex shader's reflected inputs
        uint32_t inputSignatureSize = 0;        // bytes
        Platform::ShaderProgram* program = nullptr;  // owned reference, made on first use
        bool programFailed = false;
    };
    const TechniqueDesc& GetDesc() const { return m_desc; }
    uint32_t GetIndex() const { return m_technique; }
    const PassRecord& GetPass(uint32_t pass) const { return m_passes[pass]; }
    // The pass's program, null when it cannot be made (logged once).
    Platform::ShaderProgram* GetProgram(uint32_t pass);

private:
    Shader* m_shader;  // not owned
    uint32_t m_technique;
    TechniqueDesc m_desc;
    std::vector<PassRecord> m_passes;
};

} // namespace Vellamorph::D3D11
