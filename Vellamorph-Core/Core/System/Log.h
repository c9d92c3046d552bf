#pragma once
// The log: a record is built on the stack, the message streamed into it, and on destruction
// it is offered to the registered sinks in order until one consumes it; otherwise it goes
// to the debugger output. Assertions only report; execution always goes on.
// The registry takes no lock: sinks are registered on the main thread.
#include <sstream>
#include <string>

namespace Vellamorph::Core {

// Returns true when the sink consumed the record.
using LogSink = bool (*)(int level, const std::string& file, int line, const std::string& condition,
                         const std::string& message);

constexpr int kMaxLogSinks = 256;

void AddLogSink(LogSink sink);
void RemoveLogSink(LogSink sink);
void SetLogSink(LogSink sink);

class LogMessage {
public:
    LogMessage(int level, const char* file, int line, const char* condition);
    ~LogMessage();
    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;

    std::ostringstream& Stream() { return message; }

    int level;
    std::string file;
    std::string condition;
    int line;
    std::ostringstream message;

private:
    void Dispatch();
};

} // namespace Vellamorph::Core

// Calling pattern of every logging site: level, this source file and line, condition text.
#define VM_LOG(level, condition) ::Vellamorph::Core::LogMessage((level), __FILE__, __LINE__, (condition)).Stream()
#define VM_MESSAGE VM_LOG(0, "")
#define VM_WARNING VM_LOG(1, "")
#define VM_ASSERT_FAILED(condition) VM_LOG(2, (condition))
// Logs the assertion when the condition fails; never stops. Usage: VM_ASSERT(x > 0) << "text";
#define VM_ASSERT(cond) \
    if (cond) {         \
    } else              \
        VM_ASSERT_FAILED(#cond)
