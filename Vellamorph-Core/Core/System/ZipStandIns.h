#pragma once
// TEMPORARY: minimal private stand-ins for the string utilities and the platform file layer
// until they land on main; removed at the merge.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdint>
#include <vector>
#include <cstring>
#include <string>
#include <string_view>

namespace Vellamorph::ZipStandIn {

inline std::string WideToUtf8(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c == 0)
            break;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
            out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        else
            out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)), out += char(0x80 | ((c >> 6) & 0x3F)),
                out += char(0x80 | (c & 0x3F));
    }
    return out;
}

inline std::u16string Utf8ToWide(std::string_view text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size() && text[i];) {
        const unsigned char b = text[i];
        uint32_t c = 0xFFFD;
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 1)
            c = b;
        else if (n && i + n <= text.size()) {
            c = b & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) {
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                    c = 0xFFFD;
                    n = k;
                    break;
                }
                c = (c << 6) | (text[i + k] & 0x3F);
            }
        } else
            n = 1;
        i += n;
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else
            out += char16_t(c);
    }
    return out;
}

template <class S>
S MakeRelative(const S& path)
{
    size_t at = 0;
    if (path.size() >= 2 && path[1] == ':')
        at = 2;
    while (at < path.size() && (path[at] == '\\' || path[at] == '/'))
        ++at;
    return path.substr(at);
}

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

inline int CompareNoCase(std::string_view a, std::string_view b)
{
    for (size_t i = 0;; ++i) {
        const int x = i < a.size() ? (unsigned char)Lower(a[i]) : 0;
        const int y = i < b.size() ? (unsigned char)Lower(b[i]) : 0;
        if (x != y || x == 0)
            return x - y;
    }
}

inline int CompareNoCaseN(std::string_view a, std::string_view b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const int x = i < a.size() ? (unsigned char)Lower(a[i]) : 0;
        const int y = i < b.size() ? (unsigned char)Lower(b[i]) : 0;
        if (x != y || x == 0)
            return x - y;
    }
    return 0;
}

// Engine path to disk path: '\' to '/', drive dropped.
inline std::string ToLinuxPath(std::string_view p)
{
    std::string s(p);
    if (s.size() >= 2 && s[1] == ':')
        s.erase(0, 2);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

class File {
public:
    File() = default;
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool OpenExisting(const std::string& p, bool readOnly)
    {
        Close();
        m_fd = ::open(ToLinuxPath(p).c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
        return m_fd >= 0;
    }
    bool Create(const std::string& p, bool truncate)
    {
        Close();
        m_fd = ::open(ToLinuxPath(p).c_str(), (truncate ? O_WRONLY | O_TRUNC : O_RDWR) | O_CREAT | O_CLOEXEC, 0644);
        return m_fd >= 0;
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool IsOpen() const { return m_fd >= 0; }
    uint64_t Read(void* b, uint64_t n)
    {
        uint64_t done = 0;
        while (done < n) {
            ssize_t r = ::read(m_fd, (char*)b + done, n - done);
            if (r <= 0)
                break;
            done += r;
        }
        return done;
    }
    uint64_t Write(const void* b, uint64_t n)
    {
        uint64_t done = 0;
        while (done < n) {
            ssize_t r = ::write(m_fd, (const char*)b + done, n - done);
            if (r <= 0)
                break;
            done += r;
        }
        return done;
    }
    uint64_t ReadAt(void* b, uint64_t n, uint64_t off)
    {
        uint64_t done = 0;
        while (done < n) {
            ssize_t r = ::pread(m_fd, (char*)b + done, n - done, off + done);
            if (r <= 0)
                break;
            done += r;
        }
        return done;
    }
    uint64_t GetSize() const
    {
        struct stat st;
        return m_fd >= 0 && fstat(m_fd, &st) == 0 ? st.st_size : 0;
    }
    uint64_t GetPosition() const { return m_fd >= 0 ? ::lseek(m_fd, 0, SEEK_CUR) : 0; }
    bool Seek(int64_t off, int origin)
    {
        return m_fd >= 0 && ::lseek(m_fd, off, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END) >= 0;
    }

private:
    int m_fd = -1;
};

inline bool PathExists(const std::string& p)
{
    struct stat st;
    return ::stat(ToLinuxPath(p).c_str(), &st) == 0;
}
inline bool IsFolder(const std::string& p)
{
    struct stat st;
    return ::stat(ToLinuxPath(p).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
inline bool CreateFolder(const std::string& p) { return ::mkdir(ToLinuxPath(p).c_str(), 0755) == 0; }
inline bool DeleteFile(const std::string& p) { return ::unlink(ToLinuxPath(p).c_str()) == 0; }

struct DirectoryEntry {
    std::string name;
    uint64_t size = 0;
    bool folder = false;
};
inline bool ListFolder(const std::string& p, std::string_view, std::vector<DirectoryEntry>& entries)
{
    DIR* d = ::opendir(ToLinuxPath(p).c_str());
    if (!d)
        return false;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        struct stat st;
        const std::string full = ToLinuxPath(p) + "/" + n;
        if (::stat(full.c_str(), &st) != 0)
            continue;
        entries.push_back({n, S_ISDIR(st.st_mode) ? 0u : uint64_t(st.st_size), S_ISDIR(st.st_mode)});
    }
    ::closedir(d);
    return true;
}
inline bool GetModificationTime(const std::string& p, int64_t& seconds)
{
    struct stat st;
    if (::stat(ToLinuxPath(p).c_str(), &st) != 0)
        return false;
    seconds = st.st_mtime;
    return true;
}

} // namespace Vellamorph::ZipStandIn
