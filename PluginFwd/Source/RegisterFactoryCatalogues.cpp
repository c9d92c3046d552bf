#include "PluginFwd/Source/RegisterFactoryCatalogues.h"

#include "PluginFwd/Source/FwdNodeHierarchy.h"
#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"

namespace Vellamorph::FwdFX {

namespace {

struct NodeEntry {
    const char* classId;
    const char* name;
    const char* category;
    int32_t colour;
    const char* secondClassId;
    int32_t characterCode;
    FXBase::Node* (*create)();
};

FXBase::Node* CreateNodeHierarchy()
{
    return new FwdNodeHierarchy();
}

const NodeEntry kNodes[] = {
    {FwdNodeHierarchy::kClassId, "Root", "Test", 0x0042FF, FwdNodeHierarchy::kSecondClassId, -1,
     &CreateNodeHierarchy},
};

Core::BaseRenderDevice* CreateRenderDevice()
{
    return new D3D11::RenderDevice();
}

} // namespace

intptr_t NodeCatalogue(int field, int index)
{
    constexpr int count = static_cast<int>(sizeof(kNodes) / sizeof(kNodes[0]));
    if (index < 0 || index >= count)
        return 0;
    const NodeEntry& e = kNodes[index];
    switch (field) {
    case FXBase::Factory::kClassId: return reinterpret_cast<intptr_t>(e.classId);
    case FXBase::Factory::kName: return reinterpret_cast<intptr_t>(e.name);
    case FXBase::Factory::kCategory: return reinterpret_cast<intptr_t>(e.category);
    case FXBase::Factory::kColour: return e.colour;
    case FXBase::Factory::kSecondClassId: return reinterpret_cast<intptr_t>(e.secondClassId);
    case FXBase::Factory::kCharacterCode: return e.characterCode;
    case FXBase::Factory::kCreate: {
        FXBase::Node* node = e.create();
        if (auto* effect = dynamic_cast<FXBase::Effect*>(node)) {
            FXBase::ClassInfo info;
            info.classId = e.classId;
            info.name = e.name;
            info.category = e.category;
            info.colour = e.colour;
            info.secondClassId = e.secondClassId;
            info.characterCode = e.characterCode;
            effect->SetClassInfo(info);
        }
        return reinterpret_cast<intptr_t>(node);
    }
    default: return 0;
    }
}

void RegisterFactoryCatalogues(FXBase::Factory& factory)
{
    factory.name = "PluginFwd";
    factory.SetEffectCatalogue(&NodeCatalogue);
    factory.SetRenderDeviceCreator(&CreateRenderDevice);
}

} // namespace Vellamorph::FwdFX
