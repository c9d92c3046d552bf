#include "Platform/System/DirectoryWatcher.h"

#include "Platform/System/DebugOutput.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Vellamorph::Platform {

namespace {
constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO;
}

DirectoryWatcher::DirectoryWatcher()
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        DebugOutput("DirectoryWatcher: inotify is not available\n");
}

DirectoryWatcher::~DirectoryWatcher()
{
    RemoveAll();
    if (m_fd >= 0)
        close(m_fd);
}

bool DirectoryWatcher::WatchFolder(const std::string& folder)
{
    if (m_fd < 0 || folder.empty())
        return false;
    std::string key = folder;
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    for (const Watch& w : m_watches)
        if (w.folder == key)
            return true;
    const int wd = inotify_add_watch(m_fd, key.c_str(), kMask | IN_ONLYDIR);
    if (wd < 0)
        return false;
    // inotify hands back the same descriptor for a folder reached by two spellings.
    for (const Watch& w : m_watches)
        if (w.descriptor == wd)
            return true;
    m_watches.push_back({wd, key});
    return true;
}

void DirectoryWatcher::RemoveAll()
{
    for (const Watch& w : m_watches)
        inotify_rm_watch(m_fd, w.descriptor);
    m_watches.clear();
    // Drop what was queued for the folders that are no longer watched.
    ReadChanges();
}

std::vector<std::string> DirectoryWatcher::ReadChanges()
{
    std::vector<std::string> changes;
    if (m_fd < 0)
        return changes;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = read(m_fd, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        size_t offset = 0;
        const auto total = static_cast<size_t>(n);
        while (offset + sizeof(inotify_event) <= total) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof(event));
            const size_t next = offset + sizeof(inotify_event) + event.len;
            if (next > total)
                break;
            if ((event.mask & kMask) && event.len > 0) {
                const char* name = buffer + offset + sizeof(inotify_event);
                const auto it = std::find_if(m_watches.begin(), m_watches.end(),
                                             [&](const Watch& w) { return w.descriptor == event.wd; });
                if (it != m_watches.end()) {
                    std::string path = it->folder == "/" ? "/" : it->folder + "/";
                    path.append(name, strnlen(name, event.len));
                    if (std::find(changes.begin(), changes.end(), path) == changes.end())
                        changes.push_back(std::move(path));
                }
            }
            offset = next;
        }
    }
    return changes;
}

} // namespace Vellamorph::Platform
