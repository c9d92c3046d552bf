#include "Vellamorph-FX/FXBase/Effect/ManipulatorInput.h"

#include <algorithm>

namespace Vellamorph::FXBase {

ManipulatorInput::ManipulatorInput(bool autoKeyframe, int32_t keyInterpolation, bool createKeys)
    : autoKeyframe(autoKeyframe), createKeys(createKeys), keyInterpolation(keyInterpolation)
{
}

bool ManipulatorInput::IsKeyDown(uint32_t key) const
{
    return std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end();
}

void ManipulatorInput::AddSelected(Node* node, Node::ChildNode* subNode, bool addToSelection)
{
    if (!addToSelection)
        selection.clear();
    if (node)
        selection.push_back(SelectionEntry{node, subNode});
}

void ManipulatorInput::RemoveSelected(Node* node, Node::ChildNode* subNode)
{
    if (!node)
        return;
    const auto it = std::find(selection.begin(), selection.end(), SelectionEntry{node, subNode});
    if (it != selection.end())
        selection.erase(it);
}

bool ManipulatorInput::IsSelected(const Node* node, const Node::ChildNode* subNode) const
{
    for (const SelectionEntry& e : selection)
        if (e.node == node && e.subNode == subNode)
            return true;
    return false;
}

} // namespace Vellamorph::FXBase
