#include "Vellamorph-Core/Core/System/PathUtils.h"

#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <algorithm>

namespace Vellamorph::Core {

namespace {

template <class C>
bool IsSeparator(C c)
{
    return c == C('\\') || c == C('/');
}

// Offsets of the parts in a path; the path is taken up to its first NUL.
struct PathSplit {
    size_t restStart = 0;  // drive is [0, restStart)
    size_t nameStart = 0;  // directory is [restStart, nameStart)
    size_t extStart = 0;   // name is [nameStart, extStart)
    size_t end = 0;        // extension is [extStart, end)
};

template <class C>
std::basic_string_view<C> UpToNul(std::basic_string_view<C> text)
{
    const size_t nul = text.find(C(0));
    return nul == std::basic_string_view<C>::npos ? text : text.substr(0, nul);
}

template <class C>
PathSplit Split(std::basic_string_view<C> path)
{
    PathSplit s;
    s.end = path.size();
    if (path.size() >= 2 && path[1] == C(':'))
        s.restStart = 2;
    // The path proper ends at the next ':'; what follows belongs to the extension.
    size_t properEnd = path.find(C(':'), s.restStart);
    if (properEnd == std::basic_string_view<C>::npos)
        properEnd = path.size();

    s.extStart = properEnd;
    for (size_t i = properEnd; i > s.restStart; --i) {
        const C c = path[i - 1];
        if (c == C('.')) {
            s.extStart = i - 1;
            break;
        }
        if (IsSeparator(c))
            break;
    }
    s.nameStart = s.restStart;
    for (size_t i = s.extStart; i > s.restStart; --i)
        if (IsSeparator(path[i - 1])) {
            s.nameStart = i;
            break;
        }
    return s;
}

template <class C>
void SplitInto(std::basic_string_view<C> path, std::basic_string<C>& drive, std::basic_string<C>& directory,
               std::basic_string<C>& name, std::basic_string<C>& extension)
{
    path = UpToNul(path);
    const PathSplit s = Split(path);
    drive.assign(path.substr(0, s.restStart));
    directory.assign(path.substr(s.restStart, s.nameStart - s.restStart));
    name.assign(path.substr(s.nameStart, s.extStart - s.nameStart));
    extension.assign(path.substr(s.extStart));
}

template <class C>
void CopyToBuffer(std::basic_string_view<C> part, C* buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const size_t n = std::min(part.size(), size - 1);
    std::copy_n(part.data(), n, buffer);
    buffer[n] = C(0);
}

template <class C>
void SplitToBuffers(const C* path, C* drive, C* directory, size_t directorySize, C* name, size_t nameSize,
                    C* extension, size_t extensionSize)
{
    const std::basic_string_view<C> p = path ? std::basic_string_view<C>(path) : std::basic_string_view<C>();
    const PathSplit s = Split(p);
    CopyToBuffer(p.substr(0, s.restStart), drive, 3);
    CopyToBuffer(p.substr(s.restStart, s.nameStart - s.restStart), directory, directorySize);
    CopyToBuffer(p.substr(s.nameStart, s.extStart - s.nameStart), name, nameSize);
    CopyToBuffer(p.substr(s.extStart), extension, extensionSize);
}

template <class C>
std::basic_string<C> Join(std::basic_string_view<C> drive, std::basic_string_view<C> directory,
                          std::basic_string_view<C> name, std::basic_string_view<C> extension)
{
    std::basic_string<C> out;
    if (!drive.empty()) {
        out += drive[0];
        out += C(':');
    }
    if (!directory.empty()) {
        out += directory;
        if (!IsSeparator(directory.back()))
            out += C('\\');
    }
    out += name;
    if (!extension.empty()) {
        if (extension[0] != C('.'))
            out += C('.');
        out += extension;
    }
    return out;
}

template <class C>
std::basic_string_view<C> ViewOf(const C* text)
{
    return text ? std::basic_string_view<C>(text) : std::basic_string_view<C>();
}

template <class C>
void JoinInBuffer(C* result, size_t resultSize, const C* drive, const C* directory, const C* name,
                  const C* extension)
{
    if (!result)
        return;
    const std::basic_string<C> joined = Join(ViewOf(drive), ViewOf(directory), ViewOf(name), ViewOf(extension));
    CopyToBuffer(std::basic_string_view<C>(joined), result, resultSize);
}

template <class C>
std::basic_string<C> Relative(std::basic_string_view<C> path)
{
    path = UpToNul(path);
    // Directory, name and extension are together everything after the drive.
    size_t start = Split(path).restStart;
    while (start < path.size() && IsSeparator(path[start]))
        ++start;
    return std::basic_string<C>(path.substr(start));
}

template <class C>
std::basic_string<C> Part(std::basic_string_view<C> path, int which)
{
    std::basic_string<C> parts[4];
    SplitInto(path, parts[0], parts[1], parts[2], parts[3]);
    return parts[which];
}

} // namespace

void SplitPath(std::string_view path, std::string& drive, std::string& directory, std::string& name,
               std::string& extension)
{
    SplitInto(path, drive, directory, name, extension);
}

void SplitPathW(std::u16string_view path, std::u16string& drive, std::u16string& directory, std::u16string& name,
                std::u16string& extension)
{
    SplitInto(path, drive, directory, name, extension);
}

void SplitPathToBuffers(const char* path, char* drive, char* directory, size_t directorySize, char* name,
                        size_t nameSize, char* extension, size_t extensionSize)
{
    SplitToBuffers(path, drive, directory, directorySize, name, nameSize, extension, extensionSize);
}

void SplitPathToBuffersW(const char16_t* path, char16_t* drive, char16_t* directory, size_t directorySize,
                         char16_t* name, size_t nameSize, char16_t* extension, size_t extensionSize)
{
    SplitToBuffers(path, drive, directory, directorySize, name, nameSize, extension, extensionSize);
}

std::string GetPathDrive(std::string_view path) { return Part(path, 0); }
std::u16string GetPathDriveW(std::u16string_view path) { return Part(path, 0); }
std::string GetPathDirectory(std::string_view path) { return Part(path, 1); }
std::u16string GetPathDirectoryW(std::u16string_view path) { return Part(path, 1); }
std::string GetFileExtension(std::string_view path) { return Part(path, 3); }
std::u16string GetFileExtensionW(std::u16string_view path) { return Part(path, 3); }

std::string GetFileName(std::string_view path)
{
    std::string drive, directory, name, extension;
    SplitPath(path, drive, directory, name, extension);
    return name + extension;
}

void MakePath(std::string& result, std::string_view drive, std::string_view directory, std::string_view name,
              std::string_view extension)
{
    result = Join(drive, directory, name, extension);
}

void MakePathW(std::u16string& result, std::u16string_view drive, std::u16string_view directory,
               std::u16string_view name, std::u16string_view extension)
{
    result = Join(drive, directory, name, extension);
}

void MakePathInBuffer(char* result, size_t resultSize, const char* drive, const char* directory, const char* name,
                      const char* extension)
{
    JoinInBuffer(result, resultSize, drive, directory, name, extension);
}

void MakePathInBufferW(char16_t* result, size_t resultSize, const char16_t* drive, const char16_t* directory,
                       const char16_t* name, const char16_t* extension)
{
    JoinInBuffer(result, resultSize, drive, directory, name, extension);
}

std::string MakeRelativePath(std::string_view path) { return Relative(path); }
std::u16string MakeRelativePathW(std::u16string_view path) { return Relative(path); }

std::string MakeRelativePathWToNarrow(std::u16string_view path)
{
    return WideToNarrow(Relative(path));
}

} // namespace Vellamorph::Core
