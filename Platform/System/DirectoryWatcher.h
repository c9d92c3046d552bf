#pragma once
// Change notifications for the files of watched folders, over inotify. Nothing runs in the
// background: the owner drains the queued changes on its own (main) thread with
// ReadChanges, which never waits. A file written and closed, or moved into the folder,
// counts as changed. Each folder is watched once however often it is added.
#include <string>
#include <vector>

namespace Vellamorph::Platform {

class DirectoryWatcher {
public:
    DirectoryWatcher();
    ~DirectoryWatcher();
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    // folder: a Linux path. False when it cannot be watched (missing, no inotify).
    bool WatchFolder(const std::string& folder);
    void RemoveAll();
    size_t GetNumFolders() const { return m_watches.size(); }

    // The full Linux paths of the files changed since the last call, in the order the
    // system reported them, each at most once per call.
    std::vector<std::string> ReadChanges();

private:
    struct Watch {
        int descriptor;
        std::string folder;
    };

    int m_fd = -1;
    std::vector<Watch> m_watches;
};

} // namespace Vellamorph::Platform
