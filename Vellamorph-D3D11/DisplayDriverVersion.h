#pragma once
// Driver versions and wide-text conversion for the adapter log lines.
#include "Platform/GPU/GPUTypes.h"

#include <string>

namespace Vellamorph::D3D11 {

// The version of the driver behind an adapter; empty when the driver names none.
std::string GetDisplayDriverVersion(const Platform::AdapterDesc& adapter);

// UTF-8 form of an adapter or output description, cut to at most 511 bytes (never inside a
// character), as the fixed 512-byte buffers of the log lines hold.
std::string DescriptionToUtf8(const std::u16string& text);

} // namespace Vellamorph::D3D11
