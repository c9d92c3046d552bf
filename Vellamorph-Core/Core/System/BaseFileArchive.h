#pragma once
// A source of project files: the packed project's zip, a PAK file or a folder. One
// process-wide pointer, the current archive, names the archive through which file streams
// open project files. The pointer does not own the archive; a temporary installer keeps the
// previous value and restores it (see ScopedFileArchive).
#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Core {

class Stream;

struct FileListEntry {
    std::u16string path;
    uint64_t size = 0;  // 0 for folders
    bool folder = false;
};

class BaseFileArchive {
public:
    virtual ~BaseFileArchive() = default;
    // Hands out a stream at position 0 over the named file; path receives the name found.
    // name is wide, '\' separated, without repeated separators.
    virtual bool OpenFile(Stream*& stream, std::u16string& path, const std::u16string& name) = 0;
    // Deletes the stream in the slot and empties it; false for no slot or an empty one.
    virtual bool ReleaseFile(Stream** slot, const std::u16string& path) = 0;
    // Appends an entry for each file under prefix; the list is not cleared.
    virtual void ListFiles(std::vector<FileListEntry>& list, const std::u16string& prefix) = 0;
    virtual bool AddFile(const std::u16string& filePath, const std::u16string& name) = 0;
    virtual bool WriteFile(const void* data, uint64_t size, const std::u16string& name) = 0;

protected:
    // The release every variant shares.
    static bool DeleteStreamInSlot(Stream** slot);
};

// The current archive: none, or the archive project files are opened through.
extern BaseFileArchive* FileArchive;

// Installs an archive for a while and puts the previous one back.
class ScopedFileArchive {
public:
    explicit ScopedFileArchive(BaseFileArchive* archive) : m_previous(FileArchive) { FileArchive = archive; }
    ~ScopedFileArchive() { FileArchive = m_previous; }
    ScopedFileArchive(const ScopedFileArchive&) = delete;
    ScopedFileArchive& operator=(const ScopedFileArchive&) = delete;

private:
    BaseFileArchive* m_previous;
};

} // namespace Vellamorph::Core
