#pragma once
// Reads zip archives over minizip: walks entries, reads their information and extracts an
// entry to disk or into memory. minizip finds an archive appended to other data (an
// executable image) but has no encryption here, so entries are read raw and this class
// decrypts (traditional PKWARE, WinZip AES), inflates and checks CRC and size itself.
// Paths are UTF-8 engine paths ('\' separators); stored '/' reads as '\'. Logs nothing:
// every operation answers by its result.
#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class MemStream;

class CUnzipper {
public:
    struct EntryInfo {
        char name[2048];
        char comment[2048];
        uint16_t versionMadeBy;
        uint16_t versionNeeded;
        uint16_t flags;
        uint16_t method;
        uint32_t dosDateTime;  // date in the high half
        uint32_t crc;
        uint64_t compressedSize;
        uint64_t uncompressedSize;
        uint16_t internalAttributes;
        uint32_t externalAttributes;
        bool folder;
    };

    explicit CUnzipper(const char* path = nullptr);
    virtual ~CUnzipper();
    CUnzipper(const CUnzipper&) = delete;
    CUnzipper& operator=(const CUnzipper&) = delete;

    bool OpenZip(const char* path);
    bool CloseZip();
    void SetPassword(const std::string& password) { m_password = password; }
    const std::string& GetOutputFolder() const { return m_outputFolder; }
    bool SetOutputFolder(const char* folder);

    int GetEntryCount();
    // With ext, moves on to the next entry whose extension equals it, ignoring case.
    bool GotoFirstEntry(const char* ext = nullptr);
    bool GotoNextEntry(const char* ext = nullptr);
    bool GotoEntryAt(int index);
    bool GotoEntry(const char* name, bool ignorePath);
    bool GetEntryInfo(EntryInfo& out);
    bool GetEntryInfoAt(int index, EntryInfo& out);

    // Names that are absolute, carry a drive or climb with ".." are refused: an entry never
    // lands outside folder. The CRC and the full size are checked; a short or corrupt entry
    // gives false (and its partial file is removed).
    bool UnzipEntry(const char* folder, bool ignorePath);
    bool UnzipEntryAt(int index, const char* folder, bool ignorePath);
    // A new owned MemStream at position 0 holding the whole entry.
    bool UnzipEntryToStream(MemStream*& out);
    bool UnzipAll(const char* folder, bool ignorePath);
    bool UnzipAllToOutputFolder(bool ignorePath);
    static bool Unzip(const char* zipPath, const char* folder, bool ignorePath);

    static bool CreateFolder(const char* path);
    static bool CreateParentFolder(const char* path);
    static bool SetFileModTime(const char* path, uint32_t dosDateTime);
    static bool IsFolderAttribute(uint32_t attributes);
    // True for a stored name that stays inside the folder it is extracted to.
    static bool IsSafeEntryName(const std::string& name);

private:
    class EntryReader;
    bool ExtractCurrent(const EntryInfo& info, uint8_t* memory, void* file);
    bool FindEntryData(uint64_t& offset);
    bool ReadAt(void* buffer, uint64_t size, uint64_t offset);

    void* m_zip = nullptr;   // unzFile
    void* m_file = nullptr;  // the archive's open disk file
    std::string m_outputFolder;
    std::string m_password;
};

} // namespace Vellamorph::Core
