// Referenced projects: another packed project loaded into a document of its own.
#include "Platform/Window/MessageBox.h"
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/ZipFile.h"
#include "Vellamorph-Core/Core/System/ZipFileArchive.h"
#include "Vellamorph-Core/Core/System/ZipUtils.h"
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace Vellamorph::FXBase {

namespace {

constexpr const char* kCaption = "Tarvo Zarodev Stagerun";

// Paths being loaded right now, outermost first: a project that references itself, directly
// or through others, is refused on the repeat instead of recursing without end.
std::vector<std::u16string>& OpenXRefPaths()
{
    static std::vector<std::u16string> paths;
    return paths;
}

void Fail(const char* text)
{
    Platform::ShowErrorMessageBox(kCaption, text);
    VM_ASSERT_FAILED("false") << text;
}

} // namespace

bool Document::LoadXRefDocument(const std::u16string& path)
{
    Document* const previousDocument = GetCurrent();
    Core::BaseFileArchive* const previousArchive = Core::FileArchive;
    std::vector<std::u16string>& open = OpenXRefPaths();
    if (std::find(open.begin(), open.end(), path) != open.end()) {
        VM_WARNING << "Referenced project " << Core::WideToUtf8(path) << " references itself; not loaded again";
        return false;
    }
    Core::FileArchive = nullptr;

    Core::ZipUtils::ZipFile* record = nullptr;
    if (!Core::ZipUtils::OpenZipFile(path, record) || !record) {
        Fail("Unable to open project file.");
        Core::FileArchive = previousArchive;
        return false;
    }
    auto archive = std::make_unique<Core::ZipFileArchive>(record);
    Core::FileArchive = archive.get();

    bool result = false;
    Core::Stream* entry = nullptr;
    std::u16string found;
    std::vector<char> text;
    if (archive->OpenFile(entry, found, u"Vellamorph.script") && entry && entry->GetSize() > 0 &&
        entry->GetSize() < (uint64_t{1} << 32)) {
        const uint64_t size = entry->GetSize();
        text.resize(static_cast<size_t>(size));
        entry->SetPosition(0, Core::Stream::kBegin);
        uint64_t read = 0;
        while (read < size) {
            const uint64_t got = entry->Read(text.data() + read, size - read);
            if (got == 0)
                break;
            read += got;
        }
        text.resize(static_cast<size_t>(read));
    }
    delete entry;
    if (text.empty()) {
        Fail("Unable to open Vellamorph.Script.");
    } else {
        auto* referenced = new Document();
        referenced->Initialise();
        DocumentLoadContext context;
        int32_t offset = resourceManager ? resourceManager->GetMaxResourceId() : 0;
        for (const Document* other : xrefDocuments) {
            if (other && other->resourceManager)
                offset = std::max(offset, other->resourceManager->GetMaxResourceId());
        }
        context.SetResourceIdOffset(offset);
        open.push_back(path);
        result = LoadProjectScript(&context, referenced, text.data(), text.size(), DocXmlInterface::Default);
        open.pop_back();
        if (result) {
            xrefDocuments.push_back(referenced);
        } else {
            Fail("Invalid script in project file.");
            delete referenced;
        }
    }
    archive.reset();
    Core::FileArchive = previousArchive;
    SetCurrent(previousDocument);
    return result;
}

} // namespace Vellamorph::FXBase
