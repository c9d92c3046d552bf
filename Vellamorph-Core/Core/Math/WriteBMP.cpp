#include "Vellamorph-Core/Core/Math/WriteBMP.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"

#include <cstring>
#include <vector>

namespace Vellamorph::Core {

namespace {

void PutUInt32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

} // namespace

bool WriteBMP(const void* pixels, uint32_t width, uint32_t height, Stream& stream)
{
    // Rows of 3 bytes per pixel, padded to a multiple of 4 by width & 3 zero bytes.
    const uint64_t rowBytes = 3ull * width + (width & 3);
    const uint64_t fileSize = 54 + rowBytes * height;
    if (fileSize > UINT32_MAX || width > INT32_MAX || height > INT32_MAX || (!pixels && rowBytes != 0 && height != 0)) {
        VM_WARNING << "WriteBMP: cannot write a " << width << " x " << height << " image";
        return false;
    }
    uint8_t header[54] = {'B', 'M'};
    PutUInt32(header + 2, static_cast<uint32_t>(fileSize));
    PutUInt32(header + 10, 54);
    PutUInt32(header + 14, 40);
    PutUInt32(header + 18, width);
    PutUInt32(header + 22, height);
    header[26] = 1;
    header[28] = 24;
    if (stream.Write(header, sizeof header) != sizeof header) {
        VM_WARNING << "WriteBMP: writing the header failed";
        return false;
    }
    std::vector<uint8_t> row(rowBytes, 0);
    const auto* src = static_cast<const uint8_t*>(pixels);
    for (uint64_t y = height; y-- > 0;) {
        const uint8_t* s = src + y * width * 4ull;
        for (uint64_t x = 0; x < width; ++x) {
            row[x * 3] = s[x * 4 + 2];
            row[x * 3 + 1] = s[x * 4 + 1];
            row[x * 3 + 2] = s[x * 4];
        }
        if (rowBytes && stream.Write(row.data(), rowBytes) != rowBytes) {
            VM_WARNING << "WriteBMP: writing row " << y << " failed";
            return false;
        }
    }
    return true;
}

} // namespace Vellamorph::Core
