#pragma once
// The record through which the zip utilities reach one archive: its path, its password
// (empty: none), a writer when opened for writing, and an optional cache of inflated entries.
// A record opened for reading holds nothing open between calls. The password stays in this
// record only: it is never logged and is wiped when the record goes.
#include "Vellamorph-Core/Core/System/Stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellamorph::Core {

class CZipper;
class MemStream;

namespace ZipUtils {

class ZipFile {
public:
    struct CachedEntry {
        CachedEntry(std::string entryName, MemStream* entryStream) : name(std::move(entryName)), stream(entryStream) {}
        ~CachedEntry();
        CachedEntry(const CachedEntry&) = delete;
        CachedEntry& operator=(const CachedEntry&) = delete;

        std::string name;  // as stored, '/' read as '\'
        MemStream* stream;  // owned
    };

    // A read-only view of one cached entry; handles onto one entry share its position.
    class CachedFileStreamHandle : public Stream {
    public:
        explicit CachedFileStreamHandle(MemStream* stream) : m_stream(stream) {}
        ~CachedFileStreamHandle() override { m_stream = nullptr; }
        int GetStreamType() const override { return kTypeBase; }
        uint64_t Read(void* buffer, uint64_t size) override;
        uint64_t Write(const void*, uint64_t) override { return 0; }
        uint64_t GetSize() override;
        uint64_t GetPosition() override;
        uint64_t SetPosition(int64_t offset, int origin) override;

    private:
        MemStream* m_stream;
    };

    ZipFile();
    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    uint32_t ReleaseCachedStreams();
    CachedEntry* FindCachedEntry(const std::string& name);
    // A new handle owned by the caller, at position 0; none for no match or no stream.
    CachedFileStreamHandle* OpenCachedStream(const std::string& name);

    CZipper* writer = nullptr;  // owned; only when opened for writing
    std::u16string path;
    std::string password;
    std::vector<std::unique_ptr<CachedEntry>> cache;
};

} // namespace ZipUtils
} // namespace Vellamorph::Core
