#include "Platform/System/File.h"

#include "Platform/System/FilePath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace Vellamorph::Platform {

namespace {
// One system call moves at most this much; larger transfers loop.
constexpr uint64_t kMaxChunk = 1ull << 30;

// Moves `size` bytes in chunks through `call(done, chunk)`, retrying interrupted calls; stops at
// the first failure or end of file, or once `more(done)` says no, and returns what was moved.
template <typename Call, typename More>
uint64_t Transfer(uint64_t size, Call call, More more)
{
    uint64_t done = 0;
    while (done < size && more(done)) {
        const uint64_t chunk = std::min(size - done, kMaxChunk);
        const ssize_t n = call(done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<uint64_t>(n);
    }
    return done;
}

template <typename Call>
uint64_t Transfer(uint64_t size, Call call)
{
    return Transfer(size, call, [](uint64_t) { return true; });
}

// Positional transfers stop before the file offset leaves off_t's range.
template <typename Call>
uint64_t TransferAt(uint64_t size, uint64_t offset, Call call)
{
    return Transfer(size, call, [offset](uint64_t done) { return offset + done <= static_cast<uint64_t>(INT64_MAX); });
}

int OpenPath(const std::string& enginePath, int flags)
{
    const std::string path = ToLinuxPath(enginePath);
    if (path.empty())
        return -1;
    int fd;
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}
} // namespace

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool File::OpenExisting(const std::string& enginePath, bool readOnly)
{
    Close();
    const int fd = OpenPath(enginePath, readOnly ? O_RDONLY : O_RDWR);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool File::Create(const std::string& enginePath, bool truncate)
{
    Close();
    const int fd = OpenPath(enginePath, truncate ? (O_WRONLY | O_CREAT | O_TRUNC) : (O_RDWR | O_CREAT));
    if (fd < 0)
        return false;
    m_fd = fd;
    return true;
}

void File::Close()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

uint64_t File::Read(void* buffer, uint64_t size)
{
    if (m_fd < 0 || !buffer)
        return 0;
    return Transfer(size, [&](uint64_t done, uint64_t chunk) {
        return ::read(m_fd, static_cast<char*>(buffer) + done, chunk);
    });
}

uint64_t File::Write(const void* data, uint64_t size)
{
    if (m_fd < 0 || !data)
        return 0;
    return Transfer(size, [&](uint64_t done, uint64_t chunk) {
        return ::write(m_fd, static_cast<const char*>(data) + done, chunk);
    });
}

uint64_t File::ReadAt(void* buffer, uint64_t size, uint64_t offset)
{
    if (m_fd < 0 || !buffer || offset > static_cast<uint64_t>(INT64_MAX))
        return 0;
    return TransferAt(size, offset, [&](uint64_t done, uint64_t chunk) {
        return ::pread(m_fd, static_cast<char*>(buffer) + done, chunk, static_cast<off_t>(offset + done));
    });
}

uint64_t File::WriteAt(const void* data, uint64_t size, uint64_t offset)
{
    if (m_fd < 0 || !data || offset > static_cast<uint64_t>(INT64_MAX))
        return 0;
    return TransferAt(size, offset, [&](uint64_t done, uint64_t chunk) {
        return ::pwrite(m_fd, static_cast<const char*>(data) + done, chunk, static_cast<off_t>(offset + done));
    });
}

uint64_t File::GetSize() const
{
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

uint64_t File::GetPosition() const
{
    if (m_fd < 0)
        return 0;
    const off_t p = ::lseek(m_fd, 0, SEEK_CUR);
    return p < 0 ? 0 : static_cast<uint64_t>(p);
}

bool File::Seek(int64_t offset, int origin)
{
    if (m_fd < 0)
        return false;
    int whence;
    switch (origin) {
    case kBegin: whence = SEEK_SET; break;
    case kCurrent: whence = SEEK_CUR; break;
    case kEnd: whence = SEEK_END; break;
    default: return false;
    }
    return ::lseek(m_fd, static_cast<off_t>(offset), whence) >= 0;
}

} // namespace Vellamorph::Platform
