#include "CodecTestSupport.h"
#include "Vellamorph-Core/Core/Math/HapCodec.h"
#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <snappy-c.h>

#include <random>

using namespace Vellamorph::Core;
using namespace CodecTest;
using Vellamorph::TestSupport::LogCapture;

namespace {

// Compressible block data: repeating 16-byte blocks with a slow drift.
Bytes Blocks(uint32_t length)
{
    Bytes b(length);
    for (uint32_t i = 0; i < length; ++i)
        b[i] = static_cast<uint8_t>((i % 16) * 7 + (i / 4096));
    return b;
}

Bytes Noise(uint32_t length, uint32_t seed = 5)
{
    std::mt19937 rng(seed);
    Bytes b(length);
    for (auto& v : b)
        v = static_cast<uint8_t>(rng());
    return b;
}

struct RunLog {
    unsigned calls = 0;
    unsigned count = 0;
};

// Runs the chunks last first, to show the order does not matter.
void RunBackwards(HapCodec::ChunkDecoder decoder, HapCodec::ChunkRecord* records, unsigned count, void* data)
{
    auto* log = static_cast<RunLog*>(data);
    ++log->calls;
    log->count = count;
    for (unsigned i = count; i-- > 0;)
        decoder(records, i);
}

Bytes EncodeOne(const Bytes& input, uint32_t format, unsigned compressor, unsigned chunks)
{
    const void* in = input.data();
    const auto length = static_cast<uint32_t>(input.size());
    const uint32_t capacity = HapCodec::MaxEncodedLength(1, &length, &format, &chunks);
    Bytes out(capacity);
    uint32_t used = 0;
    EXPECT_EQ(HapCodec::Encode(1, &in, &length, &format, &compressor, &chunks, out.data(), capacity, &used), 0u);
    out.resize(used);
    return out;
}

} // namespace

TEST(HapCodec, LimitChunkCountDividesTheBlocks)
{
    EXPECT_EQ(HapCodec::LimitChunkCount(1048576, HapCodec::kFormatRgbDxt1, 7), 4u);
    EXPECT_EQ(HapCodec::LimitChunkCount(1048576, HapCodec::kFormatRgbaDxt5, 16), 16u);
    EXPECT_EQ(HapCodec::LimitChunkCount(48, HapCodec::kFormatRgbaDxt5, 2), 1u);  // 3 blocks
    EXPECT_EQ(HapCodec::LimitChunkCount(1u << 30, HapCodec::kFormatRgbDxt1, 0xFFFFFFFF), 2097152u);
}

struct RoundTrip {
    const char* name;
    uint32_t format;
    unsigned compressor;
    unsigned chunks;
    uint8_t storage;  // expected high nibble
    unsigned chunkCount;
};

class HapRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(HapRoundTrip, DecodesToTheInput)
{
    const auto& c = GetParam();
    const Bytes input = Blocks(65536);
    const Bytes frame = EncodeOne(input, c.format, c.compressor, c.chunks);
    ASSERT_GE(frame.size(), 4u);
    EXPECT_EQ(frame[3] >> 4, c.storage);
    unsigned n = 0;
    EXPECT_EQ(HapCodec::GetTextureCount(frame.data(), static_cast<uint32_t>(frame.size()), &n), 0u);
    EXPECT_EQ(n, 1u);
    uint32_t format = 0;
    EXPECT_EQ(HapCodec::GetTextureFormat(frame.data(), static_cast<uint32_t>(frame.size()), 0, &format), 0u);
    EXPECT_EQ(format, c.format);
    unsigned chunks = 0;
    EXPECT_EQ(HapCodec::GetChunkCount(frame.data(), static_cast<uint32_t>(frame.size()), 0, &chunks), 0u);
    EXPECT_EQ(chunks, c.chunkCount);

    Bytes out(input.size());
    uint32_t written = 0;
    format = 0;
    RunLog log;
    ASSERT_EQ(HapCodec::DecodeFrame(frame.data(), static_cast<uint32_t>(frame.size()), 0, RunBackwards, &log,
                                    out.data(), static_cast<uint32_t>(out.size()), &written, &format),
              0u);
    EXPECT_EQ(written, input.size());
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(out, input);
    EXPECT_EQ(log.calls, c.chunkCount > 1 && c.storage == 0xC ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, HapRoundTrip,
    testing::Values(RoundTrip{"Dxt1Raw", HapCodec::kFormatRgbDxt1, 0, 1, 0xA, 1},
                    RoundTrip{"Dxt5SnappyOneChunk", HapCodec::kFormatRgbaDxt5, 1, 1, 0xC, 1},
                    RoundTrip{"YCoCgSnappyFourChunks", HapCodec::kFormatYCoCgDxt5, 1, 4, 0xC, 4},
                    RoundTrip{"AlphaSnappySixteenChunks", HapCodec::kFormatAlphaRgtc1, 1, 16, 0xC, 16},
                    RoundTrip{"Dxt1SnappySevenBecomesFour", HapCodec::kFormatRgbDxt1, 1, 7, 0xC, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HapCodec, IncompressibleInputIsStoredRawEvenWithSnappy)
{
    const Bytes input = Noise(4096);
    const Bytes frame = EncodeOne(input, HapCodec::kFormatRgbaDxt5, 1, 4);
    EXPECT_EQ(frame[3], 0xAE);
    EXPECT_EQ(frame.size(), 4096u + 4);
    EXPECT_EQ(Bytes(frame.begin() + 4, frame.end()), input);
}

TEST(HapCodec, RawDxt5HeaderIsShortForm)
{
    const Bytes input = Blocks(100);
    const Bytes frame = EncodeOne(input, HapCodec::kFormatRgbaDxt5, 0, 1);
    ASSERT_EQ(frame.size(), 104u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), (Bytes{0x64, 0x00, 0x00, 0xAE}));
}

TEST(HapCodec, LargeTextureUsesTheLongHeader)
{
    const Bytes input = Blocks(0x1000000);
    const Bytes frame = EncodeOne(input, HapCodec::kFormatRgbDxt1, 0, 1);
    ASSERT_EQ(frame.size(), 0x1000000u + 8);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 8), (Bytes{0, 0, 0, 0xAB, 0, 0, 0, 1}));
    Bytes out(input.size());
    uint32_t format = 0, written = 0;
    RunLog log;
    ASSERT_EQ(HapCodec::Decode(frame.data(), static_cast<uint32_t>(frame.size()), 0, RunBackwards, &log, out.data(),
                               static_cast<uint32_t>(out.size()), &written, &format),
              0u);
    EXPECT_EQ(out, input);
}

TEST(HapCodec, TwoTexturesNeedAnAlphaFormat)
{
    const Bytes a = Blocks(4096), b = Blocks(2048);
    const void* inputs[] = {a.data(), b.data()};
    const uint32_t lengths[] = {4096, 2048};
    const unsigned compressors[] = {1, 1};
    const unsigned chunks[] = {1, 2};
    Bytes out(16384);
    uint32_t used = 0;
    const uint32_t colourOnly[] = {HapCodec::kFormatRgbDxt1, HapCodec::kFormatRgbaDxt5};
    EXPECT_EQ(HapCodec::Encode(2, inputs, lengths, colourOnly, compressors, chunks, out.data(), 16384, &used), 1u);

    const uint32_t withAlpha[] = {HapCodec::kFormatYCoCgDxt5, HapCodec::kFormatAlphaRgtc1};
    ASSERT_EQ(HapCodec::Encode(2, inputs, lengths, withAlpha, compressors, chunks, out.data(), 16384, &used), 0u);
    EXPECT_EQ(out[3], 0x0D);
    EXPECT_EQ(static_cast<uint32_t>(out[0] | out[1] << 8 | out[2] << 16), used - 4);
    unsigned n = 0;
    EXPECT_EQ(HapCodec::GetTextureCount(out.data(), used, &n), 0u);
    EXPECT_EQ(n, 2u);
    for (unsigned i = 0; i < 2; ++i) {
        Bytes decoded(lengths[i]);
        uint32_t format = 0, written = 0;
        RunLog log;
        ASSERT_EQ(HapCodec::Decode(out.data(), used, i, RunBackwards, &log, decoded.data(), lengths[i], &written, &format),
                  0u);
        EXPECT_EQ(format, withAlpha[i]);
        EXPECT_EQ(decoded, i == 0 ? a : b);
    }
    Bytes decoded(4096);
    uint32_t format = 0;
    RunLog log;
    EXPECT_EQ(HapCodec::Decode(out.data(), used, 2, RunBackwards, &log, decoded.data(), 4096, nullptr, &format), 1u);
}

TEST(HapCodec, MultipleTexturesHoldingOneAnswersOneForIndexOne)
{
    // 0x0D container with a single raw DXT1 section of 8 bytes.
    Bytes frame = {12, 0, 0, 0x0D, 8, 0, 0, 0xAB, 1, 2, 3, 4, 5, 6, 7, 8};
    Bytes out(8);
    uint32_t format = 0;
    RunLog log;
    EXPECT_EQ(HapCodec::Decode(frame.data(), 16, 1, RunBackwards, &log, out.data(), 8, nullptr, &format), 1u);
    EXPECT_EQ(HapCodec::Decode(frame.data(), 16, 0, RunBackwards, &log, out.data(), 8, nullptr, &format), 0u);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(HapCodec, CapacityBelowTheBoundIsRefused)
{
    const Bytes input = Blocks(8192);
    const uint32_t bound = HapCodec::MaxEncodedTextureLength(8192, HapCodec::kFormatRgbaDxt5, 1, 4);
    Bytes out(bound, 0xEE);
    uint32_t used = 0;
    EXPECT_EQ(HapCodec::EncodeTexture(input.data(), 8192, HapCodec::kFormatRgbaDxt5, 1, 4, out.data(), bound - 1, &used),
              2u);
    EXPECT_EQ(out, Bytes(bound, 0xEE));
    EXPECT_EQ(HapCodec::EncodeTexture(input.data(), 8192, HapCodec::kFormatRgbaDxt5, 1, 4, out.data(), bound, &used), 0u);
}

TEST(HapCodec, OutputOneByteTooSmallLeavesNoPartialDecode)
{
    const Bytes input = Blocks(65536);
    const Bytes frame = EncodeOne(input, HapCodec::kFormatRgbaDxt5, 1, 8);
    ASSERT_EQ(frame[3] >> 4, 0xC);
    Bytes out(input.size(), 0xEE);
    uint32_t written = 12345, format = 0;
    RunLog log;
    EXPECT_EQ(HapCodec::Decode(frame.data(), static_cast<uint32_t>(frame.size()), 0, RunBackwards, &log, out.data(),
                               static_cast<uint32_t>(out.size() - 1), &written, &format),
              2u);
    EXPECT_EQ(log.calls, 0u);
    EXPECT_EQ(written, 12345u);
    EXPECT_EQ(out, Bytes(input.size(), 0xEE));
}

TEST(HapCodec, RawAndSnappyTexturesTooLargeForTheOutput)
{
    Bytes raw = {16, 0, 0, 0xAE};
    const Bytes block = Blocks(16);
    raw.insert(raw.end(), block.begin(), block.end());
    // A snappy section (0xB) around a compressed 1024-byte texture.
    const Bytes input = Blocks(1024);
    Bytes packed(2048);
    size_t n = packed.size();
    ASSERT_EQ(snappy_compress(reinterpret_cast<const char*>(input.data()), input.size(),
                              reinterpret_cast<char*>(packed.data()), &n),
              SNAPPY_OK);
    Bytes snappy = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 0, 0xBE};
    snappy.insert(snappy.end(), packed.begin(), packed.begin() + static_cast<long>(n));

    for (const Bytes* frame : {&raw, &snappy}) {
        Bytes out(8, 0xEE);
        uint32_t format = 0;
        RunLog log;
        EXPECT_EQ(HapCodec::Decode(frame->data(), static_cast<uint32_t>(frame->size()), 0, RunBackwards, &log,
                                   out.data(), 8, nullptr, &format),
                  2u);
        EXPECT_EQ(out, Bytes(8, 0xEE));
    }
    Bytes out(1024);
    uint32_t format = 0, written = 0;
    RunLog log;
    ASSERT_EQ(HapCodec::Decode(snappy.data(), static_cast<uint32_t>(snappy.size()), 0, RunBackwards, &log, out.data(),
                               1024, &written, &format),
              0u);
    EXPECT_EQ(out, input);
}

TEST(HapCodec, ReadsAnOffsetTable)
{
    // Chunked raw DXT1 texture of two 8-byte chunks stored in reverse order.
    Bytes frame = {0, 0, 0, 0xCB};
    Bytes content = {30, 0, 0, 0x01,            // container: (4 + 2) + (4 + 8) + (4 + 8)
                     2,  0, 0, 0x02, 0x0A, 0x0A,  // compressors
                     8,  0, 0, 0x03, 8, 0, 0, 0, 8, 0, 0, 0,   // sizes
                     8,  0, 0, 0x04, 8, 0, 0, 0, 0, 0, 0, 0};  // offsets
    const Bytes second = {9, 10, 11, 12, 13, 14, 15, 16}, first = {1, 2, 3, 4, 5, 6, 7, 8};
    content.insert(content.end(), second.begin(), second.end());
    content.insert(content.end(), first.begin(), first.end());
    frame[0] = static_cast<uint8_t>(content.size());
    frame.insert(frame.end(), content.begin(), content.end());
    Bytes out(16);
    uint32_t format = 0, written = 0;
    RunLog log;
    ASSERT_EQ(HapCodec::Decode(frame.data(), static_cast<uint32_t>(frame.size()), 0, RunBackwards, &log, out.data(), 16,
                               &written, &format),
              0u);
    EXPECT_EQ(log.count, 2u);
    EXPECT_EQ(format, HapCodec::kFormatRgbDxt1);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST(HapCodec, BadArguments)
{
    const Bytes input = Blocks(64);
    const void* in = input.data();
    const uint32_t length = 64, format = HapCodec::kFormatRgbDxt1, badFormat = 0x1234;
    const unsigned snappy = 1, bogus = 2, one = 1, zero = 0;
    Bytes out(1024);
    uint32_t used = 0;
    EXPECT_EQ(HapCodec::Encode(3, &in, &length, &format, &snappy, &one, out.data(), 1024, &used), 1u);
    EXPECT_EQ(HapCodec::Encode(1, &in, &length, &format, &snappy, &zero, out.data(), 1024, &used), 1u);
    EXPECT_EQ(HapCodec::Encode(1, &in, &length, &format, &snappy, &one, out.data(), 0, &used), 1u);
    EXPECT_EQ(HapCodec::Encode(1, &in, &length, &badFormat, &snappy, &one, out.data(), 1024, &used), 1u);
    EXPECT_EQ(HapCodec::Encode(1, &in, &length, &format, &bogus, &one, out.data(), 1024, &used), 1u);
    EXPECT_EQ(HapCodec::Encode(1, &in, &length, &format, &snappy, &one, out.data(), 1024, nullptr), 1u);
    EXPECT_EQ(HapCodec::MaxEncodedLength(0, &length, &format, &one), 0u);
    EXPECT_EQ(HapCodec::MaxEncodedLength(1, &length, &format, &zero), 0u);
    EXPECT_EQ(HapCodec::MaxEncodedLength(1, nullptr, &format, &one), 0u);
    uint32_t fmt = 0;
    RunLog log;
    EXPECT_EQ(HapCodec::Decode(nullptr, 10, 0, RunBackwards, &log, out.data(), 10, nullptr, &fmt), 1u);
    EXPECT_EQ(HapCodec::Decode(out.data(), 10, 0, nullptr, &log, out.data(), 10, nullptr, &fmt), 1u);
    unsigned chunks = 7;
    EXPECT_EQ(HapCodec::GetChunkCount(nullptr, 10, 0, &chunks), 1u);
    EXPECT_EQ(chunks, 0u);
}

TEST(HapCodec, SingleFrameHelpers)
{
    const Bytes input = Blocks(32768);
    using Helper = uint32_t (*)(void*, uint32_t, const void*, uint32_t);
    const std::pair<Helper, uint32_t> helpers[] = {{&HapCodec::EncodeDXT1Frame, HapCodec::kFormatRgbDxt1},
                                                   {&HapCodec::EncodeDXT5Frame, HapCodec::kFormatRgbaDxt5},
                                                   {&HapCodec::EncodeYCoCgDXT5Frame, HapCodec::kFormatYCoCgDxt5}};
    for (const auto& [helper, expected] : helpers) {
        Bytes out(40000);
        const uint32_t n = helper(out.data(), 40000, input.data(), 32768);
        ASSERT_GT(n, 0u);
        EXPECT_EQ(out[3] >> 4, 0xC);
        uint32_t format = 0;
        EXPECT_EQ(HapCodec::GetTextureFormat(out.data(), n, 0, &format), 0u);
        EXPECT_EQ(format, expected);
        EXPECT_EQ(helper(out.data(), 100, input.data(), 32768), 0u);
    }
}
