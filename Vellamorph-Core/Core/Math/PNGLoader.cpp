#include "Vellamorph-Core/Core/Math/PNGLoader.h"

#include "Vellamorph-Core/Core/Math/ImageLimits.h"
#include "Vellamorph-Core/Core/Math/StbStream.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <stb_image.h>

#include <cstring>

namespace Vellamorph::Core {

PNGLoader::~PNGLoader()
{
    stbi_image_free(pixels);
}

int PNGLoader::StreamRead(void* user, char* data, int size) { return StbStream::Read(user, data, size); }
void PNGLoader::StreamSkip(void* user, int n) { StbStream::Skip(user, n); }
int PNGLoader::StreamEof(void* user) { return StbStream::AtEnd(user); }

bool PNGLoader::Load(Stream& stream, void* buffer, uint32_t rowPitch, uint32_t expectedWidth,
                     uint32_t expectedHeight)
{
    const stbi_io_callbacks callbacks = {&PNGLoader::StreamRead, &PNGLoader::StreamSkip, &PNGLoader::StreamEof};
    StbStream::Source probe{&stream};
    int w = 0, h = 0, fileChannels = 0;
    if (!stbi_info_from_callbacks(&callbacks, &probe, &w, &h, &fileChannels)) {
        VM_WARNING << "PNGLoader: unreadable image header (" << stbi_failure_reason() << ")";
        return false;
    }
    stream.SetPosition(0, Stream::kBegin);
    if (static_cast<uint32_t>(w) > kMaxImageSide || static_cast<uint32_t>(h) > kMaxImageSide) {
        VM_WARNING << "PNGLoader: image of " << w << " x " << h << " exceeds " << kMaxImageSide << " x " << kMaxImageSide;
        return false;
    }

    int wanted;
    switch (fileChannels) {
    case 1: wanted = 1; break;
    case 2: wanted = 2; break;
    case 3:
    case 4: wanted = 4; break;
    default: VM_ASSERT_FAILED("0") << "Unknown PNG format"; return false;
    }

    const bool is16 = stbi_is_16_bit_from_callbacks(&callbacks, &probe) != 0;
    stream.SetPosition(0, Stream::kBegin);
    const uint64_t bytesPerSample = is16 ? 2 : 1;

    StbStream::Source source{&stream};
    int dw = 0, dh = 0, dc = 0;
    void* decoded = is16 ? static_cast<void*>(stbi_load_16_from_callbacks(&callbacks, &source, &dw, &dh, &dc, wanted))
                         : static_cast<void*>(stbi_load_from_callbacks(&callbacks, &source, &dw, &dh, &dc, wanted));
    if (!decoded) {
        VM_WARNING << "PNGLoader: decoding failed (" << stbi_failure_reason() << ")";
        return false;
    }
    if (source.ranOut) {
        VM_WARNING << "PNGLoader: image data truncated";
        stbi_image_free(decoded);
        return false;
    }
    // The rows below are sized from what the decoder delivered, which must be what the
    // header promised.
    if (dw != w || dh != h) {
        VM_WARNING << "PNGLoader: decoded size " << dw << " x " << dh << " differs from the header's " << w << " x "
                   << h;
        stbi_image_free(decoded);
        return false;
    }

    stbi_image_free(pixels);
    pixels = nullptr;
    const auto* src = static_cast<const uint8_t*>(decoded);
    if (!buffer) {
        pixels = static_cast<uint8_t*>(decoded);
    } else if ((expectedWidth == 0 || expectedWidth == static_cast<uint32_t>(w)) &&
               (expectedHeight == 0 || expectedHeight == static_cast<uint32_t>(h))) {
        const uint64_t rowBytes = bytesPerSample * static_cast<uint64_t>(wanted) * static_cast<uint64_t>(w);
        if (rowPitch < rowBytes) {
            VM_WARNING << "PNGLoader: row pitch " << rowPitch << " is below the row length " << rowBytes;
            stbi_image_free(decoded);
            return false;
        }
        auto* dst = static_cast<uint8_t*>(buffer);
        const bool swap = wanted == 4 && !is16 && swapRedBlue;
        for (uint64_t y = 0; y < static_cast<uint64_t>(h); ++y) {
            const uint8_t* s = src + y * rowBytes;
            uint8_t* d = dst + y * rowPitch;
            if (!swap) {
                std::memcpy(d, s, rowBytes);
                continue;
            }
            // R and B trade places within each little-endian 32-bit pixel.
            for (uint64_t x = 0; x < rowBytes; x += 4) {
                uint32_t v;
                std::memcpy(&v, s + x, 4);
                v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
                std::memcpy(d + x, &v, 4);
            }
        }
        stbi_image_free(decoded);
    } else {
        // The caller's texture has another size: blank it rather than fail the frame.
        const uint64_t rowBytes = bytesPerSample * static_cast<uint64_t>(wanted) * expectedWidth;
        if (expectedHeight != 0 && rowPitch < rowBytes) {
            VM_WARNING << "PNGLoader: row pitch " << rowPitch << " is below the row length " << rowBytes;
            stbi_image_free(decoded);
            return false;
        }
        auto* dst = static_cast<uint8_t*>(buffer);
        for (uint64_t y = 0; y < expectedHeight; ++y)
            std::memset(dst + y * rowPitch, 0, rowBytes);
        stbi_image_free(decoded);
    }

    width = static_cast<uint32_t>(w);
    height = static_cast<uint32_t>(h);
    channels = static_cast<uint32_t>(wanted);
    bitsPerPixel = channels * (is16 ? 16 : 8);
    return true;
}

} // namespace Vellamorph::Core
