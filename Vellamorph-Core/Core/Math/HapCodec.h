#pragma once
// HAP texture frames: one or two block-compressed textures (DXT1, DXT5, scaled YCoCg in DXT5,
// RGTC1 alpha), each stored raw, as one snappy block, or in independently compressed chunks.
// Every operation answers a Result code; all state lives in the call, so decoding is
// reentrant and the chunks of one frame may be decoded in parallel by the caller's runner.
#include <cstdint>

namespace Vellamorph::Core {

class HapCodec {
public:
    enum Result : unsigned { kOk = 0, kBadArguments = 1, kBufferTooSmall = 2, kBadFrame = 3, kInternalError = 4 };
    enum Compressor : unsigned { kCompressorNone = 0, kCompressorSnappy = 1 };
    static constexpr uint32_t kFormatRgbDxt1 = 0x83F0;
    static constexpr uint32_t kFormatRgbaDxt5 = 0x83F3;
    static constexpr uint32_t kFormatYCoCgDxt5 = 1;
    static constexpr uint32_t kFormatAlphaRgtc1 = 0x8DBB;

    // One per chunk while a chunked texture is decoded.
    struct ChunkRecord {
        unsigned result;
        uint8_t compressor;
        const uint8_t* source;
        uint32_t storedSize;
        uint8_t* destination;
        uint32_t decodedSize;
    };
    using ChunkDecoder = void (*)(ChunkRecord* records, unsigned index);
    // Must call decoder once for every index below count before returning, in any order or
    // in parallel: chunks never share source or destination bytes.
    using RunChunks = void (*)(ChunkDecoder decoder, ChunkRecord* records, unsigned count, void* data);

    static unsigned Decode(const void* frame, uint32_t length, unsigned textureIndex, RunChunks runChunks,
                           void* callbackData, void* output, uint32_t capacity, uint32_t* bytesWritten,
                           uint32_t* format);
    // The movie prefetchers' entry: Decode unchanged.
    static unsigned DecodeFrame(const void* frame, uint32_t length, unsigned textureIndex, RunChunks runChunks,
                                void* callbackData, void* output, uint32_t capacity, uint32_t* bytesWritten,
                                uint32_t* format);

    static unsigned Encode(unsigned textureCount, const void* const* inputs, const uint32_t* inputLengths,
                           const uint32_t* formats, const unsigned* compressors, const unsigned* chunkCounts,
                           void* output, uint32_t capacity, uint32_t* bytesUsed);
    // Upper bound of an encoded frame; 0 for bad arguments.
    static uint32_t MaxEncodedLength(unsigned textureCount, const uint32_t* inputLengths, const uint32_t* formats,
                                     const unsigned* chunkCounts);
    static uint32_t MaxEncodedTextureLength(uint32_t length, uint32_t format, unsigned compressor,
                                            unsigned requestedChunks);
    // The largest count not above the request (and 3,355,431) that divides the texture's
    // blocks, and its length, evenly.
    static unsigned LimitChunkCount(uint32_t length, uint32_t format, unsigned requestedChunks);
    static unsigned EncodeTexture(const void* input, uint32_t length, uint32_t format, unsigned compressor,
                                  unsigned requestedChunks, void* output, uint32_t capacity, uint32_t* bytesUsed);

    static unsigned GetTextureCount(const void* frame, uint32_t length, unsigned* count);
    static unsigned GetTextureFormat(const void* frame, uint32_t length, unsigned textureIndex, uint32_t* format);
    static unsigned GetChunkCount(const void* frame, uint32_t length, unsigned textureIndex, unsigned* chunkCount);

    // One snappy texture in one chunk; bytes written, or 0 on any error.
    static uint32_t EncodeDXT1Frame(void* output, uint32_t capacity, const void* input, uint32_t length);
    static uint32_t EncodeDXT5Frame(void* output, uint32_t capacity, const void* input, uint32_t length);
    static uint32_t EncodeYCoCgDXT5Frame(void* output, uint32_t capacity, const void* input, uint32_t length);

    static unsigned FindSection(const void* frame, uint32_t length, unsigned textureIndex, const uint8_t** content,
                                uint32_t* contentLength, uint8_t* type);
    static void DecodeChunk(ChunkRecord* records, unsigned index);
};

} // namespace Vellamorph::Core
