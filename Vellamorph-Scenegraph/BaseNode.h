#pragma once
// The engine node that a document node drives: its inputs and envelopes by name, its input
// and output listings, and the state the document side pushes every frame (GUID text and
// hash, colour, the second state word) beside the engine-neutral members of Core::BaseNode.
// It adds the scene-graph links: children and parents (not owned; a node may hang under
// several parents), the kind test by class primes, child ordering by node-graph position and
// dependencies, and the walks the scene runs over the tree. Main thread only.
#include "Vellamorph-Core/Core/Math/Vector3.h"
#include "Vellamorph-Core/Core/System/BaseNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Core {
class Envelope;
class NodeInput;
} // namespace Vellamorph::Core

namespace Vellamorph::Scenegraph {

class BaseCameraNode;
class SceneTraversal;

// Kind primes of the engine classes that callers test for; a type id is the product of the
// primes of the class chain.
namespace Kind {
constexpr uint64_t kNode = 3;
constexpr uint64_t kCamera = 5;
constexpr uint64_t kModifier = 13;
constexpr uint64_t kLight = 29;
constexpr uint64_t kObjectBakeLighting = 1483;
constexpr uint64_t kRender2DLayer = 2953;
constexpr uint64_t kClonePlacementOrientation = 3467;
} // namespace Kind

class BaseNode : public Core::BaseNode {
public:
    struct OutputConnector {
        std::string name;
    };
    static constexpr uint32_t kGuidSize = 40;
    static constexpr uint64_t kTypeId = 1;
    static constexpr uint32_t kTransformInheritAll = 511;
    // Walks deeper than this are taken for a cycle and cut.
    static constexpr uint32_t kMaxWalkDepth = 1024;

    BaseNode() = default;
    ~BaseNode() override = default;

    // True when the type id divides by the prime; 1 matches every node, 0 none.
    bool IsKindOf(uint64_t prime) const override;
    uint64_t GetTypeId() const override;
    // The first envelope (or node input) whose name equals the text exactly.
    Core::Envelope* FindEnvelope(const char* name) override;
    Core::NodeInput* FindNodeInput(const char* name) override;

    // The node's envelopes in class order; none here.
    virtual void GetEnvelopes(std::vector<Core::Envelope*>& envelopes);
    // Appends the inputs of the listed envelopes, then the node's own inputs.
    virtual void GetNodeInputs(std::vector<Core::NodeInput*>& inputs);
    // Fills the output records and answers their count; none here.
    virtual uint32_t GetOutputConnectors(std::vector<OutputConnector>& outputs);

    // Empties the connection list of every input.
    virtual void ClearInputConnections();
    // Forgets per-path state before the scene resets; recurses into the children.
    virtual void ResetHierarchyState(BaseNode* parent);
    // Called once after the scene's node graph has been linked.
    virtual void OnGraphBuilt() {}
    // Told that this node feeds an input of the consumer.
    virtual void OnSourceConnected(BaseNode* /*consumer*/, Core::NodeInput* /*input*/) {}
    // Nodes that must run although nothing consumes them (frame capture, video export).
    virtual bool CapturesOutput() const { return false; }
    // Nodes shown in a viewport preview (their preview switch).
    virtual bool IsPreviewed() const { return false; }
    // The node's state query: true while it has to be rendered again without a change.
    virtual bool NeedsContinuousRendering() { return false; }
    // Nodes that depend on others append themselves (mode tells the caller); visited ends
    // cycles. Nothing here.
    virtual void CollectDependencies(std::vector<BaseNode*>& /*out*/, std::vector<BaseNode*>& /*visited*/,
                                     BaseNode* /*root*/, int32_t /*mode*/)
    {
    }
    virtual bool StopsAtInactive() const { return true; }
    // Renderer nodes take the scene's refinement level here.
    virtual void SetRenderMode(int32_t /*mode*/) {}

    // Envelopes at the node-local time (time minus the start time).
    virtual void EvaluateEnvelopes(double time);
    // World matrix from the parent's (identity without one); transform nodes build their own.
    virtual void ComputeLocalTransform(BaseNode* parent);
    // EvaluateEnvelopes then ComputeLocalTransform on this node, then its children; inactive
    // nodes and disabled evaluation stop the descent.
    void EvaluateHierarchy(BaseNode* parent, double time);

    // Offers every camera below to the choice of the frame camera (cameras override the hook).
    void PropagateTime(double time, BaseCameraNode*& best, int32_t channel);
    virtual void OnPropagateTime(double /*time*/, BaseCameraNode*& /*best*/, int32_t /*channel*/) {}
    // The guided walk of a scene traversal; true when the walk stops.
    void Traverse(SceneTraversal& traversal, BaseNode* parent, double time, BaseNode* target);

    // Appends unless null or present, and records this node as the child's parent.
    void AddChild(BaseNode* node);
    // Removes the child and this node from the child's parents; a stranger changes nothing.
    void RemoveChild(BaseNode* node);
    void RemoveParent(BaseNode* node);
    bool IsChild(const BaseNode* node) const;
    bool IsParent(const BaseNode* node) const;
    bool IsDescendant(const BaseNode* node) const;
    // This node or any node below it.
    bool ContainsNode(const BaseNode* node) const;
    BaseNode* FindFirstOfKind(uint64_t prime);
    uint32_t GetNumChildren() const { return m_children.Count(); }
    BaseNode* GetChild(uint32_t index) const { return m_children[index]; }
    uint32_t GetNumParents() const { return m_parents.Count(); }
    BaseNode* GetParent(uint32_t index) const { return m_parents[index]; }
    // Empty the lists without touching the other side.
    void ClearChildren() { m_children.Clear(); }
    void ClearParents() { m_parents.Clear(); }

    // Top to bottom, then left to right; then every child after the siblings it depends on.
    void SortChildren();
    // Every input with two or more connections, by the connected nodes' ordering keys.
    void SortInputConnections();
    // Connects each input of that name to the source; an envelope input takes the source's
    // envelope of the same name along (modifiers give none).
    void LinkInputToEnvelopeByName(BaseNode* source, const char* name);

    // This node when it is a 2D render layer, else the first such layer above it.
    BaseNode* FindEnclosingLayer();
    // This node when it is named "Scene Root", else the first root above it.
    BaseNode* FindSceneRoot();

    bool IsEnabled() const { return (flags & kFlagEnabled) != 0; }
    void SetEnabled(bool on);
    bool IsChanged() const { return (flags & kFlagChanged) != 0; }
    void SetChanged(bool on);
    // The node-graph position: x is the horizontal key, y the vertical one.
    void SetSortKey(int32_t x, int32_t y)
    {
        orderKey1 = x;
        orderKey2 = y;
    }
    int32_t GetSortKeyX() const { return orderKey1; }
    int32_t GetSortKeyY() const { return orderKey2; }
    // The translation row of the world matrix.
    Core::Vector3 GetWorldPosition() const;
    Core::Matrix44& WorldMatrix() { return transforms[0]; }
    const Core::Matrix44& WorldMatrix() const { return transforms[0]; }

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

    // Marks of the composition rebuild: reached from the scene root, processed anyway.
    bool rebuildReachable = false;
    bool rebuildNeeded = false;
    // Set by the owner for nodes that take part in this frame although outside the tree.
    bool frameActive = false;
    // When false the node and its subtree are not evaluated.
    bool evaluationEnabled = true;
    Core::Matrix44 inheritedMatrix;
    Core::Matrix44 inheritedRotationMatrix;
    uint32_t transformInheritance = kTransformInheritAll;
    uint32_t resetCount = 0;
    double localTime = 0.0;

private:
    Core::InlineArray<BaseNode*, 16> m_children;
    Core::InlineArray<BaseNode*, 4> m_parents;
};

} // namespace Vellamorph::Scenegraph
