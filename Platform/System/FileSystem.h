#pragma once
// File-system queries and changes over engine paths (UTF-8, Windows form accepted; each
// converted at the boundary, FilePath.h). Results that name files give the names as the
// disk spells them. None of these keeps state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::Platform {

struct DirectoryEntry {
    std::string name;   // the name alone, as on disk
    uint64_t size = 0;  // 0 for folders
    bool folder = false;
    bool link = false;  // a symbolic link (to a file or a folder)
};

bool PathExists(const std::string& enginePath);
bool IsFolder(const std::string& enginePath);
bool IsRegularFile(const std::string& enginePath);
bool GetFileSize(const std::string& enginePath, uint64_t& size);
// Last modification, whole seconds since 1970 (UTC).
bool GetModificationTime(const std::string& enginePath, int64_t& seconds);

// The folder's entries whose names match a Windows wildcard pattern, "." and ".." left out.
// Windows emulation: sorted by case-folded name as NTFS lists them (readdir has no order).
bool ListFolder(const std::string& enginePath, std::string_view pattern, std::vector<DirectoryEntry>& entries);

// Windows wildcards: '*' any run, '?' one character, ASCII case folded, and "*.*" matches
// every name, with or without a dot.
bool MatchWildcard(std::string_view name, std::string_view pattern);

// One folder; false when it exists already or its parent is missing.
bool CreateFolder(const std::string& enginePath);
bool DeleteFile(const std::string& enginePath);
// A folder and everything in it; symbolic links are removed, never followed. The root,
// "." and a path ending in ".." are refused, so an empty or relative name never wipes a tree
// it does not name.
bool DeleteTree(const std::string& enginePath);
// Copies a regular file's bytes; with failIfExists an existing destination is left alone
// and the answer is false. The copy is made under a temporary name and renamed into place,
// so a failed copy leaves no partial destination.
bool CopyFile(const std::string& sourcePath, const std::string& destinationPath, bool failIfExists);
// Bytes available to the calling user on the path's volume; false with errorCode (errno).
bool GetFreeSpace(const std::string& enginePath, uint64_t& bytes, int& errorCode);

// The process's current folder (Linux form).
std::string GetCurrentFolder();
// TMPDIR, else /tmp; no trailing separator.
std::string GetTempFolder();
// XDG_CACHE_HOME, else $HOME/.cache, else the temp folder: where Windows keeps its
// Internet cache.
std::string GetCacheFolder();
// XDG_DOCUMENTS_DIR, else $HOME/Documents, else the current folder: the user's documents.
std::string GetDocumentsFolder();

} // namespace Vellamorph::Platform
