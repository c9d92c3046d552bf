#pragma once
// Serves project files from a folder on disk: a name's full path is the root followed
// directly by the name made relative, so the root carries its trailing '\'. Names that
// climb out with ".." are refused: nothing is read or written outside the root.
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"

namespace Vellamorph::Core {

class DirectoryFileArchive : public BaseFileArchive {
public:
    DirectoryFileArchive() = default;
    explicit DirectoryFileArchive(const std::u16string& root) : m_root(root) {}
    ~DirectoryFileArchive() override = default;

    bool OpenFile(Stream*& stream, std::u16string& path, const std::u16string& name) override;
    bool ReleaseFile(Stream** slot, const std::u16string& path) override;
    void ListFiles(std::vector<FileListEntry>& list, const std::u16string& prefix) override;
    bool AddFile(const std::u16string& filePath, const std::u16string& name) override;
    bool WriteFile(const void* data, uint64_t size, const std::u16string& name) override;

    const std::u16string& GetRoot() const { return m_root; }

private:
    // The root joined with the name made relative; false for a name that leaves the root.
    bool FullPath(const std::u16string& name, std::u16string& out) const;

    std::u16string m_root;
};

} // namespace Vellamorph::Core
