#include "Vellamorph-FX/FXBase/Resource/DummyResourceImporter.h"

#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"

namespace Vellamorph::FXBase {

const char DummyResourceImporter::kClassGuid[] = "7B2AA553-8DAC-470E-98AB-F97C9801D1C8";

namespace {

std::u16string CleanPath(const std::u16string& path)
{
    std::u16string drive, folder, name, extension, out;
    Core::SplitPathW(path, drive, folder, name, extension);
    Core::MakePathW(out, drive, folder, name, extension);
    // Repeated separators are dropped.
    std::u16string clean;
    for (char16_t c : out) {
        const bool separator = c == u'\\' || c == u'/';
        if (separator && !clean.empty() && (clean.back() == u'\\' || clean.back() == u'/'))
            continue;
        clean.push_back(c);
    }
    return clean;
}

} // namespace

bool DummyResourceImporter::ShowFileDialog(void* /*ownerWindow*/, Resource* /*existing*/, ImportOptionsHost* /*host*/)
{
    return true;
}

bool DummyResourceImporter::Load(Resource** out)
{
    auto* resource = new DummyResource(this);
    if (out)
        *out = resource;
    if (Property* file = FindProperty("", "Filename")) {
        resource->fileName = Core::EscapedStringToWide(file->GetValueString());
        resource->displayPath = CleanPath(resource->fileName);
    }
    lastResource = resource;
    if (!out)
        resource->Release();
    return true;
}

void DummyResourceImporter::GetFileNames(std::vector<std::u16string>& names)
{
    Property* file = FindProperty("", "Filename");
    if (!file)
        return;
    const std::string text = file->GetValueString();
    if (!text.empty())
        names.push_back(Core::EscapedStringToWide(text));
}

void DummyResourceImporter::GetAllFileNames(std::vector<std::u16string>& names)
{
    GetFileNames(names);
}

} // namespace Vellamorph::FXBase
