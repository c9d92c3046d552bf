#include "Vellamorph-FX/FXBase/Application/Document.h"

#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/Events/StateEvent.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/OutputFeedManager.h"
#include "Vellamorph-FX/FXBase/Application/RenderQueue.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

#include <algorithm>

namespace Vellamorph::FXBase {

namespace {

Document* g_current = nullptr;

Core::Array<Document*>& Registry()
{
    static Core::Array<Document*> registry;
    return registry;
}

} // namespace

Document::Document() : outputFeedManager(new OutputFeedManager())
{
    Registry().PushBack(this);
    g_current = this;
}

Document::~Document()
{
    Core::Array<Document*>& registry = Registry();
    for (uint32_t i = 0; i < registry.count; ++i) {
        if (registry[i] != this)
            continue;
        for (uint32_t j = i + 1; j < registry.count; ++j)
            registry[j - 1] = registry[j];
        --registry.count;
        break;
    }
    delete outputFeedManager;
    outputFeedManager = nullptr;
    ClearExposedProperties();
    Clear();
    // Another document may have been made current since: it stays current.
    if (g_current == this)
        g_current = nullptr;
    m_eventListener = nullptr;
    m_messageHandler = nullptr;
    for (Resource* resource : pendingReloads)
        resource->Release();
    pendingReloads.clear();
    fileWatcher.EndAllWatches();
}

bool Document::Initialise()
{
    Clear();
    settings.SetDefaults();
    if (FactoryManager* shared = FactoryManager::GetInstance()) {
        shared->AddRef();
        factoryManager = shared;
    } else {
        auto* registry = new FactoryManager();
        if (!registry->Init()) {
            registry->Release();
            return false;
        }
        factoryManager = registry;
    }
    m_holdsFactoryManager = true;
    m_ownedResourceManager = new ResourceManager(this);
    resourceManager = m_ownedResourceManager;
    renderQueue = new RenderQueue();
    return true;
}

void Document::Clear()
{
    ReleaseRenderQueue();
    ClearScenes();
    if (m_ownedResourceManager) {
        if (resourceManager == m_ownedResourceManager)
            resourceManager = nullptr;
        delete m_ownedResourceManager;
        m_ownedResourceManager = nullptr;
    }
    if (m_holdsFactoryManager) {
        Core::SafeRelease(factoryManager);
        m_holdsFactoryManager = false;
    }
}

void Document::ReleaseRenderQueue()
{
    Core::SafeRelease(renderQueue);
}

Document* Document::GetCurrent()
{
    return g_current;
}

void Document::SetCurrent(Document* document)
{
    g_current = document;
}

int32_t Document::GetCurrentTimeBase()
{
    return g_current ? g_current->m_timeBase : kFallbackTimeBase;
}

FactoryManager* Document::GetCurrentFactoryManager()
{
    if (g_current && g_current->factoryManager)
        return g_current->factoryManager;
    return FactoryManager::GetInstance();
}

int32_t Document::GetCurrentArtnetOffset()
{
    return g_current ? g_current->artnetGlobalOffset : 0;
}

uint32_t Document::GetNumLoadedDocuments()
{
    return Registry().count;
}

Document* Document::GetLoadedDocument(uint32_t index)
{
    return index < Registry().count ? Registry()[index] : nullptr;
}

bool Document::SetTimeBase(int32_t ticksPerSecond)
{
    if (ticksPerSecond < 0) {
        VM_WARNING << "Document.SetTimeBase: invalid time base " << ticksPerSecond;
        return false;
    }
    m_timeBase = ticksPerSecond == 0 ? kFallbackTimeBase : ticksPerSecond;
    return true;
}

void Document::Accept(TreeNodeIterator* iterator)
{
    if (!iterator) {
        VM_ASSERT_FAILED("iterator != 0") << "invalid iterator";
        return;
    }
    iterator->Visit(this);
    if (resourceManager)
        for (uint32_t i = 0; i < resourceManager->GetNumResources(); ++i)
            if (Resource* resource = resourceManager->GetResource(i))
                resource->Accept(iterator);
    for (uint32_t i = 0; i < scenes.size(); ++i)
        if (scenes[i])
            scenes[i]->Accept(iterator);
}

Scene* Document::GetScene(uint32_t index) const
{
    if (index >= scenes.size()) {
        VM_ASSERT_FAILED("index < GetNumScenes()") << "index out of bounds";
        return nullptr;
    }
    return scenes[index];
}

bool Document::AddScene(Scene* scene)
{
    if (!scene) {
        VM_ASSERT_FAILED("scene != 0") << "invalid scene";
        return false;
    }
    scenes.push_back(scene);
    scene->SetDocument(this);
    scene->AddRef();
    return true;
}

bool Document::RemoveScene(Scene* scene)
{
    const auto it = std::find(scenes.begin(), scenes.end(), scene);
    if (!scene || it == scenes.end())
        return false;
    scenes.erase(it);
    ReleaseScene(scene);
    return true;
}

bool Document::DetachScene(Scene* scene)
{
    const auto it = std::find(scenes.begin(), scenes.end(), scene);
    if (!scene || it == scenes.end())
        return false;
    scenes.erase(it);
    // The caller owns it now; it must not point at a document that may go first.
    scene->SetDocument(nullptr);
    return true;
}

void Document::ClearScenes()
{
    // Released while still listed, so a scene that goes stops its layers first.
    for (uint32_t i = 0; i < scenes.size(); ++i)
        if (scenes[i])
            ReleaseScene(scenes[i]);
    scenes.clear();
}

void Document::ReleaseScene(Scene* scene)
{
    // A scene that outlives its place here forgets the document, which may go first.
    const bool survives = scene->GetRefCount() > 1;
    scene->Release();
    if (survives && scene->document == this)
        scene->SetDocument(nullptr);
}

Scene* Document::FindSceneById(int32_t id) const
{
    for (Scene* scene : scenes)
        if (scene && scene->id == id)
            return scene;
    return nullptr;
}

void Document::BroadcastEvent(Event* event)
{
    if (!event)
        return;
    if (event->ReachesScenes()) {
        for (uint32_t i = 0; i < scenes.size(); ++i)
            if (scenes[i])
                scenes[i]->SendEvent(event);
    }
    for (uint32_t i = 0; i < xrefDocuments.size(); ++i)
        if (xrefDocuments[i])
            xrefDocuments[i]->BroadcastEvent(event);
}

void Document::SendEventToListener(Event* event, void* sender, bool owned)
{
    if (m_eventListener)
        m_eventListener->OnDocumentEvent(event, sender, owned);
}

void Document::ShowMessage(const std::string& title, const std::string& text)
{
    if (m_messageHandler)
        m_messageHandler->ShowMessage(title, text);
}

Layer* Document::FindLayer(const std::string& guid) const
{
    for (const Scene* scene : scenes) {
        if (!scene)
            continue;
        for (Layer* layer : scene->layers)
            if (layer && layer->guid == guid)
                return layer;
    }
    return nullptr;
}

Layer* Document::FindLayerInAllDocuments(const std::string& guid) const
{
    if (Layer* layer = FindLayer(guid))
        return layer;
    for (const Document* xref : xrefDocuments)
        if (xref)
            if (Layer* layer = xref->FindLayer(guid))
                return layer;
    return nullptr;
}

std::u16string Document::GetImportDirectory(const std::string& importer) const
{
    const auto it = importDirectories.find(importer);
    return it == importDirectories.end() ? std::u16string() : it->second;
}

void Document::SetImportDirectory(const std::string& importer, const std::u16string& folder)
{
    importDirectories[importer] = folder;
}

bool Document::IsSelected(const Node* node, const Node::ChildNode* part) const
{
    for (const SelectionEntry& entry : selection.entries)
        if (entry.first == node && entry.second == part)
            return true;
    return false;
}

void Document::SelectOnly(Node* node, Node::ChildNode* part)
{
    selection.entries.clear();
    selection.entries.emplace_back(node, part);
}

Document::SelectionEntry* Document::AddToSelection(Node* node, Node::ChildNode* part)
{
    for (SelectionEntry& entry : selection.entries)
        if (entry.first == node && entry.second == part)
            return &entry;
    selection.entries.emplace_back(node, part);
    return &selection.entries.back();
}

void Document::SetPausePlayback(bool pause)
{
    if (pause == paused)
        return;
    paused = pause;
    if (scenes.empty() || !scenes[0])
        return;
    StateEvent event;
    event.time = 0.0;
    event.SetState(pause ? 2 : 1);
    scenes[0]->SendEvent(&event);
}

} // namespace Vellamorph::FXBase
