#pragma once
// The engine's flat archive of named blobs: a header (version 1, entry count), a table of
// 2064-byte entries (NUL-terminated name, offset into the data area, size) and one
// uncompressed data area. A PakFile either adopts a complete image and answers lookups with
// pointers into it, or builds one by appending into pre-sized buffers. What the flags and
// the image-owned flag mark is owned and freed by Clear; everything else is borrowed.
// Adopted images are validated first (sizes, ranges, terminated names). One thread at a time.
#include <cstdint>
#include <map>
#include <string>

namespace Vellamorph::Core {

class Stream;

class PakFile {
public:
    static constexpr size_t kNameSize = 2048;
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kTrailerSize = 16;

    struct Entry {
        char name[kNameSize];  // NUL-terminated; the padding after it is never read
        uint64_t offset;       // from the start of the data area
        uint64_t size;
    };
    static_assert(sizeof(Entry) == 2064, "the entry is 2064 bytes in the image");

    enum Flags : uint32_t {
        kGrowable = 1,      // an append that does not fit reallocates the data area
        kOwnsData = 2,
        kOwnsEntries = 4,
        kWriteTrailer = 8,  // WriteToStream ends with the length and "ovrtfkap"
    };

    PakFile() = default;
    ~PakFile();
    PakFile(const PakFile&) = delete;
    PakFile& operator=(const PakFile&) = delete;

    void Clear();
    bool Create(uint64_t dataCapacity, uint32_t entryCapacity, uint32_t flags);
    bool CreateFromMemory(const void* image, uint64_t length, bool copy);
    bool LoadFromFile(const std::u16string& path);

    bool Contains(const char* name) const;
    uint8_t* Find(uint64_t& size, const char* name) const;
    bool FindOffset(const char* name, uint64_t& offset) const;
    bool FindSize(const char* name, uint64_t& size) const;
    uint8_t* FindByOffset(uint64_t& offset, uint64_t& size) const;
    bool FindSizeByOffset(uint64_t& offset, uint64_t& size) const;

    bool AppendFile(const char* name, const void* bytes, uint64_t size, uint64_t reserve);
    bool AppendFile(const char* name, const std::u16string& path, uint64_t reserve);
    bool ChangeFile(const char* name, const void* bytes, uint64_t size, const char* newName);
    bool CopyFrom(const PakFile& source);
    bool ExtractTo(const std::u16string& folder);
    bool WriteToStream(Stream& stream);

    const Entry* GetEntries() const { return m_entries; }
    uint32_t GetCount() const { return m_count; }
    uint32_t GetEntryCapacity() const { return m_entryCapacity; }
    uint64_t GetDataLength() const { return m_dataLength; }
    uint64_t GetDataCapacity() const { return m_dataCapacity; }
    uint32_t GetFlags() const { return m_flags; }
    bool IsImageOwned() const { return m_imageOwned != 0; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

private:
    void Release();
    const Entry* FindEntry(const char* name) const;
    const std::string& NameForMessages() const;
    bool CheckAppend(const char* name) const;
    bool MakeRoom(uint64_t reserved);
    void AddEntry(const char* name, uint64_t size, uint64_t reserved);
    uint64_t RoomOf(const Entry& entry) const;

    Entry* m_entries = nullptr;
    uint32_t m_count = 0;
    uint8_t* m_image = nullptr;
    uint8_t* m_data = nullptr;
    uint64_t m_dataLength = 0;
    uint64_t m_dataCapacity = 0;
    int32_t m_imageOwned = 0;
    uint32_t m_entryCapacity = 0;
    uint32_t m_flags = 0;
    std::string m_name;

public:
    std::map<std::string, uint64_t> reservedSizes;  // reserve per appended name; memory only
};

} // namespace Vellamorph::Core
