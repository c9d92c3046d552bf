#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/MouseEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/StateEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/TimeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/ToolbarsMenusChangedEvent.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/RenderQueue.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"
#include "tests/Support/LogCapture.h"
#include "tests/Vellamorph-FX/FXBase/Application/DocumentTreeSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Vellamorph::FXBase {
namespace {

using namespace TreeDoubles;

// A document with one scene holding one layer [0, 10000) with one node [0, 10000).
struct OneSceneDocument {
    OneSceneDocument()
    {
        scene = new Scene();
        layer = NewLayer("L1", {{0, 10000}});
        node = AddNode(layer, {{0, 10000}}, "N1");
        scene->AddLayer(layer);
        document->AddScene(scene);
        scene->Release();
    }
    std::unique_ptr<Document> document = std::make_unique<Document>();
    Scene* scene = nullptr;
    Layer* layer = nullptr;
    TestEffect* node = nullptr;
};

TEST(DocumentRegistry, DestroyingAnotherDocumentLeavesTheCurrentOne)
{
    auto* a = new Document();
    auto* b = new Document();
    EXPECT_EQ(Document::GetCurrent(), b);
    ASSERT_EQ(Document::GetNumLoadedDocuments(), 2u);
    EXPECT_EQ(Document::GetLoadedDocument(0), a);
    EXPECT_EQ(Document::GetLoadedDocument(1), b);
    delete a;
    EXPECT_EQ(Document::GetCurrent(), b);
    EXPECT_EQ(Document::GetNumLoadedDocuments(), 1u);
    EXPECT_EQ(Document::GetLoadedDocument(0), b);
    EXPECT_EQ(Document::GetLoadedDocument(1), nullptr);
    delete b;
    EXPECT_EQ(Document::GetCurrent(), nullptr);
    EXPECT_EQ(Document::GetNumLoadedDocuments(), 0u);
}

TEST(DocumentLifecycle, InitialiseCreatesRegistryManagerAndQueueAndClearGivesThemBack)
{
    ASSERT_EQ(FactoryManager::GetInstance(), nullptr);
    Document document;
    EXPECT_EQ(document.factoryManager, nullptr);
    EXPECT_NE(document.outputFeedManager, nullptr);
    EXPECT_EQ(document.GetTimeBase(), 6000);
    ASSERT_TRUE(document.Initialise());
    ASSERT_NE(document.factoryManager, nullptr);
    EXPECT_EQ(document.factoryManager, FactoryManager::GetInstance());
    EXPECT_NE(document.resourceManager, nullptr);
    ASSERT_NE(document.renderQueue, nullptr);
    EXPECT_EQ(document.renderQueue->GetRefCount(), 1);
    document.Clear();
    EXPECT_EQ(document.factoryManager, nullptr);
    EXPECT_EQ(document.resourceManager, nullptr);
    EXPECT_EQ(document.renderQueue, nullptr);
    EXPECT_EQ(FactoryManager::GetInstance(), nullptr);
}

TEST(DocumentLifecycle, ASharedRegistryIsReferencedNotReplaced)
{
    auto* shared = new FactoryManager();
    {
        Document document;
        ASSERT_TRUE(document.Initialise());
        EXPECT_EQ(document.factoryManager, shared);
        EXPECT_EQ(shared->GetRefCount(), 2);
    }
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Release();
}

TEST(DocumentLifecycle, AManagerHandedInIsNotDeleted)
{
    ResourceManager manager;
    {
        Document document;
        document.resourceManager = &manager;
    }
    SUCCEED();
}

TEST(DocumentScenes, AddRemoveDetachAndFind)
{
    TestSupport::LogCapture log;
    Document document;
    EXPECT_FALSE(document.AddScene(nullptr));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "scene != 0");
    EXPECT_EQ(log.records[0].message, "invalid scene");

    auto* a = new Scene();
    auto* b = new Scene();
    EXPECT_TRUE(document.AddScene(a));
    EXPECT_TRUE(document.AddScene(b));
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(a->document, &document);
    EXPECT_EQ(document.FindSceneById(b->id), b);
    EXPECT_EQ(document.FindSceneById(b->id + 100), nullptr);

    auto* stranger = new Scene();
    EXPECT_FALSE(document.RemoveScene(stranger));
    EXPECT_EQ(stranger->GetRefCount(), 1);
    stranger->Release();

    EXPECT_TRUE(document.DetachScene(a));
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(a->document, nullptr);
    EXPECT_TRUE(document.RemoveScene(b));
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(b->document, nullptr);
    EXPECT_EQ(document.GetNumScenes(), 0u);

    log.Clear();
    EXPECT_EQ(document.GetScene(0), nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "index < GetNumScenes()");
    EXPECT_EQ(log.records[0].message, "index out of bounds");
    a->Release();
    a->Release();
    b->Release();
}

TEST(DocumentScenes, AScenesThatOutlivesItsDocumentForgetsIt)
{
    auto* scene = new Scene();
    Layer* layer = NewLayer("L", {{0, 10}});
    TestEffect* node = AddNode(layer, {{0, 10}});
    scene->AddLayer(layer);
    {
        Document document;
        document.AddScene(scene);
    }
    EXPECT_EQ(scene->document, nullptr);
    EXPECT_TRUE(node->events.empty());
    scene->Release();
}

TEST(DocumentScenes, ClearingTheDocumentStopsTheLayersOfScenesItHeldLast)
{
    auto* document = new Document();
    auto* scene = new Scene();
    Layer* layer = NewLayer("L", {{0, 10}});
    auto* node = new TestEffect();  // the creator's reference keeps it past the document
    layer->AddNode(node);
    scene->AddLayer(layer);
    document->AddScene(scene);
    scene->Release();
    delete document;
    EXPECT_EQ(CountEvents(node, EventType::Stop), 2);
    node->Release();
}

TEST(DocumentEvents, BroadcastReachesScenesAndEveryReferencedDocument)
{
    OneSceneDocument top;
    OneSceneDocument xref;
    OneSceneDocument nested;
    Document::SetCurrent(top.document.get());
    top.document->xrefDocuments.push_back(xref.document.get());
    xref.document->xrefDocuments.push_back(nested.document.get());

    TimeEvent time;
    time.time = 250.0;
    top.document->BroadcastEvent(&time);
    for (const TestEffect* n : {top.node, xref.node, nested.node}) {
        ASSERT_EQ(n->events.size(), 1u);
        EXPECT_EQ(n->events[0].second, 250.0);
    }
    EXPECT_EQ(time.time, 250.0);

    ToolbarsMenusChangedEvent toolbars;
    top.document->BroadcastEvent(&toolbars);
    for (const TestEffect* n : {top.node, xref.node, nested.node})
        EXPECT_EQ(n->events.size(), 1u);
}

TEST(DocumentEvents, PauseSendsOneStateEventToTheFirstSceneOnChange)
{
    Document empty;
    empty.SetPausePlayback(true);
    EXPECT_TRUE(empty.paused);

    OneSceneDocument doc;
    auto* second = new Scene();
    Layer* otherLayer = NewLayer("L2", {{0, 10000}});
    TestEffect* otherNode = AddNode(otherLayer, {{0, 10000}});
    second->AddLayer(otherLayer);
    doc.document->AddScene(second);
    second->Release();

    doc.document->SetPausePlayback(false);
    EXPECT_TRUE(doc.node->events.empty());
    doc.document->SetPausePlayback(true);
    ASSERT_EQ(doc.node->events.size(), 1u);
    EXPECT_EQ(doc.node->events[0].first, static_cast<int32_t>(EventType::State));
    EXPECT_TRUE(otherNode->events.empty());
    doc.document->SetPausePlayback(true);
    EXPECT_EQ(doc.node->events.size(), 1u);
    doc.document->SetPausePlayback(false);
    EXPECT_EQ(doc.node->events.size(), 2u);
}

class StateRecorder : public TestEffect {
public:
    void HandleEvent(Event* event) override
    {
        if (event->GetType() == EventType::State)
            states.push_back(static_cast<StateEvent*>(event)->state);
    }
    std::vector<int32_t> states;
};

TEST(DocumentEvents, PauseStatesAreTwoAndOne)
{
    OneSceneDocument doc;
    auto* recorder = new StateRecorder();
    AddSegments(recorder->m_time, {{0, 10000}});
    doc.layer->AddNode(recorder);
    recorder->Release();
    doc.document->SetPausePlayback(true);
    doc.document->SetPausePlayback(false);
    EXPECT_EQ(recorder->states, (std::vector<int32_t>{2, 1}));
}

TEST(DocumentLookups, FindLayerIsExactAndSearchesOneLevelOfReferences)
{
    OneSceneDocument top;
    OneSceneDocument xref;
    OneSceneDocument nested;
    xref.layer->guid = "XREF";
    nested.layer->guid = "NESTED";
    top.document->xrefDocuments.push_back(xref.document.get());
    xref.document->xrefDocuments.push_back(nested.document.get());

    EXPECT_EQ(top.document->FindLayer("L1"), top.layer);
    EXPECT_EQ(top.document->FindLayer("l1"), nullptr);
    EXPECT_EQ(top.document->FindLayer("XREF"), nullptr);
    EXPECT_EQ(top.document->FindLayerInAllDocuments("XREF"), xref.layer);
    EXPECT_EQ(top.document->FindLayerInAllDocuments("NESTED"), nullptr);
}

TEST(DocumentLookups, ImportDirectoriesKeepTheLastFolder)
{
    Document document;
    EXPECT_EQ(document.GetImportDirectory("Image"), u"");
    document.SetImportDirectory("Image", u"C:\\a");
    document.SetImportDirectory("Image", u"C:\\b");
    EXPECT_EQ(document.GetImportDirectory("Image"), u"C:\\b");
    EXPECT_EQ(document.importDirectories.size(), 1u);
}

TEST(DocumentSelection, PairsAreKeptOnce)
{
    Document document;
    TestEffect node;
    auto* part = reinterpret_cast<Node::ChildNode*>(0x10);
    Document::SelectionEntry* first = document.AddToSelection(&node, part);
    EXPECT_EQ(document.AddToSelection(&node, part), first);
    EXPECT_EQ(document.selection.entries.size(), 1u);
    EXPECT_FALSE(document.IsNodeSelected(&node));
    EXPECT_TRUE(document.IsSelected(&node, part));
    document.SelectOnly(&node);
    EXPECT_TRUE(document.IsNodeSelected(&node));
    EXPECT_FALSE(document.IsSelected(&node, part));
    document.ClearSelection();
    EXPECT_TRUE(document.selection.entries.empty());
}

struct Listener : DocumentEventListener, DocumentMessageHandler {
    void OnDocumentEvent(Event* event, void* sender, bool owned) override
    {
        events.push_back(event);
        senders.push_back(sender);
        flags.push_back(owned);
    }
    void ShowMessage(const std::string& title, const std::string& text) override { messages.push_back(title + "|" + text); }
    std::vector<Event*> events;
    std::vector<void*> senders;
    std::vector<bool> flags;
    std::vector<std::string> messages;
};

TEST(DocumentHost, ListenerAndMessageHandlerReceiveWhatIsSent)
{
    Document document;
    TimeEvent event;
    document.SendEventToListener(&event, &document, true);
    document.ShowMessage("T", "M");
    Listener listener;
    document.SetEventListener(&listener);
    document.SetMessageHandler(&listener);
    document.SendEventToListener(&event, &document, true);
    document.ShowMessage("T", "M");
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0], &event);
    EXPECT_EQ(listener.senders[0], &document);
    EXPECT_TRUE(listener.flags[0]);
    EXPECT_EQ(listener.messages, (std::vector<std::string>{"T|M"}));
}

struct KindCollector : TreeNodeIterator {
    void Visit(TreeNode* node) override { kinds.push_back(node->GetTreeNodeType()); }
    std::vector<int32_t> kinds;
};

TEST(DocumentTree, AcceptVisitsDocumentScenesLayersAndNodes)
{
    TestSupport::LogCapture log;
    OneSceneDocument doc;
    KindCollector collector;
    doc.document->Accept(&collector);
    ASSERT_GE(collector.kinds.size(), 4u);
    EXPECT_EQ(collector.kinds[0], 0);
    EXPECT_EQ(collector.kinds[1], 1);
    EXPECT_EQ(collector.kinds[2], 2);
    EXPECT_EQ(collector.kinds[3], 3);
    doc.document->Accept(nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, "invalid iterator");
}

} // namespace
} // namespace Vellamorph::FXBase
