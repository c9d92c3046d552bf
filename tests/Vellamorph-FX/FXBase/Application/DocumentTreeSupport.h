#pragma once
// Helpers of the document, scene and layer tests: layers and nodes with given segments,
// nodes that act as a layer's root or show another layer, and heap objects released when
// a test ends.
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "tests/Vellamorph-FX/FXBase/Application/NodeTestSupport.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace Vellamorph::FXBase::TreeDoubles {

using NodeDoubles::TestEffect;

inline void AddSegments(Time& time, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    for (const auto& [start, end] : ranges) {
        auto* segment = new TimeSegment();
        segment->SetRange(start, end);
        time.AddSegment(segment);
    }
}

// A layer with the given GUID and segments (the creator's reference goes to the caller).
inline Layer* NewLayer(const std::string& guid, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    auto* layer = new Layer();
    layer->guid = guid;
    layer->name = guid;
    AddSegments(layer->time, ranges);
    return layer;
}

// A node added to the layer (the layer holds the only reference afterwards).
inline TestEffect* AddNode(Layer* layer, std::initializer_list<std::pair<int32_t, int32_t>> ranges,
                           const std::string& guid = std::string())
{
    auto* node = new TestEffect();
    node->m_guid = guid;
    AddSegments(node->m_time, ranges);
    layer->AddNode(node);
    node->Release();
    return node;
}

inline int CountEvents(const TestEffect* node, EventType type)
{
    int n = 0;
    for (const auto& e : node->events)
        n += e.first == static_cast<int32_t>(type) ? 1 : 0;
    return n;
}

// A node that owns an engine scene: the layer takes it as its root node.
class RootEffect : public TestEffect {
public:
    Scenegraph::Scene* GetEngineScene() override { return reinterpret_cast<Scenegraph::Scene*>(&marker); }
    int marker = 0;
};

// A precomposition node showing another layer.
class PrecompEffect : public TestEffect, public PrecompSource {
public:
    explicit PrecompEffect(Layer* shown) : layer(shown) { classInfo.classId = Layer::kPrecompClassId; }
    Layer* GetPrecompLayer() override { return layer; }
    Layer* layer;
};

} // namespace Vellamorph::FXBase::TreeDoubles
