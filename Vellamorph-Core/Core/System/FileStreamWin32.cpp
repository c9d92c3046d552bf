#include "Vellamorph-Core/Core/System/FileStreamWin32.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Platform/System/FilePath.h"
#include "Platform/System/FileSystem.h"

#include <algorithm>

namespace Vellamorph::Core {

FileStreamWin32::~FileStreamWin32() { Close(); }

Platform::File FileStreamWin32::OpenHandle(FileStreamWin32& stream, const std::u16string& path, bool readOnly,
                                           bool overlapped)
{
    Platform::File file;
    const std::string utf8 = WideToUtf8(path);
    if (!Platform::IsAbsoluteEnginePath(utf8) || !file.OpenExisting(utf8, readOnly))
        return file;
    stream.m_path = path;
    stream.m_overlapped = overlapped;
    return file;
}

bool FileStreamWin32::PlatformOpen(const std::u16string& path, bool readOnly, bool overlapped)
{
    Platform::File file = OpenHandle(*this, path, readOnly, overlapped);
    if (!file.IsOpen()) {
        VM_MESSAGE << "FileStream::PlatformOpen failed: " << WideToNarrow(path);
        return false;
    }
    m_file = std::move(file);
    return true;
}

bool FileStreamWin32::Create(const std::u16string& path, bool overwrite, bool overlapped)
{
    const std::string utf8 = WideToUtf8(path);
    if (overwrite && Platform::IsRegularFile(utf8)) {
        if (path.size() >= kMaxPathWithoutPrefix)
            VM_WARNING << "Path name exceeds Windows 260 character limit. Deleting with Unicode.";
        Platform::DeleteFile(utf8);
    }
    if (path.size() >= kMaxPathWithoutPrefix)
        VM_WARNING << "Path name exceeds Windows 260 character limit. Creating with Unicode.";
    Platform::File file;
    if (!Platform::IsAbsoluteEnginePath(utf8) || !file.Create(utf8, overwrite))
        return false;
    m_file = std::move(file);
    m_path = path;
    m_overlapped = overlapped;
    return true;
}

void FileStreamWin32::Close()
{
    if (m_archiveStream) {
        ReleaseArchiveStream();  // the path stays
        return;
    }
    m_file.Close();
    m_path.clear();
}

uint64_t FileStreamWin32::Read(void* buffer, uint64_t size)
{
    if (m_archiveStream)
        return m_archiveStream->Read(buffer, size);
    if (!m_file.IsOpen() || !buffer || size == 0)
        return 0;
    size = std::min(size, kMaxTransfer);
    if (m_overlapped) {
        const uint64_t position = m_file.GetPosition();
        m_request.SetOffset(position);
        m_request.transferred = m_file.ReadAt(buffer, size, position);
        m_request.status = AsyncIoRequest::kComplete;
        return m_request.transferred;
    }
    return m_file.Read(buffer, size);
}

uint64_t FileStreamWin32::Write(const void* data, uint64_t size)
{
    if (m_archiveStream)
        return m_archiveStream->Write(data, size);
    if (!m_file.IsOpen() || !data || size == 0)
        return 0;
    size = std::min(size, kMaxTransfer);
    if (m_overlapped) {
        // Reported as issued (0 bytes); FinishAsyncRead moves the position past it.
        const uint64_t position = m_file.GetPosition();
        m_request.SetOffset(position);
        m_request.transferred = m_file.WriteAt(data, size, position);
        m_request.status = m_request.transferred == size ? AsyncIoRequest::kComplete : AsyncIoRequest::kFailed;
        return 0;
    }
    return m_file.Write(data, size);
}

bool FileStreamWin32::ReadAt(void* buffer, uint64_t size, uint64_t offset, AsyncIoRequest* request)
{
    if (m_archiveStream) {
        m_archiveStream->SetPosition(static_cast<int64_t>(offset), kBegin);
        return m_archiveStream->Read(buffer, size) > 0;
    }
    if (!m_file.IsOpen() || !buffer || size == 0 || !m_overlapped)
        return false;
    AsyncIoRequest& record = request ? *request : m_request;
    if (request) {
        request->status = AsyncIoRequest::kComplete;
        request->transferred = 0;
        request->event = nullptr;
    }
    record.SetOffset(offset);
    // Completes at once; a read at or past the end fails as it does on Windows.
    record.transferred = m_file.ReadAt(buffer, std::min(size, kMaxTransfer), offset);
    record.status = record.transferred > 0 ? AsyncIoRequest::kComplete : AsyncIoRequest::kFailed;
    return record.transferred > 0;
}

bool FileStreamWin32::WriteAt(const void* data, uint64_t size, uint64_t offset)
{
    if (m_archiveStream)
        return m_archiveStream->Write(data, size) > 0;  // the offset is ignored
    if (!m_overlapped || !m_file.IsOpen() || !data || size == 0)
        return false;
    size = std::min(size, kMaxTransfer);
    m_request.SetOffset(offset);
    m_request.transferred = m_file.WriteAt(data, size, offset);
    m_request.status = m_request.transferred == size ? AsyncIoRequest::kComplete : AsyncIoRequest::kFailed;
    return m_request.status == AsyncIoRequest::kComplete;
}

void FileStreamWin32::FinishAsyncRead()
{
    if (!m_overlapped || !m_file.IsOpen())
        return;
    const uint64_t position = GetPosition();
    SetPosition(static_cast<int64_t>(position + m_request.transferred), kBegin);
}

int64_t FileStreamWin32::WaitAsync(AsyncIoRequest* request)
{
    if (m_archiveStream)
        return -1;
    if (!m_file.IsOpen() || !m_overlapped || !request)
        return 0;
    return request->status == AsyncIoRequest::kComplete ? static_cast<int64_t>(request->transferred) : 0;
}

uint64_t FileStreamWin32::GetSize()
{
    if (m_archiveStream)
        return m_archiveStream->GetSize();
    return m_file.GetSize();
}

uint64_t FileStreamWin32::GetPosition()
{
    if (m_archiveStream)
        return m_archiveStream->GetPosition();
    return m_file.GetPosition();
}

uint64_t FileStreamWin32::SetPosition(int64_t offset, int origin)
{
    if (m_archiveStream)
        return m_archiveStream->SetPosition(offset, origin);
    if (!m_file.IsOpen())
        return 0;
    m_file.Seek(offset, origin);
    return m_file.GetPosition();
}

} // namespace Vellamorph::Core
