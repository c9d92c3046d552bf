#include "Vellamorph-Core/Core/System/WaveFile.h"

#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <cstdlib>
#include <cstring>

namespace Vellamorph::Core {

namespace {

constexpr uint32_t FourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

constexpr uint32_t kRiff = FourCC("RIFF");
constexpr uint32_t kWave = FourCC("WAVE");
constexpr uint32_t kFmt = FourCC("fmt ");
constexpr uint32_t kData = FourCC("data");
constexpr uint32_t kFormatRecordSize = 20;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint64_t Remaining(Stream& stream)
{
    const uint64_t size = stream.GetSize(), position = stream.GetPosition();
    return position < size ? size - position : 0;
}

struct SampleReader {
    uint16_t formatTag;
    bool (WaveFile::*reader)(Stream&, uint32_t);
};

} // namespace

const WaveFile::ChunkEntry WaveFile::kChunkTable[] = {
    {kRiff, &WaveFile::ReadRiffChunk},
    {kFmt, &WaveFile::ReadFormatChunk},
    {kData, &WaveFile::ReadDataChunk},
    {0, nullptr},
};

WaveFile::~WaveFile()
{
    std::free(m_formatBytes);
    std::free(m_data);
}

int WaveFile::FindChunkHandler(const ChunkEntry* table, uint32_t id)
{
    for (int i = 0; table[i].handler; ++i)
        if (table[i].id == id)
            return i;
    return -1;
}

int WaveFile::FindChunk(Stream& stream, uint64_t end)
{
    while (stream.GetPosition() < end) {
        uint8_t header[8];
        if (stream.Read(header, 8) != 8)
            return 0;
        m_chunkId = U32(header);
        m_chunkSize = U32(header + 4);
        const int index = FindChunkHandler(kChunkTable, m_chunkId);
        if (index >= 0)
            return index;
        if (m_chunkSize > Remaining(stream))
            return -1;
        stream.SetPosition(m_chunkSize, Stream::kCurrent);
    }
    return -1;
}

bool WaveFile::Load(const std::u16string& path)
{
    m_formSeen = m_formatRead = m_dataRead = false;
    m_name = WideToNarrow(path);
    FileStream stream;
    if (!stream.Open(path, true, false, false))
        return false;
    while (stream.GetPosition() < stream.GetSize()) {
        uint8_t header[8];
        if (stream.Read(header, 8) != 8) {
            VM_WARNING << "WaveFile: truncated chunk header in " << m_name;
            return false;
        }
        m_chunkId = U32(header);
        m_chunkSize = U32(header + 4);
        const int index = FindChunkHandler(kChunkTable, m_chunkId);
        if (index >= 0) {
            if (!(this->*kChunkTable[index].handler)(stream, m_chunkSize))
                return false;
            continue;
        }
        // An unknown chunk running past the end ends the walk: nothing follows it.
        if (m_chunkSize > Remaining(stream))
            break;
        stream.SetPosition(m_chunkSize, Stream::kCurrent);
    }
    stream.Close();
    if (!IsValid())
        VM_WARNING << "WaveFile: " << m_name << " has no " << (!m_formSeen ? "WAVE form" : !m_formatRead ? "format" : "data");
    return IsValid();
}

bool WaveFile::ReadRiffChunk(Stream& stream, uint32_t)
{
    uint8_t form[4];
    if (stream.Read(form, 4) != 4 || U32(form) != kWave) {
        VM_WARNING << "WaveFile: " << m_name << " is not a WAVE file";
        return false;
    }
    m_formSeen = true;
    return true;
}

bool WaveFile::ReadFormatChunk(Stream& stream, uint32_t size)
{
    if (!m_formSeen) {
        VM_WARNING << "WaveFile: format chunk before the WAVE form in " << m_name;
        return false;
    }
    if (size > Remaining(stream)) {
        VM_WARNING << "WaveFile: format chunk of " << size << " bytes runs past the end of " << m_name;
        return false;
    }
    uint8_t record[kFormatRecordSize] = {};
    const uint32_t head = size < kFormatRecordSize ? size : kFormatRecordSize;
    if (stream.Read(record, head) != head)
        return false;
    m_format.formatTag = U16(record);
    m_format.channels = U16(record + 2);
    m_format.sampleRate = U32(record + 4);
    m_format.byteRate = U32(record + 8);
    m_format.blockAlign = U16(record + 12);
    m_format.bitsPerSample = U16(record + 14);
    m_format.extraFormatSize = U16(record + 16);
    m_format.reserved = U16(record + 18);

    const uint32_t withExtra = kFormatRecordSize + m_format.extraFormatSize;
    const uint32_t copySize = size > withExtra ? size : withExtra;
    std::free(m_formatBytes);
    m_formatBytes = static_cast<uint8_t*>(std::calloc(copySize, 1));
    m_formatBytesSize = m_formatBytes ? copySize : 0;
    if (!m_formatBytes) {
        VM_WARNING << "WaveFile: out of memory for the format chunk of " << m_name;
        return false;
    }
    std::memcpy(m_formatBytes, record, head);
    if (size > kFormatRecordSize) {
        const uint32_t rest = size - kFormatRecordSize;
        if (stream.Read(m_formatBytes + kFormatRecordSize, rest) != rest)
            return false;
    }
    m_formatRead = true;
    return true;
}

bool WaveFile::ReadDataChunk(Stream& stream, uint32_t size)
{
    if (!m_formatRead) {
        VM_WARNING << "WaveFile: data chunk before the format chunk in " << m_name;
        return false;
    }
    std::free(m_data);
    m_data = nullptr;
    m_dataSize = 0;
    static const SampleReader kReaders[] = {{1, &WaveFile::ReadSampleBytes}, {34, &WaveFile::ReadSampleBytes}};
    for (const auto& reader : kReaders) {
        if (reader.formatTag == m_format.formatTag) {
            if (!(this->*reader.reader)(stream, size))
                return false;
            m_dataRead = true;
            return true;
        }
    }
    VM_WARNING << "WaveFile: format tag " << m_format.formatTag << " is not supported in " << m_name;
    return false;
}

bool WaveFile::ReadSampleBytes(Stream& stream, uint32_t size)
{
    if (size > Remaining(stream)) {
        VM_WARNING << "WaveFile: data chunk of " << size << " bytes runs past the end of " << m_name;
        return false;
    }
    m_data = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!m_data) {
        VM_WARNING << "WaveFile: out of memory for " << size << " sample bytes of " << m_name;
        return false;
    }
    if (stream.Read(m_data, size) != size) {
        VM_WARNING << "WaveFile: short read of the samples of " << m_name;
        return false;
    }
    m_dataSize = size;
    return true;
}

bool WaveFile::Save(const std::u16string& path, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                    uint32_t dataSize, const void* data)
{
    if ((dataSize > 0 && !data) || dataSize > UINT32_MAX - 40) {
        VM_WARNING << "WaveFile: nothing valid to save to " << WideToNarrow(path);
        return false;
    }
    const uint16_t blockAlign = uint16_t(channels * (bitsPerSample / 8));
    uint8_t header[48];
    Put32(header, kRiff);
    Put32(header + 4, dataSize + 40);
    Put32(header + 8, kWave);
    Put32(header + 12, kFmt);
    Put32(header + 16, kFormatRecordSize);
    Put16(header + 20, 1);
    Put16(header + 22, channels);
    Put32(header + 24, sampleRate);
    Put32(header + 28, sampleRate * blockAlign);
    Put16(header + 32, blockAlign);
    Put16(header + 34, bitsPerSample);
    Put16(header + 36, 0);
    Put16(header + 38, 0);
    Put32(header + 40, kData);
    Put32(header + 44, dataSize);

    FileStream file;
    if (!file.Create(path, true, false))
        return false;
    bool ok = file.Write(header, sizeof header) == sizeof header;
    if (ok && dataSize > 0)
        ok = file.Write(data, dataSize) == dataSize;
    file.Close();
    return ok;
}

} // namespace Vellamorph::Core
