#pragma once
// The functions through which the system reads and writes zip archives: the packed
// project, referenced projects and asset archives. Every read opens a fresh unzipper on the
// record's path and closes it before returning. Names are matched ignoring ASCII case
// against stored names read with '\'. Failures log an assertion ("false") and answer false;
// the password is never part of a message.
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/ZipFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Core {

class Stream;

namespace ZipUtils {

// A new record (no writer, empty password) owned by the caller.
bool OpenZipFile(const std::u16string& path, ZipFile*& out);
// Replaces whatever is at path with an empty archive.
bool CreateZipFile(const std::u16string& path);
bool OpenZipFileForWriting(const std::u16string& path, ZipFile** out, bool append);

bool CacheAllEntries(ZipFile* record);

// A stream over the whole inflated entry, owned by the caller. Without a cache the name is
// made relative first (drive and leading separators dropped); with one it is used as given.
bool OpenEntryStream(ZipFile* record, const std::u16string& name, Stream*& out, const char* password);
bool ListEntries(std::vector<FileListEntry>& out, ZipFile* record, const std::u16string& prefix,
                 const char* password);
bool ContainsEntry(const std::u16string& zipPath, const std::u16string& name);
// Entries land under folder only: hostile names are refused, CRC and size are checked.
bool ExtractEntryToFolder(ZipFile* record, const std::u16string& name, const std::u16string& folder);
bool ExtractAll(const std::u16string& zipPath, const std::u16string& folder, const char* password);

// Writing needs a record opened for writing; the record's password encrypts the entries.
bool AddBufferToZip(ZipFile* record, const void* data, uint64_t size, const std::u16string& entryPath);
bool AddFileToZipAs(ZipFile* record, const std::u16string& filePath, const std::u16string& entryPath);
bool AddFileToZip(ZipFile* record, const std::u16string& filePath);
bool CopyEntriesExcept(ZipFile* source, ZipFile* target, const std::u16string& excludedName);

} // namespace ZipUtils
} // namespace Vellamorph::Core
