#pragma once
// Writes zip archives over minizip: a new archive or one extended, entries from disk files,
// memory buffers and folder trees. Entries are deflated and, with a password, encrypted with
// the traditional PKWARE cipher by this class (minizip is built without encryption here and
// receives the finished bytes raw). Paths are wide engine paths; entry names are stored in
// UTF-8 with '\' as given. The central directory is written when the archive is closed.
// Logs nothing: every operation answers by its result.
#include <cstdint>
#include <ctime>
#include <string>

namespace Vellamorph::Core {

class CZipper {
public:
    struct Stats {
        uint32_t filesAdded = 0;
        uint32_t foldersAdded = 0;
        uint64_t bytesAdded = 0;  // uncompressed
    };

    // With a path the archive is opened at once (see OpenZip).
    explicit CZipper(const char16_t* path = nullptr, const char16_t* rootFolder = nullptr, bool append = false);
    virtual ~CZipper();
    CZipper(const CZipper&) = delete;
    CZipper& operator=(const CZipper&) = delete;

    // rootFolder null: the archive's own folder; empty: none.
    bool OpenZip(const char16_t* path, const char16_t* rootFolder, bool append);
    bool CloseZip();
    bool IsOpen() const { return m_zip != nullptr; }
    void SetPassword(const std::string& password) { m_password = password; }
    const std::u16string& GetRootFolder() const { return m_root; }

    bool AddFileToZip(const char16_t* filePath, bool ignorePath);
    bool AddFileToZipAs(const char16_t* filePath, const char16_t* entryPath);
    bool AddBufferToZip(const void* data, int32_t size, const char16_t* entryPath);
    bool AddFolderToZip(const char16_t* folderPath, bool ignoreFilePath);

    static bool ZipSingleFile(const char16_t* filePath);
    static bool ZipFolder(const char16_t* folderPath, bool ignoreFilePath);

    void GetStats(Stats& out) const { out = m_stats; }
    static void SetCompression(bool on);

    void MakeAbsolutePath(std::u16string& path) const;
    static void TrimTrailing(std::u16string& text);
    static void PrepareEntryName(std::u16string& text);
    // Local last-write time; false (out zeroed) when the path does not exist.
    static bool GetLastModified(const char16_t* path, std::tm& out);
    static int ComputeCrc(const void* data, uint64_t size, uint32_t& crc);

    class EntrySource;  // a buffer or a disk file, read once for the CRC and once for data

private:
    bool WriteEntry(const std::u16string& name, EntrySource* source, uint32_t externalAttributes, const std::tm& time);
    bool AddDiskFile(const std::u16string& diskPath, std::u16string name);

    void* m_zip = nullptr;   // zipFile
    void* m_file = nullptr;  // the archive's open disk file
    std::u16string m_root;
    Stats m_stats;
    std::string m_password;
};

} // namespace Vellamorph::Core
