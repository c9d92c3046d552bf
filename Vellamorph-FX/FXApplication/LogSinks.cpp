#include "Vellamorph-FX/FXApplication/LogSinks.h"

#include "Platform/System/Clock.h"
#include "Platform/System/File.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace Vellamorph::FXApplication {

namespace {

std::string& LogFileName()
{
    static std::string name;
    return name;
}

bool g_firstConsoleLine = true;

// 100-nanosecond units between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochInSystemTime = 116444736000000000ull;

} // namespace

void SetLogFileName(const std::string& name) { LogFileName() = name; }

const std::string& GetLogFileName() { return LogFileName(); }

std::string FormatLogFileLine(int hour, int minute, int second, int millisecond, const std::string& message)
{
    char prefix[64];
    std::snprintf(prefix, sizeof(prefix), "%02d:%02d:%02d:%02d : ", hour, minute, second, millisecond);
    return prefix + message + "\r\n";
}

bool FileLogSink(int, const std::string&, int, const std::string&, const std::string& message)
{
    const std::string& name = LogFileName();
    if (message.empty() || name.empty())
        return false;

    const uint64_t now = Platform::ReadSystemTime();
    const uint64_t sinceEpoch = now > kUnixEpochInSystemTime ? now - kUnixEpochInSystemTime : 0;
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 10000000ull);
    const int millisecond = static_cast<int>((sinceEpoch / 10000ull) % 1000ull);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return false;

    Platform::File file;
    if (!file.Create(name, false))
        return false;
    const std::string line = FormatLogFileLine(local.tm_hour, local.tm_min, local.tm_sec, millisecond, message);
    if (file.Seek(0, Platform::File::kEnd))
        file.Write(line.data(), line.size());
    file.Close();
    return false;
}

bool ConsoleLogSink(int level, const std::string&, int, const std::string&, const std::string& message)
{
    if (message.empty())
        return false;
    std::string text;
    if (g_firstConsoleLine)
        text = "\n\r";
    g_firstConsoleLine = false;
    text += message;
    text += "\n\r";

    // Warnings red, assertions bright red, everything else grey.
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    if (terminal)
        std::fputs(level == 1 ? "\x1b[31m" : level == 2 ? "\x1b[91m" : "\x1b[37m", stdout);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (terminal)
        std::fputs("\x1b[0m", stdout);
    std::fflush(stdout);
    return false;
}

void ResetConsoleFirstLine() { g_firstConsoleLine = true; }

} // namespace Vellamorph::FXApplication
