#pragma once
// Stands in for a resource that could not be made (or one of an asset's script), so the
// element it came from is written back unchanged. Nodes never see it: resource properties
// resolve it to none. fileName is what the element named; displayPath is set by Load.
#include "Vellamorph-FX/FXBase/Resource/Resource.h"

namespace Vellamorph::FXBase {

class DummyResource : public Resource {
public:
    static const char kClassGuid[];

    explicit DummyResource(ResourceImporter* importer) : Resource(importer) {}
    ~DummyResource() override = default;

    const char* GetClassGuid() const override { return kClassGuid; }
    std::u16string GetFileName() const override { return displayPath; }
    std::string GetTypeName() const override { return "<Failed to Load>"; }

    std::u16string fileName;
    std::u16string displayPath;
};

} // namespace Vellamorph::FXBase
