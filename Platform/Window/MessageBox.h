#pragma once
// Error message boxes that never block: the text goes to the debugger output as
// "<title>: <text>", which is where a headless or CI run shows it. Nobody waits for a click.
#include <string_view>

namespace Vellamorph::Platform {

void ShowErrorMessageBox(std::string_view title, std::string_view text);

} // namespace Vellamorph::Platform
