#pragma once
// Base of the input events (mouse, keyboard, touch, manipulators). Receivers that change a
// property in response record it first: the event keeps a copy of the property's state from
// before the change and releases the copies when it is destroyed. Node and property are not
// counted.
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

namespace Vellamorph::FXBase {

class Node;
class Property;

class BaseInputEvent : public Event {
public:
    struct PropertyChange {
        Node* node = nullptr;
        Property* property = nullptr;
        Property* copy = nullptr;  // owned
    };

    BaseInputEvent() = default;
    ~BaseInputEvent() override;

    // Records the property's state before a change; only text, number and resource kinds.
    void AddPropertyChange(Node* node, Property* property);

    Core::Array<PropertyChange> propertyChanges;
};

} // namespace Vellamorph::FXBase
