#pragma once
// The byte-stream interface through which files, archive entries and memory buffers are
// read and written, and the free helpers every reader uses. A stream is owned by whoever
// created it; it carries no lock.
#include <cstdint>
#include <string>

namespace Vellamorph::Core {

struct AsyncIoRequest;  // the overlapped-read record of file streams

class Stream {
public:
    enum Type { kTypeBase = 0, kTypeMemory = 1, kTypeFile = 2 };
    enum Origin { kBegin = 0, kCurrent = 1, kEnd = 2 };

    virtual ~Stream() = default;
    virtual int GetStreamType() const { return kTypeBase; }
    virtual uint64_t Read(void* buffer, uint64_t size) = 0;
    virtual bool ReadAt(void* /*buffer*/, uint64_t /*size*/, uint64_t /*offset*/, AsyncIoRequest* /*request*/)
    {
        return false;
    }
    virtual uint64_t Write(const void* data, uint64_t size) = 0;
    virtual uint64_t GetSize() = 0;
    virtual uint64_t GetPosition() = 0;
    virtual uint64_t SetPosition(int64_t offset, int origin) = 0;

    // Free helpers over any stream.
    static bool IsAtEnd(Stream& stream);
    // Without keepLineEnds a line ends at LF, CR LF, a lone CR, a zero byte or the end.
    // With it, everything up to a zero byte or the end, CR dropped and LF kept.
    static void ReadLine(Stream& stream, std::string& out, bool keepLineEnds);
    // Writes each "\n" as CR LF; a zero byte follows when writeTerminator is set.
    static void WriteString(Stream& stream, const std::string& text, bool writeTerminator);
    static void Printf(Stream& stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

    static uint64_t ReadByte(Stream& stream, uint8_t& value) { return stream.Read(&value, 1); }
    static uint64_t ReadUInt16(Stream& stream, uint16_t& value) { return stream.Read(&value, 2); }
    static uint64_t ReadUInt32(Stream& stream, uint32_t& value) { return stream.Read(&value, 4); }
    static uint64_t ReadFloat(Stream& stream, float& value) { return stream.Read(&value, 4); }
    static uint64_t WriteByte(Stream& stream, uint8_t value) { return stream.Write(&value, 1); }
    static uint64_t WriteUInt16(Stream& stream, uint16_t value) { return stream.Write(&value, 2); }
    static uint64_t WriteUInt32(Stream& stream, uint32_t value) { return stream.Write(&value, 4); }
    static uint64_t WriteFloat(Stream& stream, float value) { return stream.Write(&value, 4); }
};

} // namespace Vellamorph::Core
