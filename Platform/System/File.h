#pragma once
// An open file on disk, named by an engine path (converted at the boundary, FilePath.h).
// Owns its descriptor; one thread uses it at a time. Transfers loop until done, so a
// short count means the end of the file or an error, as on Windows.
// Windows emulation: sharing modes are not enforced (Linux has no mandatory locks).
#include <cstdint>
#include <string>

namespace Vellamorph::Platform {

class File {
public:
    enum Origin { kBegin = 0, kCurrent = 1, kEnd = 2 };

    File() = default;
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    File& operator=(File&& other) noexcept;

    // Opens an existing regular file, read only or read and write. Folders are refused.
    bool OpenExisting(const std::string& enginePath, bool readOnly);
    // truncate: write only, an existing file is emptied. Otherwise read and write, an
    // existing file keeps its content. Missing folders are not created.
    bool Create(const std::string& enginePath, bool truncate);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    uint64_t Read(void* buffer, uint64_t size);
    uint64_t Write(const void* data, uint64_t size);
    // Positioned transfers; the file position does not move.
    uint64_t ReadAt(void* buffer, uint64_t size, uint64_t offset);
    uint64_t WriteAt(const void* data, uint64_t size, uint64_t offset);

    uint64_t GetSize() const;
    uint64_t GetPosition() const;
    // Moves the file position; false (position unchanged) for an unknown origin or a target
    // before the start.
    bool Seek(int64_t offset, int origin);

private:
    int m_fd = -1;
};

} // namespace Vellamorph::Platform
