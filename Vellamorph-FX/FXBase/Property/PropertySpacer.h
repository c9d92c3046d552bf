#pragma once
// An empty row in a group's list (kind 4): no value; only its name.
#include "Vellamorph-FX/FXBase/Property/ValuelessProperty.h"

namespace Vellamorph::FXBase {

class PropertySpacer : public ValuelessProperty<Property::kTypeSpacer> {
public:
    PropertySpacer() = default;
    ~PropertySpacer() override = default;
};

} // namespace Vellamorph::FXBase
