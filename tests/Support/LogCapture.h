#pragma once
// Captures what the log would print on the debugger output, and the records sinks receive,
// so tests can assert exact messages.
#include "Platform/System/DebugOutput.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <string>
#include <vector>

namespace Vellamorph::TestSupport {

struct LogRecord {
    int level;
    std::string file;
    int line;
    std::string condition;
    std::string message;
};

class LogCapture {
public:
    LogCapture()
    {
        Instance() = this;
        m_previous = Platform::SetDebugOutputHandler([this](std::string_view t) { output.append(t); });
        Core::AddLogSink(&LogCapture::Sink);
    }
    ~LogCapture()
    {
        Core::RemoveLogSink(&LogCapture::Sink);
        Platform::SetDebugOutputHandler(m_previous);
        Instance() = nullptr;
    }

    // True when some record's message contains text.
    bool Contains(const std::string& text) const
    {
        for (const auto& r : records)
            if (r.message.find(text) != std::string::npos)
                return true;
        return false;
    }
    void Clear()
    {
        records.clear();
        output.clear();
    }

    std::vector<LogRecord> records;
    std::string output;  // what reached the debugger output

private:
    static LogCapture*& Instance()
    {
        static LogCapture* instance = nullptr;
        return instance;
    }
    static bool Sink(int level, const std::string& file, int line, const std::string& condition,
                     const std::string& message)
    {
        if (auto* self = Instance())
            self->records.push_back({level, file, line, condition, message});
        return false;
    }
    Platform::DebugOutputHandler m_previous;
};

} // namespace Vellamorph::TestSupport
