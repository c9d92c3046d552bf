#pragma once
// The network-edit service as layers reach it: present only while network editing is
// active. Callers ask for it before sending and send nothing when it is absent. Until the
// service itself exists no instance is ever set, so nothing is sent.
#include <cstdint>

namespace Vellamorph::Core {
class ProfilerCapture;
}

namespace Vellamorph::FXBase {

class Node;

class CommsManager {
public:
    virtual ~CommsManager() = default;

    static CommsManager* GetInstance();
    static void SetInstance(CommsManager* instance);

    // The node's state and property values to every editing client.
    virtual void BroadcastNodeUpdate(Node* node) = 0;
    // The node's state without property values.
    virtual void BroadcastNodeState(Node* node) = 0;

    // What the player's frame asks of the server; a server without editors answers no.
    virtual bool IsProfilingRequested() { return false; }
    // Copied to every connection.
    virtual void SetProfileData(const Core::ProfilerCapture& /*capture*/) {}
    virtual bool IsEditorAttached() { return false; }
    // One packet to every connection: record id, clock running, play time (ticks), step
    // (seconds), restarted, running state changed, and a final flag.
    virtual void SendPlaybackState(uint32_t /*id*/, bool /*running*/, double /*time*/, double /*delta*/,
                                   bool /*restarted*/, bool /*runningChanged*/, bool /*flag*/)
    {
    }
    // A render-slave frame: its number, time and step in seconds.
    virtual void SendRenderSlaveFrame(uint32_t /*frame*/, double /*seconds*/, double /*step*/) {}
};

} // namespace Vellamorph::FXBase
