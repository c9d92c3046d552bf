#include "Vellamorph-FX/FXBase/Application/DocumentExposedProperties.h"

#include "Vellamorph-FX/FXBase/Property/Property.h"

namespace Vellamorph::FXBase {

Document::ExposedProperty::~ExposedProperty()
{
    for (auto& binding : bindings)
        if (binding.first)
            binding.first->Release();
}

Document::ExposedLayerProperty::ExposedLayerProperty(bool hostedByAuthoringApp)
{
    uniqueId = kUniqueId;
    name = hostedByAuthoringApp ? "Tarvo Layer (Layer switching disabled when running in Zarodev)" : "Tarvo Layer";
}

void Document::ClearExposedProperties()
{
    for (BaseExposedProperty* entry : exposedProperties)
        delete entry;
    exposedProperties.clear();
}

void Document::RebuildExposedProperties()
{
    ClearExposedProperties();
    // The layer-switching entry leads the list; ordinary entries come with the node
    // exposure code, which is not part of the player yet.
    if (settings.selectLayersSeparately)
        exposedProperties.push_back(new ExposedLayerProperty(hostedByAuthoringApp));
}

Document::ExposedLayerProperty* Document::FindExposedLayerProperty() const
{
    for (BaseExposedProperty* entry : exposedProperties)
        if (entry && entry->GetKind() == 1)
            return static_cast<ExposedLayerProperty*>(entry);
    return nullptr;
}

} // namespace Vellamorph::FXBase
