#include "Vellamorph-Core/Core/System/CZipper.h"

#include "Platform/System/FilePath.h"
#include "Platform/System/FileSystem.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/FileUtils.h"
#include "Vellamorph-Core/Core/System/ZipFileIo.h"
#include "Vellamorph-Core/Core/System/ZipTraditionalCipher.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Vellamorph::Core {

namespace {

constexpr size_t kChunk = 256 * 1024;
constexpr uint32_t kAttributeFolder = 0x10;
constexpr uint32_t kAttributeNormal = 0x80;

bool g_compression = true;

zipFile Zip(void* handle) { return static_cast<zipFile>(handle); }

std::string Utf8(const std::u16string& text) { return WideToUtf8(text); }

bool HasColon(const std::u16string& text) { return text.find(u':') != std::u16string::npos; }

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string Join(const std::u16string& folder, const std::u16string& name)
{
    if (folder.empty() || IsSeparator(folder.back()))
        return folder + name;
    return folder + u'\\' + name;
}

std::u16string FileNamePart(const std::u16string& path)
{
    const size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

std::u16string FolderPart(const std::u16string& path)
{
    const size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

// Engine form: '\' separates, so Linux paths given with '/' compare and join alike.
std::u16string Backslashed(std::u16string path)
{
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

std::u16string FullPath(const std::u16string& path)
{
    std::u16string full;
    return FileUtils::GetFullPath(full, path) ? Backslashed(full) : path;
}

} // namespace

// The bytes of one entry: a buffer or a disk file, read twice (CRC first, then data).
class CZipper::EntrySource {
public:
    virtual ~EntrySource() = default;
    virtual uint64_t Size() const = 0;
    virtual bool Rewind() = 0;
    // Next piece; 0 at the end or on a failed read.
    virtual size_t Read(uint8_t* buffer, size_t size) = 0;
};

namespace {

class BufferSource final : public CZipper::EntrySource {
public:
    BufferSource(const void* data, uint64_t size) : m_data(static_cast<const uint8_t*>(data)), m_size(size) {}
    uint64_t Size() const override { return m_size; }
    bool Rewind() override
    {
        m_at = 0;
        return true;
    }
    size_t Read(uint8_t* buffer, size_t size) override
    {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, m_size - m_at));
        std::memcpy(buffer, m_data + m_at, n);
        m_at += n;
        return n;
    }

private:
    const uint8_t* m_data;
    uint64_t m_size;
    uint64_t m_at = 0;
};

class FileSource final : public CZipper::EntrySource {
public:
    explicit FileSource(ZipDiskFile& file) : m_file(file), m_size(file.GetSize()) {}
    uint64_t Size() const override { return m_size; }
    bool Rewind() override { return m_file.Seek(0, 0); }
    size_t Read(uint8_t* buffer, size_t size) override { return static_cast<size_t>(m_file.Read(buffer, size)); }

private:
    ZipDiskFile& m_file;
    uint64_t m_size;
};

} // namespace

CZipper::CZipper(const char16_t* path, const char16_t* rootFolder, bool append)
{
    if (path)
        OpenZip(path, rootFolder, append);
}

CZipper::~CZipper()
{
    CloseZip();
    std::fill(m_password.begin(), m_password.end(), '\0');
}

bool CZipper::OpenZip(const char16_t* path, const char16_t* rootFolder, bool append)
{
    CloseZip();
    m_stats = Stats();
    m_root.clear();
    if (!path || !*path)
        return false;
    const std::u16string full = FullPath(Backslashed(path));
    const std::string diskPath = Utf8(full);
    if (append && !Platform::PathExists(diskPath))
        append = false;
    auto file = std::make_unique<ZipDiskFile>();
    if (!file->Create(diskPath, !append))
        return false;
    zlib_filefunc64_def io;
    FillZipFileIo(io, false);
    zipFile zip = zipOpen2_64(file.get(), append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE, nullptr, &io);
    if (!zip)
        return false;
    m_zip = zip;
    m_file = file.release();
    m_root = rootFolder ? Backslashed(rootFolder) : FolderPart(full);
    TrimTrailing(m_root);
    return true;
}

bool CZipper::CloseZip()
{
    bool ok = true;
    if (m_zip) {
        ok = zipClose(Zip(m_zip), nullptr) == ZIP_OK;
        m_zip = nullptr;
    }
    delete static_cast<ZipDiskFile*>(m_file);
    m_file = nullptr;
    m_root.clear();
    return ok;
}

void CZipper::SetCompression(bool on) { g_compression = on; }

void CZipper::MakeAbsolutePath(std::u16string& path) const
{
    // A leading separator is an absolute path too: Linux paths have no drive.
    if (!HasColon(path) && !(path.size() && IsSeparator(path[0])))
        path = Join(m_root, path);
}

void CZipper::TrimTrailing(std::u16string& text)
{
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    while (!text.empty() && text.back() == u'\\')
        text.pop_back();
}

void CZipper::PrepareEntryName(std::u16string& text)
{
    TrimTrailing(text);
    size_t at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;
    while (at < text.size() && text[at] == u'\\')
        ++at;
    text.erase(0, at);
}

bool CZipper::GetLastModified(const char16_t* path, std::tm& out)
{
    out = std::tm{};
    int64_t seconds = 0;
    if (!path || !Platform::GetModificationTime(WideToUtf8(path), seconds))
        return false;
    const time_t when = static_cast<time_t>(seconds);
    return localtime_r(&when, &out) != nullptr;
}

int CZipper::ComputeCrc(const void* data, uint64_t size, uint32_t& crc)
{
    crc = static_cast<uint32_t>(crc32_z(0, static_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
    return 0;
}

// Opens the entry raw, writes the (deflated, then encrypted) bytes and closes it with the
// sizes and CRC that minizip cannot compute itself in raw mode.
bool CZipper::WriteEntry(const std::u16string& name, EntrySource* source, uint32_t externalAttributes,
                         const std::tm& time)
{
    std::vector<uint8_t> input(kChunk), output(kChunk);
    uLong crc = crc32(0, nullptr, 0);
    if (source) {
        if (!source->Rewind())
            return false;
        uint64_t seen = 0;
        while (seen < source->Size()) {
            const size_t n = source->Read(input.data(), input.size());
            if (n == 0)
                return false;
            crc = crc32_z(crc, input.data(), n);
            seen += n;
        }
        if (!source->Rewind())
            return false;
    }
    const bool encrypt = source && !m_password.empty();
    const int method = source && g_compression ? Z_DEFLATED : 0;

    zip_fileinfo info{};
    info.tmz_date.tm_sec = static_cast<uInt>(time.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(time.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(time.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(time.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(time.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(time.tm_year + 1900);
    info.external_fa = externalAttributes;
    const std::string utf8 = Utf8(name);
    if (zipOpenNewFileInZip4_64(Zip(m_zip), utf8.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                g_compression ? Z_DEFAULT_COMPRESSION : 0, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, encrypt ? 1 : 0, 1) != ZIP_OK)
        return false;
    if (!source)
        return zipCloseFileInZipRaw64(Zip(m_zip), 0, 0) == ZIP_OK;
    ++m_stats.filesAdded;

    std::unique_ptr<ZipTraditionalCipher> cipher;
    bool ok = true;
    auto emit = [&](uint8_t* data, size_t size) {
        if (!ok || size == 0)
            return;
        if (cipher)
            cipher->Encrypt(data, size);
        ok = zipWriteInFileInZip(Zip(m_zip), data, static_cast<unsigned>(size)) == ZIP_OK;
    };
    if (encrypt) {
        cipher = std::make_unique<ZipTraditionalCipher>(m_password);
        uint8_t header[ZipTraditionalCipher::kHeaderSize];
        cipher->MakeHeader(header, ZipTraditionalCipher::CheckByteFor(static_cast<uint32_t>(crc), 0, 0));
        ok = zipWriteInFileInZip(Zip(m_zip), header, sizeof(header)) == ZIP_OK;
    }

    z_stream z{};
    if (method == Z_DEFLATED && deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                                             Z_DEFAULT_STRATEGY) != Z_OK)
        ok = false;
    uint64_t left = source->Size();
    while (ok && left > 0) {
        const size_t n = source->Read(input.data(), static_cast<size_t>(std::min<uint64_t>(input.size(), left)));
        if (n == 0) {
            ok = false;
            break;
        }
        left -= n;
        if (method == 0) {
            emit(input.data(), n);
            continue;
        }
        z.next_in = input.data();
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            emit(output.data(), output.size() - z.avail_out);
        } while (ok && (z.avail_in > 0 || (left == 0 && z.avail_out == 0)));
    }
    if (method == Z_DEFLATED)
        deflateEnd(&z);
    if (ok)
        m_stats.bytesAdded += source->Size();
    const bool closed = zipCloseFileInZipRaw64(Zip(m_zip), source->Size(), crc) == ZIP_OK;
    return ok && closed;
}

bool CZipper::AddDiskFile(const std::u16string& diskPath, std::u16string name)
{
    PrepareEntryName(name);
    if (name.empty())
        return false;
    ZipDiskFile file;
    if (!file.OpenExisting(Utf8(diskPath), true))
        return false;
    FileSource source(file);
    if (source.Size() == 0)
        return false;
    std::tm time;
    GetLastModified(diskPath.c_str(), time);
    return WriteEntry(name, &source, kAttributeNormal, time);
}

bool CZipper::AddFileToZip(const char16_t* filePath, bool ignorePath)
{
    if (!m_zip || !filePath)
        return false;
    const std::u16string path = Backslashed(filePath);
    if (!ignorePath && path.rfind(u"..\\", 0) == 0)
        return false;
    std::u16string diskPath = path;
    MakeAbsolutePath(diskPath);
    std::u16string name;
    if (ignorePath)
        name = FileNamePart(path);
    else if (HasColon(path) || (!path.empty() && IsSeparator(path[0]))) {
        if (!StartsWithNoCase(path, m_root))
            return false;
        name = path.substr(m_root.size());
    } else
        name = path.rfind(u".\\", 0) == 0 ? path.substr(2) : path;
    return AddDiskFile(diskPath, name);
}

bool CZipper::AddFileToZipAs(const char16_t* filePath, const char16_t* entryPath)
{
    if (!m_zip || !filePath || !entryPath)
        return false;
    const std::u16string entry = Backslashed(entryPath);
    if (HasColon(entry))
        return false;
    std::u16string diskPath = Backslashed(filePath);
    MakeAbsolutePath(diskPath);
    return AddDiskFile(diskPath, FolderPart(entry) + FileNamePart(filePath));
}

bool CZipper::AddBufferToZip(const void* data, int32_t size, const char16_t* entryPath)
{
    if (!m_zip || !entryPath || !data || size <= 0)
        return false;
    std::u16string name = Backslashed(entryPath);
    if (HasColon(name))
        return false;
    PrepareEntryName(name);
    if (name.empty())
        return false;
    BufferSource source(data, static_cast<uint64_t>(size));
    const time_t now = std::time(nullptr);
    std::tm time{};
    gmtime_r(&now, &time);
    return WriteEntry(name, &source, kAttributeNormal, time);
}

bool CZipper::AddFolderToZip(const char16_t* folderPath, bool ignoreFilePath)
{
    if (!m_zip || !folderPath)
        return false;
    ++m_stats.foldersAdded;
    std::u16string folder = Backslashed(folderPath);
    TrimTrailing(folder);
    MakeAbsolutePath(folder);
    std::u16string name;
    if (ignoreFilePath)
        name = FileNamePart(folder);
    else {
        if (!StartsWithNoCase(folder, m_root))
            return false;
        name = folder.substr(m_root.size());
    }
    PrepareEntryName(name);
    if (!name.empty()) {
        // Folder entries carry no data, so never a password; minizip marks them with '/'.
        std::tm time;
        GetLastModified(folder.c_str(), time);
        if (!WriteEntry(name + u'/', nullptr, kAttributeFolder, time))
            return false;
    }
    std::vector<Platform::DirectoryEntry> entries;
    Platform::ListFolder(Utf8(folder), "*", entries);
    for (const auto& entry : entries) {
        if (entry.name.empty() || entry.name[0] == '.')
            continue;
        const std::u16string child = Join(folder, Utf8ToWide(entry.name));
        if (entry.folder)
            AddFolderToZip(child.c_str(), ignoreFilePath);
        else
            AddFileToZip(child.c_str(), ignoreFilePath);
    }
    return true;
}

bool CZipper::ZipSingleFile(const char16_t* filePath)
{
    if (!filePath)
        return false;
    std::u16string archive = Backslashed(filePath);
    const size_t dot = archive.find_last_of(u'.');
    const size_t cut = archive.find_last_of(u"\\/");
    if (dot != std::u16string::npos && (cut == std::u16string::npos || dot > cut))
        archive.erase(dot);
    archive += u".zip";
    CZipper zipper;
    if (!zipper.OpenZip(archive.c_str(), nullptr, false))
        return false;
    return zipper.AddFileToZip(filePath, false);
}

bool CZipper::ZipFolder(const char16_t* folderPath, bool ignoreFilePath)
{
    if (!folderPath)
        return false;
    std::u16string folder = Backslashed(folderPath);
    TrimTrailing(folder);
    const std::u16string archive = folder + u".zip";
    CZipper zipper;
    if (!zipper.OpenZip(archive.c_str(), folder.c_str(), false))
        return false;
    return zipper.AddFolderToZip(folder.c_str(), ignoreFilePath);
}

} // namespace Vellamorph::Core
