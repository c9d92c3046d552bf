#pragma once
// A registry for loader tests: a node class with a keyframable number property, a class
// whose identifier holds letters (for scrambled ids), and the test resource importers.
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Effect/Effect.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"
#include "tests/Vellamorph-FX/FXBase/Resource/ResourceTestSupport.h"

namespace Vellamorph::FXBase::LoaderDoubles {

inline const char* const kSpinClassId = "5A1E0C3D-1B2F-4E6A-9C7D-0123456789AB";
inline const char* const kGroupClassId = "6B2F1D4E-2C3A-4F7B-8D9E-123456789ABC";

class SpinNode : public NodeDoubles::TestEffect {
public:
    SpinNode()
    {
        AddFloatProperty("Transform", "Rotation", "0", &rotation);
        AddStringProperty("Text", "Caption", "", &caption);
    }
    float rotation = 0.0f;
    std::string caption;
};

inline intptr_t Catalogue(int field, int index)
{
    static const char* const ids[] = {kSpinClassId, kGroupClassId};
    if (index < 0 || index >= 2)
        return 0;
    switch (field) {
    case Factory::kClassId: return reinterpret_cast<intptr_t>(ids[index]);
    case Factory::kName: return reinterpret_cast<intptr_t>(index == 0 ? "Spin" : "Holder");
    case Factory::kCategory: return reinterpret_cast<intptr_t>("Test");
    case Factory::kCreate: {
        auto* node = new SpinNode();
        ClassInfo info;
        info.classId = ids[index];
        info.name = index == 0 ? "Spin" : "Holder";
        info.category = "Test";
        node->SetClassInfo(info);
        return reinterpret_cast<intptr_t>(static_cast<Node*>(node));
    }
    default: return 0;
    }
}

// A registry (the process-wide one while it lives) and an initialised document using it.
class Environment {
public:
    Environment()
    {
        auto* factory = new Factory();
        factory->SetEffectCatalogue(&Catalogue);
        factory->SetImporterCatalogue(&ResourceDoubles::ImporterCatalogue);
        registry->AddFactory(factory);
        document = new Document();
        document->Initialise();
    }
    ~Environment()
    {
        delete document;
        registry->Release();
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    FactoryManager* registry = new FactoryManager();
    Document* document = nullptr;
};

} // namespace Vellamorph::FXBase::LoaderDoubles
