#pragma once
// Writes interleaved pixels as an EXR through OpenEXR, one channel per slice: 16 bits per
// channel as half, 32 as float. Failures, OpenEXR's exceptions and short writes included,
// are logged and answer false.
#include <cstdint>

namespace Vellamorph::Core {

class Stream;

struct EXRChannelSlice {
    const uint8_t* base;  // the channel's first sample
    uint64_t xStride;     // bytes between pixels
    uint64_t yStride;     // bytes between rows
};

// Compression 0-9 as OpenEXR numbers it (none, RLE, ZIPS, ZIP, PIZ, PXR24, B44, B44A, DWAA,
// DWAB); any other value writes ZIP.
bool WriteEXR(Stream& stream, const EXRChannelSlice* slices, uint32_t width, uint32_t height,
              const char* const* channelNames, uint32_t channelCount, uint32_t bitsPerChannel, int32_t compression);
// size: the buffer's capacity on entry, the EXR's length on return. False when the file does
// not fit in the buffer.
bool WriteEXRToMemory(void* buffer, uint32_t& size, const EXRChannelSlice* slices, uint32_t width, uint32_t height,
                      const char* const* channelNames, uint32_t channelCount, uint32_t bitsPerChannel,
                      int32_t compression);

} // namespace Vellamorph::Core
