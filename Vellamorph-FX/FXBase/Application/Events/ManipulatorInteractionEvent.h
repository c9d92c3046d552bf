#pragma once
// Sent by the viewport manipulators: the two manipulator records concerned (their own
// types, opaque here) and a vector.
#include "Vellamorph-FX/FXBase/Application/Events/BaseInputEvent.h"

namespace Vellamorph::FXBase {

class ManipulatorInteractionEvent : public BaseInputEvent {
public:
    ManipulatorInteractionEvent(void* firstRecord, void* secondRecord) : first(firstRecord), second(secondRecord) {}

    EventType GetType() const override { return EventType::ManipulatorInteraction; }
    bool ReachesChildNodes() const override { return true; }
    std::string GetName() const override { return "Manipulator Interaction"; }

    void* first;
    void* second;
    float vector[3] = {};
};

} // namespace Vellamorph::FXBase
