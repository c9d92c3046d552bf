#pragma once
// The shell's small services: reporting a failed step, the running executable's path, the
// saved-document file beside it, the per-user data folder and pinning to one processor.
#include <string>

namespace Vellamorph::FXApplication {

// The source file that the shell's error reports name.
inline constexpr const char* kApplicationSourceFile = "Vellamorph-FX/FXApplication/Application";

// Logs message at warning level under kApplicationSourceFile.
void ReportError(const std::string& message);

// The full path of the running executable (/proc/self/exe); empty when it cannot be read.
std::u16string GetExecutablePath();
// "savedDocument.script" in the folder of the running executable; empty without one.
std::u16string GetSavedDocumentPath();
// The same beside a given executable path.
std::u16string GetSavedDocumentPathFor(const std::u16string& executablePath);

// The user's data folder (XDG_DATA_HOME, else ~/.local/share) followed by the product's own
// "Tarvo" folder, created when missing; a wide engine path ending in a separator.
std::u16string GetUserDataFolder();

// Restricts the calling thread to the lowest processor it may run on.
bool PinToFirstProcessor();

// Whether the file at path is the running executable itself (the same file on disk).
bool IsRunningExecutable(const std::u16string& path);

} // namespace Vellamorph::FXApplication
