#pragma once
// The engine side of one scene: the embedded root node "Scene Root" under which the document
// side hangs its node trees, the list of all the scene's nodes (sorted by node-graph position),
// the detached nodes that are processed although they hang outside the tree, and the choice
// of the frame camera. The lists do not own their nodes. Main thread only.
#include "Vellamorph-Scenegraph/Node.h"

#include <string>
#include <vector>

namespace Vellamorph::Scenegraph {

class BaseCameraNode;
class SceneTraversal;

class Scene {
public:
    Scene();
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Node& GetRoot() { return m_root; }
    const Node& GetRoot() const { return m_root; }

    // All nodes of the scene's graph (the frame nodes).
    void ClearFrameNodes() { m_frameNodes.clear(); }
    void AddFrameNode(BaseNode* node) { m_frameNodes.push_back(node); }
    // By vertical key, then horizontal key, ascending.
    void SortFrameNodes();
    const std::vector<BaseNode*>& GetFrameNodes() const { return m_frameNodes; }

    // Nodes outside the tree that are processed anyway (the global nodes).
    void ClearGlobalNodes() { m_globalNodes.clear(); }
    void AddGlobalNode(BaseNode* node) { m_globalNodes.push_back(node); }
    const std::vector<BaseNode*>& GetGlobalNodes() const { return m_globalNodes; }

    // The override when set; else the highest-priority camera offered by the time walk from
    // the root (the first met on ties); else the default camera.
    BaseCameraNode* GetCameraAtTime(double time, int32_t channel = 0);
    BaseCameraNode* GetActiveCamera(double time) { return GetCameraAtTime(time, 0); }
    // The default camera: the first camera depth first under the root, of any kind of use.
    BaseCameraNode* FindFirstCamera();

    // The scene's state query: the root's answer, else any node of the frame list.
    virtual bool NeedsContinuousRendering();
    virtual void ResetToRest() {}
    virtual void ResetRefinement(int32_t /*level*/) {}

    // Offers the traversal the camera of the moment, then walks the global nodes that lead
    // to its target and the root.
    void Traverse(SceneTraversal& traversal, double time);

    std::string name;
    BaseCameraNode* cameraOverride = nullptr;
    bool hierarchyBuilt = false;
    uint8_t aspectOverride = 0;
    float aspectRatio = 1.7778f;

private:
    std::vector<BaseNode*> m_globalNodes;
    std::vector<BaseNode*> m_frameNodes;
    Node m_root;
};

} // namespace Vellamorph::Scenegraph
