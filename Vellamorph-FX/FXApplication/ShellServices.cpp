#include "Vellamorph-FX/FXApplication/ShellServices.h"

#include "Platform/System/FilePath.h"
#include "Vellamorph-Core/Core/System/BaseFileStream.h"
#include "Vellamorph-Core/Core/System/FileUtils.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Vellamorph::FXApplication {

void ReportError(const std::string& message)
{
    Core::LogMessage(1, kApplicationSourceFile, __LINE__, "").Stream() << message;
}

std::u16string GetExecutablePath()
{
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return {};
    return Core::Utf8ToWide(std::string_view(buffer.data(), static_cast<size_t>(length)));
}

std::u16string GetSavedDocumentPathFor(const std::u16string& executablePath)
{
    const size_t separator = executablePath.find_last_of(u"/\\");
    if (executablePath.empty() || separator == std::u16string::npos)
        return {};
    return executablePath.substr(0, separator + 1) + u"savedDocument.script";
}

std::u16string GetSavedDocumentPath() { return GetSavedDocumentPathFor(GetExecutablePath()); }

std::u16string GetUserDataFolder()
{
    // XDG wants an absolute XDG_DATA_HOME; a relative one is ignored.
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = home && home[0] == '/' ? std::string(home) + "/.local/share" : std::string("/tmp");
    }
    std::u16string folder = Core::Utf8ToWide(base) + u"\\Tarvo\\";
    Core::NormalisePathW(folder);
    Core::FileUtils::CreateDirectories(folder);
    return folder;
}

bool PinToFirstProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) != 0)
        return false;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            ::pthread_setaffinity_np(::pthread_self(), sizeof(one), &one);
            break;
        }
    }
    return true;
}

bool IsRunningExecutable(const std::u16string& path)
{
    struct stat self {};
    struct stat other {};
    if (::stat("/proc/self/exe", &self) != 0)
        return false;
    if (::stat(Platform::ToLinuxPath(Core::WideToUtf8(path)).c_str(), &other) != 0)
        return false;
    return self.st_dev == other.st_dev && self.st_ino == other.st_ino;
}

} // namespace Vellamorph::FXApplication
