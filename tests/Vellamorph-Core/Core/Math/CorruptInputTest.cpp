// Truncated and corrupt files of every format the codecs read: each must be refused with a
// log line, and nothing may be read or written out of bounds (run under the sanitizers).
#include "CodecTestSupport.h"
#include "Vellamorph-Core/Core/Math/BMPLoader.h"
#include "Vellamorph-Core/Core/Math/EXRLoader.h"
#include "Vellamorph-Core/Core/Math/HapCodec.h"
#include "Vellamorph-Core/Core/Math/JPEGHandler.h"
#include "Vellamorph-Core/Core/Math/JPEGWriter.h"
#include "Vellamorph-Core/Core/Math/PNGLoader.h"
#include "Vellamorph-Core/Core/Math/WriteBMP.h"
#include "Vellamorph-Core/Core/Math/WriteEXR.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Vellamorph::Core;
using namespace CodecTest;
using Vellamorph::TestSupport::LogCapture;

namespace {

// Valid samples the corpus is cut from.
Bytes SamplePng()
{
    return EncodePng(Pattern(16, 8, 4), 16, 8, LCT_RGBA, 8, LCT_RGBA, 8);
}

Bytes SampleBmp()
{
    const Bytes rgba = Pattern(5, 4, 4);
    MemStream out;
    WriteBMP(rgba.data(), 5, 4, out);
    return Bytes(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

Bytes SampleTga()
{
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 32, 0x28};
    const Bytes pixels = Pattern(4, 2, 4);
    tga.insert(tga.end(), pixels.begin(), pixels.end());
    return tga;
}

Bytes SampleJpeg()
{
    const Bytes pixels = Gradient(32, 16);
    JPEGWriter writer;
    writer.SetImage(pixels.data(), 32, 16, 8, 4);
    Bytes out(16384);
    uint32_t size = 16384;
    writer.Encode(out.data(), size, 90, 3, true);
    out.resize(size);
    return out;
}

Bytes SampleExr()
{
    const std::vector<float> pixels(6 * 4 * 4, 0.5f);
    const char* names[] = {"R", "G", "B", "A"};
    EXRChannelSlice slices[4];
    for (int i = 0; i < 4; ++i)
        slices[i] = {reinterpret_cast<const uint8_t*>(pixels.data()) + 4 * i, 16, 16 * 6};
    Bytes out(65536);
    uint32_t size = 65536;
    WriteEXRToMemory(out.data(), size, slices, 6, 4, names, 4, 32, 3);
    out.resize(size);
    return out;
}

Bytes SampleHap()
{
    Bytes input(4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t>(i % 16 * 5);
    const void* in = input.data();
    const uint32_t length = 4096, format = HapCodec::kFormatRgbaDxt5;
    const unsigned compressor = 1, chunks = 4;
    Bytes out(HapCodec::MaxEncodedLength(1, &length, &format, &chunks));
    uint32_t used = 0;
    HapCodec::Encode(1, &in, &length, &format, &compressor, &chunks, out.data(), static_cast<uint32_t>(out.size()),
                     &used);
    out.resize(used);
    return out;
}

Bytes Cut(Bytes b, size_t n)
{
    b.resize(std::min(n, b.size()));
    return b;
}

Bytes Set(Bytes b, size_t at, std::initializer_list<uint8_t> values)
{
    for (uint8_t v : values)
        if (at < b.size())
            b[at++] = v;
    return b;
}

void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

Bytes With32(Bytes b, size_t at, uint32_t v)
{
    Put32(b, at, v);
    return b;
}

// The decoders under test; each answers true when the input was accepted.
bool DecodePng(const Bytes& b)
{
    auto s = StreamOver(b);
    PNGLoader loader;
    Bytes buffer(64 * 64 * 8);
    return loader.Load(*s, buffer.data(), 64 * 8, 0, 0);
}

bool DecodeBmp(const Bytes& b)
{
    auto s = StreamOver(b);
    BMPLoader loader;
    return loader.Load(*s);
}

bool DecodeJpegMemory(const Bytes& b)
{
    JPEGHandler::FrameInfo info;
    Bytes out(64 * 64 * 4);
    return JPEGHandler::DecodeFromMemory(info, out.data(), b.data(), static_cast<uint32_t>(b.size()), 64 * 4);
}

bool DecodeJpegStream(const Bytes& b)
{
    auto s = StreamOver(b);
    JPEGHandler::JPEGImage image;
    return JPEGHandler::DecodeFromStream(image, *s, nullptr, 0, 0, 0);
}

bool DecodeExr(const Bytes& b)
{
    auto s = StreamOver(b);
    EXRLoader loader;
    return loader.Load(*s);
}

void RunInOrder(HapCodec::ChunkDecoder decoder, HapCodec::ChunkRecord* records, unsigned count, void*)
{
    for (unsigned i = 0; i < count; ++i)
        decoder(records, i);
}

bool DecodeHap(const Bytes& b)
{
    Bytes out(8192);
    uint32_t format = 0, written = 0;
    static const uint8_t nothing = 0;  // an empty frame still has an address
    return HapCodec::Decode(b.empty() ? &nothing : b.data(), static_cast<uint32_t>(b.size()), 0, RunInOrder, nullptr, out.data(),
                            static_cast<uint32_t>(out.size()), &written, &format) == HapCodec::kOk;
}

struct CorruptCase {
    std::string name;
    std::function<bool(const Bytes&)> decode;
    Bytes input;
    std::string expected = {};  // part of the log line, when the reason matters
};

std::vector<CorruptCase> Corpus()
{
    std::vector<CorruptCase> c;
    const Bytes png = SamplePng(), bmp = SampleBmp(), tga = SampleTga(), jpeg = SampleJpeg(), exr = SampleExr(),
                hap = SampleHap();
    // PNG: signature 8 bytes, IHDR chunk (length, type, 13 bytes of header, CRC), then IDAT.
    for (size_t n : {size_t(0), size_t(1), size_t(8), size_t(20), size_t(33), png.size() / 2, png.size() - 13})
        c.push_back({"PngCut" + std::to_string(n), DecodePng, Cut(png, n)});
    c.push_back({"PngBadSignature", DecodePng, Set(png, 1, {'X'})});
    c.push_back({"PngZeroWidth", DecodePng, Set(png, 16, {0, 0, 0, 0})});
    c.push_back({"PngHugeSize", DecodePng, Set(png, 16, {0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF})});
    c.push_back({"PngBadColourType", DecodePng, Set(png, 25, {5})});
    c.push_back({"PngBadBitDepth", DecodePng, Set(png, 24, {7})});
    c.push_back({"PngNoIdat", DecodePng, Set(png, 37, {'X'})});
    c.push_back({"PngIdatLengthPastEnd", DecodePng, Set(png, 33, {0x7F, 0xFF, 0xFF, 0xF0})});
    c.push_back({"PngCorruptZlib", DecodePng, Set(png, 41, {0xFF, 0xFF, 0xFF, 0xFF})});

    for (size_t n : {size_t(0), size_t(2), size_t(30), size_t(53), bmp.size() - 1})
        c.push_back({"BmpCut" + std::to_string(n), DecodeBmp, Cut(bmp, n)});
    c.push_back({"BmpBadSignature", DecodeBmp, Set(bmp, 1, {'A'})});
    c.push_back({"BmpHugeWidth", DecodeBmp, With32(bmp, 18, 0x40000000)});
    c.push_back({"BmpHugeHeight", DecodeBmp, With32(bmp, 22, 0x80000000)});
    c.push_back({"BmpSixteenBits", DecodeBmp, Set(bmp, 28, {16})});
    c.push_back({"BmpPaletteTooLong", DecodeBmp, With32(Set(bmp, 28, {8}), 46, 0xFFFF)});

    // TGA: an 18-byte header, then the pixels.
    for (size_t n : {size_t(0), size_t(5), size_t(17), size_t(18), size_t(30), tga.size() - 1})
        c.push_back({"TgaCut" + std::to_string(n), DecodePng, Cut(tga, n)});
    c.push_back({"TgaPixelsCut", DecodePng, Cut(tga, tga.size() - 1), "image data truncated"});
    c.push_back({"TgaBadImageType", DecodePng, Set(tga, 2, {7})});
    c.push_back({"TgaBadBitsPerPixel", DecodePng, Set(tga, 16, {13})});
    c.push_back({"TgaZeroWidth", DecodePng, Set(tga, 12, {0, 0})});
    c.push_back({"TgaBadColourMapType", DecodePng, Set(tga, 1, {9})});

    for (size_t n : {size_t(0), size_t(2), size_t(20), size_t(100), size_t(200)}) {
        c.push_back({"JpegMemoryCut" + std::to_string(n), DecodeJpegMemory, Cut(jpeg, n)});
        c.push_back({"JpegStreamCut" + std::to_string(n), DecodeJpegStream, Cut(jpeg, n)});
    }
    c.push_back({"JpegNoStartOfImage", DecodeJpegMemory, Set(jpeg, 1, {0x00})});
    c.push_back({"JpegStreamNoStartOfImage", DecodeJpegStream, Set(jpeg, 1, {0x00})});
    {
        // Start-of-frame height and width (after FF C0, length and precision) set to 65535.
        Bytes b = jpeg;
        for (size_t i = 0; i + 8 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] == 0xC0) {
                b[i + 5] = b[i + 6] = b[i + 7] = b[i + 8] = 0xFF;
                break;
            }
        c.push_back({"JpegHugeSize", DecodeJpegMemory, b, "exceeds 16384 x 16384"});
        c.push_back({"JpegStreamHugeSize", DecodeJpegStream, b, "exceeds 16384 x 16384"});
    }
    c.push_back({"PngOversized", DecodePng, Set(png, 16, {0, 0, 0x40, 0x01, 0, 0, 0, 1}), "exceeds 16384 x 16384"});
    c.push_back({"JpegNotAnImage", DecodeJpegMemory, Bytes(300, 0x5A)});

    for (size_t n : {size_t(0), size_t(3), size_t(20), size_t(100), exr.size() / 2, exr.size() - 4})
        c.push_back({"ExrCut" + std::to_string(n), DecodeExr, Cut(exr, n)});
    {
        // dataWindow: name, type "box2i", size 16, then xMin, yMin, xMax, yMax.
        Bytes b = exr;
        const std::string text(b.begin(), b.end());
        const size_t at = text.find(std::string("dataWindow\0box2i\0", 17));
        if (at != std::string::npos)
            Put32(b, at + 17 + 4 + 8, 100000);
        c.push_back({"ExrHugeDataWindow", DecodeExr, b, "exceeds 16384 x 16384"});
    }
    c.push_back({"ExrBadMagic", DecodeExr, Set(exr, 0, {0x77})});
    c.push_back({"ExrBadVersion", DecodeExr, Set(exr, 4, {9})});
    c.push_back({"ExrGarbageHeader", DecodeExr, Set(exr, 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})});
    {
        // Line offsets pointing past the file.
        Bytes b = exr;
        for (size_t i = exr.size() / 2; i < exr.size(); ++i)
            b[i] = 0xFF;
        c.push_back({"ExrTrashedData", DecodeExr, b});
    }

    for (size_t n : {size_t(0), size_t(3), size_t(7), size_t(20), hap.size() - 1})
        c.push_back({"HapCut" + std::to_string(n), DecodeHap, Cut(hap, n)});
    c.push_back({"HapUnknownFormat", DecodeHap, Set(hap, 3, {0xC7})});
    c.push_back({"HapUnknownStorage", DecodeHap, Set(hap, 3, {0xDE})});
    c.push_back({"HapNoInstructions", DecodeHap, Set(hap, 7, {0x05})});
    c.push_back({"HapLongContainerLength", DecodeHap, Set(hap, 4, {0xFF, 0xFF, 0x00})});
    c.push_back({"HapChunkCountsDisagree", DecodeHap, Set(hap, 8, {3})});
    c.push_back({"HapChunkSizePastEnd", DecodeHap, Set(hap, 4 + 4 + 4 + 4 + 4 + 4, {0xFF, 0xFF, 0xFF, 0x7F})});
    c.push_back({"HapBadCompressorByte", DecodeHap, Set(hap, 4 + 4 + 4, {0x0C})});
    c.push_back({"HapCorruptSnappyChunk", DecodeHap, Set(hap, 4 + 4 + 28, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF})});
    c.push_back({"HapSnappySectionGarbage", DecodeHap, Bytes{8, 0, 0, 0xBE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
    c.push_back({"HapSnappyClaimsTooMuch", DecodeHap, Bytes{6, 0, 0, 0xBE, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0}});
    c.push_back({"HapEmptyContainer", DecodeHap, Bytes{0, 0, 0, 0x0D, 0, 0, 0, 0}});
    c.push_back({"HapMultipleInnerPastEnd", DecodeHap, Bytes{8, 0, 0, 0x0D, 0x40, 0, 0, 0xAB, 1, 2, 3, 4}});
    return c;
}

} // namespace

class CorruptInput : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptInput, IsRefusedWithALogLine)
{
    const auto& c = GetParam();
    LogCapture log;
    EXPECT_FALSE(c.decode(c.input));
    EXPECT_FALSE(log.records.empty()) << "no log line";
    if (!c.expected.empty()) {
        EXPECT_TRUE(log.Contains(c.expected)) << (log.records.empty() ? "" : log.records.back().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorruptInput, testing::ValuesIn(Corpus()),
                         [](const auto& info) { return info.param.name; });

// Random byte damage: whatever a decoder accepts it must describe consistently, whatever it
// refuses it must say why. The sanitizer build checks the memory side.
TEST(CorruptInputRandom, DamagedFilesAreAcceptedWholeOrRefusedWithALine)
{
    const std::vector<std::pair<std::string, Bytes>> samples = {{"png", SamplePng()}, {"bmp", SampleBmp()},
                                                                {"tga", SampleTga()}, {"jpeg", SampleJpeg()},
                                                                {"exr", SampleExr()}, {"hap", SampleHap()}};
    std::mt19937 rng(1234);
    for (const auto& [kind, sample] : samples) {
        for (int round = 0; round < 60; ++round) {
            Bytes b = sample;
            const int hits = 1 + static_cast<int>(rng() % 4);
            for (int h = 0; h < hits; ++h)
                b[rng() % b.size()] = static_cast<uint8_t>(rng());
            if (rng() % 3 == 0)
                b.resize(rng() % b.size());
            LogCapture log;
            bool ok;
            if (kind == "png" || kind == "tga") {
                auto s = StreamOver(b);
                PNGLoader loader;
                ok = loader.Load(*s, nullptr, 0, 0, 0);
                if (ok) {
                    EXPECT_NE(loader.pixels, nullptr);
                }
            } else if (kind == "bmp") {
                auto s = StreamOver(b);
                BMPLoader loader;
                ok = loader.Load(*s);
                if (ok) {
                    EXPECT_TRUE(loader.width > 0 && loader.height > 0 && loader.pixels);
                }
            } else if (kind == "jpeg") {
                ok = DecodeJpegMemory(b) || DecodeJpegStream(b);
            } else if (kind == "exr") {
                auto s = StreamOver(b);
                EXRLoader loader;
                ok = loader.Load(*s);
                if (ok) {
                    EXPECT_GT(loader.channelCount, 0u);
                    std::vector<uint8_t> rgba(static_cast<size_t>(loader.width) * loader.height * 16);
                    loader.CopyRGBA(rgba.data(), 0);
                }
            } else {
                ok = DecodeHap(b);
            }
            if (!ok) {
                EXPECT_FALSE(log.records.empty()) << kind << " round " << round;
            }
        }
    }
}
