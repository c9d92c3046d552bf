#pragma once
// What an editing host hands over for one input event in a viewport: the event's input state
// (document time, held keys and buttons, pointer positions, wheel, viewport size), how a
// manipulation writes keyframes, and what the interaction produced (the point the last press
// hit, the selection it made). A plain value: the lists hold no references on the nodes.
#include "Vellamorph-Core/Core/Math/Vector3.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::FXBase {

struct ManipulatorInput {
    struct IntPair {
        int32_t x = 0;
        int32_t y = 0;
    };
    struct FloatPair {
        float x = 0.0f;
        float y = 0.0f;
    };
    // A node as a whole (null sub-node) or one of its sub-node records.
    struct SelectionEntry {
        Node* node = nullptr;
        Node::ChildNode* subNode = nullptr;
        bool operator==(const SelectionEntry& other) const = default;
    };

    ManipulatorInput() = default;
    ManipulatorInput(bool autoKeyframe, int32_t keyInterpolation, bool createKeys);

    void SetTime(int32_t value) { time = value; }
    void SetHostData(uint64_t value) { hostData = value; }
    void SetPixelDelta(const IntPair& value) { pixelDelta = value; }
    void SetPixelPosition(const IntPair& value) { pixelPosition = value; }
    bool IsKeyDown(uint32_t key) const;
    // Appends also a code that is listed already.
    void AddKeyDown(uint32_t key) { keysDown.push_back(key); }
    void SetHostIndex(int32_t value) { hostIndex = value; }
    void SetHostValue(uint32_t value) { hostValue = value; }

    // Without addToSelection the selection is emptied first; a null node adds nothing.
    // Equal entries may be listed more than once.
    void AddSelected(Node* node, Node::ChildNode* subNode, bool addToSelection);
    // Removes the first equal entry only.
    void RemoveSelected(Node* node, Node::ChildNode* subNode);
    void ClearSelection() { selection.clear(); }
    bool IsSelected(const Node* node, const Node::ChildNode* subNode) const;
    const std::vector<SelectionEntry>& GetSelection() const { return selection; }

    bool autoKeyframe = true;
    bool createKeys = false;
    int32_t keyInterpolation = 0;
    // Document time in ticks of the document's time base.
    int32_t time = 0;
    uint64_t hostData = 0;
    IntPair pixelDelta;
    IntPair pixelPosition;
    // Windows virtual-key codes, in the order the host added them.
    std::vector<uint32_t> keysDown;
    int32_t hostIndex = -1;
    uint32_t hostValue = 0;
    int32_t wheelDelta = 0;
    bool leftButton = false;
    bool rightButton = false;
    bool middleButton = false;
    Core::Vector3 pickPosition;
    // Normalised to -1..1.
    FloatPair pressPosition;
    FloatPair pointerPosition;
    FloatPair previousPosition;
    std::vector<SelectionEntry> selection;
    // The host sets the viewport size before it hands the record on.
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
};

} // namespace Vellamorph::FXBase
