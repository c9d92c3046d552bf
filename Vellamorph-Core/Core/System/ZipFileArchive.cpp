#include "Vellamorph-Core/Core/System/ZipFileArchive.h"

#include "Vellamorph-Core/Core/System/FileUtils.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/ZipUtils.h"

namespace Vellamorph::Core {

ZipFileArchive::~ZipFileArchive() { delete m_record; }

bool ZipFileArchive::OpenFile(Stream*& stream, std::u16string& path, const std::u16string& name)
{
    if (!m_record) {
        VM_WARNING << "Error: Null archive";
        return false;
    }
    if (!ZipUtils::OpenEntryStream(m_record, name, stream, m_record->password.c_str()))
        return false;
    VM_MESSAGE << "ZipFileArchive::OpenFile: Extracted file " << WideToUtf8(name);
    path = name;
    return true;
}

bool ZipFileArchive::ReleaseFile(Stream** slot, const std::u16string&) { return DeleteStreamInSlot(slot); }

void ZipFileArchive::ListFiles(std::vector<FileListEntry>& list, const std::u16string& prefix)
{
    if (m_record)
        ZipUtils::ListEntries(list, m_record, prefix, m_record->password.empty() ? nullptr : m_record->password.c_str());
}

bool ZipFileArchive::AddFile(const std::u16string& filePath, const std::u16string& name)
{
    return m_record && FileUtils::PathExists(filePath) && ZipUtils::AddFileToZipAs(m_record, filePath, name);
}

bool ZipFileArchive::WriteFile(const void* data, uint64_t size, const std::u16string& name)
{
    return m_record && ZipUtils::AddBufferToZip(m_record, data, size, name);
}

} // namespace Vellamorph::Core
