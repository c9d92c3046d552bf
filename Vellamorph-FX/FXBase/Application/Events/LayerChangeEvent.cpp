#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"

namespace Vellamorph::FXBase {

std::string LayerChangeEvent::GetName() const
{
    switch (changeKind) {
    case 1:
        return "Layer Change - Layer";
    case 2:
        return "Layer Change - Node";
    case 3:
        return "Layer Change - Property";
    case 4:
        return "Layer Change - Node Position";
    case 5:
        return "Layer Change - Node / Layer Time";
    case 6:
        return "Layer Change - Node Visible";
    default:
        return "Layer Change";
    }
}

void LayerChangeEvent::Clear()
{
    nodes.clear();
    properties.clear();
    layer = nullptr;
}

bool LayerChangeEvent::IsSameChange(const Event& other) const
{
    if (other.GetType() != GetType() || GetType() != EventType::LayerChange)
        return false;
    const auto& o = static_cast<const LayerChangeEvent&>(other);
    return o.changeKind == changeKind && o.layer == layer && o.nodes == nodes && o.properties == properties;
}

} // namespace Vellamorph::FXBase
