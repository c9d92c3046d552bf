#pragma once
// The network-edit service as layers reach it: present only while network editing is
// active. Callers ask for it before sending and send nothing when it is absent. Until the
// service itself exists no instance is ever set, so nothing is sent.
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
};

} // namespace Vellamorph::FXBase
