#pragma once
// The root of the document tree: the project settings, the scenes (one reference each), the
// resource manager, the output feeds, the render queue and the bookkeeping lists. One
// document is current; a new document makes itself current and every live document is in
// the registry, in construction order. Events broadcast on a document reach its scenes and
// the documents it references. Main thread only.
#include "Vellamorph-FX/FXBase/Application/DocumentSelection.h"
#include "Vellamorph-FX/FXBase/Application/FileWatcher.h"
#include "Vellamorph-FX/FXBase/Application/RenderLink.h"
#include "Vellamorph-FX/FXBase/Application/Settings.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNode.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::FXBase {

class DocumentLoadContext;
class Event;
class FactoryManager;
class Layer;
class Node;
class OutputFeedManager;
class RenderQueue;
class Resource;
class ResourceCallback;
class ResourceImporter;
class ResourceManager;
class Scene;

// The host's view of events a document reports (sender: the object that reported it).
class DocumentEventListener {
public:
    virtual ~DocumentEventListener() = default;
    virtual void OnDocumentEvent(Event* event, void* sender, bool owned) = 0;
};

class DocumentMessageHandler {
public:
    virtual ~DocumentMessageHandler() = default;
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
};

class Document : public TreeNode {
public:
    // Exposed-property entries (DocumentExposedProperties.h).
    class BaseExposedProperty;
    class ExposedProperty;
    class ExposedLayerProperty;

    static constexpr int32_t kDefaultTimeBase = 6000;
    // What callers use when no document is current.
    static constexpr int32_t kFallbackTimeBase = 100;

    struct TileRecord {
        int32_t values[4] = {0, 0, 0, 0};
    };

    struct RenderParameters {
        int32_t values[3] = {8, 100, 2147483647};
        int32_t maxTileWidth = 2048;
        int32_t maxTileHeight = 2048;
        int32_t regionEnabled = 0;
        int32_t tileBorder = 256;
        int32_t value = 0;
        int32_t sizeMegabytes = 16;
        int32_t rects[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
        std::vector<TileRecord> tiles;
        void* callback = nullptr;
        bool flag = false;
    };

    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    int32_t GetTreeNodeType() const override { return kDocument; }
    void Accept(TreeNodeIterator* iterator) override;

    // ---- lifecycle ----
    bool Initialise();
    void Clear();
    void ReleaseRenderQueue();

    // ---- the current document and the registry ----
    static Document* GetCurrent();
    static void SetCurrent(Document* document);
    static int32_t GetCurrentTimeBase();
    static int32_t GetCurrentArtnetOffset();
    static uint32_t GetNumLoadedDocuments();
    static Document* GetLoadedDocument(uint32_t index);
    // The current document's factory registry, else the process-wide one (may be null).
    static FactoryManager* GetCurrentFactoryManager();

    int32_t GetTimeBase() const { return m_timeBase; }
    // A time base read from a file: 0 becomes 100, a negative one is refused (false).
    bool SetTimeBase(int32_t ticksPerSecond);

    // ---- scenes ----
    uint32_t GetNumScenes() const { return static_cast<uint32_t>(scenes.size()); }
    Scene* GetScene(uint32_t index) const;
    bool AddScene(Scene* scene);
    bool RemoveScene(Scene* scene);
    bool DetachScene(Scene* scene);
    void ClearScenes();
    Scene* FindSceneById(int32_t id) const;
    // Fills this document with copies of the source's scenes and its time base, then
    // broadcasts a lifecycle event (DocumentCopy.cpp).
    bool CopyContentFrom(const Document& source);

    // ---- events and the host ----
    void BroadcastEvent(Event* event);
    void SendEventToListener(Event* event, void* sender, bool owned);
    void ShowMessage(const std::string& title, const std::string& text);
    void SetEventListener(DocumentEventListener* listener) { m_eventListener = listener; }
    void SetMessageHandler(DocumentMessageHandler* handler) { m_messageHandler = handler; }

    // ---- lookups ----
    Layer* FindLayer(const std::string& guid) const;
    Layer* FindLayerInAllDocuments(const std::string& guid) const;
    std::u16string GetImportDirectory(const std::string& importer) const;
    void SetImportDirectory(const std::string& importer, const std::u16string& folder);

    // ---- selection ----
    using SelectionEntry = std::pair<Node*, Node::ChildNode*>;
    bool IsNodeSelected(const Node* node) const { return selection.ContainsNode(node); }
    bool IsSelected(const Node* node, const Node::ChildNode* part) const;
    void SelectOnly(Node* node, Node::ChildNode* part = nullptr);
    SelectionEntry* AddToSelection(Node* node, Node::ChildNode* part = nullptr);
    void ClearSelection() { selection.entries.clear(); }

    // ---- play control and loading hooks ----
    void RequestExit() { exitRequested = true; }
    void SetPausePlayback(bool pause);
    // The player's name for the same switch.
    void SetPaused(bool pause) { SetPausePlayback(pause); }
    void ReloadQueuedResources() { ProcessPendingReloads(); }
    void SetResourceCallback(ResourceCallback* callback) { resourceCallback = callback; }
    void SetAssetFolder(const std::u16string& folder) { assetFolder = folder; }

    // ---- exposed properties (DocumentExposedProperties.cpp) ----
    void RebuildExposedProperties();
    void ClearExposedProperties();
    // The first layer-switching entry, or null.
    ExposedLayerProperty* FindExposedLayerProperty() const;

    // ---- node and importer creation, resource reloading ----
    Node* CreateEffect(const std::string& classId);
    ResourceImporter* CreateResourceImporter(const std::string& classId);
    bool QueueResourceReload(Resource* resource);
    uint32_t ProcessPendingReloads();
    bool ReloadResource(Resource* resource);
    void ReloadResourcesForFile(const std::u16string& path);
    void ClearFileWatches() { fileWatcher.EndAllWatches(); }
    void RebuildFileWatches();
    bool AddResourceFile(const std::u16string& source, const std::u16string& destination);

    // ---- referenced projects ----
    // Opens the packed project at the path, loads its script into a new document and lists it
    // in xrefDocuments. The current document and file archive are the same afterwards.
    bool LoadXRefDocument(const std::u16string& path);

    // ---- a project already parsed into an element tree (the context's xmlDocument) ----
    bool LoadXml(DocumentLoadContext* context);
    // The project's resources join this document's manager (ids shifted past its own) and the
    // layers of each of its scenes join the last scene of the same name, ignoring case, or the
    // first scene. Settings and scenes of this document stay as they are.
    bool MergeXml(DocumentLoadContext* context);

    // ---- members ----
    std::vector<Scene*> scenes;
    std::vector<Document*> xrefDocuments;
    // The resource code's name for the referenced documents.
    std::vector<Document*>& referencedDocuments = xrefDocuments;
    FactoryManager* factoryManager = nullptr;
    ResourceManager* resourceManager = nullptr;
    OutputFeedManager* outputFeedManager = nullptr;
    Settings settings;
    std::u16string assetFolder;
    std::u16string projectPath;
    ResourceCallback* resourceCallback = nullptr;
    Scene* progressScene = nullptr;
    int32_t currentTime = 0;
    RenderQueue* renderQueue = nullptr;
    DocumentSelection selection;
    bool selectionChanged = false;
    bool hostedByAuthoringApp = false;
    bool exitRequested = false;
    bool jumpRequested = false;
    bool paused = false;
    int32_t jumpTime = 0;
    RenderParameters renderParameters;
    std::map<std::string, std::u16string> importDirectories;
    int32_t artnetGlobalOffset = 0;
    int32_t timelineFps = 30;
    FileWatcher fileWatcher;
    std::vector<Resource*> pendingReloads;
    // The play head as floats for scripts and the editor: ticks and the last render time
    // in seconds.
    float currentTimeFloat = 0.0f;
    float lastRenderTime = 0.0f;
    std::vector<BaseExposedProperty*> exposedProperties;  // owned
    RenderLink renderLink;

private:
    void ReleaseScene(Scene* scene);

    int32_t m_timeBase = kDefaultTimeBase;
    DocumentEventListener* m_eventListener = nullptr;
    DocumentMessageHandler* m_messageHandler = nullptr;
    // What Initialise made: Clear gives back only these, never a registry or manager a
    // caller handed the document.
    bool m_holdsFactoryManager = false;
    ResourceManager* m_ownedResourceManager = nullptr;
};

} // namespace Vellamorph::FXBase
