#include "CodecTestSupport.h"
#include "Vellamorph-Core/Core/Math/EXRLoader.h"
#include "Vellamorph-Core/Core/Math/OutputStream.h"
#include "Vellamorph-Core/Core/Math/WriteEXR.h"
#include "tests/Support/LogCapture.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <half.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Vellamorph::Core;
using namespace CodecTest;
using Vellamorph::TestSupport::LogCapture;

namespace {

struct TestChannel {
    std::string name;
    Imf::PixelType type;
};

// Writes an EXR with the given channels straight through OpenEXR; channel c of pixel (x, y)
// holds c * 1000 + y * 100 + x (as half or float).
Bytes WriteWithOpenExr(const std::vector<TestChannel>& channels, Imath::Box2i window,
                       Imf::Compression compression = Imf::ZIP_COMPRESSION)
{
    const int w = window.max.x - window.min.x + 1, h = window.max.y - window.min.y + 1;
    Imf::Header header(window, window);
    header.compression() = compression;
    std::vector<std::vector<float>> floats(channels.size());
    std::vector<std::vector<half>> halves(channels.size());
    Imf::FrameBuffer frame;
    for (size_t c = 0; c < channels.size(); ++c) {
        header.channels().insert(channels[c].name, Imf::Channel(channels[c].type));
        floats[c].resize(static_cast<size_t>(w) * h);
        halves[c].resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float v = static_cast<float>(c * 1000 + (window.min.y + y) * 100 + window.min.x + x) / 4096.0f;
                floats[c][y * w + x] = v;
                halves[c][y * w + x] = half(v);
            }
        const bool isHalf = channels[c].type == Imf::HALF;
        void* data = isHalf ? static_cast<void*>(halves[c].data()) : static_cast<void*>(floats[c].data());
        const size_t bytes = isHalf ? 2 : 4;
        frame.insert(channels[c].name, Imf::Slice::Make(channels[c].type, data, window, bytes, bytes * w));
    }
    MemStream stream;
    {
        OutputStream out(&stream, u"");
        Imf::OutputFile file(out, header);
        file.setFrameBuffer(frame);
        file.writePixels(h);
    }
    return Bytes(stream.GetBuffer(), stream.GetBuffer() + stream.GetPosition());
}

Imath::Box2i Window(int w, int h)
{
    return Imath::Box2i(Imath::V2i(0, 0), Imath::V2i(w - 1, h - 1));
}

std::vector<std::string> Names(const EXRLoader& loader)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < loader.channelCount; ++i)
        names.push_back(loader.channelNames[i]);
    return names;
}

float Expected(int channel, int x, int y)
{
    return static_cast<float>(channel * 1000 + y * 100 + x) / 4096.0f;
}

} // namespace

TEST(EXRLoader, RgbaHalfGivesEightBytePixelsInOrder)
{
    // Name order in the file is A, B, G, R (channels 0..3).
    const Bytes exr = WriteWithOpenExr({{"A", Imf::HALF}, {"B", Imf::HALF}, {"G", Imf::HALF}, {"R", Imf::HALF}},
                                       Window(3, 2));
    auto stream = StreamOver(exr);
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    EXPECT_EQ(Names(loader), (std::vector<std::string>{"R", "G", "B", "A"}));
    EXPECT_EQ(loader.width, 3u);
    EXPECT_EQ(loader.height, 2u);
    std::vector<half> rgba(3 * 2 * 4);
    loader.CopyRGBA(rgba.data(), 0);
    // R is file channel 3, G 2, B 1, A 0.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(float(rgba[(y * 3 + x) * 4 + k]), float(half(Expected(3 - k, x, y))));
}

TEST(EXRLoader, RgbFloatGetsAlphaOne)
{
    const Bytes exr = WriteWithOpenExr({{"B", Imf::FLOAT}, {"G", Imf::FLOAT}, {"R", Imf::FLOAT}}, Window(2, 2));
    auto stream = StreamOver(exr);
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    EXPECT_EQ(Names(loader), (std::vector<std::string>{"R", "G", "B"}));
    std::vector<float> rgba(2 * 2 * 4 + 4, -7.0f);
    const uint32_t stride = 2 * 16 + 8;  // padded rows keep their padding
    std::vector<uint8_t> padded(stride * 2, 0xEE);
    loader.CopyRGBA(padded.data(), stride);
    for (int y = 0; y < 2; ++y) {
        const float* row = reinterpret_cast<const float*>(padded.data() + y * stride);
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(row[x * 4 + 0], Expected(2, x, y));
            EXPECT_EQ(row[x * 4 + 2], Expected(0, x, y));
            EXPECT_EQ(row[x * 4 + 3], 1.0f);
        }
        EXPECT_EQ(padded[y * stride + 32], 0xEE);
    }
}

TEST(EXRLoader, ChannelYMapsToRed)
{
    auto stream = StreamOver(WriteWithOpenExr({{"Y", Imf::FLOAT}}, Window(2, 1)));
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    int indices[4];
    int32_t type = -1;
    EXPECT_EQ(loader.FindRGBAChannels(indices, type), 1);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[3], -1);
    EXPECT_EQ(type, EXRLoader::kFloat);
    std::vector<float> rgba(8, -1.0f);
    loader.CopyRGBA(rgba.data(), 0);
    EXPECT_EQ(rgba, (std::vector<float>{Expected(0, 0, 0), 0, 0, 1, Expected(0, 1, 0), 0, 0, 1}));
}

TEST(EXRLoader, LayeredChannelsLoadLastFirst)
{
    auto stream = StreamOver(
        WriteWithOpenExr({{"diffuse.B", Imf::HALF}, {"diffuse.G", Imf::HALF}, {"diffuse.R", Imf::HALF}}, Window(2, 2)));
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    EXPECT_EQ(Names(loader), (std::vector<std::string>{"diffuse.R", "diffuse.G", "diffuse.B"}));
    int indices[4];
    int32_t type = -1;
    EXPECT_EQ(loader.FindRGBAChannels(indices, type), 3);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 1);
    EXPECT_EQ(indices[2], 2);
    EXPECT_EQ(type, EXRLoader::kHalf);
}

TEST(EXRLoader, FiveBaseChannelsKeepTheLastFour)
{
    auto stream = StreamOver(WriteWithOpenExr(
        {{"A", Imf::FLOAT}, {"B", Imf::FLOAT}, {"G", Imf::FLOAT}, {"R", Imf::FLOAT}, {"Z", Imf::FLOAT}}, Window(1, 1)));
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    EXPECT_EQ(Names(loader), (std::vector<std::string>{"Z", "R", "G", "B"}));
}

TEST(EXRLoader, DifferingPixelTypeWarnsOnceAndIsSkipped)
{
    auto stream = StreamOver(
        WriteWithOpenExr({{"B", Imf::HALF}, {"G", Imf::HALF}, {"R", Imf::HALF}, {"Z", Imf::FLOAT}}, Window(2, 2)));
    LogCapture log;
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message,
              "OpenEXR Loader: EXRs with channels of differing pixel types are not supported.");
    EXPECT_EQ(Names(loader), (std::vector<std::string>{"R", "G", "B"}));
}

TEST(EXRLoader, DataWindowOriginLandsOnTheFirstSample)
{
    const Imath::Box2i window(Imath::V2i(10, 20), Imath::V2i(19, 29));
    auto stream = StreamOver(WriteWithOpenExr({{"R", Imf::FLOAT}}, window));
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    EXPECT_EQ(loader.width, 10u);
    EXPECT_EQ(loader.height, 10u);
    std::vector<float> red(100);
    ASSERT_TRUE(loader.CopyChannel(red.data(), 0, 4, 4, 0));
    EXPECT_EQ(red[0], Expected(0, 10, 20));
    EXPECT_EQ(red[99], Expected(0, 19, 29));
}

TEST(EXRLoader, CopyChannelRefusesSamplesWiderThanThePlane)
{
    auto stream = StreamOver(WriteWithOpenExr({{"R", Imf::HALF}}, Window(4, 4)));
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(*stream));
    LogCapture log;
    std::vector<uint8_t> out(4 * 4 * 4, 0xEE);
    EXPECT_FALSE(loader.CopyChannel(out.data(), 0, 4, 4, 0));
    EXPECT_FALSE(loader.CopyChannel(out.data(), 3, 2, 2, 0));
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xEE));
    EXPECT_EQ(log.records.size(), 2u);
    EXPECT_TRUE(loader.CopyChannel(out.data(), 0, 2, 2, 0));
}

namespace {

struct WriteCase {
    const char* name;
    uint32_t bits;
    int32_t compression;
    Imf::PixelType type;
    Imf::Compression written;
};

Bytes WriteInterleaved(const WriteCase& c, const std::vector<uint8_t>& pixels, uint32_t w, uint32_t h,
                       uint32_t channels)
{
    const uint32_t sample = c.bits / 8;
    const char* names[] = {"R", "G", "B", "A"};
    std::vector<EXRChannelSlice> slices;
    for (uint32_t i = 0; i < channels; ++i)
        slices.push_back({pixels.data() + i * sample, uint64_t(channels) * sample, uint64_t(channels) * sample * w});
    Bytes out(1 << 16);
    uint32_t size = static_cast<uint32_t>(out.size());
    if (!WriteEXRToMemory(out.data(), size, slices.data(), w, h, names, channels, c.bits, c.compression))
        return {};
    out.resize(size);
    return out;
}

} // namespace

class WriteEXRCases : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteEXRCases, ReadsBackWithTypeAndCompression)
{
    const auto& c = GetParam();
    const uint32_t w = 5, h = 3;
    std::vector<uint8_t> pixels(w * h * 4 * (c.bits / 8));
    for (uint32_t i = 0; i < w * h * 4; ++i) {
        const float v = static_cast<float>(i) / 64.0f;
        if (c.bits == 32) {
            std::memcpy(&pixels[i * 4], &v, 4);
        } else {
            const half hv(v);
            std::memcpy(&pixels[i * 2], &hv, 2);
        }
    }
    const Bytes exr = WriteInterleaved(c, pixels, w, h, 4);
    ASSERT_FALSE(exr.empty());
    auto stream = StreamOver(exr);
    // The header says what was written.
    {
        Vellamorph::Core::MemStream& s = *stream;
        EXRLoader loader;
        ASSERT_TRUE(loader.Load(s));
        EXPECT_EQ(Names(loader), (std::vector<std::string>{"R", "G", "B", "A"}));
        EXPECT_EQ(loader.pixelTypes[0], static_cast<int32_t>(c.type));
        std::vector<uint8_t> back(pixels.size());
        loader.CopyRGBA(back.data(), 0);
        EXPECT_EQ(back, pixels);
    }
    EXPECT_EQ(exr[0], 0x76);  // EXR magic
    // Compression is attribute "compression" (type "compression", 1 byte) in the header.
    const std::string text(exr.begin(), exr.end());
    const size_t at = text.find(std::string("compression\0compression\0", 24));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(exr[at + 24 + 4], static_cast<uint8_t>(c.written));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteEXRCases,
    testing::Values(WriteCase{"HalfZip", 16, 3, Imf::HALF, Imf::ZIP_COMPRESSION},
                    WriteCase{"FloatPiz", 32, 4, Imf::FLOAT, Imf::PIZ_COMPRESSION},
                    WriteCase{"FloatNone", 32, 0, Imf::FLOAT, Imf::NO_COMPRESSION},
                    WriteCase{"TwelveMeansZip", 16, 12, Imf::HALF, Imf::ZIP_COMPRESSION},
                    WriteCase{"NegativeMeansZip", 32, -1, Imf::FLOAT, Imf::ZIP_COMPRESSION}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteEXR, OneFloatChannelNamedR)
{
    const std::vector<float> red = {0.5f, 0.25f, 2.0f, -1.0f};
    const EXRChannelSlice slice = {reinterpret_cast<const uint8_t*>(red.data()), 4, 8};
    const char* names[] = {"R"};
    MemStream stream;
    ASSERT_TRUE(WriteEXR(stream, &slice, 2, 2, names, 1, 32, 3));
    stream.SetPosition(0, Stream::kBegin);
    EXRLoader loader;
    ASSERT_TRUE(loader.Load(stream));
    EXPECT_EQ(Names(loader), (std::vector<std::string>{"R"}));
    std::vector<float> back(4);
    ASSERT_TRUE(loader.CopyChannel(back.data(), 0, 4, 4, 0));
    EXPECT_EQ(back, red);
}

TEST(WriteEXR, EightBitsIsRefused)
{
    const std::vector<uint8_t> pixels(16, 1);
    const EXRChannelSlice slice = {pixels.data(), 4, 16};
    const char* names[] = {"R"};
    LogCapture log;
    MemStream stream;
    EXPECT_FALSE(WriteEXR(stream, &slice, 4, 4, names, 1, 8, 3));
    EXPECT_TRUE(log.Contains("cannot write 8 bits per channel"));
    EXPECT_EQ(stream.GetSize(), 0u);
}

TEST(WriteEXR, BufferTooSmallIsAFailure)
{
    const std::vector<float> red(64 * 64, 0.5f);
    const EXRChannelSlice slice = {reinterpret_cast<const uint8_t*>(red.data()), 4, 256};
    const char* names[] = {"R"};
    Bytes buffer(200, 0xEE);
    uint32_t size = 100;
    LogCapture log;
    EXPECT_FALSE(WriteEXRToMemory(buffer.data(), size, &slice, 64, 64, names, 1, 32, 0));
    EXPECT_TRUE(log.Contains("the buffer holds 100"));
    EXPECT_EQ(buffer[150], 0xEE);
}

namespace {

class FullStream : public Stream {
public:
    uint64_t Read(void*, uint64_t) override { return 0; }
    uint64_t Write(const void*, uint64_t size) override
    {
        const uint64_t n = size < m_room ? size : m_room;
        m_room -= n;
        m_position += n;
        return n;
    }
    uint64_t GetSize() override { return m_position; }
    uint64_t GetPosition() override { return m_position; }
    uint64_t SetPosition(int64_t offset, int) override { return m_position = static_cast<uint64_t>(offset); }

private:
    uint64_t m_room = 64;
    uint64_t m_position = 0;
};

} // namespace

TEST(WriteEXR, ShortWritesAreReported)
{
    const std::vector<float> red(16 * 16, 0.5f);
    const EXRChannelSlice slice = {reinterpret_cast<const uint8_t*>(red.data()), 4, 64};
    const char* names[] = {"R"};
    FullStream full;
    LogCapture log;
    EXPECT_FALSE(WriteEXR(full, &slice, 16, 16, names, 1, 32, 0));
    EXPECT_TRUE(log.Contains("OpenEXR: Stream write failed."));
}
