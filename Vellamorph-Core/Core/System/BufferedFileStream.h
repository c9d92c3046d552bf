#pragma once
// A write-only stream that gathers output in a 1 MiB buffer and writes it to its file in
// whole buffers. The file receives every byte in the order written: seeking moves only the
// position field and never rewrites earlier output.
#include "Vellamorph-Core/Core/System/FileStream.h"

namespace Vellamorph::Core {

class BufferedFileStream : public Stream {
public:
    static constexpr uint64_t kBufferSize = 1048576;

    BufferedFileStream() = default;
    ~BufferedFileStream() override;
    BufferedFileStream(const BufferedFileStream&) = delete;
    BufferedFileStream& operator=(const BufferedFileStream&) = delete;

    bool Create(const std::u16string& path, bool overwrite);
    // Writes what is buffered, closes the file and frees the buffer. False when a write to
    // the file fell short at any time since Create.
    bool Close();

    int GetStreamType() const override { return kTypeBase; }
    uint64_t Read(void* buffer, uint64_t size) override;
    // Answers size; 0 for bad arguments, a closed stream, or when the file refused a write.
    uint64_t Write(const void* data, uint64_t size) override;
    uint64_t GetSize() override { return m_size; }
    uint64_t GetPosition() override { return m_position; }
    uint64_t SetPosition(int64_t offset, int origin) override;

private:
    bool Flush();

    uint64_t m_position = 0;
    uint64_t m_size = 0;
    FileStream m_file;
    uint8_t* m_buffer = nullptr;
    uint64_t m_capacity = 0;
    uint64_t m_fill = 0;
    bool m_failed = false;
};

} // namespace Vellamorph::Core
