#include "Vellamorph-FX/FXBase/Application/Events/BaseInputEvent.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"

namespace Vellamorph::FXBase {

BaseInputEvent::~BaseInputEvent()
{
    for (PropertyChange& change : propertyChanges)
        Core::SafeRelease(change.copy);
}

void BaseInputEvent::AddPropertyChange(Node* node, Property* property)
{
    if (!property) {
        VM_ASSERT_FAILED("0") << "";
        return;
    }
    Property* copy = nullptr;
    const std::string value = property->GetValueString();
    switch (property->GetPropertyType()) {
    case Property::kTypeString: {
        auto* p = new PropertyString();
        p->Init(property->name, value, nullptr);
        copy = p;
        break;
    }
    case Property::kTypeNumber: {
        auto* p = new PropertyNumber();
        const auto* source = static_cast<PropertyNumber*>(property);
        if (source->numChannels == 0) {
            p->name = source->name;
            p->isInt = source->isInt;
        } else if (source->isInt) {
            p->InitInt(property->name, value, nullptr);
        } else {
            p->InitFloat(property->name, value, nullptr);
        }
        copy = p;
        break;
    }
    case Property::kTypeResource: {
        auto* p = new PropertyResource();
        p->Init(property->name, value, nullptr);
        copy = p;
        break;
    }
    default:
        VM_ASSERT_FAILED("0") << "";
        return;
    }
    property->CopyTo(copy);
    copy->SetGroup(property->group);
    propertyChanges.PushBack({node, property, copy});
}

} // namespace Vellamorph::FXBase
