#include "Vellamorph-Core/Core/Math/JPEGHandler.h"

#include "Vellamorph-Core/Core/Math/ImageLimits.h"
#include "Vellamorph-Core/Core/Math/StbStream.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace Vellamorph::Core {

namespace {

// 1 and 2 components keep their count; 3 and 4 become four (the decoder adds opaque alpha).
int BytesPerPixel(int components)
{
    switch (components) {
    case 1: return 1;
    case 2: return 2;
    case 3:
    case 4: return 4;
    default: VM_ASSERT_FAILED("0") << "Unknown JPEG format"; return 0;
    }
}

bool SizeAccepted(int w, int h)
{
    if (static_cast<uint32_t>(w) <= kMaxImageSide && static_cast<uint32_t>(h) <= kMaxImageSide)
        return true;
    VM_WARNING << "JPEGHandler: image of " << w << " x " << h << " exceeds " << kMaxImageSide << " x " << kMaxImageSide;
    return false;
}

bool CopyRows(uint8_t* destination, uint32_t pitch, const uint8_t* source, uint64_t rowBytes, uint64_t rows)
{
    if (pitch < rowBytes) {
        VM_WARNING << "JPEGHandler: destination pitch " << pitch << " is below the row length " << rowBytes;
        return false;
    }
    for (uint64_t y = 0; y < rows; ++y)
        std::memcpy(destination + y * pitch, source + y * rowBytes, rowBytes);
    return true;
}

} // namespace

void JPEGHandler::JPEGImage::Free()
{
    stbi_image_free(pixels);
    pixels = nullptr;
}

int JPEGHandler::StreamRead(void* user, char* data, int size) { return StbStream::Read(user, data, size); }
void JPEGHandler::StreamSkip(void* user, int n) { StbStream::Skip(user, n); }
int JPEGHandler::StreamAtEnd(void* user) { return StbStream::AtEnd(user); }

bool JPEGHandler::DecodeFromMemory(FrameInfo& info, void* destination, const void* source, uint32_t length,
                                   uint32_t pitch)
{
    if (!source || length == 0 || length > INT_MAX) {
        VM_WARNING << "JPEGHandler: no frame data";
        return false;
    }
    const auto* bytes = static_cast<const stbi_uc*>(source);
    const int len = static_cast<int>(length);
    int w = 0, h = 0, components = 0;
    if (!stbi_info_from_memory(bytes, len, &w, &h, &components)) {
        VM_WARNING << "JPEGHandler: unreadable frame header (" << stbi_failure_reason() << ")";
        return false;
    }
    if (!SizeAccepted(w, h))
        return false;
    const int bpp = BytesPerPixel(components);
    if (bpp == 0)
        return false;
    int dw = 0, dh = 0, dc = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, len, &dw, &dh, &dc, bpp);
    if (!pixels) {
        VM_WARNING << "JPEGHandler: decoding failed (" << stbi_failure_reason() << ")";
        return false;
    }
    bool ok = dw == w && dh == h;
    if (!ok)
        VM_WARNING << "JPEGHandler: decoded size " << dw << " x " << dh << " differs from the header's " << w << " x "
                   << h;
    if (ok && destination)
        ok = CopyRows(static_cast<uint8_t*>(destination), pitch, pixels, static_cast<uint64_t>(w) * bpp,
                      static_cast<uint64_t>(h));
    stbi_image_free(pixels);
    if (!ok)
        return false;
    info.width = static_cast<uint32_t>(w);
    info.height = static_cast<uint32_t>(h);
    info.colour = bpp == 4;
    return true;
}

bool JPEGHandler::DecodeFromStream(JPEGImage& image, Stream& stream, void* destination, uint32_t pitch,
                                   uint32_t expectedWidth, uint32_t expectedHeight)
{
    const stbi_io_callbacks callbacks = {&JPEGHandler::StreamRead, &JPEGHandler::StreamSkip,
                                         &JPEGHandler::StreamAtEnd};
    StbStream::Source probe{&stream};
    int w = 0, h = 0, components = 0;
    const bool known = stbi_info_from_callbacks(&callbacks, &probe, &w, &h, &components) != 0;
    stream.SetPosition(0, Stream::kBegin);
    if (!known) {
        VM_WARNING << "JPEGHandler: unreadable image header (" << stbi_failure_reason() << ")";
        return false;
    }
    if (!SizeAccepted(w, h))
        return false;
    const int bpp = BytesPerPixel(components);
    if (bpp == 0)
        return false;
    const bool is16 = stbi_is_16_bit_from_callbacks(&callbacks, &probe) != 0;
    stream.SetPosition(0, Stream::kBegin);

    StbStream::Source source{&stream};
    int dw = 0, dh = 0, dc = 0;
    void* decoded = is16 ? static_cast<void*>(stbi_load_16_from_callbacks(&callbacks, &source, &dw, &dh, &dc, bpp))
                         : static_cast<void*>(stbi_load_from_callbacks(&callbacks, &source, &dw, &dh, &dc, bpp));
    if (!decoded) {
        VM_WARNING << "JPEGHandler: decoding failed (" << stbi_failure_reason() << ")";
        return false;
    }
    auto* pixels = static_cast<uint8_t*>(decoded);
    if (source.ranOut) {
        VM_WARNING << "JPEGHandler: image data truncated";
        stbi_image_free(pixels);
        return false;
    }
    if (dw != w || dh != h) {
        VM_WARNING << "JPEGHandler: decoded size " << dw << " x " << dh << " differs from the header's " << w << " x "
                   << h;
        stbi_image_free(pixels);
        return false;
    }
    const uint64_t sampleBytes = is16 ? 2 : 1;
    image.Free();
    if (destination) {
        auto* dst = static_cast<uint8_t*>(destination);
        bool ok = true;
        if ((expectedWidth != 0 && expectedWidth != static_cast<uint32_t>(w)) ||
            (expectedHeight != 0 && expectedHeight != static_cast<uint32_t>(h))) {
            // A frame of another size blanks the caller's texture instead of failing.
            const uint64_t rowBytes = static_cast<uint64_t>(expectedWidth) * bpp * sampleBytes;
            if (pitch < rowBytes) {
                VM_WARNING << "JPEGHandler: destination pitch " << pitch << " is below the row length " << rowBytes;
                ok = false;
            } else {
                for (uint64_t y = 0; y < expectedHeight; ++y)
                    std::memset(dst + y * pitch, 0, rowBytes);
            }
        } else {
            ok = CopyRows(dst, pitch, pixels, static_cast<uint64_t>(w) * bpp * sampleBytes, static_cast<uint64_t>(h));
        }
        stbi_image_free(pixels);
        if (!ok)
            return false;
    } else {
        image.pixels = pixels;
    }
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.bitsPerPixel = static_cast<uint32_t>(bpp) * (is16 ? 16 : 8);
    image.components = static_cast<uint32_t>(bpp);
    return true;
}

} // namespace Vellamorph::Core
