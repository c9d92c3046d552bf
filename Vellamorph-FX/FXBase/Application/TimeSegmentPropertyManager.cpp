#include "Vellamorph-FX/FXBase/Application/TimeSegmentPropertyManager.h"

#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"

namespace Vellamorph::FXBase {

bool TimeSegmentPropertyManager::QueryPropertyUI(PropertyQuery& query)
{
    if (query.kind == PropertyQuery::kWidget) {
        query.widget = PropertyQuery::kWidgetTime;
        return true;
    }
    return PropertyManager::QueryPropertyUI(query);
}

} // namespace Vellamorph::FXBase
