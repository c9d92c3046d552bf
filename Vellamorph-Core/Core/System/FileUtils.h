#pragma once
// Free functions over wide engine paths: separators, folder listings, folder chains, file
// copies, existence and age tests, tree deletion, free space, UTF-8 names and file-name
// templates. The separator they produce is '\'. They keep no state and may be called from
// any thread; the disk is reached through the platform file layer.
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"

#include <ctime>
#include <string>
#include <vector>

namespace Vellamorph::Core::FileUtils {

// Paths this long need the Windows long-path form; the copy and delete warn about them.
constexpr size_t kMaxPathWithoutPrefix = 260;
// The fixed buffers of GetFullPath and DeleteDirectory.
constexpr size_t kMaxFullPath = 2047;

// '/' to '\' and a trailing '\'; an empty path stays empty.
std::u16string NormaliseFolderPath(const std::u16string& path);
void NormalisePathInPlace(std::u16string& path);

// Appends the folder's entries matching a Windows wildcard pattern; with recursive set,
// each matching folder's record is followed by its contents, depth first. Symbolic links
// to folders are listed but not entered, so a link cycle cannot recurse forever.
bool ListDirectory(const std::u16string& folder, const std::u16string& pattern, std::vector<FileListEntry>& list,
                   bool recursive);
bool ListDirectoryWithSize(const std::u16string& folder, const std::u16string& pattern,
                           std::vector<FileListEntry>& list, uint64_t& total, bool recursive);
// Creates every folder along the path; existing ones are fine. Always true.
bool CreateDirectories(const std::u16string& path);
bool PathExists(const std::u16string& path);
bool IsFolderOrMissing(const std::u16string& path);
// False only when both exist and first was modified before second (whole seconds).
bool IsNewerOrMissing(const std::u16string& first, const std::u16string& second);
// The absolute form against the current folder, "." and ".." resolved; false (out
// unchanged) for an empty path or a result longer than kMaxFullPath.
bool GetFullPath(std::u16string& out, const std::u16string& path);
// True only when the copy was made: a missing source, a copy onto itself, an existing
// destination without overwrite or a failed write all answer false.
bool CopyFile(const std::u16string& source, const std::u16string& destination, bool overwrite);
// Deletes a folder and everything in it (or a single file).
bool DeleteDirectory(const std::u16string& path);
uint64_t GetFreeDriveSpace(const std::u16string& path);

std::u16string ToWide(const std::string& text);
std::string ToUtf8(const std::u16string& text);
bool IsInvalidFileNameChar(char16_t c);

// Expands '%'-separated date, time, version, layer, camera and folder tokens; a version
// token picks the first number whose file does not exist yet.
std::u16string ExpandFileNameTemplate(const std::u16string& pattern, const std::u16string& layerName,
                                      const std::u16string& cameraName);
// The same at a given local time (what the clock would read for each date or time token).
std::u16string ExpandFileNameTemplateAt(const std::u16string& pattern, const std::u16string& layerName,
                                        const std::u16string& cameraName, const std::tm& localTime);

} // namespace Vellamorph::Core::FileUtils
