#pragma once
// The property set of a time segment: every property is edited as a time value (widget 10).
#include "Vellamorph-FX/FXBase/Property/PropertyManager.h"

namespace Vellamorph::FXBase {

class TimeSegmentPropertyManager : public PropertyManager {
public:
    TimeSegmentPropertyManager() = default;
    ~TimeSegmentPropertyManager() override = default;

    bool QueryPropertyUI(PropertyQuery& query) override;
};

} // namespace Vellamorph::FXBase
