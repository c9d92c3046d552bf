#include "Vellamorph-Core/Core/System/CUnzipper.h"

#include "Platform/System/FilePath.h"
#include "Platform/System/FileSystem.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/ContainedPaths.h"
#include "Vellamorph-Core/Core/System/FileUtils.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/ZipAesDecryptor.h"
#include "Vellamorph-Core/Core/System/ZipChunkPipeline.h"
#include "Vellamorph-Core/Core/System/ZipFileIo.h"
#include "Vellamorph-Core/Core/System/ZipTraditionalCipher.h"

#include <libdeflate.h>
#include <unzip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace Vellamorph::Core {

namespace {

constexpr size_t kRawChunk = 256 * 1024;
constexpr size_t kOutStep = 256 * 1024;
constexpr size_t kPipelineChunk = 64 * 1024;
constexpr uint64_t kPipelineMinimum = 256 * 1024;
// Deflate cannot expand input by more than this factor; a larger declared size is a lie
// that must not reach the allocator.
constexpr uint64_t kMaxInflateRatio = 1032;

unzFile Zip(void* handle) { return static_cast<unzFile>(handle); }
ZipDiskFile* Disk(void* file) { return static_cast<ZipDiskFile*>(file); }

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint64_t Le64(const uint8_t* p) { return Le32(p) | (static_cast<uint64_t>(Le32(p + 4)) << 32); }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty() || IsSeparator(folder.back()))
        return folder + name;
    return folder + '\\' + name;
}

std::string TrimTrailing(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (!text.empty() && text.back() == '\\')
        text.pop_back();
    return text;
}

std::string FileNamePart(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FullPath(const std::string& path)
{
    std::u16string full;
    return FileUtils::GetFullPath(full, Utf8ToWide(path)) ? WideToUtf8(full) : path;
}

bool ExtensionMatches(const char* name, const char* ext)
{
    const std::string file = FileNamePart(name);
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos)
        return false;
    return CompareNoCase(file.substr(dot + 1), ext) == 0;
}

} // namespace

CUnzipper::CUnzipper(const char* path)
{
    if (path && *path)
        OpenZip(path);
}

CUnzipper::~CUnzipper() { CloseZip(); }

bool CUnzipper::OpenZip(const char* path)
{
    CloseZip();
    m_outputFolder.clear();
    if (!path || !*path)
        return false;
    const std::string full = FullPath(path);
    auto file = std::make_unique<ZipDiskFile>();
    if (!file->OpenExisting(full, true))
        return false;
    zlib_filefunc64_def io;
    FillZipFileIo(io, false);
    unzFile zip = unzOpen2_64(file.get(), &io);
    if (!zip) {
        // An archive with no entries: minizip finds its end record only with a byte in front.
        FillZipFileIo(io, true);
        zip = unzOpen2_64(file.get(), &io);
    }
    if (!zip)
        return false;
    m_zip = zip;
    m_file = file.release();
    const size_t cut = full.find_last_of("\\/");
    m_outputFolder = cut == std::string::npos ? std::string() : full.substr(0, cut + 1);
    return true;
}

bool CUnzipper::CloseZip()
{
    bool ok = true;
    if (m_zip) {
        unzCloseCurrentFile(Zip(m_zip));
        ok = unzClose(Zip(m_zip)) == UNZ_OK;
        m_zip = nullptr;
    }
    delete Disk(m_file);
    m_file = nullptr;
    return ok;
}

bool CUnzipper::SetOutputFolder(const char* folder)
{
    if (!folder)
        return false;
    if (Platform::PathExists(folder) && !Platform::IsFolder(folder))
        return false;
    m_outputFolder = folder;
    return CreateFolder(folder);
}

int CUnzipper::GetEntryCount()
{
    unz_global_info64 info;
    if (!m_zip || unzGetGlobalInfo64(Zip(m_zip), &info) != UNZ_OK)
        return 0;
    return static_cast<int>(std::min<ZPOS64_T>(info.number_entry, 0x7fffffff));
}

bool CUnzipper::GotoFirstEntry(const char* ext)
{
    if (!m_zip || unzGoToFirstFile(Zip(m_zip)) != UNZ_OK)
        return false;
    if (!ext || !*ext)
        return true;
    EntryInfo info;
    if (GetEntryInfo(info) && ExtensionMatches(info.name, ext))
        return true;
    return GotoNextEntry(ext);
}

bool CUnzipper::GotoNextEntry(const char* ext)
{
    if (!m_zip)
        return false;
    for (;;) {
        if (unzGoToNextFile(Zip(m_zip)) != UNZ_OK)
            return false;
        if (!ext || !*ext)
            return true;
        EntryInfo info;
        if (!GetEntryInfo(info))
            return false;
        if (ExtensionMatches(info.name, ext))
            return true;
    }
}

bool CUnzipper::GotoEntryAt(int index)
{
    if (!m_zip || index < 0 || index >= GetEntryCount())
        return false;
    if (unzGoToFirstFile(Zip(m_zip)) != UNZ_OK)
        return false;
    for (int i = 0; i < index; ++i)
        if (unzGoToNextFile(Zip(m_zip)) != UNZ_OK)
            return false;
    return true;
}

bool CUnzipper::GotoEntry(const char* name, bool ignorePath)
{
    if (!m_zip || !name)
        return false;
    EntryInfo info;
    for (bool ok = unzGoToFirstFile(Zip(m_zip)) == UNZ_OK; ok; ok = unzGoToNextFile(Zip(m_zip)) == UNZ_OK)
        if (GetEntryInfo(info) && CompareNoCaseNRaw(info.name, name, sizeof(info.name)) == 0)
            return true;
    if (!ignorePath)
        return false;
    for (bool ok = unzGoToFirstFile(Zip(m_zip)) == UNZ_OK; ok; ok = unzGoToNextFile(Zip(m_zip)) == UNZ_OK)
        if (GetEntryInfo(info) && !info.folder && CompareNoCase(FileNamePart(info.name), name) == 0)
            return true;
    return false;
}

bool CUnzipper::GetEntryInfo(EntryInfo& out)
{
    std::memset(&out, 0, sizeof(out));
    if (!m_zip)
        return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(Zip(m_zip), &info, out.name, sizeof(out.name) - 1, nullptr, 0, out.comment, 256) !=
        UNZ_OK)
        return false;
    // A name longer than the buffer would be compared cut short: such an entry is refused.
    if (info.size_filename >= sizeof(out.name)) {
        std::memset(&out, 0, sizeof(out));
        return false;
    }
    out.name[info.size_filename] = 0;
    out.comment[std::min<uLong>(info.size_file_comment, 255)] = 0;
    std::replace(out.name, out.name + info.size_filename, '/', '\\');
    out.versionMadeBy = static_cast<uint16_t>(info.version);
    out.versionNeeded = static_cast<uint16_t>(info.version_needed);
    out.flags = static_cast<uint16_t>(info.flag);
    out.method = static_cast<uint16_t>(info.compression_method);
    out.dosDateTime = static_cast<uint32_t>(info.dosDate);
    out.crc = static_cast<uint32_t>(info.crc);
    out.compressedSize = info.compressed_size;
    out.uncompressedSize = info.uncompressed_size;
    out.internalAttributes = static_cast<uint16_t>(info.internal_fa);
    out.externalAttributes = static_cast<uint32_t>(info.external_fa);
    out.folder = IsFolderAttribute(out.externalAttributes) ||
                 (info.size_filename > 0 && out.name[info.size_filename - 1] == '\\');
    return true;
}

bool CUnzipper::GetEntryInfoAt(int index, EntryInfo& out)
{
    return GotoEntryAt(index) && GetEntryInfo(out);
}

bool CUnzipper::IsFolderAttribute(uint32_t attributes) { return (attributes & 0x10) || (attributes & 0x40000000); }

bool CUnzipper::IsSafeEntryName(const std::string& name) { return IsContainedRelativePath(name); }

bool CUnzipper::ReadAt(void* buffer, uint64_t size, uint64_t offset)
{
    return m_file && Disk(m_file)->ReadAt(buffer, size, offset) == size;
}

// Where the current entry's bytes start on disk. minizip will not open a WinZip AES entry
// (method 99) even raw, so its local header is found from the central directory here,
// with the same allowance for data in front of the archive that minizip makes.
bool CUnzipper::FindEntryData(uint64_t& offset)
{
    const uint64_t fileSize = Disk(m_file)->GetSize();
    if (fileSize < 22)
        return false;
    const uint64_t tailSize = std::min<uint64_t>(fileSize, 0xFFFF + 22);
    std::vector<uint8_t> tail(tailSize);
    if (!ReadAt(tail.data(), tailSize, fileSize - tailSize))
        return false;
    int64_t at = static_cast<int64_t>(tailSize) - 22;
    for (; at >= 0; --at)
        if (Le32(&tail[at]) == 0x06054b50)
            break;
    if (at < 0)
        return false;
    const uint64_t endPos = fileSize - tailSize + at;
    uint64_t dirSize = Le32(&tail[at + 12]);
    uint64_t dirOffset = Le32(&tail[at + 16]);
    uint64_t recordPos = endPos;
    if (dirOffset == 0xFFFFFFFF || dirSize == 0xFFFFFFFF) {
        uint8_t locator[20], record[56];
        if (endPos < 20 || !ReadAt(locator, 20, endPos - 20) || Le32(locator) != 0x07064b50)
            return false;
        recordPos = Le64(locator + 8);
        if (!ReadAt(record, 56, recordPos) || Le32(record) != 0x06064b50)
            return false;
        dirSize = Le64(record + 40);
        dirOffset = Le64(record + 48);
    }
    if (dirOffset > recordPos || dirSize > recordPos - dirOffset)
        return false;
    const uint64_t before = recordPos - (dirOffset + dirSize);

    uint8_t central[46];
    const uint64_t centralPos = unzGetOffset64(Zip(m_zip)) + before;
    if (!ReadAt(central, 46, centralPos) || Le32(central) != 0x02014b50)
        return false;
    uint64_t localOffset = Le32(central + 42);
    if (localOffset == 0xFFFFFFFF) {
        // The zip64 extra field holds the sizes first when they overflow, then the offset.
        const uint16_t nameSize = Le16(central + 28), extraSize = Le16(central + 30);
        std::vector<uint8_t> extra(extraSize);
        if (!ReadAt(extra.data(), extraSize, centralPos + 46 + nameSize))
            return false;
        bool found = false;
        for (size_t e = 0; e + 4 <= extra.size();) {
            const uint16_t tag = Le16(&extra[e]), length = Le16(&extra[e + 2]);
            if (e + 4 + length > extra.size())
                break;
            if (tag == 0x0001) {
                size_t field = e + 4;
                field += Le32(central + 24) == 0xFFFFFFFF ? 8 : 0;
                field += Le32(central + 20) == 0xFFFFFFFF ? 8 : 0;
                if (field + 8 > e + 4 + length)
                    return false;
                localOffset = Le64(&extra[field]);
                found = true;
                break;
            }
            e += 4 + length;
        }
        if (!found)
            return false;
    }
    uint8_t local[30];
    const uint64_t localPos = localOffset + before;
    if (localPos > fileSize || !ReadAt(local, 30, localPos) || Le32(local) != 0x04034b50)
        return false;
    offset = localPos + 30 + Le16(local + 26) + Le16(local + 28);
    return offset <= fileSize;
}

// Decrypts, inflates and checks one entry. The output goes into memory (sized to the
// entry) or to an open disk file; memory output is checked piece by piece while it is
// still in the cache.
bool CUnzipper::ExtractCurrent(const EntryInfo& info, uint8_t* memory, void* fileOut)
{
    uint16_t method = info.method;
    uint64_t rawLeft = info.compressedSize;
    if (rawLeft > Disk(m_file)->GetSize())
        return false;  // more bytes than the archive holds: nothing is allocated for the lie
    std::optional<ZipAesDecryptor::Info> aes;
    uint64_t diskOffset = 0;  // own reads of AES entries; minizip reads the others

    if (info.method == ZipAesDecryptor::kMethod) {
        unz_file_info64 fi;
        if (unzGetCurrentFileInfo64(Zip(m_zip), &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        std::vector<uint8_t> extra(fi.size_file_extra);
        ZipAesDecryptor::Info parsed;
        if (unzGetCurrentFileInfo64(Zip(m_zip), &fi, nullptr, 0, extra.data(), static_cast<uLong>(extra.size()),
                                    nullptr, 0) != UNZ_OK ||
            !ZipAesDecryptor::ParseExtraField(extra.data(), extra.size(), parsed) || !(info.flags & 1))
            return false;
        aes = parsed;
        method = parsed.actualMethod;
        if (!FindEntryData(diskOffset) || diskOffset + rawLeft < diskOffset ||
            diskOffset + rawLeft > Disk(m_file)->GetSize())
            return false;
    } else {
        int libraryMethod = 0, level = 0;
        if (unzOpenCurrentFile2(Zip(m_zip), &libraryMethod, &level, 1) != UNZ_OK)
            return false;
    }
    struct EntryCloser {
        void* zip;
        bool open;
        ~EntryCloser()
        {
            if (open)
                unzCloseCurrentFile(static_cast<unzFile>(zip));
        }
    } closer{m_zip, !aes.has_value()};

    auto readRaw = [&](uint8_t* buffer, size_t size) -> bool {
        if (aes) {
            if (!ReadAt(buffer, size, diskOffset))
                return false;
            diskOffset += size;
            return true;
        }
        for (size_t done = 0; done < size;) {
            const int got = unzReadCurrentFile(Zip(m_zip), buffer + done, static_cast<unsigned>(size - done));
            if (got <= 0)
                return false;
            done += static_cast<size_t>(got);
        }
        return true;
    };

    if (method != 0 && method != Z_DEFLATED)
        return false;

    std::unique_ptr<ZipAesDecryptor> aesDecryptor;
    std::optional<ZipTraditionalCipher> cipher;
    if (aes) {
        const size_t saltSize = ZipAesDecryptor::SaltSize(aes->strength);
        const size_t overhead = saltSize + ZipAesDecryptor::kVerifierSize + ZipAesDecryptor::kAuthCodeSize;
        uint8_t head[16 + 2];
        if (rawLeft < overhead || !readRaw(head, saltSize + 2))
            return false;
        aesDecryptor = std::make_unique<ZipAesDecryptor>();
        if (!aesDecryptor->Begin(m_password, aes->strength, head, head + saltSize))
            return false;
        rawLeft -= overhead;
    } else if (info.flags & 1) {
        uint8_t head[ZipTraditionalCipher::kHeaderSize];
        if (rawLeft < sizeof(head) || !readRaw(head, sizeof(head)))
            return false;
        cipher.emplace(m_password);
        if (!cipher->CheckHeader(head, ZipTraditionalCipher::CheckByteFor(info.crc, info.dosDateTime, info.flags)))
            return false;
        rawLeft -= sizeof(head);
    }

    const uint64_t expected = info.uncompressedSize;
    if (method == 0 ? rawLeft != expected : expected > rawLeft * kMaxInflateRatio + 64)
        return false;

    auto fill = [&](uint8_t* data, size_t size) -> bool {
        if (!readRaw(data, size))
            return false;
        if (aesDecryptor && !aesDecryptor->Decrypt(data, size))
            return false;
        if (cipher)
            cipher->Decrypt(data, size);
        return true;
    };
    auto finish = [&](uint32_t crc) -> bool {
        if (aesDecryptor) {
            uint8_t code[ZipAesDecryptor::kAuthCodeSize];
            if (!ReadAt(code, sizeof(code), diskOffset) || !aesDecryptor->Finish(code))
                return false;
            // AE-2 stores no CRC: the authentication code stands for it.
            return aes->vendorVersion == 2 || crc == info.crc;
        }
        return crc == info.crc;
    };

    if (memory && method == Z_DEFLATED) {
        // The whole entry goes to memory: gather the decrypted input and inflate it in one
        // call with libdeflate, which is several times faster than streaming zlib.
        std::unique_ptr<uint8_t[]> whole(new (std::nothrow) uint8_t[static_cast<size_t>(std::max<uint64_t>(rawLeft, 1))]);
        if (!whole)
            return false;
        const uint64_t wholeSize = rawLeft;
        for (uint64_t at = 0; at < wholeSize;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(kRawChunk, wholeSize - at));
            if (!fill(whole.get() + at, n))
                return false;
            at += n;
        }
        std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
            libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
        size_t used = 0, made = 0;
        if (!inflater ||
            libdeflate_deflate_decompress_ex(inflater.get(), whole.get(), static_cast<size_t>(wholeSize), memory,
                                             static_cast<size_t>(expected), &used, &made) != LIBDEFLATE_SUCCESS ||
            made != expected)
            return false;
        return finish(libdeflate_crc32(0, memory, made));
    }

    z_stream z{};
    if (method == Z_DEFLATED && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    struct InflateEnd {
        z_stream* z;
        bool active;
        ~InflateEnd()
        {
            if (active)
                inflateEnd(z);
        }
    } inflateEndGuard{&z, method == Z_DEFLATED};

    std::vector<uint8_t> input;  // the inline reader's chunk; the worker has its own
    std::vector<uint8_t> staging(memory ? 0 : kOutStep);
    uint8_t scratch[64];
    uint64_t produced = 0;
    uint32_t crc = 0;
    bool streamEnd = method == 0;

    auto deliver = [&](const uint8_t* data, size_t size) -> bool {
        if (produced + size > expected)
            return false;
        crc = libdeflate_crc32(crc, data, size);
        if (memory) {
            if (data != memory + produced)
                std::memcpy(memory + produced, data, size);
        } else if (Disk(fileOut)->Write(data, size) != size) {
            return false;  // a short write fails the extraction
        }
        produced += size;
        return true;
    };

    // Reading and decrypting a large encrypted entry runs on a worker, overlapped with
    // inflating; small or plain entries are read inline.
    std::unique_ptr<ZipChunkPipeline> pipeline;
    if ((cipher || aesDecryptor) && method == Z_DEFLATED && rawLeft >= kPipelineMinimum)
        pipeline = std::make_unique<ZipChunkPipeline>(rawLeft, kPipelineChunk, fill);
    auto nextChunk = [&](const uint8_t*& data, size_t& size) -> bool {
        if (pipeline) {
            if (!pipeline->Next(data, size))
                return false;
        } else {
            if (input.empty())
                input.resize(static_cast<size_t>(std::min<uint64_t>(kRawChunk, rawLeft)));
            size = static_cast<size_t>(std::min<uint64_t>(input.size(), rawLeft));
            if (!fill(input.data(), size))
                return false;
            data = input.data();
        }
        rawLeft -= size;
        return true;
    };

    for (;;) {
        if (z.avail_in == 0 && rawLeft > 0) {
            const uint8_t* chunk = nullptr;
            size_t n = 0;
            if (!nextChunk(chunk, n))
                return false;
            if (method == 0) {
                if (!deliver(chunk, n))
                    return false;
                continue;
            }
            z.next_in = const_cast<uint8_t*>(chunk);
            z.avail_in = static_cast<uInt>(n);
        }
        if (method == 0 || streamEnd)
            break;
        uint8_t* out;
        size_t room;
        if (memory) {
            out = produced < expected ? memory + produced : scratch;
            room = produced < expected ? static_cast<size_t>(std::min<uint64_t>(expected - produced, kOutStep))
                                       : sizeof(scratch);
        } else {
            out = staging.data();
            room = staging.size();
        }
        z.next_out = out;
        z.avail_out = static_cast<uInt>(room);
        const int result = inflate(&z, Z_NO_FLUSH);
        const size_t got = room - z.avail_out;
        if (got && !deliver(out, got))
            return false;
        if (result == Z_STREAM_END) {
            streamEnd = true;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            return false;
        if (got == 0 && z.avail_in == 0 && rawLeft == 0)
            return false;  // the data ends before the deflate stream does
    }
    pipeline.reset();  // the worker is done with the reader and the decryptor from here on
    if (!streamEnd || produced != expected)
        return false;
    return finish(static_cast<uint32_t>(crc));
}

bool CUnzipper::UnzipEntry(const char* folder, bool ignorePath)
{
    if (!m_zip)
        return false;
    const std::string target = folder ? folder : m_outputFolder;
    if (!CreateFolder(target.c_str()))
        return false;
    EntryInfo info;
    if (!GetEntryInfo(info))
        return false;
    std::string name = info.name;
    if (!IsSafeEntryName(name))
        return false;
    if (info.folder)
        return CreateFolder(Join(target, name).c_str());
    if (ignorePath)
        name = FileNamePart(name);
    if (!IsSafeEntryName(name))
        return false;
    const std::string path = Join(target, name);
    if (!CreateParentFolder(path.c_str()))
        return false;
    Platform::DeleteFile(path);
    ZipDiskFile file;
    if (!file.Create(path, true))
        return false;
    const bool ok = ExtractCurrent(info, nullptr, &file);
    file.Close();
    if (!ok) {
        Platform::DeleteFile(path);  // no partial file is left looking like a result
        return false;
    }
    SetFileModTime(path.c_str(), info.dosDateTime);
    return true;
}

bool CUnzipper::UnzipEntryAt(int index, const char* folder, bool ignorePath)
{
    return GotoEntryAt(index) && UnzipEntry(folder ? folder : m_outputFolder.c_str(), ignorePath);
}

bool CUnzipper::UnzipEntryToStream(MemStream*& out)
{
    out = nullptr;
    if (!m_zip)
        return false;
    EntryInfo info;
    if (!GetEntryInfo(info))
        return false;
    if (info.uncompressedSize > static_cast<uint64_t>(SIZE_MAX) / 2)
        return false;
    // One byte more than needed so an empty entry still owns a buffer.
    auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(info.uncompressedSize) + 1));
    if (!buffer)
        return false;
    if (!ExtractCurrent(info, buffer, nullptr)) {
        std::free(buffer);
        return false;
    }
    out = new MemStream();
    out->Attach(buffer, info.uncompressedSize, 1);
    return true;
}

bool CUnzipper::UnzipAll(const char* folder, bool ignorePath)
{
    if (!m_zip || !folder || !CreateFolder(folder))
        return false;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(Zip(m_zip), &global) != UNZ_OK || global.number_entry == 0)
        return false;
    if (unzGoToFirstFile(Zip(m_zip)) != UNZ_OK)
        return false;
    for (;;) {
        if (!UnzipEntry(folder, ignorePath))
            return false;
        if (!m_zip || unzGoToNextFile(Zip(m_zip)) != UNZ_OK)
            return true;
    }
}

bool CUnzipper::UnzipAllToOutputFolder(bool ignorePath)
{
    return m_zip && UnzipAll(m_outputFolder.c_str(), ignorePath);
}

bool CUnzipper::Unzip(const char* zipPath, const char* folder, bool ignorePath)
{
    CUnzipper unzipper;
    return unzipper.OpenZip(zipPath) && unzipper.UnzipAll(folder, ignorePath);
}

bool CUnzipper::CreateFolder(const char* path)
{
    if (!path)
        return false;
    const std::string folder = TrimTrailing(path);
    if (folder.empty())
        return false;
    if (Platform::IsFolder(folder))
        return true;
    const size_t cut = folder.find_last_of("\\/");
    if (cut != std::string::npos && cut > 0 && !CreateFolder(folder.substr(0, cut).c_str()))
        return false;
    Platform::CreateFolder(folder);
    return Platform::IsFolder(folder);
}

bool CUnzipper::CreateParentFolder(const char* path)
{
    if (!path)
        return false;
    const std::string text = path;
    const size_t cut = text.find_last_of("\\/");
    if (cut == std::string::npos)
        return false;
    if (cut == 0)
        return true;  // the file system's root
    return CreateFolder(text.substr(0, cut).c_str());
}

bool CUnzipper::SetFileModTime(const char* path, uint32_t dosDateTime)
{
    if (!path || !Platform::PathExists(path))
        return false;
    std::tm local{};
    local.tm_year = static_cast<int>((dosDateTime >> 25) & 0x7f) + 80;
    local.tm_mon = static_cast<int>((dosDateTime >> 21) & 0x0f) - 1;
    local.tm_mday = static_cast<int>((dosDateTime >> 16) & 0x1f);
    local.tm_hour = static_cast<int>((dosDateTime >> 11) & 0x1f);
    local.tm_min = static_cast<int>((dosDateTime >> 5) & 0x3f);
    local.tm_sec = static_cast<int>((dosDateTime & 0x1f) * 2);
    local.tm_isdst = -1;
    const time_t when = std::mktime(&local);
    if (when == static_cast<time_t>(-1))
        return false;
    // Linux keeps no creation time: the last-write time is set, the access time kept.
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = when;
    times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, Platform::ToLinuxPath(path).c_str(), times, 0) == 0;
}

} // namespace Vellamorph::Core
