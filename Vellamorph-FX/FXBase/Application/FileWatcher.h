#pragma once
// Watches the folders of resource source files. Changes are queued by the system and
// drained on the main thread by Poll (the player loop calls it once a frame); each changed
// file that was added here is handed, as it was added, to ReloadResourcesForFile of the
// current document.
#include "Platform/System/DirectoryWatcher.h"

#include <string>
#include <vector>

namespace Vellamorph::FXBase {

class FileWatcher {
public:
    FileWatcher() = default;
    ~FileWatcher() { EndAllWatches(); }
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // Watches the folder of an engine path (each path once). False when it cannot.
    bool AddFile(const std::u16string& path);
    void EndAllWatches();
    uint32_t GetNumFiles() const { return static_cast<uint32_t>(m_files.size()); }
    // Hands every queued change on; the number of files reported.
    uint32_t Poll();

private:
    struct WatchedFile {
        std::u16string path;     // as added
        std::string linuxPath;   // where it is on disk
    };

    Platform::DirectoryWatcher m_watcher;
    std::vector<WatchedFile> m_files;
};

} // namespace Vellamorph::FXBase
