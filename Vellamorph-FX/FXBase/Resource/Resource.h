#pragma once
// A document resource as the property model sees it: a 16-bit id, a class identifier and
// sub-resources found by id. The resource manager keeps resources alive; a resource holds
// one reference on each of its sub-resources.
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::FXBase {

class Resource : public Core::RefCounter {
public:
    Resource() = default;
    ~Resource() override;

    virtual const char* GetClassId() const;

    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    // Takes a reference on the sub-resource.
    void AddSubResource(Resource* sub);
    Resource* FindSubResource(int32_t id) const;

private:
    int32_t m_id = 0;
    std::vector<Resource*> m_subResources;
};

} // namespace Vellamorph::FXBase
