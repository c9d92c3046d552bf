#pragma once
// One source of node and importer classes: a pair of catalogue functions (field, index) ->
// pointer-sized value, the class lists copied from them, and optionally the function that
// creates the render device. A disabled factory still lists its classes but creates nothing.
#include "Vellamorph-FX/FXBase/Application/ClassInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Core {
class BaseRenderDevice;
class XmlNode;
} // namespace Vellamorph::Core

namespace Vellamorph::FXBase {

class Node;
class ResourceImporter;

class Factory {
public:
    // Node catalogue fields: 0 class id, 1 name, 2 category, 3 colour, 4 create, 5 second
    // class id, 6 character code. Importer catalogue: 0 class id, 1 name, 2 category,
    // 3 create, 4 file filter. Field 0 of the index past the last entry is null.
    using Catalogue = intptr_t (*)(int field, int index);
    using RenderDeviceCreator = Core::BaseRenderDevice* (*)();
    using ExtensionCallback = intptr_t (*)(Factory* factory, intptr_t a, intptr_t b, intptr_t c);

    enum EffectField { kClassId = 0, kName = 1, kCategory = 2, kColour = 3, kCreate = 4, kSecondClassId = 5,
                       kCharacterCode = 6 };
    enum ImporterField { kImporterClassId = 0, kImporterName = 1, kImporterCategory = 2, kImporterCreate = 3,
                         kImporterFileFilter = 4 };

    Factory() = default;
    virtual ~Factory();
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    void Clear();
    bool SetEffectCatalogue(Catalogue catalogue);
    bool SetImporterCatalogue(Catalogue catalogue);
    void SetRenderDeviceCreator(RenderDeviceCreator creator) { renderDeviceCreator = creator; }
    bool HasRenderDeviceCreator() const { return renderDeviceCreator != nullptr; }
    Core::BaseRenderDevice* CreateRenderDevice();
    intptr_t CallExtension(intptr_t a, intptr_t b, intptr_t c);

    // A new node (one reference, the caller's) of the class, matched ignoring case.
    Node* CreateEffect(const std::string& classId);
    Node* CreateEffect(const char* classId);
    ResourceImporter* CreateResourceImporter(const std::string& classId);
    bool FindEffectClass(const std::string& classId, ClassInfo& out) const;
    bool FindResourceImporterClass(const std::string& classId, ImporterClassInfo& out) const;
    bool ApplyClassDescription(const Core::XmlNode* element);

    uint32_t GetNumEffects() const { return static_cast<uint32_t>(effectClasses.size()); }
    const ClassInfo* GetEffectClass(uint32_t index) const;
    uint32_t GetNumResourceImporters() const { return static_cast<uint32_t>(importerClasses.size()); }
    const ImporterClassInfo* GetResourceImporterClass(uint32_t index) const;

    uint64_t moduleHandle = 0;
    std::string name;
    std::u16string moduleFileName;
    Catalogue effectCatalogue = nullptr;
    Catalogue importerCatalogue = nullptr;
    std::vector<ClassInfo> effectClasses;
    std::vector<ImporterClassInfo> importerClasses;
    RenderDeviceCreator renderDeviceCreator = nullptr;
    ExtensionCallback extensionCallback = nullptr;
    bool enabled = true;
};

} // namespace Vellamorph::FXBase
