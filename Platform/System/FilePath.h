#pragma once
// The file boundary: engine paths keep the Windows form project files use ('\' separators,
// drive letters, case-insensitive names); every file operation of this layer converts them
// here. Paths are UTF-8 on both sides. A Linux path passes through unchanged.
#include <string>
#include <string_view>

namespace Vellamorph::Platform {

// The Linux path naming an engine path: the long-path prefix "\\?\" removed, '\' turned
// into '/', a drive letter dropped, "." and ".." resolved as text, and, when the exact
// name is missing, each component matched case-insensitively (ASCII) against the disk.
// Windows emulation: one volume and case-insensitive names, since Linux has neither drives
// nor case folding; the last missing components are kept as given so files can be created.
std::string ToLinuxPath(std::string_view enginePath);

// '\' and '/' become '/', the drive and long-path prefix go, "." and ".." are resolved as
// text (Linux refuses "file/.."); no disk access. A ".." above the root stays at the root;
// leading ".." of a relative path are kept.
std::string ToLinuxPathText(std::string_view enginePath);

// ASCII-only case-insensitive equality, the folding the engine uses for names.
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

} // namespace Vellamorph::Platform

namespace Vellamorph::Platform {

// True for a drive path ("C:\x", "C:/x") or a rooted one ("\x", "/x").
// Windows emulation: the long-path form every disk open uses accepts only absolute paths,
// so a relative name never silently resolves against the current folder.
bool IsAbsoluteEnginePath(std::string_view enginePath);

} // namespace Vellamorph::Platform
