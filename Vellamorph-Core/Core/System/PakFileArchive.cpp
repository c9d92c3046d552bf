#include "Vellamorph-Core/Core/System/PakFileArchive.h"

#include "Vellamorph-Core/Core/System/FileUtils.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/PakFile.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"

namespace Vellamorph::Core {

PakFileArchive::~PakFileArchive() { delete m_pak; }

bool PakFileArchive::OpenFile(Stream*& stream, std::u16string& path, const std::u16string& name)
{
    if (!m_pak) {
        VM_WARNING << "Error: Null archive";
        return false;
    }
    const std::u16string relative = MakeRelativePathW(name);
    uint64_t size = 0;
    uint8_t* bytes = m_pak->Find(size, WideToUtf8(relative).c_str());
    if (!bytes || size == 0)
        return false;
    auto* memory = new MemStream();
    memory->Attach(bytes, size, 0);  // borrowed: the PAK keeps the bytes
    stream = memory;
    path = relative;
    return true;
}

bool PakFileArchive::ReleaseFile(Stream** slot, const std::u16string&) { return DeleteStreamInSlot(slot); }

void PakFileArchive::ListFiles(std::vector<FileListEntry>& list, const std::u16string& prefix)
{
    if (!m_pak)
        return;
    const std::string wanted = WideToUtf8(prefix);
    const PakFile::Entry* entries = m_pak->GetEntries();
    for (uint32_t i = 0; i < m_pak->GetCount(); ++i)
        if (CompareNoCaseNRaw(entries[i].name, wanted.c_str(), wanted.size()) == 0)
            list.push_back({Utf8ToWide(entries[i].name), entries[i].size, false});
}

bool PakFileArchive::AddFile(const std::u16string& filePath, const std::u16string& name)
{
    return m_pak && FileUtils::PathExists(filePath) &&
           m_pak->AppendFile(WideToUtf8(name).c_str(), filePath, 0);
}

bool PakFileArchive::WriteFile(const void* data, uint64_t size, const std::u16string& name)
{
    return m_pak && m_pak->AppendFile(WideToUtf8(name).c_str(), data, size, 0);
}

} // namespace Vellamorph::Core
