#pragma once
// Reads the effect structure of preprocessed HLSL effect text (techniques and passes, state
// blocks, annotations, global variables with semantics, registers and initial values) into an
// EffectDescription, and rewrites the text for glslang: effect constructs are blanked keeping
// line numbers, every resource gets an explicit register, numeric globals move into one
// constant buffer with D3D's packing and explicit cbuffers get packoffsets on every member.
#include "Platform/GPU/EffectDescription.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::Platform {

// A function of the effect, as a generated entry point needs it.
struct EffectFunctionParam {
    std::string text;   // the declaration as written, "in float2 uv : TEXCOORD0"
    std::string name;
    bool isUniform = false;
};
struct EffectFunction {
    std::string name;
    std::string returnType;
    std::string semantic;     // return semantic, "" when none
    std::string attributes;   // "[numthreads(8, 8, 1)]" and the like, as written
    std::vector<EffectFunctionParam> params;
};

// The HLSL name of the constant buffer that holds the numeric globals ("$Globals").
constexpr const char* kGlobalsBufferHlslName = "vm_Globals";
constexpr const char* kGlobalsBufferName = "$Globals";

struct ParsedEffect {
    std::string text;          // the rewritten text, same line count as the input
    std::string globalsBlock;  // one line declaring the globals' constant buffer, "" when none
    std::vector<EffectFunction> functions;
    uint32_t registerCount = 1;  // registers given out: the next free number

    const EffectFunction* FindFunction(std::string_view name) const;
};

class EffectParser {
public:
    // Fills description (variables, constant buffers, state blocks, techniques, and one shader
    // record per distinct CompileShader, not yet compiled) and parsed. On a syntax error returns
    // false with "name(line): error: text" in errors.
    static bool Parse(std::string_view sourceName, std::string_view text, EffectDescription& description,
                      ParsedEffect& parsed, std::string& errors);
};

} // namespace Vellamorph::Platform
