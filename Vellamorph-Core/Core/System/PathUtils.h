#pragma once
// Windows paths as project files hold them: split into drive ("C:" or empty), directory
// (with its trailing separator), name and extension (with its '.'), and joined back.
// Backslash and '/' both separate. Narrow and wide forms behave alike.
#include <cstddef>
#include <string>
#include <string_view>

namespace Vellamorph::Core {

// Text after a second ':' (an alternate stream) stays with the extension.
void SplitPath(std::string_view path, std::string& drive, std::string& directory, std::string& name,
               std::string& extension);
void SplitPathW(std::u16string_view path, std::u16string& drive, std::u16string& directory,
                std::u16string& name, std::u16string& extension);

// Splits into caller buffers; a null buffer is not written. The drive buffer needs 3
// characters; every other part is cut to its buffer's size (NUL included).
void SplitPathToBuffers(const char* path, char* drive, char* directory, size_t directorySize, char* name,
                        size_t nameSize, char* extension, size_t extensionSize);
void SplitPathToBuffersW(const char16_t* path, char16_t* drive, char16_t* directory, size_t directorySize,
                         char16_t* name, size_t nameSize, char16_t* extension, size_t extensionSize);

std::string GetPathDrive(std::string_view path);
std::u16string GetPathDriveW(std::u16string_view path);
std::string GetPathDirectory(std::string_view path);
std::u16string GetPathDirectoryW(std::u16string_view path);
std::string GetFileExtension(std::string_view path);
std::u16string GetFileExtensionW(std::u16string_view path);
// Name and extension.
std::string GetFileName(std::string_view path);

// Drive letter and ':', directory plus a backslash unless it ends in a separator, name,
// '.' unless the extension starts with one, extension. Empty parts are left out.
void MakePath(std::string& result, std::string_view drive, std::string_view directory, std::string_view name,
              std::string_view extension);
void MakePathW(std::u16string& result, std::u16string_view drive, std::u16string_view directory,
               std::u16string_view name, std::u16string_view extension);
// The same into a caller buffer of resultSize characters (cut to fit, NUL-terminated);
// nothing happens when it is null; null parts count as empty.
void MakePathInBuffer(char* result, size_t resultSize, const char* drive, const char* directory, const char* name,
                      const char* extension);
void MakePathInBufferW(char16_t* result, size_t resultSize, const char16_t* drive, const char16_t* directory,
                       const char16_t* name, const char16_t* extension);

// The path without drive and leading separators: "C:\dir\a.txt" gives "dir\a.txt".
std::string MakeRelativePath(std::string_view path);
std::u16string MakeRelativePathW(std::u16string_view path);
// As MakeRelativePathW, each unit narrowed to its low byte.
std::string MakeRelativePathWToNarrow(std::u16string_view path);

} // namespace Vellamorph::Core
