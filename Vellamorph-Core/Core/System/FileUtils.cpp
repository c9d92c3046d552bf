#include "Vellamorph-Core/Core/System/FileUtils.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/WStringTokenizer.h"
#include "Platform/System/File.h"
#include "Platform/System/FilePath.h"
#include "Platform/System/FileSystem.h"

#include <cstdio>

namespace Vellamorph::Core::FileUtils {

namespace {

std::string U8(const std::u16string& path) { return WideToUtf8(path); }

// A Linux folder in the engine's form.
std::u16string EngineForm(const std::string& linuxPath)
{
    std::u16string out = Utf8ToWide(linuxPath);
    NormalisePathInPlace(out);
    return out;
}

bool List(const std::u16string& folder, const std::u16string& pattern, std::vector<FileListEntry>& list,
          uint64_t* total, bool recursive)
{
    const std::u16string base = NormaliseFolderPath(folder);
    std::vector<Platform::DirectoryEntry> entries;
    Platform::ListFolder(U8(base), U8(pattern), entries);
    for (const auto& entry : entries) {
        const std::u16string path = base + Utf8ToWide(entry.name);
        if (entry.folder) {
            list.push_back({path, 0, true});
            if (recursive && !entry.link) {
                uint64_t inner = 0;
                List(path + u"\\", pattern, list, total ? &inner : nullptr, recursive);
                if (total)
                    *total += inner;
            }
        } else {
            list.push_back({path, entry.size, false});
            if (total)
                *total += entry.size;
        }
    }
    return true;
}

std::u16string Digits(const char* format, int a, int b = 0, int c = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return Utf8ToWide(text);
}

// A token's text, or false when the piece is no token.
bool ExpandToken(const std::u16string& piece, const std::tm& t, std::u16string& text, int& versionWidth)
{
    const int year = t.tm_year + 1900, month = t.tm_mon + 1, day = t.tm_mday;
    if (piece == u"YYYYMMDD")
        text = Digits("%4d%02d%02d", year, month, day);
    else if (piece == u"DDMMYYYY" || piece == u"DATE")
        text = Digits("%02d%02d%4d", day, month, year);
    else if (piece == u"MMDDYYYY")
        text = Digits("%02d%02d%4d", month, day, year);
    else if (piece == u"HHMM")
        text = Digits("%02d%02d", t.tm_hour, t.tm_min);
    else if (piece == u"HHMMSS" || piece == u"TIME")
        text = Digits("%02d%02d%02d", t.tm_hour, t.tm_min, t.tm_sec);
    else if (piece == u"HH")
        text = Digits("%02d", t.tm_hour);
    else {
        static const struct {
            const char16_t* token;
            int width;
        } kVersions[] = {{u"V", 1}, {u"VV", 2}, {u"VVV", 3}, {u"VVVV", 4}, {u"VVVVV", 5}, {u"VERSION", 4}};
        for (const auto& v : kVersions) {
            if (piece == v.token) {
                if (versionWidth == 0)
                    versionWidth = v.width;
                text.clear();
                return true;
            }
        }
        return false;
    }
    return true;
}

std::u16string SafeName(std::u16string name)
{
    for (char16_t& c : name)
        if (IsInvalidFileNameChar(c))
            c = u'_';
    return name;
}

} // namespace

std::u16string NormaliseFolderPath(const std::u16string& path)
{
    if (path.empty())
        return path;
    std::u16string out = path;
    NormalisePathInPlace(out);
    if (out.back() != u'\\')
        out.push_back(u'\\');
    return out;
}

void NormalisePathInPlace(std::u16string& path)
{
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
}

bool ListDirectory(const std::u16string& folder, const std::u16string& pattern, std::vector<FileListEntry>& list,
                   bool recursive)
{
    return List(folder, pattern, list, nullptr, recursive);
}

bool ListDirectoryWithSize(const std::u16string& folder, const std::u16string& pattern,
                           std::vector<FileListEntry>& list, uint64_t& total, bool recursive)
{
    return List(folder, pattern, list, &total, recursive);
}

bool CreateDirectories(const std::u16string& path)
{
    // Linux paths separate with '/', so both separators count.
    for (size_t i = 0; i < path.size(); ++i) {
        const bool separator = path[i] == u'\\' || path[i] == u'/';
        if (separator && i > 0)
            Platform::CreateFolder(U8(path.substr(0, i)));
        else if (!separator && i + 1 == path.size())
            Platform::CreateFolder(U8(path));
    }
    return true;
}

bool PathExists(const std::u16string& path) { return Platform::PathExists(U8(path)); }

bool IsFolderOrMissing(const std::u16string& path)
{
    return !Platform::PathExists(U8(path)) || Platform::IsFolder(U8(path));
}

bool IsNewerOrMissing(const std::u16string& first, const std::u16string& second)
{
    int64_t a = 0, b = 0;
    if (!Platform::GetModificationTime(U8(first), a) || !Platform::GetModificationTime(U8(second), b))
        return true;
    return a >= b;
}

bool GetFullPath(std::u16string& out, const std::u16string& path)
{
    if (path.empty())
        return false;
    std::string utf8 = U8(path);
    const bool drive = utf8.size() >= 2 && utf8[1] == ':';
    std::u16string prefix = drive ? path.substr(0, 2) : u"";
    if (!Platform::IsAbsoluteEnginePath(utf8)) {
        // Relative (also "C:name"): against the current folder, which has no drive here.
        utf8 = Platform::GetCurrentFolder() + "/" + (drive ? utf8.substr(2) : utf8);
        prefix.clear();
    }
    const std::u16string full = prefix + EngineForm(Platform::ToLinuxPathText(utf8));
    if (full.size() > kMaxFullPath)
        return false;
    out = full;
    return true;
}

bool CopyFile(const std::u16string& source, const std::u16string& destination, bool overwrite)
{
    if (source.size() >= kMaxPathWithoutPrefix)
        VM_WARNING << "Path name exceeds Windows 260 character limit. Copying with Unicode.";
    {
        Platform::File probe;
        if (!probe.OpenExisting(U8(source), true)) {
            VM_WARNING << "CopyFile: source file does not exist: " << WideToNarrow(source);
            return false;
        }
    }
    // The same name, or two spellings that the disk resolves to one file: a copy would
    // first delete the source.
    if (destination == source || Platform::ToLinuxPath(U8(destination)) == Platform::ToLinuxPath(U8(source))) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    if (overwrite) {
        if (destination.size() >= kMaxPathWithoutPrefix)
            VM_WARNING << "Path name exceeds Windows 260 character limit. Deleting with Unicode.";
        Platform::DeleteFile(U8(destination));
    }
    std::u16string drive, directory, name, extension;
    SplitPathW(destination, drive, directory, name, extension);
    CreateDirectories(drive + directory);
    if (!Platform::CopyFile(U8(source), U8(destination), !overwrite)) {
        VM_WARNING << "CopyFile: unable to copy " << WideToNarrow(source) << " to " << WideToNarrow(destination);
        return false;
    }
    return true;
}

bool DeleteDirectory(const std::u16string& path)
{
    if (path.empty())
        return false;
    const std::string utf8 = U8(path);
    const bool deleted = path.size() <= kMaxFullPath &&
                         (Platform::IsFolder(utf8) ? Platform::DeleteTree(utf8) : Platform::DeleteFile(utf8));
    if (!deleted)
        VM_ASSERT_FAILED("false") << "unable to delete cache directory: " << WideToNarrow(path);
    return deleted;
}

uint64_t GetFreeDriveSpace(const std::u16string& path)
{
    uint64_t bytes = 0;
    int error = 0;
    if (!Platform::GetFreeSpace(U8(path), bytes, error)) {
        VM_MESSAGE << "GetFreeDriveSpace() error: " << error << ", bytes free: " << 0;
        return 0;
    }
    return bytes;
}

std::u16string ToWide(const std::string& text) { return Utf8ToWide(text); }

std::string ToUtf8(const std::u16string& text) { return WideToUtf8(text); }

bool IsInvalidFileNameChar(char16_t c)
{
    switch (c) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
        return true;
    default:
        return false;
    }
}

std::u16string ExpandFileNameTemplate(const std::u16string& pattern, const std::u16string& layerName,
                                      const std::u16string& cameraName)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ExpandFileNameTemplateAt(pattern, layerName, cameraName, local);
}

std::u16string ExpandFileNameTemplateAt(const std::u16string& pattern, const std::u16string& layerName,
                                        const std::u16string& cameraName, const std::tm& localTime)
{
    std::u16string prefix, suffix, piece;
    int versionWidth = 0;
    int plainCount = 0;
    WStringTokenizer tokens(pattern, u"%");
    while (tokens.NextToken(piece)) {
        std::u16string text;
        if (ExpandToken(piece, localTime, text, versionWidth)) {
            plainCount = 0;
        } else if (piece == u"LAYERNAME") {
            text = SafeName(layerName);
            plainCount = 0;
        } else if (piece == u"CAMERANAME") {
            text = SafeName(cameraName);
            plainCount = 0;
        } else if (piece == u"TEMPDIR") {
            text = EngineForm(Platform::GetCacheFolder());
            plainCount = 0;
        } else if (piece == u"TARVODIR") {
            text = EngineForm(Platform::GetDocumentsFolder()) + u"\\Tarvo";
            plainCount = 0;
        } else {
            text = plainCount > 0 ? u"%" + piece : piece;
            ++plainCount;
        }
        (versionWidth == 0 ? prefix : suffix) += text;
    }
    if (versionWidth == 0)
        return prefix;
    for (unsigned long long n = 1;; ++n) {
        char number[32];
        std::snprintf(number, sizeof number, "%0*llu", versionWidth, n);
        const std::u16string candidate = prefix + Utf8ToWide(number) + suffix;
        if (!Platform::PathExists(U8(candidate)))
            return candidate;
    }
}

} // namespace Vellamorph::Core::FileUtils
