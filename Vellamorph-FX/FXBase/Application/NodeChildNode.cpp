#include "Vellamorph-FX/FXBase/Application/NodeChildNode.h"

#include "Vellamorph-Core/Core/System/NodeInput.h"
#include "Vellamorph-FX/FXBase/Application/InputGroup.h"
#include "Vellamorph-Scenegraph/BaseNode.h"

namespace Vellamorph::FXBase {

namespace {

// Splits at every "::".
std::vector<std::string> SplitPath(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find("::", start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 2;
    }
}

InputGroup* FindGroupNamed(const std::vector<InputGroup*>& groups, size_t first, const std::string& name)
{
    for (size_t i = first; i < groups.size(); ++i)
        if (groups[i]->name == name)
            return groups[i];
    return nullptr;
}

} // namespace

Node::ChildNode::ChildNode(Node* owner)
{
    SetOwnerNode(owner);
    ClearInputConnections();
}

Node::ChildNode::~ChildNode()
{
    delete engineNode;
    engineNode = nullptr;
    ClearInputConnections();
}

void Node::ChildNode::ClearInputConnections()
{
    for (InputGroup* group : inputGroups)
        delete group;
    inputGroups.clear();
    inputConnections.clear();
}

void Node::ChildNode::CollectInputConnections(bool excludeEnvelopeInputs)
{
    if (!engineNode)
        return;
    std::vector<Core::NodeInput*> inputs;
    engineNode->GetNodeInputs(inputs);
    for (Core::NodeInput* input : inputs) {
        if (!input)
            continue;
        const char* inputName = input->GetName();
        if (!inputName || !*inputName)
            continue;
        if (excludeEnvelopeInputs && input->GetEnvelope())
            continue;
        InputConnection c;
        c.name = inputName;
        c.input = input;
        c.visible = input->sceneValue1 != 0;
        c.excludedFromLinkMatching = input->sceneFlag;
        inputConnections.push_back(c);
    }
    if (excludeEnvelopeInputs)
        return;
    std::vector<Scenegraph::BaseNode::OutputConnector> outputs;
    engineNode->GetOutputConnectors(outputs);
    for (const auto& output : outputs) {
        if (output.name.empty())
            continue;
        InputConnection c;
        c.name = output.name;
        inputConnections.push_back(c);
    }
}

void Node::ChildNode::RebuildInputConnections()
{
    ClearInputConnections();
    CollectInputConnections(false);
    auto* root = new InputGroup();
    root->expanded = true;
    inputGroups.push_back(root);

    // The connection list is complete here, so pointers into it stay valid.
    for (InputConnection& c : inputConnections) {
        for (const InputLink& link : inputLinks)
            if (link.inputName == c.name)
                c.visible = true;

        const std::vector<std::string> parts = SplitPath(c.name);
        if (c.displayName.empty())
            c.displayName = parts.back();
        InputGroup* target = root;
        if (parts.size() > 1) {
            InputGroup* current = nullptr;
            for (size_t i = 0; i + 1 < parts.size(); ++i) {
                InputGroup* found = current ? FindGroupNamed(current->children, 0, parts[i])
                                            : FindGroupNamed(inputGroups, 1, parts[i]);
                if (!found) {
                    found = new InputGroup();
                    found->name = parts[i];
                    found->path = current ? current->path + "::" + parts[i] : parts[i];
                    found->parent = current;
                    if (current)
                        current->children.push_back(found);
                    else
                        inputGroups.push_back(found);
                }
                current = found;
            }
            target = current;
        }
        target->connections.push_back(&c);
        c.group = target;
    }
}

Core::Envelope* Node::ChildNode::FindEngineEnvelope(const std::string& envelopeName)
{
    return engineNode ? engineNode->FindEnvelope(envelopeName.c_str()) : nullptr;
}

} // namespace Vellamorph::FXBase
