#pragma once
// A file opened by name: the search folders first (last added first), then the current
// archive when one is installed, otherwise the disk. A file found in an archive is read
// through the stream the archive hands out, which this stream owns. The search folders,
// the base folder and the current archive are process-wide and unlocked: they change only
// on the main thread while no other thread opens files by name.
#include "Vellamorph-Core/Core/System/Stream.h"

#include <string>

namespace Vellamorph::Core {

// '/' becomes '\'; unless the path begins with two backslashes, doubled separators are
// reduced (each backslash swallows one directly behind it).
void NormalisePathW(std::u16string& path);
bool IsUncPathW(const std::u16string& path);

class BaseFileStream : public Stream {
public:
    BaseFileStream() = default;
    ~BaseFileStream() override;
    BaseFileStream(const BaseFileStream&) = delete;
    BaseFileStream& operator=(const BaseFileStream&) = delete;

    static void PushSearchFolder(const std::u16string& folder);
    // Harmless when no folder is registered.
    static void PopSearchFolder();
    static void SetBaseFolder(const std::u16string& folder);

    // diskOnly skips the search folders and the archive.
    virtual bool Open(const std::u16string& path, bool readOnly, bool overlapped, bool diskOnly);
    bool OpenFromDisk(const std::u16string& path, bool readOnly, bool overlapped);

    virtual bool Create(const std::u16string& path, bool overwrite, bool overlapped);
    virtual void Close();
    virtual void FinishAsyncRead();
    virtual int64_t WaitAsync(AsyncIoRequest* request);
    virtual bool WriteAt(const void* data, uint64_t size, uint64_t offset);
    virtual bool PlatformOpen(const std::u16string& path, bool readOnly, bool overlapped) = 0;

    // Forward to the archive stream when there is one; otherwise 0 or false.
    int GetStreamType() const override { return kTypeFile; }
    uint64_t Read(void* buffer, uint64_t size) override;
    bool ReadAt(void* buffer, uint64_t size, uint64_t offset, AsyncIoRequest* request) override;
    uint64_t Write(const void* data, uint64_t size) override;
    uint64_t GetSize() override;
    uint64_t GetPosition() override;
    uint64_t SetPosition(int64_t offset, int origin) override;

    const std::u16string& GetPath() const { return m_path; }
    bool IsOverlapped() const { return m_overlapped; }
    bool IsFromArchive() const { return m_archiveStream != nullptr; }

protected:
    // Gives the archive stream back through the current archive (deleted directly when none
    // is installed any more).
    void ReleaseArchiveStream();

    Stream* m_archiveStream = nullptr;
    std::u16string m_path;
    bool m_overlapped = false;

private:
    // Offers name to the current archive; logs the success line.
    bool OpenFromArchive(const std::u16string& name);
};

} // namespace Vellamorph::Core
