#include "Vellamorph-FX/FXBase/Resource/Resource.h"

namespace Vellamorph::FXBase {

Resource::~Resource()
{
    for (Resource* sub : m_subResources)
        sub->Release();
}

const char* Resource::GetClassId() const
{
    return "";
}

void Resource::AddSubResource(Resource* sub)
{
    if (!sub)
        return;
    sub->AddRef();
    m_subResources.push_back(sub);
}

Resource* Resource::FindSubResource(int32_t id) const
{
    for (Resource* sub : m_subResources)
        if (sub->GetId() == id)
            return sub;
    return nullptr;
}

} // namespace Vellamorph::FXBase
