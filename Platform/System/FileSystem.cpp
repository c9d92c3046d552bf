#include "Platform/System/FileSystem.h"

#include "Platform/System/FilePath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Vellamorph::Platform {

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = FoldAscii(c);
    return out;
}

bool StatPath(const std::string& enginePath, struct stat& st)
{
    const std::string path = ToLinuxPath(enginePath);
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

std::string WithoutTrailingSlash(std::string s)
{
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool CopyBytes(int from, int to)
{
    static constexpr size_t kChunk = 1 << 20;
    std::string buffer(kChunk, '\0');
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), kChunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(n)))
            return false;
    }
}

} // namespace

bool PathExists(const std::string& enginePath)
{
    struct stat st;
    return StatPath(enginePath, st);
}

bool IsFolder(const std::string& enginePath)
{
    struct stat st;
    return StatPath(enginePath, st) && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& enginePath)
{
    struct stat st;
    return StatPath(enginePath, st) && S_ISREG(st.st_mode);
}

bool GetFileSize(const std::string& enginePath, uint64_t& size)
{
    struct stat st;
    if (!StatPath(enginePath, st))
        return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool GetModificationTime(const std::string& enginePath, int64_t& seconds)
{
    struct stat st;
    if (!StatPath(enginePath, st))
        return false;
    seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    return true;
}

bool MatchWildcard(std::string_view name, std::string_view pattern)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    // Greedy match with one backtrack point for the last '*'.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool ListFolder(const std::string& enginePath, std::string_view pattern, std::vector<DirectoryEntry>& entries)
{
    const std::string folder = ToLinuxPath(enginePath);
    if (folder.empty())
        return false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    std::vector<DirectoryEntry> found;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || !MatchWildcard(name, pattern))
            continue;
        const std::string full = folder + (folder.back() == '/' ? "" : "/") + name;
        struct stat st, linkSt;
        if (::lstat(full.c_str(), &linkSt) != 0)
            continue;
        if (::stat(full.c_str(), &st) != 0)
            st = linkSt;
        DirectoryEntry entry;
        entry.link = S_ISLNK(linkSt.st_mode);
        entry.name = name;
        entry.folder = S_ISDIR(st.st_mode);
        entry.size = entry.folder ? 0 : static_cast<uint64_t>(st.st_size);
        found.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
        const std::string fa = Folded(a.name), fb = Folded(b.name);
        return fa != fb ? fa < fb : a.name < b.name;
    });
    entries.insert(entries.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return true;
}

bool CreateFolder(const std::string& enginePath)
{
    const std::string path = ToLinuxPath(enginePath);
    return !path.empty() && ::mkdir(path.c_str(), 0755) == 0;
}

bool DeleteFile(const std::string& enginePath)
{
    const std::string path = ToLinuxPath(enginePath);
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(path.c_str()) == 0;
}

bool DeleteTree(const std::string& enginePath)
{
    const std::string path = ToLinuxPath(enginePath);
    struct stat st;
    const bool dotted = path == "." || path == ".." || (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0);
    if (path.empty() || path == "/" || dotted || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error;
}

bool CopyFile(const std::string& sourcePath, const std::string& destinationPath, bool failIfExists)
{
    const std::string source = ToLinuxPath(sourcePath);
    const std::string destination = ToLinuxPath(destinationPath);
    if (source.empty() || destination.empty())
        return false;
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        return false;
    struct stat st;
    if (::fstat(from, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(from);
        return false;
    }
    if (failIfExists) {
        struct stat existing;
        if (::lstat(destination.c_str(), &existing) == 0) {
            ::close(from);
            return false;
        }
    }
    const size_t slash = destination.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : destination.substr(0, slash));
    std::string temp = folder + "/.vmcopy-XXXXXX";
    const int to = ::mkostemp(temp.data(), O_CLOEXEC);
    if (to < 0) {
        ::close(from);
        return false;
    }
    bool ok = CopyBytes(from, to);
    ::fchmod(to, st.st_mode & 07777);
    ok = (::close(to) == 0) && ok;
    ::close(from);
    if (ok) {
        if (failIfExists) {
            // A hard link refuses an existing name atomically, as the Windows copy does.
            ok = ::link(temp.c_str(), destination.c_str()) == 0;
        } else {
            ok = ::rename(temp.c_str(), destination.c_str()) == 0;
        }
    }
    ::unlink(temp.c_str());
    return ok;
}

bool GetFreeSpace(const std::string& enginePath, uint64_t& bytes, int& errorCode)
{
    const std::string path = ToLinuxPath(enginePath);
    struct statvfs vfs;
    if (path.empty() || ::statvfs(path.c_str(), &vfs) != 0) {
        errorCode = path.empty() ? ENOENT : errno;
        return false;
    }
    bytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
    errorCode = 0;
    return true;
}

std::string GetCurrentFolder()
{
    std::error_code error;
    const auto cwd = std::filesystem::current_path(error);
    return error ? std::string(".") : cwd.string();
}

std::string GetTempFolder() { return WithoutTrailingSlash(EnvOr("TMPDIR", "/tmp")); }

std::string GetCacheFolder()
{
    const std::string home = EnvOr("HOME", "");
    return WithoutTrailingSlash(EnvOr("XDG_CACHE_HOME", home.empty() ? GetTempFolder() : home + "/.cache"));
}

std::string GetDocumentsFolder()
{
    const std::string home = EnvOr("HOME", "");
    return WithoutTrailingSlash(EnvOr("XDG_DOCUMENTS_DIR", home.empty() ? GetCurrentFolder() : home + "/Documents"));
}

} // namespace Vellamorph::Platform
