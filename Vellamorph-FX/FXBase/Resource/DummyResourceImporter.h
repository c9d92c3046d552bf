#pragma once
// Takes the place of an importer whose element cannot be loaded. Its property manager holds
// only what is copied or read into it; its class record is that of the class it stands for
// (written back as classId), while GetClassGuid answers its own GUID so loaders know it.
#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"

namespace Vellamorph::FXBase {

class DummyResource;

class DummyResourceImporter : public ResourceImporter {
public:
    static const char kClassGuid[];

    DummyResourceImporter() = default;
    ~DummyResourceImporter() override = default;

    bool ShowFileDialog(void* ownerWindow, Resource* existing, ImportOptionsHost* host) override;
    // Always succeeds: a DummyResource named after "Filename" when there is one.
    bool Load(Resource** out) override;
    // "Filename" when present and not empty; the offline state is not consulted.
    void GetFileNames(std::vector<std::u16string>& names) override;
    void GetAllFileNames(std::vector<std::u16string>& names) override;
    std::string GetClassGuid() const override { return kClassGuid; }

    DummyResource* lastResource = nullptr;  // not referenced
};

} // namespace Vellamorph::FXBase
