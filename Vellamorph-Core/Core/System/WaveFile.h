#pragma once
// An uncompressed RIFF/WAVE file in memory: the format record and the raw sample bytes,
// read by walking the chunks with a small table of handlers, and written back as a
// 48-byte header plus the samples. Samples are never converted. Every size read from a
// file is checked against the bytes present before anything is allocated.
#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class Stream;

class WaveFile {
public:
    struct Format {
        uint16_t formatTag = 0;
        uint16_t channels = 0;
        uint32_t sampleRate = 0;
        uint32_t byteRate = 0;
        uint16_t blockAlign = 0;
        uint16_t bitsPerSample = 0;
        uint16_t extraFormatSize = 0;
        uint16_t reserved = 0;
    };
    using ChunkHandler = bool (WaveFile::*)(Stream& stream, uint32_t size);
    struct ChunkEntry {
        uint32_t id;  // four characters, little-endian
        ChunkHandler handler;
    };

    WaveFile() = default;
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    bool Load(const std::u16string& path);
    bool Save(const std::u16string& path, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
              uint32_t dataSize, const void* data);

    bool IsValid() const { return m_formSeen && m_formatRead && m_dataRead; }
    bool IsMono() const { return m_format.channels == 1; }
    bool IsStereo() const { return m_format.channels == 2; }
    uint16_t GetChannels() const { return m_format.channels; }
    uint32_t GetSampleRate() const { return m_format.sampleRate; }
    uint16_t GetBitsPerSample() const { return m_format.bitsPerSample; }
    uint16_t GetFormatTag() const { return m_format.formatTag; }
    uint32_t GetDataSize() const { return m_dataSize; }
    const uint8_t* GetData() const { return m_data; }
    // The whole "fmt " chunk, zero-padded to at least 20 + extra-format bytes.
    const uint8_t* GetFormatBytes() const { return m_formatBytes; }
    uint32_t GetFormatBytesSize() const { return m_formatBytesSize; }

    // Reads headers from the stream's position, skipping unknown chunks, until one in the
    // chunk table: its index, with the stream at its content. -1 when end is reached first;
    // 0 when a header cannot be read in full.
    int FindChunk(Stream& stream, uint64_t end);
    static int FindChunkHandler(const ChunkEntry* table, uint32_t id);

    static const ChunkEntry kChunkTable[];

private:
    bool ReadRiffChunk(Stream& stream, uint32_t size);
    bool ReadFormatChunk(Stream& stream, uint32_t size);
    bool ReadDataChunk(Stream& stream, uint32_t size);
    bool ReadSampleBytes(Stream& stream, uint32_t size);

    bool m_formSeen = false;
    bool m_formatRead = false;
    bool m_dataRead = false;
    uint32_t m_chunkId = 0;
    uint32_t m_chunkSize = 0;
    Format m_format;
    uint32_t m_dataSize = 0;
    uint8_t* m_formatBytes = nullptr;
    uint32_t m_formatBytesSize = 0;
    uint8_t* m_data = nullptr;
    std::string m_name;  // the file being loaded, for log lines
};

} // namespace Vellamorph::Core
