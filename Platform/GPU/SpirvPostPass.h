#pragma once
// Rewrites of compiled SPIR-V that make it behave as D3D does, applied before reflection.
#include "Platform/GPU/EffectDescription.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vellamorph::Platform {

// FMin/FMax/FClamp become NMin/NMax/NClamp: D3D's min, max and saturate ignore NaN.
void UseNanIgnoringMinMax(std::vector<uint32_t>& words);

// Structured buffers get D3D's tight element layout (Offset, ArrayStride and MatrixStride of
// what a runtime array of a storage buffer holds); needs scalar block layout on the device.
void UseTightStructuredLayout(std::vector<uint32_t>& words);

// Drops a DepthReplacing execution mode from a fragment shader that writes no depth.
void RemoveUnusedDepthReplacing(std::vector<uint32_t>& words);

// Takes the HLSL semantics (id -> upper-case semantic) out of the module and strips the
// decorations and extensions that carried them, so no device extension is needed for them.
std::map<uint32_t, std::string> TakeHlslSemantics(std::vector<uint32_t>& words);

// Sets one word found by reflection (a Binding or Location value, a storage image's
// ImageFormat). False when the offset does not lie inside the module.
bool PatchWord(std::vector<uint32_t>& words, uint32_t wordOffset, uint32_t value);

// Locations are numbered in declaration order in each stage: gives every input of the
// consuming stage (its words) the location of the producing stage's output with the same
// semantic. False, naming the semantic, when the producer does not write one of them.
bool LinkStageLocations(const std::vector<ReflectedSignatureElement>& outputs,
                        const std::vector<ReflectedSignatureElement>& inputs, std::vector<uint32_t>& consumerWords,
                        std::string& error);

} // namespace Vellamorph::Platform
