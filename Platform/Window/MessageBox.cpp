#include "Platform/Window/MessageBox.h"

#include "Platform/System/DebugOutput.h"

#include <string>

namespace Vellamorph::Platform {

void ShowErrorMessageBox(std::string_view title, std::string_view text)
{
    std::string line;
    line.reserve(title.size() + text.size() + 3);
    line.append(title).append(": ").append(text).append("\n");
    DebugOutput(line);
}

} // namespace Vellamorph::Platform
