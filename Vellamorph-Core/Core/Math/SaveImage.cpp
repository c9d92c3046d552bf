#include "Vellamorph-Core/Core/Math/SaveImage.h"

#include "Vellamorph-Core/Core/Math/JPEGWriter.h"
#include "Vellamorph-Core/Core/Math/PNGWriter.h"
#include "Vellamorph-Core/Core/Math/WriteBMP.h"
#include "Vellamorph-Core/Core/Math/WriteEXR.h"
#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/SmallStringArray.h"

#include <stb_image_write.h>
#include <tiffio.h>

#include <cstring>
#include <string>
#include <vector>

namespace Vellamorph::Core {

namespace {

enum class Format { kPng, kJpg, kTga, kBmp, kExr, kTif, kUnknown };

bool EqualsNoCase(const std::u16string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char16_t c = a[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<unsigned char>(b[i]))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

Format FormatOf(const std::u16string& extension)
{
    if (EqualsNoCase(extension, ".png"))
        return Format::kPng;
    if (EqualsNoCase(extension, ".jpg"))
        return Format::kJpg;
    if (EqualsNoCase(extension, ".tga"))
        return Format::kTga;
    if (EqualsNoCase(extension, ".bmp"))
        return Format::kBmp;
    if (EqualsNoCase(extension, ".exr"))
        return Format::kExr;
    if (EqualsNoCase(extension, ".tif") || EqualsNoCase(extension, ".tiff"))
        return Format::kTif;
    return Format::kUnknown;
}

// Each encoder reads a fixed layout; a buffer of another layout would be read past its end.
bool Readable(Format format, uint32_t channels, uint32_t bits)
{
    switch (format) {
    case Format::kPng: return (channels == 1 || channels == 4) && (bits == 8 || bits == 16);
    case Format::kJpg: return (channels == 1 || channels == 4) && bits == 8;
    case Format::kTga:
    case Format::kBmp: return channels == 4 && bits == 8;
    case Format::kExr: return channels >= 1 && (bits == 16 || bits == 32);
    case Format::kTif: return channels == 4 && (bits == 8 || bits == 16 || bits == 32);
    default: return false;
    }
}

void ForceOpaque(void* pixels, uint64_t pixelCount, uint32_t bits)
{
    if (bits == 8) {
        auto* p = static_cast<uint8_t*>(pixels);
        for (uint64_t i = 0; i < pixelCount; ++i)
            p[i * 4 + 3] = 255;
    } else if (bits == 16) {
        auto* p = static_cast<uint8_t*>(pixels);
        const uint16_t one = 0x3C00;  // half-float 1.0
        for (uint64_t i = 0; i < pixelCount; ++i)
            std::memcpy(p + i * 8 + 6, &one, 2);
    }
}

bool WriteFile(const std::u16string& path, const void* bytes, uint64_t size)
{
    FileStream file;
    if (!file.Create(path, true, false))
        return false;
    const uint64_t written = size ? file.Write(bytes, size) : 0;
    file.Close();
    if (written != size) {
        VM_WARNING << "SaveImage: wrote " << written << " of " << size << " bytes";
        return false;
    }
    return true;
}

void TgaToStream(void* context, void* data, int size)
{
    if (size > 0)
        static_cast<MemStream*>(context)->Write(data, static_cast<uint64_t>(size));
}

// libtiff writes into memory, so the file itself goes through the Core file stream. libtiff
// rewrites its header after the data; a memory stream would end the file at that rewrite.
struct TiffSink {
    std::vector<uint8_t> bytes;
    uint64_t position = 0;
};

tsize_t TiffRead(thandle_t, tdata_t, tsize_t) { return 0; }
tsize_t TiffWrite(thandle_t handle, tdata_t data, tsize_t size)
{
    auto* sink = reinterpret_cast<TiffSink*>(handle);
    if (size <= 0)
        return 0;
    const uint64_t end = sink->position + static_cast<uint64_t>(size);
    if (end > sink->bytes.size())
        sink->bytes.resize(end);
    std::memcpy(sink->bytes.data() + sink->position, data, static_cast<size_t>(size));
    sink->position = end;
    return size;
}
toff_t TiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* sink = reinterpret_cast<TiffSink*>(handle);
    const uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? sink->position : sink->bytes.size();
    sink->position = base + offset;
    return sink->position;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t handle) { return reinterpret_cast<TiffSink*>(handle)->bytes.size(); }
int TiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

bool EncodeTiff(TiffSink& out, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t bits)
{
    TIFF* tiff = TIFFClientOpen("image", "w", reinterpret_cast<thandle_t>(&out), TiffRead, TiffWrite, TiffSeek,
                                TiffClose, TiffSize, TiffMap, TiffUnmap);
    if (!tiff)
        return false;
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, bits == 8 ? SAMPLEFORMAT_UINT : SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    const uint64_t rowBytes = 4ull * width * (bits / 8);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    bool ok = true;
    for (uint32_t y = 0; y < height && ok; ++y)
        ok = TIFFWriteScanline(tiff, const_cast<uint8_t*>(pixels + y * rowBytes), y, 0) == 1;
    if (ok)
        ok = TIFFWriteDirectory(tiff) == 1;
    TIFFClose(tiff);
    return ok;
}

} // namespace

bool SaveImage(BaseRenderDevice* /*device*/, const std::u16string& path, const std::u16string& extension, void* pixels,
               uint32_t width, uint32_t height, const SmallStringArray* channelNames, uint32_t channels,
               uint32_t bitsPerChannel, void* encodingBuffer, uint32_t capacity, bool keepAlpha, int32_t compression)
{
    const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
    if (!keepAlpha && channels == 4 && pixels)
        ForceOpaque(pixels, pixelCount, bitsPerChannel);

    const Format format = FormatOf(extension);
    if (format == Format::kUnknown)
        return false;
    if (!pixels || !Readable(format, channels, bitsPerChannel)) {
        VM_WARNING << "SaveImage: cannot save " << channels << " channels of " << bitsPerChannel << " bits as this format";
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(pixels);

    switch (format) {
    case Format::kPng: {
        PNGWriter writer;
        writer.SetImage(pixels, width, height, bitsPerChannel, channels);
        uint32_t size = capacity;
        return writer.Encode(encodingBuffer, size) && WriteFile(path, encodingBuffer, size);
    }
    case Format::kJpg: {
        JPEGWriter writer;
        writer.SetImage(pixels, width, height, bitsPerChannel, channels);
        uint32_t size = capacity;
        return writer.Encode(encodingBuffer, size, 100, JPEGWriter::kH2V2, true) &&
               WriteFile(path, encodingBuffer, size);
    }
    case Format::kTga: {
        // stb_image_write's TGA writer run-length encodes by default.
        MemStream stream;
        stream.Attach(encodingBuffer, capacity, 0);
        if (width > INT32_MAX || height > INT32_MAX ||
            !stbi_write_tga_to_func(TgaToStream, &stream, static_cast<int>(width), static_cast<int>(height), 4, bytes))
            return false;
        // A file larger than the buffer has moved the stream into storage of its own.
        return WriteFile(path, stream.GetBuffer(), stream.GetPosition());
    }
    case Format::kBmp: {
        FileStream file;
        if (!file.Create(path, true, false))
            return false;
        const bool ok = WriteBMP(pixels, width, height, file);
        file.Close();
        return ok;
    }
    case Format::kExr: {
        static const char* const kDefaultNames[] = {"R", "G", "B", "A"};
        std::vector<const char*> names(channels);
        std::vector<EXRChannelSlice> slices(channels);
        const uint64_t sample = bitsPerChannel / 8;
        for (uint32_t i = 0; i < channels; ++i) {
            if (channelNames && i < channelNames->Count())
                names[i] = (*channelNames)[i].c_str();
            else if (!channelNames && i < 4)
                names[i] = kDefaultNames[i];
            else {
                VM_WARNING << "SaveImage: no name for EXR channel " << i;
                return false;
            }
            slices[i] = {bytes + i * sample, channels * sample, width * channels * sample};
        }
        uint32_t size = capacity;
        return WriteEXRToMemory(encodingBuffer, size, slices.data(), width, height, names.data(), channels,
                                bitsPerChannel, compression) &&
               WriteFile(path, encodingBuffer, size);
    }
    case Format::kTif: {
        TiffSink sink;
        if (!EncodeTiff(sink, bytes, width, height, bitsPerChannel))
            return false;
        return WriteFile(path, sink.bytes.data(), sink.bytes.size());
    }
    default: return false;
    }
}

} // namespace Vellamorph::Core
