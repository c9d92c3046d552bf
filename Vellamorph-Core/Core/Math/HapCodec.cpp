#include "Vellamorph-Core/Core/Math/HapCodec.h"

#include "Vellamorph-Core/Core/System/Log.h"

#include <snappy-c.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace Vellamorph::Core {

namespace {

constexpr uint8_t kMultipleTextures = 0x0D;
constexpr uint8_t kDecodeInstructions = 0x01;
constexpr uint8_t kCompressorTable = 0x02;
constexpr uint8_t kSizeTable = 0x03;
constexpr uint8_t kOffsetTable = 0x04;
constexpr uint8_t kNibbleNone = 0x0A;
constexpr uint8_t kNibbleSnappy = 0x0B;
constexpr uint8_t kNibbleChunked = 0x0C;
constexpr uint32_t kMaxShortLength = 0xFFFFFF;
constexpr unsigned kMaxChunks = 3355431;  // (0xFFFFFF - 8) / 5: the container stays in a short header

unsigned BadFrame(const char* why)
{
    VM_WARNING << "HapCodec: bad frame: " << why;
    return HapCodec::kBadFrame;
}

unsigned TooSmall(uint64_t needed, uint32_t capacity)
{
    VM_WARNING << "HapCodec: the texture needs " << needed << " bytes, the output holds " << capacity;
    return HapCodec::kBufferTooSmall;
}

uint32_t ReadUInt32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void WriteUInt32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void WriteShortHeader(uint8_t* p, uint32_t length, uint8_t type)
{
    p[0] = static_cast<uint8_t>(length);
    p[1] = static_cast<uint8_t>(length >> 8);
    p[2] = static_cast<uint8_t>(length >> 16);
    p[3] = type;
}

void WriteHeader(uint8_t* p, uint32_t headerLength, uint32_t contentLength, uint8_t type)
{
    if (headerLength == 4) {
        WriteShortHeader(p, contentLength, type);
    } else {
        p[0] = p[1] = p[2] = 0;
        p[3] = type;
        WriteUInt32(p + 4, contentLength);
    }
}

struct Section {
    const uint8_t* content = nullptr;
    uint32_t length = 0;
    uint32_t headerLength = 0;
    uint8_t type = 0;
};

// Reads the section header at p, with available bytes left; the content must fit in them.
bool ReadSection(const uint8_t* p, uint64_t available, Section& s)
{
    if (available < 4)
        return false;
    s.type = p[3];
    const uint32_t shortLength = p[0] | p[1] << 8 | p[2] << 16;
    if (shortLength != 0) {
        s.headerLength = 4;
        s.length = shortLength;
    } else {
        if (available < 8)
            return false;
        s.headerLength = 8;
        s.length = ReadUInt32(p + 4);
    }
    s.content = p + s.headerLength;
    return static_cast<uint64_t>(s.headerLength) + s.length <= available;
}

bool IsKnownFormat(uint32_t format)
{
    return format == HapCodec::kFormatRgbDxt1 || format == HapCodec::kFormatRgbaDxt5 ||
           format == HapCodec::kFormatYCoCgDxt5 || format == HapCodec::kFormatAlphaRgtc1;
}

uint8_t FormatNibble(uint32_t format)
{
    switch (format) {
    case HapCodec::kFormatRgbDxt1: return 0xB;
    case HapCodec::kFormatRgbaDxt5: return 0xE;
    case HapCodec::kFormatYCoCgDxt5: return 0xF;
    default: return 0x1;
    }
}

uint32_t FormatFromNibble(uint8_t nibble)
{
    switch (nibble) {
    case 0xB: return HapCodec::kFormatRgbDxt1;
    case 0xE: return HapCodec::kFormatRgbaDxt5;
    case 0xF: return HapCodec::kFormatYCoCgDxt5;
    case 0x1: return HapCodec::kFormatAlphaRgtc1;
    default: return 0;
    }
}

uint32_t Saturate(uint64_t v)
{
    return v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
}

// The decode-instructions tables of a chunked texture, checked against the section.
struct ChunkTables {
    const uint8_t* compressors = nullptr;
    const uint8_t* sizes = nullptr;
    const uint8_t* offsets = nullptr;
    uint64_t count = 0;
    const uint8_t* data = nullptr;  // first byte after the decode-instructions section
    uint64_t dataLength = 0;
};

unsigned ReadChunkTables(const uint8_t* content, uint32_t length, ChunkTables& t)
{
    Section container;
    if (!ReadSection(content, length, container) || container.type != kDecodeInstructions || container.length == 0)
        return BadFrame("chunked texture without decode instructions");
    bool counted = false;
    uint64_t position = 0;
    while (position < container.length) {
        Section sub;
        if (!ReadSection(container.content + position, container.length - position, sub))
            return BadFrame("decode instruction runs past its container");
        uint64_t count = 0;
        switch (sub.type) {
        case kCompressorTable:
            t.compressors = sub.content;
            count = sub.length;
            break;
        case kSizeTable:
            t.sizes = sub.content;
            count = sub.length / 4;
            break;
        case kOffsetTable:
            t.offsets = sub.content;
            count = sub.length / 4;
            break;
        default: break;
        }
        if (sub.type >= kCompressorTable && sub.type <= kOffsetTable) {
            if (counted && count != t.count)
                return BadFrame("chunk tables disagree on the chunk count");
            t.count = count;
            counted = true;
        }
        position += sub.headerLength + static_cast<uint64_t>(sub.length);
    }
    if (!t.compressors || !t.sizes)
        return BadFrame("chunk compressor or size table missing");
    t.data = container.content + container.length;
    t.dataLength = length - (container.headerLength + static_cast<uint64_t>(container.length));
    return HapCodec::kOk;
}

unsigned DecodeChunked(const uint8_t* content, uint32_t length, HapCodec::RunChunks runChunks, void* callbackData,
                       uint8_t* output, uint32_t capacity, uint32_t* bytesWritten)
{
    ChunkTables t;
    if (const unsigned r = ReadChunkTables(content, length, t))
        return r;
    std::unique_ptr<HapCodec::ChunkRecord[]> records(new (std::nothrow) HapCodec::ChunkRecord[t.count ? t.count : 1]);
    if (!records)
        return HapCodec::kInternalError;

    uint64_t running = 0;  // without an offset table the chunks lie back to back
    uint64_t total = 0;
    for (uint64_t j = 0; j < t.count; ++j) {
        auto& r = records[j];
        r.result = HapCodec::kOk;
        r.compressor = t.compressors[j];
        r.storedSize = ReadUInt32(t.sizes + 4 * j);
        const uint64_t offset = t.offsets ? ReadUInt32(t.offsets + 4 * j) : running;
        running += r.storedSize;
        if (offset + r.storedSize > t.dataLength)
            return BadFrame("chunk lies outside the texture section");
        r.source = t.data + offset;
        if (r.compressor == kNibbleSnappy) {
            size_t decoded = 0;
            const snappy_status s =
                snappy_uncompressed_length(reinterpret_cast<const char*>(r.source), r.storedSize, &decoded);
            if (s == SNAPPY_INVALID_INPUT)
                return BadFrame("chunk is not a snappy stream");
            if (s != SNAPPY_OK)
                return HapCodec::kInternalError;
            if (decoded > UINT32_MAX)
                return BadFrame("chunk decodes beyond 4 GB");
            r.decodedSize = static_cast<uint32_t>(decoded);
        } else {
            r.decodedSize = r.storedSize;
        }
        total += r.decodedSize;
    }
    // Checked before any chunk is decoded, so a refusal leaves the output untouched.
    if (total > capacity)
        return TooSmall(total, capacity);
    uint64_t at = 0;
    for (uint64_t j = 0; j < t.count; ++j) {
        records[j].destination = output + at;
        at += records[j].decodedSize;
    }
    const auto count = static_cast<unsigned>(t.count);
    if (count == 1)
        HapCodec::DecodeChunk(records.get(), 0);
    else if (count > 1)
        runChunks(&HapCodec::DecodeChunk, records.get(), count, callbackData);
    for (unsigned j = 0; j < count; ++j)
        if (records[j].result != HapCodec::kOk)
            return records[j].result == HapCodec::kBadFrame ? BadFrame("chunk does not decode") : records[j].result;
    if (bytesWritten)
        *bytesWritten = static_cast<uint32_t>(total);
    return HapCodec::kOk;
}

} // namespace

unsigned HapCodec::LimitChunkCount(uint32_t length, uint32_t format, unsigned requestedChunks)
{
    const uint32_t blockBytes = (format == kFormatRgbDxt1 || format == kFormatAlphaRgtc1) ? 8 : 16;
    const uint32_t blocks = length / blockBytes;
    unsigned count = std::min(std::max(requestedChunks, 1u), kMaxChunks);
    // Dividing the length too keeps a texture that is not whole blocks from losing its tail.
    while (count > 1 && (blocks % count != 0 || length % count != 0))
        --count;
    return count;
}

uint32_t HapCodec::MaxEncodedTextureLength(uint32_t length, uint32_t format, unsigned compressor,
                                           unsigned requestedChunks)
{
    const uint64_t c = LimitChunkCount(length, format, requestedChunks);
    const uint64_t instructions = 5 * c + 8;
    if (compressor == kCompressorSnappy)
        return Saturate(c * snappy_max_compressed_length(length / c) + instructions + 12);
    return Saturate(length + instructions + 12);
}

uint32_t HapCodec::MaxEncodedLength(unsigned textureCount, const uint32_t* inputLengths, const uint32_t* formats,
                                    const unsigned* chunkCounts)
{
    if ((textureCount != 1 && textureCount != 2) || !inputLengths || !formats || !chunkCounts)
        return 0;
    uint64_t total = 8;
    for (unsigned i = 0; i < textureCount; ++i) {
        if (chunkCounts[i] == 0)
            return 0;
        const uint64_t c = LimitChunkCount(inputLengths[i], formats[i], chunkCounts[i]);
        total += c * (snappy_max_compressed_length(inputLengths[i] / c) + 5) + 20;
    }
    return Saturate(total);
}

unsigned HapCodec::EncodeTexture(const void* input, uint32_t length, uint32_t format, unsigned compressor,
                                 unsigned requestedChunks, void* output, uint32_t capacity, uint32_t* bytesUsed)
{
    if (!input || length == 0 || !IsKnownFormat(format) ||
        (compressor != kCompressorNone && compressor != kCompressorSnappy) || !output || !bytesUsed)
        return kBadArguments;
    if (capacity < MaxEncodedTextureLength(length, format, compressor, requestedChunks))
        return kBufferTooSmall;

    auto* out = static_cast<uint8_t*>(output);
    const auto* in = static_cast<const uint8_t*>(input);
    uint32_t h = length <= kMaxShortLength ? 4 : 8;
    uint8_t nibble = kNibbleNone;
    uint64_t contentLength = length;

    if (compressor == kCompressorSnappy) {
        const uint32_t c = LimitChunkCount(length, format, requestedChunks);
        const uint32_t d = 5 * c + 8;
        if (static_cast<uint64_t>(length) + 4 + d > kMaxShortLength)
            h = 8;
        uint8_t* container = out + h;
        WriteShortHeader(container, d, kDecodeInstructions);
        uint8_t* compressors = container + 4;
        WriteShortHeader(compressors, c, kCompressorTable);
        uint8_t* sizes = compressors + 4 + c;
        WriteShortHeader(sizes, 4 * c, kSizeTable);
        uint8_t* data = container + 4 + d;
        const uint32_t chunkLength = length / c;
        uint64_t stored = 0;
        for (uint32_t i = 0; i < c; ++i) {
            const uint8_t* chunk = in + static_cast<uint64_t>(i) * chunkLength;
            uint8_t* dest = data + stored;
            size_t packed = capacity - static_cast<size_t>(dest - out);
            const snappy_status s =
                snappy_compress(reinterpret_cast<const char*>(chunk), chunkLength, reinterpret_cast<char*>(dest), &packed);
            if (s != SNAPPY_OK)
                return kInternalError;
            uint8_t kind = kNibbleSnappy;
            if (packed >= chunkLength) {
                // Chunks that do not shrink are kept raw.
                std::memcpy(dest, chunk, chunkLength);
                packed = chunkLength;
                kind = kNibbleNone;
            }
            compressors[4 + i] = kind;
            WriteUInt32(sizes + 4 + 4 * static_cast<uint64_t>(i), static_cast<uint32_t>(packed));
            stored += packed;
        }
        const uint64_t chunkedLength = 4 + static_cast<uint64_t>(d) + stored;
        if (chunkedLength < static_cast<uint64_t>(length) + h) {
            nibble = kNibbleChunked;
            contentLength = chunkedLength;
        } else {
            std::memcpy(out + h, in, length);
        }
    } else {
        std::memcpy(out + h, in, length);
    }
    WriteHeader(out, h, static_cast<uint32_t>(contentLength), static_cast<uint8_t>(nibble << 4 | FormatNibble(format)));
    *bytesUsed = static_cast<uint32_t>(h + contentLength);
    return kOk;
}

unsigned HapCodec::Encode(unsigned textureCount, const void* const* inputs, const uint32_t* inputLengths,
                          const uint32_t* formats, const unsigned* compressors, const unsigned* chunkCounts,
                          void* output, uint32_t capacity, uint32_t* bytesUsed)
{
    if ((textureCount != 1 && textureCount != 2) || !inputs || !inputLengths || !formats || !compressors ||
        !chunkCounts || !output || capacity == 0 || !bytesUsed)
        return kBadArguments;
    for (unsigned i = 0; i < textureCount; ++i)
        if (chunkCounts[i] == 0)
            return kBadArguments;
    if (textureCount == 1)
        return EncodeTexture(inputs[0], inputLengths[0], formats[0], compressors[0], chunkCounts[0], output, capacity,
                             bytesUsed);

    // The second texture of a pair carries alpha.
    const auto isAlpha = [](uint32_t f) { return f == kFormatYCoCgDxt5 || f == kFormatAlphaRgtc1; };
    if (!isAlpha(formats[0]) && !isAlpha(formats[1]))
        return kBadArguments;
    uint64_t estimate = 0;
    for (unsigned i = 0; i < 2; ++i)
        estimate += static_cast<uint64_t>(inputLengths[i]) + 5ull * chunkCounts[i] + 12;
    const uint32_t H = estimate > kMaxShortLength ? 8 : 4;
    if (capacity < H)
        return kBufferTooSmall;
    auto* out = static_cast<uint8_t*>(output);
    uint32_t used0 = 0, used1 = 0;
    if (const unsigned r = EncodeTexture(inputs[0], inputLengths[0], formats[0], compressors[0], chunkCounts[0],
                                         out + H, capacity - H, &used0))
        return r;
    if (const unsigned r = EncodeTexture(inputs[1], inputLengths[1], formats[1], compressors[1], chunkCounts[1],
                                         out + H + used0, capacity - H - used0, &used1))
        return r;
    const uint64_t total = static_cast<uint64_t>(used0) + used1;
    if (H == 4 && total > kMaxShortLength)
        return kInternalError;
    WriteHeader(out, H, static_cast<uint32_t>(total), kMultipleTextures);
    *bytesUsed = static_cast<uint32_t>(H + total);
    return kOk;
}

unsigned HapCodec::FindSection(const void* frame, uint32_t length, unsigned textureIndex, const uint8_t** content,
                               uint32_t* contentLength, uint8_t* type)
{
    Section outer;
    if (!ReadSection(static_cast<const uint8_t*>(frame), length, outer))
        return BadFrame("section runs past the frame");
    Section found = outer;
    if (outer.type == kMultipleTextures) {
        uint64_t position = 0;
        for (unsigned i = 0;; ++i) {
            if (position >= outer.length) {
                VM_WARNING << "HapCodec: the frame holds no texture " << textureIndex;
                return kBadArguments;
            }
            if (!ReadSection(outer.content + position, outer.length - position, found))
                return BadFrame("texture section runs past its container");
            if (i == textureIndex)
                break;
            position += found.headerLength + static_cast<uint64_t>(found.length);
        }
    } else if (textureIndex != 0) {
        VM_WARNING << "HapCodec: the frame holds no texture " << textureIndex;
        return kBadArguments;
    }
    *content = found.content;
    *contentLength = found.length;
    *type = found.type;
    return kOk;
}

unsigned HapCodec::Decode(const void* frame, uint32_t length, unsigned textureIndex, RunChunks runChunks,
                          void* callbackData, void* output, uint32_t capacity, uint32_t* bytesWritten,
                          uint32_t* format)
{
    if (!frame || textureIndex > 1 || !runChunks || !output || !format)
        return kBadArguments;
    const uint8_t* content = nullptr;
    uint32_t contentLength = 0;
    uint8_t type = 0;
    if (const unsigned r = FindSection(frame, length, textureIndex, &content, &contentLength, &type))
        return r;
    *format = FormatFromNibble(type & 0x0F);
    if (*format == 0)
        return BadFrame("unknown texture format");

    auto* out = static_cast<uint8_t*>(output);
    uint32_t written = 0;
    switch (type >> 4) {
    case kNibbleChunked: {
        if (const unsigned r = DecodeChunked(content, contentLength, runChunks, callbackData, out, capacity, &written))
            return r;
        break;
    }
    case kNibbleSnappy: {
        size_t decoded = 0;
        if (snappy_uncompressed_length(reinterpret_cast<const char*>(content), contentLength, &decoded) != SNAPPY_OK) {
            VM_WARNING << "HapCodec: snappy texture has no readable length";
            return kInternalError;
        }
        if (decoded > capacity)
            return TooSmall(decoded, capacity);
        if (snappy_uncompress(reinterpret_cast<const char*>(content), contentLength, reinterpret_cast<char*>(out),
                              &decoded) != SNAPPY_OK) {
            VM_WARNING << "HapCodec: snappy texture does not decode";
            return kInternalError;
        }
        written = static_cast<uint32_t>(decoded);
        break;
    }
    case kNibbleNone:
        if (contentLength > capacity)
            return TooSmall(contentLength, capacity);
        std::memcpy(out, content, contentLength);
        written = contentLength;
        break;
    default: return BadFrame("unknown texture storage");
    }
    if (bytesWritten)
        *bytesWritten = written;
    return kOk;
}

unsigned HapCodec::DecodeFrame(const void* frame, uint32_t length, unsigned textureIndex, RunChunks runChunks,
                               void* callbackData, void* output, uint32_t capacity, uint32_t* bytesWritten,
                               uint32_t* format)
{
    return Decode(frame, length, textureIndex, runChunks, callbackData, output, capacity, bytesWritten, format);
}

void HapCodec::DecodeChunk(ChunkRecord* records, unsigned index)
{
    ChunkRecord& r = records[index];
    switch (r.compressor) {
    case kNibbleSnappy: {
        size_t decoded = r.decodedSize;
        const snappy_status s = snappy_uncompress(reinterpret_cast<const char*>(r.source), r.storedSize,
                                                  reinterpret_cast<char*>(r.destination), &decoded);
        r.result = s == SNAPPY_OK ? kOk : s == SNAPPY_INVALID_INPUT ? kBadFrame : kInternalError;
        break;
    }
    case kNibbleNone:
        std::memcpy(r.destination, r.source, r.storedSize);
        r.result = kOk;
        break;
    default: r.result = kBadFrame; break;
    }
}

unsigned HapCodec::GetTextureCount(const void* frame, uint32_t length, unsigned* count)
{
    if (!frame || !count)
        return kBadArguments;
    Section outer;
    if (!ReadSection(static_cast<const uint8_t*>(frame), length, outer))
        return BadFrame("section runs past the frame");
    if (outer.type != kMultipleTextures) {
        *count = 1;
        return kOk;
    }
    unsigned n = 0;
    for (uint64_t position = 0; position < outer.length; ++n) {
        Section inner;
        if (!ReadSection(outer.content + position, outer.length - position, inner))
            return BadFrame("texture section runs past its container");
        position += inner.headerLength + static_cast<uint64_t>(inner.length);
    }
    *count = n;
    return kOk;
}

unsigned HapCodec::GetTextureFormat(const void* frame, uint32_t length, unsigned textureIndex, uint32_t* format)
{
    if (!frame || !format || textureIndex > 1)
        return kBadArguments;
    const uint8_t* content = nullptr;
    uint32_t contentLength = 0;
    uint8_t type = 0;
    if (const unsigned r = FindSection(frame, length, textureIndex, &content, &contentLength, &type))
        return r;
    *format = FormatFromNibble(type & 0x0F);
    return *format ? kOk : BadFrame("unknown texture format");
}

unsigned HapCodec::GetChunkCount(const void* frame, uint32_t length, unsigned textureIndex, unsigned* chunkCount)
{
    if (chunkCount)
        *chunkCount = 0;
    if (!frame || !chunkCount || textureIndex > 1)
        return kBadArguments;
    const uint8_t* content = nullptr;
    uint32_t contentLength = 0;
    uint8_t type = 0;
    if (const unsigned r = FindSection(frame, length, textureIndex, &content, &contentLength, &type))
        return r;
    switch (type >> 4) {
    case kNibbleChunked: {
        ChunkTables t;
        if (const unsigned r = ReadChunkTables(content, contentLength, t))
            return r;
        *chunkCount = static_cast<unsigned>(t.count);
        return kOk;
    }
    case kNibbleNone:
    case kNibbleSnappy: *chunkCount = 1; return kOk;
    default: return BadFrame("unknown texture storage");
    }
}

namespace {

uint32_t EncodeSingle(void* output, uint32_t capacity, const void* input, uint32_t length, uint32_t format)
{
    const unsigned compressor = HapCodec::kCompressorSnappy;
    const unsigned chunks = 1;
    uint32_t used = 0;
    return HapCodec::Encode(1, &input, &length, &format, &compressor, &chunks, output, capacity, &used) == HapCodec::kOk
               ? used
               : 0;
}

} // namespace

uint32_t HapCodec::EncodeDXT1Frame(void* output, uint32_t capacity, const void* input, uint32_t length)
{
    return EncodeSingle(output, capacity, input, length, kFormatRgbDxt1);
}

uint32_t HapCodec::EncodeDXT5Frame(void* output, uint32_t capacity, const void* input, uint32_t length)
{
    return EncodeSingle(output, capacity, input, length, kFormatRgbaDxt5);
}

uint32_t HapCodec::EncodeYCoCgDXT5Frame(void* output, uint32_t capacity, const void* input, uint32_t length)
{
    return EncodeSingle(output, capacity, input, length, kFormatYCoCgDxt5);
}

} // namespace Vellamorph::Core
