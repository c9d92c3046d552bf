#pragma once
// The HLSL texts of the effects that small drawing classes carry and compile when created,
// under fixed effect names. The lengths include the terminating zero, as the compiler gets it.
#include <cstdint>

namespace Vellamorph::D3D11 {

// "GenerateDrawCallShader": one-thread kernels that write indirect argument records.
const char* GetGenerateDrawCallEffectSource();
uint32_t GetGenerateDrawCallEffectLength();
// "GenerateMipsShader": the 2 x 2 box filter of mip and thumbnail generation.
const char* GetGenerateMipsEffectSource();
uint32_t GetGenerateMipsEffectLength();

} // namespace Vellamorph::D3D11
