#include "Vellamorph-D3D11/DisplayDriverVersion.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"

namespace Vellamorph::D3D11 {

std::string GetDisplayDriverVersion(const Platform::AdapterDesc& adapter)
{
    // The GPU layer reads the version from the driver of the adapter itself, so no search
    // through the system's display devices by vendor and device id is needed.
    return adapter.driverVersion;
}

std::string DescriptionToUtf8(const std::u16string& text)
{
    std::string utf8 = Core::WideToUtf8(text);
    constexpr size_t kMaxBytes = 511;
    if (utf8.size() > kMaxBytes) {
        size_t cut = kMaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        utf8.resize(cut);
    }
    return utf8;
}

} // namespace Vellamorph::D3D11
