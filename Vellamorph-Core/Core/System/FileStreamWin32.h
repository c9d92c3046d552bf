#pragma once
// The file stream over a disk file (or, when opened from the current archive, over the
// archive's stream). Overlapped mode reads at explicit offsets and keeps the file position
// for the caller to move (FinishAsyncRead); here every transfer completes when issued, so a
// record is final as soon as ReadAt returns. One thread uses a stream at a time.
#include "Vellamorph-Core/Core/System/AsyncIoRequest.h"
#include "Vellamorph-Core/Core/System/BaseFileStream.h"
#include "Platform/System/File.h"

namespace Vellamorph::Core {

class FileStreamWin32 : public BaseFileStream {
public:
    // The longest path Windows takes without the long-path form; longer ones warn.
    static constexpr size_t kMaxPathWithoutPrefix = 260;
    // One platform transfer moves at most this many bytes; callers split larger ones.
    static constexpr uint64_t kMaxTransfer = 0xFFFFFFFFull;

    FileStreamWin32() = default;
    ~FileStreamWin32() override;

    bool PlatformOpen(const std::u16string& path, bool readOnly, bool overlapped) override;
    // The disk open without the log line; on success the path and overlapped flag are
    // recorded in stream and the open file is the caller's.
    static Platform::File OpenHandle(FileStreamWin32& stream, const std::u16string& path, bool readOnly,
                                     bool overlapped);
    // overwrite: an existing file is replaced; otherwise it is opened with its content kept
    // and writing starts at 0. Fails without a message.
    bool Create(const std::u16string& path, bool overwrite, bool overlapped) override;
    void Close() override;

    uint64_t Read(void* buffer, uint64_t size) override;
    uint64_t Write(const void* data, uint64_t size) override;
    bool ReadAt(void* buffer, uint64_t size, uint64_t offset, AsyncIoRequest* request) override;
    bool WriteAt(const void* data, uint64_t size, uint64_t offset) override;
    void FinishAsyncRead() override;
    int64_t WaitAsync(AsyncIoRequest* request) override;

    uint64_t GetSize() override;
    uint64_t GetPosition() override;
    uint64_t SetPosition(int64_t offset, int origin) override;

    bool IsOpen() const { return m_file.IsOpen() || m_archiveStream; }

private:
    Platform::File m_file;
    AsyncIoRequest m_request;
};

} // namespace Vellamorph::Core
