#include "Vellamorph-Core/Core/System/ZipUtils.h"

#include "Platform/System/FileSystem.h"
#include "Vellamorph-Core/Core/System/CUnzipper.h"
#include "Vellamorph-Core/Core/System/CZipper.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"

#include <memory>

namespace Vellamorph::Core::ZipUtils {

namespace {

#define ZIP_FAILED VM_ASSERT_FAILED("false")

std::string Utf8(const std::u16string& text) { return WideToUtf8(text); }

// A fresh unzipper on the record's archive; nothing stays open between calls.
std::unique_ptr<CUnzipper> OpenUnzipper(const std::u16string& path, const char* password)
{
    auto unzipper = std::make_unique<CUnzipper>();
    if (!unzipper->OpenZip(Utf8(path).c_str()))
        return nullptr;
    unzipper->SetPassword(password ? password : "");
    return unzipper;
}

bool Matches(const char* stored, const std::string& wanted)
{
    return CompareNoCaseNRaw(stored, wanted.c_str(), sizeof(CUnzipper::EntryInfo::name)) == 0;
}

enum class Seek { Found, Absent, Failed };

// Steps the unzipper onto the entry named `wanted`; an unreadable entry header is reported.
Seek SeekEntry(CUnzipper& unzipper, const std::string& wanted)
{
    for (bool more = unzipper.GotoFirstEntry(); more; more = unzipper.GotoNextEntry()) {
        CUnzipper::EntryInfo info;
        if (!unzipper.GetEntryInfo(info)) {
            ZIP_FAILED << "unable to get fileInfo for file: " << wanted;
            return Seek::Failed;
        }
        if (Matches(info.name, wanted))
            return Seek::Found;
    }
    return Seek::Absent;
}

void AppendMatching(std::vector<FileListEntry>& out, const std::string& name, uint64_t size,
                    const std::string& prefix)
{
    if (prefix.empty() || CompareNoCaseN(name, prefix, prefix.size()) == 0)
        out.push_back({Utf8ToWide(name), size, false});
}

bool CheckWritable(ZipFile* record)
{
    if (!record) {
        ZIP_FAILED << "invalid handle";
        return false;
    }
    if (!record->writer)
        return false;  // opened for reading only
    record->writer->SetPassword(record->password);
    return true;
}

} // namespace

bool OpenZipFile(const std::u16string& path, ZipFile*& out)
{
    CUnzipper unzipper;
    if (!unzipper.OpenZip(Utf8(path).c_str())) {
        ZIP_FAILED << "unable to open zipFile: " << Utf8(path);
        return false;
    }
    unzipper.CloseZip();
    out = new ZipFile();
    out->path = path;
    return true;
}

bool CreateZipFile(const std::u16string& path)
{
    Platform::DeleteFile(Utf8(path));
    CZipper zipper;
    if (!zipper.OpenZip(path.c_str(), nullptr, false) || !zipper.CloseZip()) {
        ZIP_FAILED << "unable to create zipFile: " << Utf8(path);
        return false;
    }
    return true;
}

bool OpenZipFileForWriting(const std::u16string& path, ZipFile** out, bool append)
{
    if (!out) {
        ZIP_FAILED << "invalid file";
        return false;
    }
    if (!Platform::PathExists(Utf8(path)))
        CreateZipFile(path);
    auto zipper = std::make_unique<CZipper>();
    if (!zipper->OpenZip(path.c_str(), nullptr, append)) {
        ZIP_FAILED << "unable to open zipFile: " << Utf8(path);
        return false;
    }
    *out = new ZipFile();
    (*out)->writer = zipper.release();
    (*out)->path = path;
    return true;
}

bool CacheAllEntries(ZipFile* record)
{
    if (!record) {
        ZIP_FAILED << "invalid handle";
        return false;
    }
    record->ReleaseCachedStreams();
    auto unzipper = OpenUnzipper(record->path, record->password.c_str());
    if (!unzipper) {
        ZIP_FAILED << "unable to open zipFile: " << Utf8(record->path);
        return false;
    }
    for (bool more = unzipper->GotoFirstEntry(); more; more = unzipper->GotoNextEntry()) {
        CUnzipper::EntryInfo info;
        if (!unzipper->GetEntryInfo(info)) {
            ZIP_FAILED << "unable to get fileInfo for file ";
            return false;
        }
        MemStream* stream = nullptr;
        if (unzipper->UnzipEntryToStream(stream))
            record->cache.push_back(std::make_unique<ZipFile::CachedEntry>(info.name, stream));
        else
            ZIP_FAILED << "unable to unzip file to stream";
    }
    return true;
}

bool OpenEntryStream(ZipFile* record, const std::u16string& name, Stream*& out, const char* password)
{
    if (!record) {
        ZIP_FAILED << "invalid handle";
        return false;
    }
    if (!record->cache.empty()) {
        Stream* handle = record->OpenCachedStream(Utf8(name));
        if (handle)
            out = handle;
        return handle != nullptr;
    }
    auto unzipper = OpenUnzipper(record->path, password);
    if (!unzipper)
        return false;
    const std::string wanted = Utf8(MakeRelativePathW(name));
    if (SeekEntry(*unzipper, wanted) != Seek::Found)
        return false;
    MemStream* stream = nullptr;
    if (!unzipper->UnzipEntryToStream(stream)) {
        ZIP_FAILED << "unable to unzip file to stream: " << wanted;
        return false;
    }
    out = stream;
    return true;
}

bool ListEntries(std::vector<FileListEntry>& out, ZipFile* record, const std::u16string& prefix,
                 const char* password)
{
    if (!record) {
        ZIP_FAILED << "invalid handle";
        return false;
    }
    const std::string wanted = Utf8(prefix);
    if (!record->cache.empty()) {
        for (const auto& entry : record->cache)
            AppendMatching(out, entry->name, entry->stream ? entry->stream->GetSize() : 0, wanted);
        return true;
    }
    auto unzipper = OpenUnzipper(record->path, password);
    if (!unzipper)
        return false;
    const int count = unzipper->GetEntryCount();
    bool more = unzipper->GotoFirstEntry();
    for (int i = 0; i < count && more; ++i, more = unzipper->GotoNextEntry()) {
        CUnzipper::EntryInfo info;
        if (unzipper->GetEntryInfo(info))
            AppendMatching(out, info.name, info.uncompressedSize, wanted);
    }
    return true;
}

bool ContainsEntry(const std::u16string& zipPath, const std::u16string& name)
{
    auto unzipper = OpenUnzipper(zipPath, nullptr);
    if (!unzipper) {
        ZIP_FAILED << "unable to open zipFile: " << Utf8(zipPath);
        return false;
    }
    const std::string wanted = Utf8(MakeRelativePathW(name));
    return SeekEntry(*unzipper, wanted) == Seek::Found;
}

bool ExtractEntryToFolder(ZipFile* record, const std::u16string& name, const std::u16string& folder)
{
    if (!record) {
        ZIP_FAILED << "invalid handle";
        return false;
    }
    auto unzipper = OpenUnzipper(record->path, record->password.c_str());
    if (!unzipper) {
        ZIP_FAILED << "unable to open zipFile: " << Utf8(record->path);
        return false;
    }
    const std::string wanted = Utf8(MakeRelativePathW(name));
    if (SeekEntry(*unzipper, wanted) != Seek::Found)
        return false;
    if (!unzipper->UnzipEntry(Utf8(folder).c_str(), false)) {
        ZIP_FAILED << "unable to unzip file to stream: " << wanted;
        return false;
    }
    return true;
}

bool ExtractAll(const std::u16string& zipPath, const std::u16string& folder, const char* password)
{
    auto unzipper = OpenUnzipper(zipPath, password);
    if (!unzipper) {
        ZIP_FAILED << "unable to open zipFile: " << Utf8(zipPath);
        return false;
    }
    const std::string target = Utf8(folder);
    if (!CUnzipper::CreateFolder(target.c_str()) || !unzipper->GotoFirstEntry())
        return false;
    // Entry by entry, as UnzipAll does, so a refused or corrupt entry can be named.
    do {
        if (!unzipper->UnzipEntry(target.c_str(), false)) {
            CUnzipper::EntryInfo info;
            unzipper->GetEntryInfo(info);
            ZIP_FAILED << "unable to unzip file to stream: " << info.name;
            return false;
        }
    } while (unzipper->GotoNextEntry());
    return true;
}

bool AddBufferToZip(ZipFile* record, const void* data, uint64_t size, const std::u16string& entryPath)
{
    if (!record) {
        ZIP_FAILED << "invalid handle";
        return false;
    }
    if (!data || size == 0 || size > 0x7fffffff) {
        ZIP_FAILED << "invalid data/size";
        return false;
    }
    if (!CheckWritable(record))
        return false;
    if (!record->writer->AddBufferToZip(data, static_cast<int32_t>(size), MakeRelativePathW(entryPath).c_str())) {
        ZIP_FAILED << "unable to add file to zip: " << Utf8(entryPath);
        return false;
    }
    return true;
}

bool AddFileToZipAs(ZipFile* record, const std::u16string& filePath, const std::u16string& entryPath)
{
    if (!CheckWritable(record))
        return false;
    if (!record->writer->AddFileToZipAs(filePath.c_str(), MakeRelativePathW(entryPath).c_str())) {
        ZIP_FAILED << "unable to add file to zip: " << Utf8(filePath);
        return false;
    }
    return true;
}

bool AddFileToZip(ZipFile* record, const std::u16string& filePath) { return AddFileToZipAs(record, filePath, filePath); }

bool CopyEntriesExcept(ZipFile* source, ZipFile* target, const std::u16string& excludedName)
{
    if (!source) {
        ZIP_FAILED << "invalid handle";
        return false;
    }
    auto unzipper = OpenUnzipper(source->path, source->password.c_str());
    if (!unzipper) {
        ZIP_FAILED << "unable to open zipFile: " << Utf8(source->path);
        return false;
    }
    const std::string excluded = Utf8(excludedName);
    const int count = unzipper->GetEntryCount();
    if (!unzipper->GotoFirstEntry())
        return false;
    for (int i = 0; i < count; ++i) {
        CUnzipper::EntryInfo info;
        if (!unzipper->GetEntryInfo(info))
            return false;
        if (excluded != info.name) {
            MemStream* stream = nullptr;
            if (!unzipper->UnzipEntryToStream(stream)) {
                ZIP_FAILED << "unable to unzip file to stream: " << info.name;
                return false;
            }
            std::unique_ptr<MemStream> owned(stream);
            AddBufferToZip(target, stream->GetBuffer(), stream->GetSize(), Utf8ToWide(info.name));
        }
        if (i + 1 < count && !unzipper->GotoNextEntry())
            return false;
    }
    return true;
}

} // namespace Vellamorph::Core::ZipUtils
