// The composition root's graph rebuild: the layer's node graph becomes the engine tree under
// the engine scene's root, with every cycle cut, the reachable and needed marks set and the
// nodes outside the tree put into dependency order.
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/NodeInput.h"
#include "Vellamorph-FX/FXBase/Application/FrameUpdate.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/NodeChildNode.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Effect/BaseRootNode.h"
#include "Vellamorph-Scenegraph/Scene.h"

#include <algorithm>
#include <unordered_set>

namespace Vellamorph::FXBase {

namespace {

using EngineNode = Scenegraph::BaseNode;
using EngineList = std::vector<EngineNode*>;

constexpr int32_t kGroupLevelOffset = 10000000;
constexpr int32_t kReorderPasses = 16;
constexpr int32_t kPassesHoldingParents = 8;

bool Contains(const EngineList& list, const EngineNode* node)
{
    return std::find(list.begin(), list.end(), node) != list.end();
}

bool IsGroupNode(Node* node)
{
    auto* effect = dynamic_cast<Effect*>(node);
    return effect && effect->classInfo.classId == BaseRootNode::kGroupClassId;
}

bool IsEmbeddedIn(const Node* host, const std::string& guid)
{
    const auto& list = host->GetEmbeddedNodeGuids();
    return std::find(list.begin(), list.end(), guid) != list.end();
}

std::vector<Core::NodeInput*> InputsOf(EngineNode* node)
{
    std::vector<Core::NodeInput*> inputs;
    node->GetNodeInputs(inputs);
    return inputs;
}

void ClearLinks(EngineNode* node)
{
    node->ClearChildren();
    node->ClearParents();
    node->ClearInputConnections();
    node->rebuildReachable = false;
    node->rebuildNeeded = false;
}

void BreakCycles(EngineNode* node, EngineList& path)
{
    bool removed = true;
    while (removed) {
        removed = false;
        for (uint32_t i = 0; i < node->GetNumChildren(); ++i) {
            EngineNode* child = node->GetChild(i);
            if (child == node || Contains(path, child)) {
                node->RemoveChild(child);
                removed = true;
                break;
            }
        }
    }
    path.push_back(node);
    // A child list may shrink while a deeper level cuts an edge back to this node.
    for (uint32_t i = 0; i < node->GetNumChildren(); ++i)
        BreakCycles(node->GetChild(i), path);
    path.pop_back();
}

void MarkReachable(EngineNode* node)
{
    if (node->rebuildReachable)
        return;
    node->rebuildReachable = true;
    for (uint32_t i = 0; i < node->GetNumChildren(); ++i)
        MarkReachable(node->GetChild(i));
}

bool MarkNeeded(EngineNode* node, EngineList& worklist, std::unordered_set<EngineNode*>& visited)
{
    if (node->rebuildNeeded)
        return true;
    bool needed = node->IsEnabled() && node->CapturesOutput();
    for (uint32_t i = 0; i < node->GetNumChildren(); ++i) {
        EngineNode* child = node->GetChild(i);
        if (child == node || !visited.insert(child).second)
            continue;
        if (MarkNeeded(child, worklist, visited))
            needed = true;
    }
    if (node->IsPreviewed() || needed) {
        node->rebuildNeeded = true;
        worklist.push_back(node);
        return true;
    }
    return false;
}

// Tells each enabled source that it feeds the node, and marks it needed.
void MarkSourcesNeeded(EngineNode* node, EngineList& worklist)
{
    for (Core::NodeInput* input : InputsOf(node)) {
        for (uint32_t c = 0; c < input->GetNumConnections(); ++c) {
            EngineNode* source = static_cast<EngineNode*>(input->GetConnection(c).node);
            if (!source || !source->IsEnabled())
                continue;
            source->OnSourceConnected(node, input);
            if (!source->rebuildNeeded) {
                source->rebuildNeeded = true;
                worklist.push_back(source);
            }
        }
    }
}

bool HasMarkedInputs(EngineNode* node)
{
    return (node->rebuildReachable || node->rebuildNeeded) && node->IsEnabled() && !InputsOf(node).empty();
}

void VisitDependencies(size_t index, const std::vector<std::vector<size_t>>& dependencies, const EngineList& nodes,
                       std::vector<bool>& visiting, EngineList& ordered)
{
    visiting[index] = true;
    for (size_t dependency : dependencies[index])
        if (!visiting[dependency])
            VisitDependencies(dependency, dependencies, nodes, visiting, ordered);
    if (!Contains(ordered, nodes[index]))
        ordered.push_back(nodes[index]);
}

} // namespace

void BaseRootNode::ReleaseHeldNodes()
{
    std::vector<Node*> held;
    held.swap(heldNodes);
    for (Node* node : held)
        node->Release();
}

void BaseRootNode::MarkNeededIfEnabled(Scenegraph::BaseNode* node)
{
    if (node && node->IsEnabled() && !node->rebuildNeeded)
        node->rebuildNeeded = true;
}

uint32_t BaseRootNode::CountOutsideSources(Scenegraph::BaseNode* node, const std::vector<Scenegraph::BaseNode*>& list)
{
    uint32_t count = 0;
    if (!node)
        return 0;
    for (Core::NodeInput* input : InputsOf(node))
        for (uint32_t c = 0; c < input->GetNumConnections(); ++c) {
            const Core::BaseNode* source = input->GetConnection(c).node;
            if (source && std::find(list.begin(), list.end(), source) == list.end())
                ++count;
        }
    return count;
}

void BaseRootNode::ReorderDetached(std::vector<Scenegraph::BaseNode*>& list)
{
    EngineList remaining = list;
    EngineList placed;
    for (int32_t pass = 0; pass < kReorderPasses && !remaining.empty(); ++pass) {
        for (auto it = remaining.begin(); it != remaining.end();) {
            EngineNode* node = *it;
            const bool heldBack = pass < kPassesHoldingParents && node->GetNumChildren() > 0;
            if (!heldBack && CountOutsideSources(node, placed) == 0) {
                placed.push_back(node);
                it = remaining.erase(it);
            } else {
                ++it;
            }
        }
    }
    placed.insert(placed.end(), remaining.begin(), remaining.end());
    list.swap(placed);
}

std::vector<Node*> BaseRootNode::GetLayerEngineNodes() const
{
    std::vector<Node*> nodes;
    if (!m_layer)
        return nodes;
    nodes = m_layer->GetEngineNodeList();
    if (nodes.empty()) {
        // The layer forgets the list whenever its lookups go stale; gather it the same way.
        std::vector<Node*> all;
        m_layer->CollectNodes(all);
        for (Node* node : all)
            if (node->GetEngineNode())
                nodes.push_back(node);
    }
    return nodes;
}

void BaseRootNode::RebuildGraph()
{
    Scenegraph::Scene* scene = GetEngineScene();
    if (!scene || !m_layer)
        return;
    EngineNode* sceneRoot = &scene->GetRoot();
    const std::vector<Node*> nodes = GetLayerEngineNodes();

    // 1. Preparation.
    if (Scene* documentScene = m_layer->GetScene())
        documentScene->audioSources.clear();
    sceneRoot->ClearChildren();
    sceneRoot->ClearParents();
    sceneRoot->ClearInputConnections();
    scene->ClearFrameNodes();
    scene->ClearGlobalNodes();
    for (Node* node : nodes) {
        EngineNode* engine = node->GetEngineNode();
        if (engine && engine != sceneRoot)
            ClearLinks(engine);
        for (uint32_t i = 0; i < node->GetNumChildNodes(); ++i)
            if (EngineNode* record = node->m_childNodes[i]->engineNode)
                ClearLinks(record);
    }
    FrameUpdate atZero;
    for (Node* node : nodes) {
        atZero.skipSubNodes = true;
        node->PushStateToEngineNode(atZero);
    }

    // 2. The built-in viewport nodes.
    AttachViewportNodes(*scene);

    // 3.
    for (Node* node : nodes)
        if (EngineNode* engine = node->GetEngineNode()) {
            engine->rebuildReachable = false;
            engine->rebuildNeeded = false;
        }

    // 4. Document links.
    EngineList hierarchy;
    for (Node* node : nodes) {
        EngineNode* engine = node->GetEngineNode();
        if (!engine)
            continue;
        Node* host = node->m_hostGuid.empty() ? nullptr : m_layer->FindNodeByGuid(node->m_hostGuid);

        int32_t x = node->m_nodeGraphRect[0];
        int32_t y = node->m_nodeGraphRect[1];
        std::unordered_set<const Node*> groups;
        for (Node* group = node->GetParent(); group && groups.insert(group).second; group = group->GetParent()) {
            if (!IsGroupNode(group))
                continue;
            x += group->m_nodeGraphRect[0];
            y += group->m_nodeGraphRect[1] + kGroupLevelOffset;
        }
        engine->SetSortKey(x, y);

        const bool nodeChanged = (node->m_changeFlags & kChangedRect) != 0;
        const bool linksChanged = (node->m_changeFlags & kChangedLinks) != 0;
        if (nodeChanged || linksChanged)
            engine->SetChanged(true);
        hierarchy.push_back(engine);

        for (const ChildLink& link : node->m_childLinks) {
            Node* target = m_layer->FindNodeByGuid(link.guid);
            EngineNode* targetEngine = EngineNodeOfLink(target, link.subNodeId);
            if (!targetEngine)
                continue;
            EngineNode* parent = engine;
            if (host && host->GetEngineNode() && !IsEmbeddedIn(node, link.guid))
                parent = host->GetEngineNode();
            parent->AddChild(targetEngine);
            if (target->m_changeFlags & kChangedLinks)
                engine->SetChanged(true);
            if (linksChanged)
                targetEngine->SetChanged(true);
        }

        for (const InputLink& link : node->m_inputLinks) {
            if (link.guid == node->m_guid) {
                Core::LogMessage(1, "Vellamorph-FX/FXBase/Effect/BaseRootNode", 2145, "").Stream()
                    << "Circular connection detected and removed.";
                continue;
            }
            Node* source = m_layer->FindNodeByGuid(link.guid);
            if (!source)
                continue;
            if (!source->m_hostGuid.empty() && !IsEmbeddedIn(source, node->m_guid))
                if (Node* sourceHost = m_layer->FindNodeByGuid(source->m_hostGuid))
                    source = sourceHost;
            // Nodes keep no exposed-input records, so the consumer is always the node itself.
            EngineNode* consumer = engine;
            const char* name = link.inputName.c_str();
            if (!link.childId.empty()) {
                EngineNode* record = EngineNodeOfLink(source, link.childId);
                if (record)
                    consumer->LinkInputToEnvelopeByName(record, name);
                continue;
            }
            EngineNode* sourceEngine = source->GetEngineNode();
            if (!sourceEngine)
                continue;
            consumer->LinkInputToEnvelopeByName(sourceEngine, name);
            if (source->m_changeFlags & kChangedLinks)
                consumer->SetChanged(true);
            if (linksChanged)
                sourceEngine->SetChanged(true);
        }

        for (uint32_t j = 0; j < node->GetNumChildNodes(); ++j) {
            Node::ChildNode* record = node->m_childNodes[j];
            EngineNode* recordEngine = record->engineNode;
            if (!recordEngine)
                continue;
            recordEngine->rebuildReachable = false;
            recordEngine->rebuildNeeded = false;
            recordEngine->SetSortKey(x + record->rect[0], y + record->rect[1]);
            hierarchy.push_back(recordEngine);
            if (j == 0)
                engine->AddChild(recordEngine);
            for (const ChildLink& link : record->childLinks)
                if (EngineNode* target = GetEngineNodeOfLink(link.guid, link.subNodeId))
                    recordEngine->AddChild(target);
            for (const InputLink& link : record->inputLinks)
                if (EngineNode* source = GetEngineNodeOfLink(link.guid, link.childId))
                    recordEngine->LinkInputToEnvelopeByName(source, link.inputName.c_str());
        }
    }

    // 5.
    std::vector<Node*> allNodes;
    m_layer->CollectNodes(allNodes);

    // 6.
    for (EngineNode* engine : hierarchy) {
        engine->SortChildren();
        engine->SortInputConnections();
        engine->OnGraphBuilt();
        scene->AddFrameNode(engine);
    }

    // 7. Cycles under the scene root.
    for (bool removed = true; removed;) {
        removed = false;
        if (sceneRoot->IsChild(sceneRoot)) {
            sceneRoot->RemoveChild(sceneRoot);
            removed = true;
        }
    }
    {
        EngineList path{sceneRoot};
        for (uint32_t i = 0; i < sceneRoot->GetNumChildren(); ++i)
            BreakCycles(sceneRoot->GetChild(i), path);
    }

    // 8.
    scene->SortFrameNodes();
    scene->hierarchyBuilt = true;

    // 9.
    for (uint32_t i = 0; i < sceneRoot->GetNumChildren(); ++i)
        MarkReachable(sceneRoot->GetChild(i));

    // 10. Needed marks.
    EngineList worklist;
    for (Node* node : nodes) {
        EngineNode* engine = node->GetEngineNode();
        if (engine && engine->IsEnabled()) {
            std::unordered_set<EngineNode*> visited;
            MarkNeeded(engine, worklist, visited);
        }
    }
    for (Node* node : nodes) {
        EngineNode* engine = node->GetEngineNode();
        if (!engine || !HasMarkedInputs(engine))
            continue;
        MarkSourcesNeeded(engine, worklist);
        for (uint32_t j = 0; j < node->GetNumChildNodes(); ++j) {
            EngineNode* record = node->m_childNodes[j]->engineNode;
            if (record && HasMarkedInputs(record))
                MarkSourcesNeeded(record, worklist);
        }
    }
    while (!worklist.empty()) {
        EngineNode* node = worklist.back();
        worklist.pop_back();
        MarkSourcesNeeded(node, worklist);
        auto markUnmarked = [&worklist](EngineNode* other) {
            if (!other->rebuildReachable && !other->rebuildNeeded) {
                other->rebuildNeeded = true;
                worklist.push_back(other);
            }
        };
        for (uint32_t i = 0; i < node->GetNumParents(); ++i)
            markUnmarked(node->GetParent(i));
        for (uint32_t i = 0; i < node->GetNumChildren(); ++i)
            markUnmarked(node->GetChild(i));
    }

    // 11. Detached nodes.
    // The scene root is the tree itself, never a node outside it.
    std::vector<Node*> unreached;
    for (Node* node : nodes)
        if (node->GetEngineNode() != sceneRoot && !node->GetEngineNode()->rebuildReachable)
            unreached.push_back(node);
    for (size_t i = 0; i < unreached.size(); ++i)
        for (size_t k = i + 1; k < unreached.size(); ++k)
            if (unreached[k]->m_nodeGraphRect[1] < unreached[i]->m_nodeGraphRect[1])
                std::swap(unreached[i], unreached[k]);
    EngineList detached;
    for (Node* node : unreached)
        detached.push_back(node->GetEngineNode());
    std::vector<std::vector<size_t>> dependencies(detached.size());
    for (size_t i = 0; i < detached.size(); ++i)
        for (Core::NodeInput* input : InputsOf(detached[i]))
            for (uint32_t c = 0; c < input->GetNumConnections(); ++c) {
                const Core::BaseNode* source = input->GetConnection(c).node;
                if (!source || source == detached[i])
                    continue;
                const auto at = std::find(detached.begin(), detached.end(), source);
                if (at != detached.end())
                    dependencies[i].push_back(static_cast<size_t>(at - detached.begin()));
            }
    EngineList ordered;
    for (size_t i = 0; i < detached.size(); ++i) {
        std::vector<bool> visiting(detached.size(), false);
        VisitDependencies(i, dependencies, detached, visiting, ordered);
    }
    ReorderDetached(ordered);
    for (EngineNode* node : ordered) {
        EngineList path;
        BreakCycles(node, path);
        if (node->GetNumParents() == 0)
            scene->AddGlobalNode(node);
    }

    // 12. Held references.
    ReleaseHeldNodes();
    for (Node* node : allNodes) {
        node->AddRef();
        heldNodes.push_back(node);
    }

    // 13.
    for (EngineNode* node : scene->GetGlobalNodes())
        node->ResetHierarchyState(nullptr);
    sceneRoot->ResetHierarchyState(nullptr);

    // 14.
    ChooseCamera();
}

} // namespace Vellamorph::FXBase
