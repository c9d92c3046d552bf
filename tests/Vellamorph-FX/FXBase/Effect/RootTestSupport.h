#pragma once
// Doubles for the composition-root tests: a root that owns a plain engine scene, document
// nodes with engine nodes of chosen kinds, and a layer that holds them; and property edits and
// read-backs.
#include "Vellamorph-Core/Core/System/NodeInput.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Effect/BaseRootNode.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-Scenegraph/CameraNode.h"
#include "Vellamorph-Scenegraph/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vellamorph::FXBase::RootDoubles {

// Sets a property from its text and tells the node, as an edit in the editor does.
inline void SetProperty(Node* node, const char* group, const char* name, const std::string& text)
{
    Property* p = node->PropertyManager::FindProperty(group, name);
    ASSERT_NE(p, nullptr) << name;
    p->SetValueFromString(text);
    node->OnPropertyChanged(p);
}

// A channel of a number property; -12345 when there is no such number property.
inline float NumberValue(Node* node, const char* group, const char* name, uint32_t channel = 0)
{
    auto* p = dynamic_cast<PropertyNumber*>(node->PropertyManager::FindProperty(group, name));
    return p ? p->GetChannel(channel) : -12345.0f;
}

class TestRoot : public BaseRootNode {
public:
    Scenegraph::Scene* GetEngineScene() override { return &scene; }
    Scenegraph::Scene scene;
};

// An engine node with one extra input ("Source") that may ask always to be processed.
class TestEngineNode : public Scenegraph::Node {
public:
    bool CapturesOutput() const override { return capture; }
    void GetNodeInputs(std::vector<Core::NodeInput*>& inputs) override
    {
        Scenegraph::Node::GetNodeInputs(inputs);
        inputs.push_back(&source);
    }
    void OnSourceConnected(Scenegraph::BaseNode* consumer, Core::NodeInput* /*input*/) override
    {
        connectedTo.push_back(consumer);
    }
    bool capture = false;
    Core::NodeInput source{"Source", 7};
    std::vector<Scenegraph::BaseNode*> connectedTo;
};

// An engine node of the lighting-bake kind.
class BakeEngineNode : public Scenegraph::Node {
public:
    bool IsKindOf(uint64_t prime) const override
    {
        return prime == Scenegraph::Kind::kObjectBakeLighting || Scenegraph::Node::IsKindOf(prime);
    }
};

// A document node that owns the engine node it is given (or none).
class DocNode : public Effect {
public:
    explicit DocNode(Scenegraph::BaseNode* engineNode) : engine(engineNode) {}
    Scenegraph::BaseNode* GetEngineNode() override { return engine.get(); }
    std::unique_ptr<Scenegraph::BaseNode> engine;
};

template <typename Engine>
Engine* EngineOf(Node* node)
{
    return static_cast<Engine*>(node->GetEngineNode());
}

// A layer whose first node is a root with the GUID "ROOT".
struct RootLayer {
    RootLayer()
    {
        root = new TestRoot();
        root->SetGuid("ROOT");
        layer->AddNode(root);
        root->Release();
    }
    ~RootLayer() { layer->Release(); }
    RootLayer(const RootLayer&) = delete;
    RootLayer& operator=(const RootLayer&) = delete;

    // A top-level node at (x, y); the layer holds the only reference.
    DocNode* Add(const std::string& guid, int32_t x, int32_t y, Scenegraph::BaseNode* engine)
    {
        auto* node = new DocNode(engine);
        node->SetGuid(guid);
        node->SetName(guid);
        node->SetNodeGraphPosition(x, y);
        layer->AddNode(node);
        node->Release();
        return node;
    }
    DocNode* AddPlain(const std::string& guid, int32_t x = 0, int32_t y = 0)
    {
        return Add(guid, x, y, new TestEngineNode());
    }
    DocNode* AddCamera(const std::string& guid, int32_t x, int32_t y)
    {
        return Add(guid, x, y, new Scenegraph::CameraNode());
    }
    void Rebuild() { layer->RebuildHierarchy(false, false); }
    Scenegraph::BaseNode& SceneRoot() { return root->scene.GetRoot(); }

    Layer* layer = new Layer();
    TestRoot* root = nullptr;
};

} // namespace Vellamorph::FXBase::RootDoubles
