#include "Vellamorph-Core/Core/System/Log.h"

#include "Platform/System/DebugOutput.h"

#include <algorithm>
#include <array>

namespace Vellamorph::Core {

namespace {
struct SinkRegistry {
    std::array<LogSink, kMaxLogSinks> sinks{};
    int count = 0;
};

SinkRegistry& Registry()
{
    static SinkRegistry registry;
    return registry;
}
} // namespace

void AddLogSink(LogSink sink)
{
    auto& r = Registry();
    if (r.count < kMaxLogSinks)
        r.sinks[r.count++] = sink;
}

void RemoveLogSink(LogSink sink)
{
    auto& r = Registry();
    auto end = std::remove(r.sinks.begin(), r.sinks.begin() + r.count, sink);
    int kept = static_cast<int>(end - r.sinks.begin());
    std::fill(end, r.sinks.begin() + r.count, nullptr);
    r.count = kept;
}

void SetLogSink(LogSink sink)
{
    auto& r = Registry();
    r.sinks.fill(nullptr);
    r.sinks[0] = sink;
    r.count = 1;
}

LogMessage::LogMessage(int level_, const char* file_, int line_, const char* condition_)
    : level(level_), file(file_ ? file_ : ""), condition(condition_ ? condition_ : ""), line(line_)
{
}

LogMessage::~LogMessage() { Dispatch(); }

void LogMessage::Dispatch()
{
    auto& r = Registry();
    for (int i = 0; i < r.count; ++i) {
        if (!r.sinks[i])
            continue;
        if (r.sinks[i](level, file, line, condition, message.str()))
            return;
    }
    const std::string text = message.str();
    switch (level) {
    case 0:
    case 3:
        Platform::DebugOutput(text);
        Platform::DebugOutput("\n");
        break;
    case 1:
        Platform::DebugOutput(file + "(" + std::to_string(line) + "): WARNING: " + text + "\n");
        break;
    case 2:
        Platform::DebugOutput(file + "(" + std::to_string(line) + "): ASSERT: " + text + "\n");
        break;
    default:
        break;
    }
}

} // namespace Vellamorph::Core
