#pragma once
// A node's change that the editor's toolbars and menus follow; it does not reach scenes.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

namespace Vellamorph::FXBase {

class ToolbarsMenusChangedEvent : public Event {
public:
    EventType GetType() const override { return EventType::ToolbarsMenusChanged; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    bool ReachesScenes() const override { return false; }
    std::string GetName() const override { return "Toolbars / Menus Changed"; }
};

} // namespace Vellamorph::FXBase
