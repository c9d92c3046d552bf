#pragma once
// Stands in for the Windows debugger-output channel: text goes to standard error.
// Tests may redirect it to capture exactly what the engine would have printed.
#include <functional>
#include <string_view>

namespace Vellamorph::Platform {

using DebugOutputHandler = std::function<void(std::string_view)>;

// Writes text to the debugger output (stderr unless redirected).
void DebugOutput(std::string_view text);

// Redirects the debugger output; an empty handler restores stderr. Returns the previous one.
DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler);

} // namespace Vellamorph::Platform
