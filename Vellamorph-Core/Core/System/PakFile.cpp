#include "Vellamorph-Core/Core/System/PakFile.h"

#include "Platform/System/FilePath.h"
#include "Platform/System/FileSystem.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/ContainedPaths.h"
#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/FileUtils.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Vellamorph::Core {

namespace {

constexpr uint32_t kVersion = 1;
constexpr char kTrailerTag[8] = {'o', 'v', 'r', 't', 'f', 'k', 'a', 'p'};
const std::string kUnknown = "Unknown";

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::string Narrowed(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += static_cast<char>(c & 0xff);
    return out;
}

// One platform transfer moves at most 4 GiB - 1; larger files go in pieces.
bool ReadWhole(FileStream& file, uint8_t* data, uint64_t size)
{
    for (uint64_t at = 0; at < size;) {
        const uint64_t n = std::min<uint64_t>(size - at, FileStreamWin32::kMaxTransfer);
        if (file.Read(data + at, n) != n)
            return false;
        at += n;
    }
    return true;
}

bool WriteWhole(FileStream& file, const uint8_t* data, uint64_t size)
{
    for (uint64_t at = 0; at < size;) {
        const uint64_t n = std::min<uint64_t>(size - at, FileStreamWin32::kMaxTransfer);
        if (file.Write(data + at, n) != n)
            return false;
        at += n;
    }
    return true;
}

} // namespace

PakFile::~PakFile()
{
    Release();
    m_name.clear();
    reservedSizes.clear();
}

void PakFile::Release()
{
    if (m_imageOwned)
        std::free(m_image);
    if (m_flags & kOwnsData)
        std::free(m_data);
    if (m_flags & kOwnsEntries)
        std::free(m_entries);
    m_image = m_data = nullptr;
    m_entries = nullptr;
    m_count = m_entryCapacity = 0;
    m_dataLength = m_dataCapacity = 0;
    m_imageOwned = 0;
    m_flags = 0;
}

void PakFile::Clear()
{
    Release();
    m_name.clear();
}

const std::string& PakFile::NameForMessages() const { return m_name.empty() ? kUnknown : m_name; }

bool PakFile::Create(uint64_t dataCapacity, uint32_t entryCapacity, uint32_t flags)
{
    m_entries = static_cast<Entry*>(std::calloc(std::max<uint32_t>(entryCapacity, 1), sizeof(Entry)));
    m_data = dataCapacity ? static_cast<uint8_t*>(std::malloc(dataCapacity)) : nullptr;
    if (!m_entries || (dataCapacity && !m_data)) {
        std::free(m_entries);
        std::free(m_data);
        m_entries = nullptr;
        m_data = nullptr;
        VM_WARNING << "PakFile::Create: allocation failed. Pak: " << NameForMessages();
        return false;
    }
    m_entryCapacity = entryCapacity;
    m_dataCapacity = dataCapacity;
    m_flags = flags | kOwnsData | kOwnsEntries;
    m_count = 0;
    m_dataLength = 0;
    return true;
}

bool PakFile::CreateFromMemory(const void* image, uint64_t length, bool copy)
{
    if (copy) {
        m_image = static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(length, 1)));
        if (!m_image) {
            VM_WARNING << "PakFile::CreateFromMemory: allocation failed. Pak: " << NameForMessages();
            return false;
        }
        if (length)
            std::memcpy(m_image, image, length);
        m_imageOwned = 1;
    } else {
        m_image = static_cast<uint8_t*>(const_cast<void*>(image));
        m_imageOwned = 0;
    }
    if (!m_image || length < kHeaderSize) {
        VM_WARNING << "PakFile::CreateFromMemory: Error: Pak file truncated: " << length
                   << " bytes, header needs 8. Pak: " << NameForMessages();
        return false;
    }
    if (ReadU32(m_image) != kVersion) {
        VM_WARNING << "PakFile::CreateFromMemory: Error: Pak file out of date. Pak: " << NameForMessages();
        return false;
    }
    // Everything an adopted image claims is checked against its length before use.
    const uint32_t count = ReadU32(m_image + 4);
    const uint64_t tableEnd = kHeaderSize + static_cast<uint64_t>(count) * sizeof(Entry);
    if (tableEnd > length) {
        VM_WARNING << "PakFile::CreateFromMemory: Error: Pak file truncated: table of " << count
                   << " entries needs " << tableEnd << " bytes, image has " << length << ". Pak: " << NameForMessages();
        return false;
    }
    const uint64_t dataLength = length - tableEnd;
    const auto* entries = reinterpret_cast<const Entry*>(m_image + kHeaderSize);
    for (uint32_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        if (!std::memchr(e.name, 0, kNameSize)) {
            VM_WARNING << "PakFile::CreateFromMemory: Error: entry " << i << " has no terminated name. Pak: "
                       << NameForMessages();
            return false;
        }
        if (e.offset > dataLength || e.size > dataLength - e.offset) {
            VM_WARNING << "PakFile::CreateFromMemory: Error: entry " << i << " (" << e.name << ") lies outside the "
                       << dataLength << "-byte data area: offset " << e.offset << ", size " << e.size
                       << ". Pak: " << NameForMessages();
            return false;
        }
    }
    m_entries = const_cast<Entry*>(entries);
    m_count = m_entryCapacity = count;
    m_data = m_image + tableEnd;
    m_dataLength = m_dataCapacity = dataLength;
    m_flags = 0;
    return true;
}

bool PakFile::LoadFromFile(const std::u16string& path)
{
    FileStream file;
    if (!file.Open(path, true, false, false))
        return false;
    const uint64_t size = file.GetSize();
    auto* buffer = static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(size, 1)));
    if (!buffer) {
        VM_WARNING << "PakFile::LoadFromFile: allocation of " << size << " bytes failed. Pak: " << NameForMessages();
        return false;
    }
    if (!ReadWhole(file, buffer, size)) {
        std::free(buffer);
        VM_WARNING << "PakFile::LoadFromFile: short read of " << WideToUtf8(path) << ". Pak: " << NameForMessages();
        return false;
    }
    file.Close();
    const bool ok = CreateFromMemory(buffer, size, false);
    m_imageOwned = 1;  // ours now, whether or not the image was accepted
    return ok;
}

const PakFile::Entry* PakFile::FindEntry(const char* name) const
{
    if (!name)
        return nullptr;
    for (uint32_t i = 0; i < m_count; ++i)
        if (CompareNoCaseNRaw(m_entries[i].name, name, kNameSize) == 0)
            return &m_entries[i];
    return nullptr;
}

bool PakFile::Contains(const char* name) const { return FindEntry(name) != nullptr; }

uint8_t* PakFile::Find(uint64_t& size, const char* name) const
{
    const Entry* e = FindEntry(name);
    if (!e)
        return nullptr;
    size = e->size;
    return m_data + e->offset;
}

bool PakFile::FindOffset(const char* name, uint64_t& offset) const
{
    const Entry* e = FindEntry(name);
    if (e)
        offset = e->offset;
    return e != nullptr;
}

bool PakFile::FindSize(const char* name, uint64_t& size) const
{
    const Entry* e = FindEntry(name);
    if (e)
        size = e->size;
    return e != nullptr;
}

uint8_t* PakFile::FindByOffset(uint64_t& offset, uint64_t& size) const
{
    for (uint32_t i = 0; i < m_count; ++i)
        if (m_entries[i].offset == offset) {
            size = m_entries[i].size;
            return m_data + offset;
        }
    return nullptr;
}

bool PakFile::FindSizeByOffset(uint64_t& offset, uint64_t& size) const
{
    return FindByOffset(offset, size) != nullptr;
}

bool PakFile::CheckAppend(const char* name) const
{
    if (m_count >= m_entryCapacity) {
        VM_WARNING << "PakFile::AppendFile: Unable to append file to PAK: not enough space in entry table. Pak: "
                   << NameForMessages();
        return false;
    }
    if (!name || std::strlen(name) >= kNameSize) {
        VM_WARNING << "PakFile::AppendFile: Unable to append file to PAK: filename too long. Pak: "
                   << NameForMessages();
        return false;
    }
    return true;
}

bool PakFile::MakeRoom(uint64_t reserved)
{
    if (reserved > UINT64_MAX - m_dataLength) {
        VM_WARNING << "PakFile::AppendFile: Unable to append file to PAK: not enough capacity. Pak: "
                   << NameForMessages();
        return false;
    }
    const uint64_t needed = m_dataLength + reserved;
    if (needed < m_dataCapacity)  // an exact fit counts as not fitting
        return true;
    if (!(m_flags & kGrowable)) {
        VM_WARNING << "PakFile::AppendFile: Unable to append file to PAK: not enough capacity. Pak: "
                   << NameForMessages();
        return false;
    }
    const uint64_t capacity = std::max(needed, m_dataCapacity + m_dataCapacity / 2);
    auto* fresh = static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(capacity, 1)));
    if (!fresh) {
        VM_WARNING << "PakFile::AppendFile: Unable to append file to PAK: allocation failed. Pak: "
                   << NameForMessages();
        return false;
    }
    if (m_dataLength)
        std::memcpy(fresh, m_data, m_dataLength);
    if (m_flags & kOwnsData)
        std::free(m_data);
    m_data = fresh;
    m_flags |= kOwnsData;
    m_dataCapacity = capacity;
    return true;
}

bool PakFile::AppendFile(const char* name, const void* bytes, uint64_t size, uint64_t reserve)
{
    if (!CheckAppend(name))
        return false;
    const uint64_t reserved = std::max(reserve, size);
    if (!MakeRoom(reserved))
        return false;
    if (size)
        std::memcpy(m_data + m_dataLength, bytes, size);
    AddEntry(name, size, reserved);
    return true;
}

bool PakFile::AppendFile(const char* name, const std::u16string& path, uint64_t reserve)
{
    if (!CheckAppend(name))
        return false;
    // The file comes from the disk (or the search folders), never from the project archive.
    ScopedFileArchive noArchive(nullptr);
    FileStream file;
    if (!file.Open(path, true, false, false))
        return false;
    const uint64_t size = file.GetSize();
    const uint64_t reserved = std::max(reserve, size);
    if (!MakeRoom(reserved))
        return false;
    if (!ReadWhole(file, m_data + m_dataLength, size)) {
        VM_WARNING << "PakFile::AppendFile: Unable to append file to PAK: short read of " << WideToUtf8(path)
                   << ". Pak: " << NameForMessages();
        return false;
    }
    AddEntry(name, size, reserved);
    return true;
}

// Records an entry for the bytes just placed at the end of the data and claims its reserved room.
void PakFile::AddEntry(const char* name, uint64_t size, uint64_t reserved)
{
    Entry& e = m_entries[m_count];
    std::memset(e.name, 0, kNameSize);
    std::strcpy(e.name, name);
    e.offset = m_dataLength;
    e.size = size;
    reservedSizes[name] = reserved;
    ++m_count;
    m_dataLength += reserved;
}

// The bytes an entry may use in place: never past the next entry's start or the data in use.
uint64_t PakFile::RoomOf(const Entry& entry) const
{
    uint64_t end = m_dataLength;
    for (uint32_t i = 0; i < m_count; ++i)
        if (m_entries[i].offset > entry.offset && m_entries[i].offset < end)
            end = m_entries[i].offset;
    return entry.offset <= end ? end - entry.offset : 0;
}

bool PakFile::ChangeFile(const char* name, const void* bytes, uint64_t size, const char* newName)
{
    Entry* entry = nullptr;
    for (uint32_t i = 0; name && i < m_count && !entry; ++i)
        if (std::strcmp(m_entries[i].name, name) == 0)
            entry = &m_entries[i];
    if (!entry) {
        VM_WARNING << "PakFile::ChangeFile: Unable to change file to PAK: existing entry not found for: "
                   << (name ? name : "") << ". Pak: " << NameForMessages();
        return false;
    }
    if (newName && std::strlen(newName) >= kNameSize) {
        VM_WARNING << "PakFile::ChangeFile: Unable to change file to PAK: filename too long: " << newName
                   << ". Pak: " << NameForMessages();
        return false;
    }
    uint64_t reserved = entry->size;
    const auto record = reservedSizes.find(name);
    if (record != reservedSizes.end()) {
        reserved = record->second;
        if (newName) {
            reservedSizes.erase(record);
            reservedSizes[newName] = reserved;
        }
    }
    if (reserved >= size && size <= RoomOf(*entry)) {
        if (newName) {
            std::memset(entry->name, 0, kNameSize);
            std::strcpy(entry->name, newName);
        }
        entry->size = size;
        if (size)
            std::memcpy(m_data + entry->offset, bytes, size);
        return true;
    }
    VM_WARNING << "PakFile::ChangeFile: Unable to change file to PAK: not enough reserved file size for: " << name
               << ". Pak: " << NameForMessages();
    return false;
}

bool PakFile::CopyFrom(const PakFile& source)
{
    if (m_entryCapacity - m_count < source.m_count) {
        VM_WARNING << "PakFile::CopyFrom: Unable to copy PAK: not enough space in entry table. Pak: "
                   << NameForMessages();
        return false;
    }
    // The data room is checked before anything is copied.
    uint64_t needed = 0;
    for (uint32_t i = 0; i < source.m_count; ++i) {
        uint64_t size = 0;
        if (source.Find(size, source.m_entries[i].name) && size)
            needed += size;
    }
    if (needed > m_dataCapacity - std::min(m_dataLength, m_dataCapacity)) {
        VM_WARNING << "PakFile::CopyFrom: Unable to copy PAK: not enough data capacity for " << needed
                   << " bytes. Pak: " << NameForMessages();
        return false;
    }
    for (uint32_t i = 0; i < source.m_count; ++i) {
        uint64_t size = 0;
        const uint8_t* bytes = source.Find(size, source.m_entries[i].name);
        if (!bytes || size == 0) {
            VM_WARNING << "PakFile::CopyFrom: PAK file entry not found. Pak: " << NameForMessages();
            continue;
        }
        Entry& e = m_entries[m_count];
        std::memcpy(e.name, source.m_entries[i].name, kNameSize);
        e.offset = m_dataLength;
        e.size = size;
        std::memcpy(m_data + m_dataLength, bytes, size);
        m_dataLength += size;
        ++m_count;
    }
    return true;
}

bool PakFile::ExtractTo(const std::u16string& folder)
{
    for (uint32_t i = 0; i < m_count; ++i) {
        const Entry& e = m_entries[i];
        std::u16string name = MakeRelativePathW(Utf8ToWide(e.name));
        FileUtils::NormalisePathInPlace(name);
        const std::u16string path = folder + u"\\" + name;
        bool ok = IsContainedRelativePathW(name);
        if (ok) {
            std::u16string drive, directory, file, extension;
            SplitPathW(path, drive, directory, file, extension);
            if (!FileUtils::PathExists(drive + directory))
                FileUtils::CreateDirectories(drive + directory);
            FileStream out;
            ok = out.Create(path, true, false);
            if (ok && !WriteWhole(out, m_data + e.offset, e.size)) {
                out.Close();
                Platform::DeleteFile(WideToUtf8(path));
                VM_WARNING << "PakFile::ExtractTo: Unable to write file: " << Narrowed(path)
                           << ". Pak: " << NameForMessages();
                return false;
            }
        }
        if (!ok) {
            VM_WARNING << "PakFile::ExtractTo: Unable to extract file: " << Narrowed(path)
                       << ". Pak: " << NameForMessages();
            return false;
        }
    }
    return true;
}

bool PakFile::WriteToStream(Stream& stream)
{
    const uint64_t start = stream.GetPosition();
    const uint32_t header[2] = {kVersion, m_count};
    bool ok = stream.Write(header, sizeof(header)) == sizeof(header);
    const uint64_t tableSize = static_cast<uint64_t>(m_count) * sizeof(Entry);
    if (ok && tableSize)
        ok = stream.Write(m_entries, tableSize) == tableSize;
    if (ok && m_dataLength)
        ok = stream.Write(m_data, m_dataLength) == m_dataLength;
    if (ok && (m_flags & kWriteTrailer)) {
        const int64_t length = static_cast<int64_t>(stream.GetPosition() - start);
        ok = stream.Write(&length, sizeof(length)) == sizeof(length) &&
             stream.Write(kTrailerTag, sizeof(kTrailerTag)) == sizeof(kTrailerTag);
    }
    if (!ok)
        VM_WARNING << "PakFile::WriteToStream: short write. Pak: " << NameForMessages();
    return ok;
}

} // namespace Vellamorph::Core
