#include "Vellamorph-Core/Core/System/ZipFile.h"

#include "Vellamorph-Core/Core/System/CZipper.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"

#include <openssl/crypto.h>

namespace Vellamorph::Core::ZipUtils {

ZipFile::CachedEntry::~CachedEntry() { delete stream; }

uint64_t ZipFile::CachedFileStreamHandle::Read(void* buffer, uint64_t size)
{
    return m_stream ? m_stream->Read(buffer, size) : 0;
}

uint64_t ZipFile::CachedFileStreamHandle::GetSize() { return m_stream ? m_stream->GetSize() : 0; }

uint64_t ZipFile::CachedFileStreamHandle::GetPosition() { return m_stream ? m_stream->GetPosition() : 0; }

uint64_t ZipFile::CachedFileStreamHandle::SetPosition(int64_t offset, int origin)
{
    return m_stream ? m_stream->SetPosition(offset, origin) : 0;
}

ZipFile::ZipFile() = default;

ZipFile::~ZipFile()
{
    ReleaseCachedStreams();
    if (writer) {
        writer->CloseZip();
        delete writer;
        writer = nullptr;
    }
    if (!password.empty())
        OPENSSL_cleanse(password.data(), password.size());
}

uint32_t ZipFile::ReleaseCachedStreams()
{
    const auto count = static_cast<uint32_t>(cache.size());
    cache.clear();
    return count;
}

ZipFile::CachedEntry* ZipFile::FindCachedEntry(const std::string& name)
{
    for (auto& entry : cache)
        if (CompareNoCase(entry->name, name) == 0)
            return entry.get();
    return nullptr;
}

ZipFile::CachedFileStreamHandle* ZipFile::OpenCachedStream(const std::string& name)
{
    CachedEntry* entry = FindCachedEntry(name);
    if (!entry || !entry->stream)
        return nullptr;
    entry->stream->SetPosition(0, Stream::kBegin);
    return new CachedFileStreamHandle(entry->stream);
}

} // namespace Vellamorph::Core::ZipUtils
