#include "Platform/System/DebugOutput.h"

#include <cstdio>
#include <utility>

namespace Vellamorph::Platform {

namespace {
DebugOutputHandler& Handler()
{
    static DebugOutputHandler handler;
    return handler;
}
} // namespace

void DebugOutput(std::string_view text)
{
    if (auto& h = Handler()) {
        h(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

} // namespace Vellamorph::Platform
