#pragma once
// A document event: built by its sender (usually on the stack), handed by reference down
// the document tree and destroyed by the sender when delivery returns. Each level makes the
// time local to the receiver and restores it afterwards. The four reach answers are fixed
// per class so each level decides with one call.
#include "Vellamorph-FX/FXBase/Application/Events/EventType.h"

#include <string>

namespace Vellamorph::FXBase {

class Event {
public:
    Event() = default;
    virtual ~Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    virtual EventType GetType() const = 0;
    virtual bool ReachesChildNodes() const = 0;
    virtual bool ReachesAllNodes() const { return false; }
    virtual bool ReachesHiddenLayers() const { return false; }
    virtual bool ReachesScenes() const { return true; }
    virtual std::string GetName() const = 0;

    void SetTime(double ticks) { time = ticks; }

    double time = 0.0;  // ticks of the document time base, in the receiver's time
    bool playing = false;
};

} // namespace Vellamorph::FXBase
