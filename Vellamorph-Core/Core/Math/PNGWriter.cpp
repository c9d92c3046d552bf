#include "Vellamorph-Core/Core/Math/PNGWriter.h"

#include <lodepng.h>

#include <cstdlib>
#include <cstring>

namespace Vellamorph::Core {

bool PNGWriter::SetImage(const void* pixels_, uint32_t width_, uint32_t height_, uint32_t bitDepth_,
                         uint32_t channels_)
{
    pixels = static_cast<const uint8_t*>(pixels_);
    width = width_;
    height = height_;
    bitDepth = bitDepth_;
    channels = channels_;
    colourType = channels_ == 1 ? 0 : 6;
    return true;
}

bool PNGWriter::Encode(void* buffer, uint32_t& size)
{
    if (!buffer || !pixels)
        return false;
    LodePNGState state;
    lodepng_state_init(&state);
    state.info_raw.colortype = static_cast<LodePNGColorType>(colourType);
    state.info_raw.bitdepth = bitDepth;
    state.info_png.color.colortype = static_cast<LodePNGColorType>(colourType);
    state.info_png.color.bitdepth = bitDepth;
    state.encoder.auto_convert = 0;

    // LodePNG always allocates its output; it is copied into the caller's buffer.
    unsigned char* png = nullptr;
    size_t pngSize = 0;
    const unsigned error = lodepng_encode(&png, &pngSize, pixels, width, height, &state);
    lodepng_state_cleanup(&state);
    const bool fits = !error && png && pngSize <= size;
    if (fits) {
        std::memcpy(buffer, png, pngSize);
        size = static_cast<uint32_t>(pngSize);
    }
    std::free(png);
    return fits;
}

} // namespace Vellamorph::Core
