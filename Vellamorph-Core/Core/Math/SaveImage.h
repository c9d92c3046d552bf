#pragma once
// Saves a pixel buffer (tightly packed rows, top row first) as an image file whose format
// follows the extension: PNG, JPEG, TGA, BMP, EXR or TIFF. The file is created only once the
// image has been encoded; BMP is written straight into it.
#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class BaseRenderDevice;
class SmallStringArray;

// pixels: width x height x channels samples of bitsPerChannel (8, 16 half or 32 float).
// Without keepAlpha a four-channel image has its alpha set opaque in place first.
// channelNames: EXR channel names, none for R, G, B, A. compression: EXR, 0-9, else ZIP.
// Buffers a format cannot read as given are refused with a warning rather than overrun.
bool SaveImage(BaseRenderDevice* device, const std::u16string& path, const std::u16string& extension, void* pixels,
               uint32_t width, uint32_t height, const SmallStringArray* channelNames, uint32_t channels,
               uint32_t bitsPerChannel, void* encodingBuffer, uint32_t capacity, bool keepAlpha, int32_t compression);

} // namespace Vellamorph::Core
