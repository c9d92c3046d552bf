#include "Vellamorph-Core/Core/System/DirectoryFileArchive.h"

#include "Vellamorph-Core/Core/System/ContainedPaths.h"
#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/FileUtils.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <algorithm>
#include <memory>

namespace Vellamorph::Core {

bool DirectoryFileArchive::FullPath(const std::u16string& name, std::u16string& out) const
{
    const std::u16string relative = MakeRelativePathW(name);
    // An empty name is the root itself (a listing of the whole folder).
    if (!relative.empty() && !IsContainedRelativePathW(relative)) {
        VM_WARNING << "DirectoryFileArchive: refused a name outside the project folder: " << WideToUtf8(name);
        return false;
    }
    out = m_root + relative;
    return true;
}

bool DirectoryFileArchive::OpenFile(Stream*& stream, std::u16string& path, const std::u16string& name)
{
    if (m_root.empty()) {
        VM_WARNING << "Error: bad path";
        return false;
    }
    std::u16string full;
    if (!FullPath(name, full) || !FileUtils::PathExists(full))
        return false;
    auto file = std::make_unique<FileStream>();
    bool opened;
    {
        ScopedFileArchive disk(nullptr);  // the file comes from the disk, not from an archive
        opened = file->Open(full, true, false, false);
    }
    if (!opened) {
        file->Close();
        return false;
    }
    VM_MESSAGE << "FileStream::Open: Opened file from project directory: " << WideToUtf8(name);
    stream = file.release();
    path = full;
    return true;
}

bool DirectoryFileArchive::ReleaseFile(Stream** slot, const std::u16string&) { return DeleteStreamInSlot(slot); }

void DirectoryFileArchive::ListFiles(std::vector<FileListEntry>& list, const std::u16string& prefix)
{
    std::u16string folder;
    if (FullPath(prefix, folder))
        FileUtils::ListDirectory(folder, u"*.*", list, true);
}

bool DirectoryFileArchive::AddFile(const std::u16string& filePath, const std::u16string& name)
{
    if (m_root.empty()) {
        VM_WARNING << "Error: bad path";
        return false;
    }
    std::u16string full;
    if (!FileUtils::PathExists(filePath) || !FullPath(name, full))
        return false;
    return FileUtils::CopyFile(filePath, full, true);
}

bool DirectoryFileArchive::WriteFile(const void* data, uint64_t size, const std::u16string& name)
{
    if (m_root.empty()) {
        VM_WARNING << "Error: bad path";
        return false;
    }
    std::u16string full;
    if (!FullPath(name, full))
        return false;
    FileStream file;
    if (!file.Create(full, true, false))
        return false;
    bool written = size == 0 || data;
    for (uint64_t at = 0; written && at < size;) {  // one transfer moves at most 4 GiB - 1
        const uint64_t n = std::min<uint64_t>(size - at, FileStreamWin32::kMaxTransfer);
        written = file.Write(static_cast<const uint8_t*>(data) + at, n) == n;
        at += n;
    }
    file.Close();
    return written;
}

} // namespace Vellamorph::Core
