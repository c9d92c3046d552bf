#pragma once
// Compiles preprocessed HLSL effect text into an EffectDescription: the effect structure is
// parsed and blanked out (EffectParser), each CompileShader entry point is compiled by glslang
// to SPIR-V 1.3 (through a generated wrapper when it takes literal arguments), the SPIR-V is
// made to behave as D3D does (SpirvPostPass) and reflected (SpirvReflection).
#include "Platform/GPU/EffectDescription.h"

#include <string>
#include <string_view>

namespace Vellamorph::Platform {

class EffectCompiler {
public:
    // sourceName names the text in messages. On failure errors holds the parser's or
    // glslang's messages, with line numbers of the given text, and effect is left empty.
    static bool Compile(std::string_view sourceName, std::string_view text, EffectDescription& effect,
                        std::string& errors);
};

} // namespace Vellamorph::Platform
