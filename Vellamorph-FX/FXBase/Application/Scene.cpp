#include "Vellamorph-FX/FXBase/Application/Scene.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/AttributeText.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Events/OutOfRangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/StopEvent.h"
#include "Vellamorph-FX/FXBase/Application/FrameUpdate.h"
#include "Vellamorph-FX/FXBase/Application/GlobalNodes.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/ListMove.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Application/SoundCapture.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "Vellamorph-FX/FXBase/Effect/Effect.h"
#include "Vellamorph-FX/FXBase/Property/ElementIo.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

#include <algorithm>
#include <climits>
#include <set>

namespace Vellamorph::FXBase {

namespace {

int32_t g_idCounter = 1;

bool InRange(const Layer* layer, double t)
{
    const double start = layer->time.GetStart();
    const double end = layer->time.GetEnd();
    const double local = t - start;
    return local >= 0.0 && local < end - start && layer->time.IsActive(t);
}

void ResetLayer(Layer* layer)
{
    for (uint32_t i = 0; i < layer->GetNumNodes(); ++i) {
        std::vector<Node*> subTree;
        if (Node* node = layer->GetNode(i))
            node->CollectSubTree(subTree);
        for (Node* n : subTree)
            n->m_inTimeRange = false;
    }
}

const std::string& ClassIdOf(Node* node)
{
    static const std::string none;
    const Effect* effect = Effect::Cast(node);
    return effect ? effect->classInfo.classId : none;
}

} // namespace

// The counter stops at its largest value, as raising it past a loaded id does.
Scene::Scene() : id(g_idCounter), globalNodes(new GlobalNodes(this))
{
    if (g_idCounter != INT32_MAX)
        ++g_idCounter;
}

Scene::~Scene()
{
    Clear();
}

int32_t Scene::GetIdCounter()
{
    return g_idCounter;
}

void Scene::SetIdCounter(int32_t value)
{
    g_idCounter = value;
}

void Scene::NoteLoadedId(int32_t value)
{
    if (value >= g_idCounter)
        g_idCounter = value == INT32_MAX ? INT32_MAX : value + 1;
}

bool Scene::IsInDocument() const
{
    if (!document)
        return false;
    return std::find(document->scenes.begin(), document->scenes.end(), this) != document->scenes.end();
}

bool Scene::AnySolo() const
{
    for (const Layer* layer : layers)
        if (layer && layer->solo)
            return true;
    return false;
}

void Scene::Accept(TreeNodeIterator* iterator)
{
    if (!iterator) {
        VM_ASSERT_FAILED("iterator != 0") << "invalid iterator";
        return;
    }
    iterator->Visit(this);
    for (uint32_t i = 0; i < layers.size(); ++i)
        if (layers[i])
            layers[i]->Accept(iterator);
}

void Scene::Clear()
{
    const bool inDocument = IsInDocument();
    for (uint32_t i = 0; i < layers.size(); ++i) {
        Layer* layer = layers[i];
        if (!layer)
            continue;
        if (inDocument) {
            StopEvent stop;
            layer->SendEvent(&stop);
        }
        layer->SetScene(nullptr);
        layer->Release();
    }
    layers.clear();
    m_layerGuidMap.clear();
    Core::SafeRelease(globalNodes);
}

void Scene::SetName(const std::string& text)
{
    if (&text != &name)
        name = text;
}

Layer* Scene::GetLayer(uint32_t index) const
{
    if (index >= layers.size()) {
        VM_ASSERT_FAILED("index < GetNumLayers()") << "index out of bounds";
        return nullptr;
    }
    return layers[index];
}

std::vector<std::string> Scene::GetLayerGuids() const
{
    std::vector<std::string> guids;
    guids.reserve(layers.size());
    for (const Layer* layer : layers)
        guids.push_back(layer ? layer->guid : std::string());
    return guids;
}

Layer* Scene::FindLayerByGuid(const std::string& guid) const
{
    const auto it = m_layerGuidMap.find(guid);
    return it == m_layerGuidMap.end() ? nullptr : it->second;
}

int32_t Scene::GetStart() const
{
    int32_t start = INT32_MAX;
    for (const Layer* layer : layers)
        if (layer)
            start = std::min(start, layer->time.GetStart());
    return start;
}

int32_t Scene::GetEnd() const
{
    int32_t end = 0;
    bool any = false;
    for (const Layer* layer : layers) {
        if (!layer)
            continue;
        end = any ? std::max(end, layer->time.GetEnd()) : layer->time.GetEnd();
        any = true;
    }
    return end;
}

bool Scene::AddLayer(Layer* layer)
{
    if (!layer) {
        VM_ASSERT_FAILED("layer != 0") << "invalid layer";
        return false;
    }
    layers.push_back(layer);
    layer->SetScene(this);
    RebuildLayerGuidMap();
    return true;
}

bool Scene::RemoveLayer(Layer* layer)
{
    const bool inDocument = IsInDocument();
    const auto it = std::find(layers.begin(), layers.end(), layer);
    if (!layer || it == layers.end())
        return false;
    if (inDocument) {
        StopEvent stop;
        layer->SendEvent(&stop);
    }
    layer->SetScene(nullptr);
    layers.erase(std::find(layers.begin(), layers.end(), layer));
    RebuildLayerGuidMap();
    return true;
}

bool Scene::DeleteLayer(Layer* layer)
{
    if (!RemoveLayer(layer))
        return false;
    layer->Release();
    RebuildLayerGuidMap();
    return true;
}

bool Scene::SwapLayers(Layer* a, Layer* b)
{
    if (!a || !b) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    if (a == b) {
        VM_ASSERT_FAILED("false") << "source and dest can't be the same";
        return false;
    }
    const auto ia = std::find(layers.begin(), layers.end(), a);
    const auto ib = std::find(layers.begin(), layers.end(), b);
    if (ia == layers.end() || ib == layers.end()) {
        VM_ASSERT_FAILED("false") << "unable to find layer in scene";
        return false;
    }
    *ia = b;
    *ib = a;
    return true;
}

bool Scene::MoveLayer(Layer* layer, Layer* target, bool before)
{
    if (!layer || !target) {
        VM_ASSERT_FAILED("false") << "invalid params";
        return false;
    }
    // Refused before anything changes: otherwise the layer would be detached and placed
    // nowhere, or listed without a reference of the scene.
    if (!AreTwoEntriesOf(layers, layer, target)) {
        VM_WARNING << "Scene::MoveLayer: layer and target must be two different layers of the scene";
        return false;
    }
    RemoveLayer(layer);
    MoveBeside(layers, layer, target, before);
    layer->SetScene(this);
    RebuildLayerGuidMap();
    return true;
}

bool Scene::ReorderLayers(const std::vector<std::string>& guids)
{
    // Only a list naming every layer exactly once is taken: anything else would drop
    // layers without releasing them or list one twice.
    std::vector<Layer*> order;
    order.reserve(layers.size());
    std::set<Layer*> used;
    for (const std::string& guid : guids) {
        Layer* match = nullptr;
        for (Layer* layer : layers) {
            if (layer && layer->guid == guid && !used.count(layer)) {
                match = layer;
                break;
            }
        }
        if (!match) {
            VM_WARNING << "Scene::ReorderLayers: \"" << guid << "\" names no further layer of the scene";
            return false;
        }
        used.insert(match);
        order.push_back(match);
    }
    if (order.size() != layers.size()) {
        VM_WARNING << "Scene::ReorderLayers: the list names " << order.size() << " of " << layers.size()
                   << " layers";
        return false;
    }
    layers.swap(order);
    RebuildLayerGuidMap();
    return true;
}

void Scene::RebuildLayerGuidMap()
{
    m_layerGuidMap.clear();
    for (Layer* layer : layers)
        if (layer)
            m_layerGuidMap.emplace(layer->guid, layer);
}

Scene* Scene::Duplicate(uint32_t /*flags*/) const
{
    // Layer copies come with the layer-copy code; until then a copy holds no layers.
    auto* copy = new Scene();
    copy->name = name;
    copy->progress = progress;
    copy->id = id;
    return copy;
}

bool Scene::SendEvent(Event* event)
{
    if (!event || layers.empty())
        return true;
    const bool anySolo = AnySolo();
    const bool reachesAll = event->ReachesAllNodes();
    for (uint32_t i = 0; i < layers.size(); ++i) {
        Layer* layer = layers[i];
        if (!layer)
            continue;
        const double t = event->time;
        const double local = t - layer->time.GetStart();
        if (!InRange(layer, t) && !reachesAll)
            continue;
        event->SetTime(local);
        if (!(anySolo && !layer->solo) || reachesAll)
            layer->SendEvent(event);
        event->SetTime(t);
    }
    return true;
}

void Scene::CollectAudioSources(UpdateRecord& record)
{
    audioSources.clear();
    const bool anySolo = AnySolo();
    for (uint32_t i = 0; i < layers.size(); ++i) {
        Layer* layer = layers[i];
        if (record.skip || !layer)
            continue;
        if ((anySolo && !layer->solo) || !layer->visible || !InRange(layer, record.localTime))
            continue;
        const double saved = record.localTime;
        const double saved2 = record.localTime2;
        const double start = layer->time.GetStart();
        record.localTime -= start;
        record.localTime2 -= start;
        FrameUpdate update;
        update.time = record.localTime;
        for (uint32_t n = 0; n < layer->GetNumNodes(); ++n) {
            Node* node = layer->GetNode(n);
            if (!node || !node->m_visible)
                continue;
            const std::string& classId = ClassIdOf(node);
            if (classId == kPlayAudioClassId) {
                node->PushStateToEngineNode(update);
                if (auto* source = dynamic_cast<SoundSourceNode*>(node))
                    if (Core::SoundStream* stream = source->GetSoundStream())
                        audioSources.emplace_back(stream, node);
            } else if (classId == kCaptureSoundClassId) {
                node->PushStateToEngineNode(update);
                if (Core::BaseSoundDevice* device = Core::BaseSoundDevice::GetInstance())
                    if (Core::SoundStream* stream = device->GetCaptureStream())
                        audioSources.emplace_back(stream, node);
            }
        }
        record.localTime = saved;
        record.localTime2 = saved2;
    }
}

void Scene::Update(UpdateRecord& record)
{
    CollectAudioSources(record);
    const bool anySolo = AnySolo();
    for (uint32_t i = 0; i < layers.size(); ++i) {
        Layer* layer = layers[i];
        if (record.skip || !layer)
            continue;
        if ((anySolo && !layer->solo) || !layer->visible) {
            ResetLayer(layer);
            continue;
        }
        if (layer->time.IsActive(record.localTime)) {
            record.localTime = layer->time.GlobalToLocal(record.documentTime);
            record.localTime2 = layer->time.GlobalToLocal(record.documentTime2);
            layer->Update(record);
            record.localTime = record.documentTime;
            record.localTime2 = record.documentTime2;
        } else {
            record.localTime2 = record.documentTime2;
            record.localTime = record.documentTime;
            ResetLayer(layer);
        }
    }
}

void Scene::Render(RenderContext& context)
{
    const bool anySolo = AnySolo();
    for (uint32_t i = 0; i < layers.size(); ++i) {
        Layer* layer = layers[i];
        if (!layer)
            continue;
        if (layer->time.IsActive(context.documentTime)) {
            context.localTime = layer->time.GlobalToLocal(context.documentTime);
            context.localTime2 = layer->time.GlobalToLocal(context.documentTime2);
            const bool rendered = !(anySolo && !layer->solo) && layer->visible;
            if (rendered)
                layer->Render(context);
            context.localTime = context.documentTime;
            context.localTime2 = context.documentTime2;
            if (rendered)
                continue;
        }
        if (layer->live) {
            OutOfRangeEvent outOfRange;
            outOfRange.time = context.localTime;
            outOfRange.playing = context.playing;
            layer->SendEvent(&outOfRange);
        }
        layer->live = false;
    }
}

void Scene::ExtraPass(UpdateRecord& record)
{
    const bool anySolo = AnySolo();
    for (uint32_t i = 0; i < layers.size(); ++i) {
        Layer* layer = layers[i];
        if (!layer || !layer->time.IsActive(record.documentTime))
            continue;
        record.localTime = layer->time.GlobalToLocal(record.documentTime);
        record.localTime2 = layer->time.GlobalToLocal(record.documentTime2);
        if (!(anySolo && !layer->solo))
            layer->ExtraPass(record);
        record.localTime = record.documentTime;
        record.localTime2 = record.documentTime2;
    }
}

void Scene::CollectNodes(std::vector<Node*>& out) const
{
    for (const Layer* layer : layers)
        if (layer)
            layer->CollectNodes(out);
}

void Scene::CollectActiveNodes(double time, std::vector<Node*>& out) const
{
    const bool anySolo = AnySolo();
    for (const Layer* layer : layers) {
        if (!layer || (anySolo && !layer->solo) || !InRange(layer, time))
            continue;
        layer->CollectActiveNodes(time - layer->time.GetStart(), out);
    }
}

bool Scene::AskLayersAtTime(double time) const
{
    const bool anySolo = AnySolo();
    for (const Layer* layer : layers) {
        if (!layer || (anySolo && !layer->solo) || !InRange(layer, time))
            continue;
        if (layer->AskNodesAtTime(time - layer->time.GetStart()))
            return true;
    }
    return false;
}

bool Scene::WriteStartTag(SaveContext* context) const
{
    Core::Stream* s = SaveStream(context, "invalid saveContext");
    if (!s)
        return false;
    const std::string start = "\t<Scene name=\"" + QuoteAttributeText(name) + "\" progress=\"" +
                              (progress ? "1" : "0") + "\" id=\"" + std::to_string(id) + "\">\n";
    Core::Stream::WriteString(*s, start, false);
    return true;
}

bool Scene::SaveXml(SaveContext* context) const
{
    if (!WriteStartTag(context))
        return false;
    if (globalNodes && !globalNodes->SaveXml(context)) {
        VM_ASSERT_FAILED("false") << "unable to save globla nodes";
        return false;
    }
    for (const Layer* layer : layers) {
        if (layer && !layer->SaveXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to save layer";
            return false;
        }
    }
    Core::Stream::WriteString(*context->scriptStream, "\t</Scene>\n", false);
    return true;
}

bool Scene::SaveLayerXml(SaveContext* context, Layer* layer) const
{
    if (!layer || std::find(layers.begin(), layers.end(), layer) == layers.end())
        return true;
    if (!WriteStartTag(context))
        return false;
    if (!layer->SaveXml(context)) {
        VM_ASSERT_FAILED("false") << "unable to save layer";
        return false;
    }
    Core::Stream::WriteString(*context->scriptStream, "\t</Scene>\n", false);
    return true;
}

bool Scene::LoadXml(DocumentLoadContext* context)
{
    Core::XmlNode* element = CurrentLoadElement(context);
    if (!element)
        return false;
    const char* nameText = element->GetAttributeValue("name");
    if (!nameText) {
        VM_ASSERT_FAILED("false") << "unable to find name attribute";
        return false;
    }
    name = nameText;
    if (const char* progressText = element->GetAttributeValue("progress"))
        progress = LeadingInteger(progressText) != 0;
    if (const char* idText = element->GetAttributeValue("id")) {
        id = LeadingInteger(idText);
        NoteLoadedId(id);
    }
    const bool childrenRead = ForEachChildElement(context, element, [this, context](Core::XmlNode* child) {
        if (child->name != "Layer")
            return true;
        auto* layer = new Layer();
        if (!layer->LoadXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to load layer";
            layer->Release();
            return false;
        }
        AddLayer(layer);
        return true;
    });
    if (!childrenRead)
        return false;
    context->SetCurrentElement(element);
    return true;
}

} // namespace Vellamorph::FXBase
