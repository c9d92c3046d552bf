#pragma once
// Decodes PNG files, and whatever else stb_image recognises, from a Core stream: into pixels
// the loader owns, or straight into a caller's rows (B, G, R, A for 8-bit RGBA while
// swapRedBlue is set). Channels come out as 1, 2 or 4; RGB gains an opaque alpha.
#include <cstdint>

namespace Vellamorph::Core {

class Stream;

class PNGLoader {
public:
    PNGLoader() = default;
    ~PNGLoader();
    PNGLoader(const PNGLoader&) = delete;
    PNGLoader& operator=(const PNGLoader&) = delete;

    // With a buffer, the image must be expectedWidth x expectedHeight (0: any); otherwise the
    // expected rows of the buffer are zeroed and the load still succeeds. The buffer must hold
    // the rows at rowPitch, and rowPitch must cover one row.
    bool Load(Stream& stream, void* buffer, uint32_t rowPitch, uint32_t expectedWidth, uint32_t expectedHeight);

    static int StreamRead(void* user, char* data, int size);
    static void StreamSkip(void* user, int n);
    static int StreamEof(void* user);

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t channels = 0;
    uint8_t* pixels = nullptr;
    bool swapRedBlue = true;
};

} // namespace Vellamorph::Core
