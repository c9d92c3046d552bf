#pragma once
// Stored compiled effects: the uint32 magic 0xFADABADA, the uint32 unpacked size, raw LZ4 data
// and a trailing zero byte. Unpacked, the data is our own compiled form of an effect (its
// description with the SPIR-V of every shader), or HLSL effect text. Direct3D's compiled code
// (DXBC shaders, fx_5_0 effect binaries) is recognised and refused: it cannot run here.
#include "Platform/GPU/EffectDescription.h"
#include "Platform/GPU/EffectPreprocessor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::Platform {

class EffectContainer {
public:
    static constexpr uint32_t kStoredMagic = 0xFADABADAu;
    static constexpr uint32_t kCompiledMagic = 0x58464D56u;  // "VMFX", our compiled form
    static constexpr uint32_t kCompiledVersion = 1;
    static constexpr uint32_t kDxbcMagic = 0x43425844u;      // "DXBC"
    static constexpr uint32_t kEffects11Tag = 0xFEFF2001u;   // fx_5_0 binary

    enum class Kind { Stored, Compiled, Dxbc, Effects11Binary, Text };
    static Kind Identify(const uint8_t* data, size_t size);

    // Our compiled form, unpacked.
    static std::vector<uint8_t> Serialize(const EffectDescription& effect);
    static bool Deserialize(const uint8_t* data, size_t size, EffectDescription& effect, std::string& error);

    // Wraps bytes in the stored container (LZ4); false when they do not fit its 32-bit sizes.
    static bool Pack(const std::vector<uint8_t>& unpacked, std::vector<uint8_t>& stored);
    // The unpacked bytes of a stored container; false, with the reason, for data that is not
    // one or does not unpack to exactly the size its header gives.
    static bool Unpack(const uint8_t* data, size_t size, std::vector<uint8_t>& unpacked, std::string& error);

    // Loads what a shader is created from: a stored container (our form or text inside), our
    // form, or HLSL effect text, which is preprocessed with macros (terminated list or null)
    // and include, then compiled. DXBC and fx_5_0 binaries are refused with a message.
    static bool Load(std::string_view name, const uint8_t* data, size_t size, const ShaderMacro* macros,
                     EffectInclude* include, EffectDescription& effect, std::string& errors);
};

} // namespace Vellamorph::Platform
