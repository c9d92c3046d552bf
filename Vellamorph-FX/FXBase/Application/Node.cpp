#include "Vellamorph-FX/FXBase/Application/Node.h"

#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"

namespace Vellamorph::FXBase {

Node::Node()
{
    SetOwnerNode(this);
}

Node::~Node() = default;

bool Node::GetPropertyUI(PropertyQuery& query)
{
    return QueryPropertyUI(query);
}

void Node::CommitPropertyChange(Property* property)
{
    OnPropertyChanged(property);
}

Property* Node::CreateDynamicProperty(PropertyGroup* /*group*/, const std::string& /*name*/)
{
    return nullptr;
}

bool Node::CreateSegmentProperties(TimeSegment* /*segment*/)
{
    return false;
}

bool Node::QueryPropertyUI(PropertyQuery& query)
{
    if (!query.property)
        return false;
    switch (query.kind) {
    case PropertyQuery::kAnimatable:
        query.animatable = query.property->GetPropertyType() == Property::kTypeNumber &&
                           !static_cast<PropertyNumber*>(query.property)->isInt;
        return true;
    case PropertyQuery::kEditable:
        query.editable = true;
        return true;
    default:
        return PropertyManager::QueryPropertyUI(query);
    }
}

} // namespace Vellamorph::FXBase
