#include "Vellamorph-FX/FXBase/Application/FileWatcher.h"

#include "Platform/System/FilePath.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"

namespace Vellamorph::FXBase {

bool FileWatcher::AddFile(const std::u16string& path)
{
    for (const WatchedFile& f : m_files)
        if (f.path == path)
            return true;
    std::string linuxPath = Platform::ToLinuxPath(Core::WideToUtf8(path));
    const size_t slash = linuxPath.rfind('/');
    if (slash == std::string::npos)
        return false;
    const std::string folder = slash == 0 ? std::string("/") : linuxPath.substr(0, slash);
    if (!m_watcher.WatchFolder(folder))
        return false;
    m_files.push_back({path, std::move(linuxPath)});
    return true;
}

void FileWatcher::EndAllWatches()
{
    m_watcher.RemoveAll();
    m_files.clear();
}

uint32_t FileWatcher::Poll()
{
    uint32_t reported = 0;
    const std::vector<std::string> changes = m_watcher.ReadChanges();
    for (const std::string& changed : changes) {
        for (size_t i = 0; i < m_files.size(); ++i) {
            if (!Platform::EqualsNoCaseAscii(m_files[i].linuxPath, changed))
                continue;
            // The reload may rebuild the watches: work on a copy of the path.
            const std::u16string path = m_files[i].path;
            ++reported;
            if (Document* document = Document::GetCurrent())
                document->ReloadResourcesForFile(path);
            break;
        }
    }
    return reported;
}

} // namespace Vellamorph::FXBase
