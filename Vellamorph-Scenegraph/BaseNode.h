#pragma once
// The engine node that a document node drives: its inputs and envelopes by name, its input
// and output listings, and the state the document side pushes every frame (GUID text and
// hash, colour, the second state word) beside the engine-neutral members of Core::BaseNode.
// The scene-graph classes build on it.
#include "Vellamorph-Core/Core/System/BaseNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Core {
class NodeInput;
}

namespace Vellamorph::Scenegraph {

class BaseNode : public Core::BaseNode {
public:
    struct OutputConnector {
        std::string name;
    };
    static constexpr uint32_t kGuidSize = 40;

    BaseNode() = default;
    ~BaseNode() override = default;

    // Appends the modifier inputs of flagged envelopes, then the node's own inputs; none here.
    virtual void GetNodeInputs(std::vector<Core::NodeInput*>& inputs);
    // Fills the output records and answers their count; none here.
    virtual uint32_t GetOutputConnectors(std::vector<OutputConnector>& outputs);

    // Bounded copy; the text always ends in a terminator.
    void SetGuid(const std::string& text);
    const char* GetGuid() const { return guid; }

    // 1 once a value input is linked; never reset.
    int32_t valueLink = 0;
    // Bits 0 and 1 mark the node as linked into the engine hierarchy.
    uint32_t stateFlags2 = 0;
    int32_t colour = 0;
    uint32_t guidHash = 0;
    char guid[kGuidSize] = {};
};

} // namespace Vellamorph::Scenegraph
