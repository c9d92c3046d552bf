#pragma once
// Reflection of a final SPIR-V module (SPIRV-Cross): descriptor bindings by name with the
// words to patch, constant-buffer member offsets, stage inputs and outputs by semantic and the
// compute thread-group size.
#include "Platform/GPU/EffectDescription.h"

#include <map>
#include <string>

namespace Vellamorph::Platform {

// Fills shader.bindings, uniformBuffers, inputs, outputs and threadGroupSize from
// shader.spirv; semantics maps variable ids to HLSL semantics (TakeHlslSemantics). False with
// the reason in error when the module cannot be read.
bool ReflectShader(EffectShader& shader, const std::map<uint32_t, std::string>& semantics, std::string& error);

} // namespace Vellamorph::Platform
