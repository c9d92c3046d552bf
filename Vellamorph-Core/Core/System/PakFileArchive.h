#pragma once
// Serves files out of a loaded PAK. Streams handed out borrow the PAK's memory and must be
// gone before the archive (and its PAK) is deleted.
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"

namespace Vellamorph::Core {

class PakFile;

class PakFileArchive : public BaseFileArchive {
public:
    PakFileArchive() = default;
    explicit PakFileArchive(PakFile* pak) : m_pak(pak) {}  // takes ownership
    ~PakFileArchive() override;
    PakFileArchive(const PakFileArchive&) = delete;
    PakFileArchive& operator=(const PakFileArchive&) = delete;

    bool OpenFile(Stream*& stream, std::u16string& path, const std::u16string& name) override;
    bool ReleaseFile(Stream** slot, const std::u16string& path) override;
    void ListFiles(std::vector<FileListEntry>& list, const std::u16string& prefix) override;
    bool AddFile(const std::u16string& filePath, const std::u16string& name) override;
    bool WriteFile(const void* data, uint64_t size, const std::u16string& name) override;

    PakFile* GetPak() const { return m_pak; }

private:
    PakFile* m_pak = nullptr;
};

} // namespace Vellamorph::Core
