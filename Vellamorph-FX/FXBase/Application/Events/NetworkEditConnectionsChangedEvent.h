#pragma once
// Network-edit clients connected or disconnected (state 1: the connection closed).
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {

class NetworkEditConnectionsChangedEvent : public Event {
public:
    struct Connection {
        std::string name;
        int32_t state = 0;
    };

    EventType GetType() const override { return EventType::NetworkEditConnectionsChanged; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    bool ReachesHiddenLayers() const override { return true; }
    std::string GetName() const override { return "Network Edit Connections Changed"; }

    void AddConnection(const std::string& name, int32_t state) { connections.push_back({name, state}); }
    // One line per connection: "Connection <name> connected." or " disconnected." (state 1).
    std::string GetConnectionText() const
    {
        std::string text;
        for (const Connection& c : connections)
            text += "Connection " + c.name + (c.state == 1 ? " disconnected.\n" : " connected.\n");
        return text;
    }

    std::vector<Connection> connections;
};

} // namespace Vellamorph::FXBase
