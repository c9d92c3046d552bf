#pragma once
// Decodes JPEG movie frames and image-sequence files through stb_image, into a caller's rows
// or into an image that owns its pixels. Everything lives in the call; decoding is reentrant.
#include <cstdint>

namespace Vellamorph::Core {

class Stream;

class JPEGHandler {
public:
    struct JPEGImage {
        JPEGImage() = default;
        ~JPEGImage() { Free(); }
        JPEGImage(const JPEGImage&) = delete;
        JPEGImage& operator=(const JPEGImage&) = delete;
        void Free();

        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t bitsPerPixel = 0;
        uint32_t components = 0;  // 1, 2 or 4
        uint8_t* pixels = nullptr;
    };

    struct FrameInfo {
        uint32_t width = 0;
        uint32_t height = 0;
        bool colour = false;  // four components per pixel
    };

    // Destination (or none): height rows of width x (1, 2 or 4) bytes at pitch spacing.
    static bool DecodeFromMemory(FrameInfo& info, void* destination, const void* source, uint32_t length,
                                 uint32_t pitch);
    // With a destination the image must be expectedWidth x expectedHeight (0: any); otherwise
    // the expected rows are zeroed and the decode still succeeds. Without one the image takes
    // the decoded pixels.
    static bool DecodeFromStream(JPEGImage& image, Stream& stream, void* destination, uint32_t pitch,
                                 uint32_t expectedWidth, uint32_t expectedHeight);

    static int StreamRead(void* user, char* data, int size);
    static void StreamSkip(void* user, int n);
    static int StreamAtEnd(void* user);
};

} // namespace Vellamorph::Core
