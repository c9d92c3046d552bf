#pragma once
// Serves project files out of an opened zip record (the packed project, a referenced
// project, an asset archive). Each open inflates (and decrypts) the whole entry into a
// memory stream that owns its bytes, so streams outlive the record and its cache.
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"

namespace Vellamorph::Core {

namespace ZipUtils {
class ZipFile;
}

class ZipFileArchive : public BaseFileArchive {
public:
    ZipFileArchive() = default;
    explicit ZipFileArchive(ZipUtils::ZipFile* record) : m_record(record) {}  // takes ownership
    ~ZipFileArchive() override;
    ZipFileArchive(const ZipFileArchive&) = delete;
    ZipFileArchive& operator=(const ZipFileArchive&) = delete;

    bool OpenFile(Stream*& stream, std::u16string& path, const std::u16string& name) override;
    bool ReleaseFile(Stream** slot, const std::u16string& path) override;
    void ListFiles(std::vector<FileListEntry>& list, const std::u16string& prefix) override;
    bool AddFile(const std::u16string& filePath, const std::u16string& name) override;
    bool WriteFile(const void* data, uint64_t size, const std::u16string& name) override;

    ZipUtils::ZipFile* GetRecord() const { return m_record; }

private:
    ZipUtils::ZipFile* m_record = nullptr;
};

} // namespace Vellamorph::Core
