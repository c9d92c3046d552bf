#pragma once
// A walk over a scene that visits nodes, led by the scene towards a target subtree when the
// traversal names one. Implementations collect what they look for in Visit.
#include <cstdint>

namespace Vellamorph::Scenegraph {

class BaseCameraNode;
class BaseNode;

class SceneTraversal {
public:
    virtual void SetCamera(BaseCameraNode* camera) = 0;
    virtual void SetViewIndices(int32_t first, int32_t second) = 0;
    // time is the node's own time; true stops the descent below the node.
    virtual bool Visit(BaseNode* node, BaseNode* parent, double time) = 0;
    virtual BaseCameraNode* GetCamera() const = 0;
    // The node whose subtree the walk must reach first, or null.
    virtual BaseNode* GetTarget() = 0;
    virtual uint32_t GetResultCount() const = 0;
    virtual ~SceneTraversal() = default;
};

} // namespace Vellamorph::Scenegraph
