#include "Vellamorph-Core/Core/Math/WriteEXR.h"

#include "Vellamorph-Core/Core/Math/OutputStream.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/MemStream.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfThreading.h>

#include <exception>

namespace Vellamorph::Core {

bool WriteEXR(Stream& stream, const EXRChannelSlice* slices, uint32_t width, uint32_t height,
              const char* const* channelNames, uint32_t channelCount, uint32_t bitsPerChannel, int32_t compression)
{
    // 8-bit data would be read as 4-byte uint samples, past the end of the caller's rows.
    if (bitsPerChannel != 16 && bitsPerChannel != 32) {
        VM_WARNING << "OpenEXR: cannot write " << bitsPerChannel << " bits per channel";
        return false;
    }
    if (!slices || !channelNames || channelCount == 0 || width == 0 || height == 0 || width > INT32_MAX ||
        height > INT32_MAX) {
        VM_WARNING << "OpenEXR: nothing to write";
        return false;
    }
    const Imf::PixelType type = bitsPerChannel == 32 ? Imf::FLOAT : Imf::HALF;
    try {
        OutputStream output(&stream, u"");
        Imf::Header header(static_cast<int>(width), static_cast<int>(height), 1.0f, Imath::V2f(0, 0), 1.0f,
                           Imf::INCREASING_Y, Imf::ZIP_COMPRESSION);
        header.compression() =
            compression >= 0 && compression < 10 ? static_cast<Imf::Compression>(compression) : Imf::ZIP_COMPRESSION;
        Imf::FrameBuffer frame;
        for (uint32_t i = 0; i < channelCount; ++i) {
            header.channels().insert(channelNames[i], Imf::Channel(type, 1, 1, false));
            frame.insert(channelNames[i], Imf::Slice(type, reinterpret_cast<char*>(const_cast<uint8_t*>(slices[i].base)),
                                                     slices[i].xStride, slices[i].yStride, 1, 1, 0.0));
        }
        Imf::OutputFile file(output, header, Imf::globalThreadCount());
        file.setFrameBuffer(frame);
        file.writePixels(static_cast<int>(height));
        // The file is finished when it closes; a write that failed there counts too.
        return !output.Failed();
    } catch (const std::exception& e) {
        VM_WARNING << "OpenEXR: " << e.what();
    }
    return false;
}

bool WriteEXRToMemory(void* buffer, uint32_t& size, const EXRChannelSlice* slices, uint32_t width, uint32_t height,
                      const char* const* channelNames, uint32_t channelCount, uint32_t bitsPerChannel,
                      int32_t compression)
{
    MemStream stream;
    stream.Attach(buffer, size, 0);
    const bool ok = WriteEXR(stream, slices, width, height, channelNames, channelCount, bitsPerChannel, compression);
    // Growing past the capacity moves the stream into a buffer of its own.
    const bool fits = stream.GetBuffer() == buffer;
    const uint64_t length = stream.GetPosition();
    if (ok && !fits)
        VM_WARNING << "OpenEXR: the image needs " << length << " bytes, the buffer holds " << size;
    if (fits)
        size = static_cast<uint32_t>(length);
    return ok && fits;
}

} // namespace Vellamorph::Core
