#pragma once
// Stands in for a resource that failed to load; resource properties resolve it to none.
#include "Vellamorph-FX/FXBase/Resource/Resource.h"

namespace Vellamorph::FXBase {

class DummyResource : public Resource {
public:
    static constexpr const char* kClassId = "9C0D50C5-7F5B-456B-A8FE-A756B98A8585";

    const char* GetClassId() const override { return kClassId; }
};

} // namespace Vellamorph::FXBase
