#pragma once
// Finds where one node is instanced in a scene and records, for each instance met, the
// matrices it was reached with. With a target (a node inside a 2D layer outside the scene
// root) the walk ends at the first instance.
#include "Vellamorph-Scenegraph/BaseCameraNode.h"
#include "Vellamorph-Scenegraph/SceneTraversal.h"

#include <vector>

namespace Vellamorph::Scenegraph {

struct NodeInstanceRecord {
    Core::Matrix44 world;
    Core::Matrix44 local;  // identity unless the node is a transform node
    Core::Matrix44 inherited;
    Core::Matrix44 inheritedRotation;
    Core::Matrix44 parentLocal;  // identity unless the parent is a transform node
    Core::Matrix44 parentInherited;
    Core::Matrix44 view;
    Core::Matrix44 projection;
    int32_t viewIndices[2] = {0, 0};
    double time = 0.0;
    BaseNode* parent = nullptr;
};

class SceneGetNodeInstancesTraversal : public SceneTraversal {
public:
    explicit SceneGetNodeInstancesTraversal(BaseNode* node) : m_node(node) {}

    void SetCamera(BaseCameraNode* camera) override;
    void SetViewIndices(int32_t first, int32_t second) override;
    bool Visit(BaseNode* node, BaseNode* parent, double time) override;
    BaseCameraNode* GetCamera() const override { return m_camera; }
    BaseNode* GetTarget() override;
    uint32_t GetResultCount() const override { return static_cast<uint32_t>(results.size()); }

    std::vector<NodeInstanceRecord> results;

private:
    BaseNode* m_node;
    BaseCameraNode* m_camera = nullptr;
    Core::Matrix44 m_view;
    Core::Matrix44 m_projection;
    int32_t m_viewIndices[2] = {0, 0};
};

} // namespace Vellamorph::Scenegraph
