#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"

namespace Vellamorph::FXBase {

Node* Document::CreateEffect(const std::string& classId)
{
    Node* effect = factoryManager ? factoryManager->CreateEffect(classId) : nullptr;
    if (!effect) {
        VM_ASSERT_FAILED("effect != 0") << "unable to create effect: " << classId;
        return nullptr;
    }
    effect->GenerateNewGuid();
    auto* segment = new TimeSegment();
    segment->SetStart(0, false);
    segment->SetEnd(500, false);
    effect->m_time.AddSegment(segment);
    effect->AddTimeProperties();
    effect->UpdateProperties(0.0f);
    if (!effect->Initialise()) {
        VM_ASSERT_FAILED("false") << "unable to create/initialise effect";
        effect->Release();
        return nullptr;
    }
    return effect;
}

ResourceImporter* Document::CreateResourceImporter(const std::string& classId)
{
    ResourceImporter* importer = factoryManager ? factoryManager->CreateResourceImporter(classId) : nullptr;
    if (!importer)
        VM_ASSERT_FAILED("res != 0") << "unable to create resource importer: " << classId;
    return importer;
}

} // namespace Vellamorph::FXBase
