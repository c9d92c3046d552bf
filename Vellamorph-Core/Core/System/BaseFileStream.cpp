#include "Vellamorph-Core/Core/System/BaseFileStream.h"

#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <vector>

namespace Vellamorph::Core {

namespace {

std::vector<std::u16string>& SearchFolders()
{
    static std::vector<std::u16string> folders;
    return folders;
}

std::u16string& BaseFolder()
{
    static std::u16string folder;
    return folder;
}

std::u16string Normalised(std::u16string path)
{
    NormalisePathW(path);
    return path;
}

} // namespace

void NormalisePathW(std::u16string& path)
{
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
    if (IsUncPathW(path))
        return;
    std::u16string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        out.push_back(path[i]);
        if (path[i] == u'\\' && i + 1 < path.size() && path[i + 1] == u'\\')
            ++i;
    }
    path.swap(out);
}

bool IsUncPathW(const std::u16string& path) { return path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\'; }

void BaseFileStream::PushSearchFolder(const std::u16string& folder) { SearchFolders().push_back(folder); }

void BaseFileStream::PopSearchFolder()
{
    if (!SearchFolders().empty())
        SearchFolders().pop_back();
}

void BaseFileStream::SetBaseFolder(const std::u16string& folder) { BaseFolder() = folder; }

BaseFileStream::~BaseFileStream() { ReleaseArchiveStream(); }

void BaseFileStream::ReleaseArchiveStream()
{
    if (!m_archiveStream)
        return;
    if (FileArchive)
        FileArchive->ReleaseFile(&m_archiveStream, m_path);
    delete m_archiveStream;  // every archive's release empties the slot; this covers none installed
    m_archiveStream = nullptr;
}

bool BaseFileStream::OpenFromArchive(const std::u16string& name)
{
    if (!FileArchive->OpenFile(m_archiveStream, m_path, name))
        return false;
    VM_MESSAGE << "FileStream::Open: Extracted file " << WideToNarrow(name);
    return true;
}

bool BaseFileStream::Open(const std::u16string& path, bool readOnly, bool overlapped, bool diskOnly)
{
    VM_MESSAGE << "FileStream::Open: " << WideToNarrow(path);
    if (m_archiveStream || !m_path.empty())
        Close();

    if (!diskOnly) {
        std::u16string drive, directory, name, extension;
        SplitPathW(path, drive, directory, name, extension);
        if (!directory.empty() && directory[0] != u'\\')
            directory.insert(directory.begin(), u'\\');
        const auto& folders = SearchFolders();
        for (size_t i = folders.size(); i-- > 0;) {
            const std::u16string& folder = folders[i];
            const std::u16string first = Normalised(folder + directory + name + extension);
            const std::u16string second = Normalised(folder + name + extension);
            if (FileArchive) {
                // While an archive is installed, neither candidate is looked for on disk.
                if (OpenFromArchive(first) || OpenFromArchive(second))
                    return true;
            } else if (PlatformOpen(first, readOnly, overlapped) || PlatformOpen(second, readOnly, overlapped)) {
                return true;
            }
        }
    }

    const std::u16string normalised = Normalised(path);
    if (diskOnly || !FileArchive) {
        if (PlatformOpen(normalised, readOnly, overlapped))
            return true;
        if (BaseFolder().empty())
            return false;
        return PlatformOpen(BaseFolder() + MakeRelativePathW(normalised), readOnly, overlapped);
    }

    if (OpenFromArchive(normalised))
        return true;
    VM_MESSAGE << "FileStream::Open: Extract file failed: " << WideToNarrow(normalised);
    return false;
}

bool BaseFileStream::OpenFromDisk(const std::u16string& path, bool readOnly, bool overlapped)
{
    return PlatformOpen(Normalised(path), readOnly, overlapped);
}

bool BaseFileStream::Create(const std::u16string&, bool, bool) { return false; }

void BaseFileStream::Close() { ReleaseArchiveStream(); }

void BaseFileStream::FinishAsyncRead() {}

int64_t BaseFileStream::WaitAsync(AsyncIoRequest*) { return m_archiveStream ? -1 : 0; }

bool BaseFileStream::WriteAt(const void* data, uint64_t size, uint64_t)
{
    return m_archiveStream && m_archiveStream->Write(data, size) > 0;
}

uint64_t BaseFileStream::Read(void* buffer, uint64_t size)
{
    return m_archiveStream ? m_archiveStream->Read(buffer, size) : 0;
}

bool BaseFileStream::ReadAt(void* buffer, uint64_t size, uint64_t offset, AsyncIoRequest*)
{
    if (!m_archiveStream)
        return false;
    m_archiveStream->SetPosition(static_cast<int64_t>(offset), kBegin);
    return m_archiveStream->Read(buffer, size) > 0;
}

uint64_t BaseFileStream::Write(const void* data, uint64_t size)
{
    return m_archiveStream ? m_archiveStream->Write(data, size) : 0;
}

uint64_t BaseFileStream::GetSize() { return m_archiveStream ? m_archiveStream->GetSize() : 0; }

uint64_t BaseFileStream::GetPosition() { return m_archiveStream ? m_archiveStream->GetPosition() : 0; }

uint64_t BaseFileStream::SetPosition(int64_t offset, int origin)
{
    return m_archiveStream ? m_archiveStream->SetPosition(offset, origin) : 0;
}

} // namespace Vellamorph::Core
