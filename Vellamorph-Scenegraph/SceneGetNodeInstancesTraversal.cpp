#include "Vellamorph-Scenegraph/SceneGetNodeInstancesTraversal.h"

namespace Vellamorph::Scenegraph {

void SceneGetNodeInstancesTraversal::SetCamera(BaseCameraNode* camera)
{
    m_camera = camera;
    if (camera) {
        m_view = camera->m_current.view;
        m_projection = camera->m_current.projection;
    }
}

void SceneGetNodeInstancesTraversal::SetViewIndices(int32_t first, int32_t second)
{
    m_viewIndices[0] = first;
    m_viewIndices[1] = second;
}

BaseNode* SceneGetNodeInstancesTraversal::GetTarget()
{
    if (!m_node || m_node->FindSceneRoot())
        return nullptr;
    return m_node->FindEnclosingLayer();
}

bool SceneGetNodeInstancesTraversal::Visit(BaseNode* node, BaseNode* parent, double time)
{
    if (!node || node != m_node)
        return false;
    NodeInstanceRecord r;
    r.world = node->WorldMatrix();
    if (node->IsKindOf(Kind::kNode))
        r.local = static_cast<Node*>(node)->LocalMatrix();
    if (node->transformInheritance != 0) {
        r.inherited = node->inheritedMatrix;
        r.inheritedRotation = node->inheritedRotationMatrix;
        if (parent) {
            if (parent->IsKindOf(Kind::kNode))
                r.parentLocal = static_cast<Node*>(parent)->LocalMatrix();
            r.parentInherited = parent->inheritedMatrix;
        }
    }
    r.view = m_view;
    r.projection = m_projection;
    r.viewIndices[0] = m_viewIndices[0];
    r.viewIndices[1] = m_viewIndices[1];
    r.time = time;
    r.parent = parent;
    results.push_back(r);
    return true;
}

} // namespace Vellamorph::Scenegraph
