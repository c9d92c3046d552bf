#include "Vellamorph-Scenegraph/Scene.h"

#include "Vellamorph-Scenegraph/BaseCameraNode.h"
#include "Vellamorph-Scenegraph/SceneTraversal.h"

#include <algorithm>

namespace Vellamorph::Scenegraph {

Scene::Scene()
{
    m_root.SetName("Scene Root");
    m_root.SetGuid("-1");
}

void Scene::SortFrameNodes()
{
    std::stable_sort(m_frameNodes.begin(), m_frameNodes.end(), [](const BaseNode* a, const BaseNode* b) {
        if (!a || !b)
            return a && !b;  // null entries go last
        if (a->GetSortKeyY() != b->GetSortKeyY())
            return a->GetSortKeyY() < b->GetSortKeyY();
        return a->GetSortKeyX() < b->GetSortKeyX();
    });
}

BaseCameraNode* Scene::GetCameraAtTime(double time, int32_t channel)
{
    if (cameraOverride)
        return cameraOverride;
    BaseCameraNode* best = nullptr;
    m_root.PropagateTime(time, best, channel);
    return best ? best : FindFirstCamera();
}

BaseCameraNode* Scene::FindFirstCamera()
{
    return static_cast<BaseCameraNode*>(m_root.FindFirstOfKind(Kind::kCamera));
}

bool Scene::NeedsContinuousRendering()
{
    if (m_root.NeedsContinuousRendering())
        return true;
    for (BaseNode* node : m_frameNodes)
        if (node && node->NeedsContinuousRendering())
            return true;
    return false;
}

void Scene::Traverse(SceneTraversal& traversal, double time)
{
    if (BaseCameraNode* camera = GetCameraAtTime(time, 0))
        traversal.SetCamera(camera);
    traversal.SetViewIndices(0, 0);
    BaseNode* target = traversal.GetTarget();
    for (BaseNode* node : m_globalNodes)
        if (node && (!target || node->ContainsNode(target)))
            node->Traverse(traversal, nullptr, time, target);
    m_root.Traverse(traversal, nullptr, time, target);
}

} // namespace Vellamorph::Scenegraph
