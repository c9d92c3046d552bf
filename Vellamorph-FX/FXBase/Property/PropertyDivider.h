#pragma once
// A labelled line in a group's list (kind 3): no value; its label is its name.
#include "Vellamorph-FX/FXBase/Property/ValuelessProperty.h"

namespace Vellamorph::FXBase {

class PropertyDivider : public ValuelessProperty<Property::kTypeDivider> {
public:
    PropertyDivider() = default;
    ~PropertyDivider() override = default;
};

} // namespace Vellamorph::FXBase
