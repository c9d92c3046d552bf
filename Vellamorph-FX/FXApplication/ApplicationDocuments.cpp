#include "Vellamorph-FX/FXApplication/Application.h"

#include "Platform/System/FileSystem.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/ZipFile.h"
#include "Vellamorph-Core/Core/System/ZipFileArchive.h"
#include "Vellamorph-FX/FXApplication/LoadedDocument.h"
#include "Vellamorph-FX/FXApplication/ShellServices.h"
#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/Events/DocumentLifecycleEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Sound/SoundDevice.h"

#include <algorithm>

namespace Vellamorph::FXApplication {

namespace {

constexpr const char* kDefaultRenderPlugin = "Vellamorph Fwd - DirectX 11";
constexpr const char* kDefaultSceneName = "Main Scene";

void LogShellMessage(const char* text)
{
    Core::LogMessage(0, kApplicationSourceFile, __LINE__, "").Stream() << text;
}

void SendLayerChange(FXBase::Layer* layer)
{
    FXBase::Document* current = FXBase::Document::GetCurrent();
    if (!current)
        return;
    FXBase::LayerChangeEvent event;
    event.layer = layer;
    current->BroadcastEvent(&event);
}

// Every layer of every scene, in order.
template <typename Visit>
void ForEachLayer(FXBase::Document* document, Visit visit)
{
    for (uint32_t s = 0; s < document->GetNumScenes(); ++s) {
        FXBase::Scene* scene = document->GetScene(s);
        for (uint32_t l = 0; scene && l < scene->GetNumLayers(); ++l)
            if (FXBase::Layer* layer = scene->GetLayer(l))
                visit(layer);
    }
}

// The render size follows the project's output size, or the window's viewport when the
// project lets the output resize.
void SizeOutput(Application& application, FXBase::Document* document)
{
    Core::BaseRenderDevice* device = application.GetRenderDevice();
    if (!device)
        return;
    const FXBase::Settings& project = document->settings;
    device->outputResizeMode = project.outputResizeMode;
    if (project.outputResizeMode != 0) {
        device->SetRenderSize(project.outputWidth, project.outputHeight);
        device->SetViewport(0, 0, project.outputWidth, project.outputHeight);
        return;
    }
    const std::array<int32_t, 4> rect = application.GetViewportRect();
    const int32_t width = rect[2] - rect[0];
    const int32_t height = rect[3] - rect[1];
    device->SetRenderSize(width, height);
    device->SetViewport(0, 0, width, height);
    const int32_t deviceWidth = device->GetSettings().width;
    const int32_t deviceHeight = device->GetSettings().height;
    device->viewportRatioX = deviceWidth > 0 ? float(width) / float(deviceWidth) : 1.0f;
    device->viewportRatioY = deviceHeight > 0 ? float(height) / float(deviceHeight) : 1.0f;
}

} // namespace

uint32_t Application::LoadDocument()
{
    LogShellMessage("Loading document.");
    auto* record = new LoadedDocument(this);
    record->id = nextDocumentId;

    auto* document = new FXBase::Document();
    record->document = document;
    document->Initialise();
    document->SetResourceCallback(this);
    document->projectPath = options.projectPath;
    CopySettings(settings, document->settings);

    if (m_scriptStream) {
        const auto* text = reinterpret_cast<const char*>(m_scriptStream->GetBuffer());
        const uint64_t size = m_scriptStream->GetSize();
        bool parsed = false;
        {
            FXBase::DocumentLoadContext context;
            // The stream keeps a terminating zero that is not part of the script.
            parsed = FXBase::LoadProjectScript(&context, document, text, size ? size - 1 : 0,
                                               FXBase::DocXmlInterface::Main);
        }
        if (!parsed) {
            ReportError("Invalid script in project file.");
            delete record;
            return 0;
        }
        if (document->resourceManager)
            document->resourceManager->NotifyDocumentLoaded();
    } else {
        document->settings.pluginName = kDefaultRenderPlugin;
        auto* scene = new FXBase::Scene();
        scene->SetName(kDefaultSceneName);
        document->AddScene(scene);
        scene->Release();
    }

    if (!PlaceDocument(record)) {
        delete record;
        return 0;
    }
    ForEachLayer(document, [](FXBase::Layer* layer) { SendLayerChange(layer); });
    record->end = record->scene->GetEnd();
    document->RebuildExposedProperties();
    ForEachLayer(document, [](FXBase::Layer* layer) {
        if (layer->ResetChangedNodes())
            SendLayerChange(layer);
    });

    loadedDocuments.push_back(record);
    ++nextDocumentId;
    if (FXBase::Document* current = FXBase::Document::GetCurrent()) {
        FXBase::DocumentLifecycleEvent loaded;
        loaded.state = 1;
        current->BroadcastEvent(&loaded);
    }
    return record->id;
}

bool Application::PlaceDocument(LoadedDocument* record)
{
    SizeOutput(*this, record->document);
    LogShellMessage("Loading document completed.");
    record->scene = record->document->GetScene(static_cast<uint32_t>(options.sceneIndex));
    return record->scene != nullptr;
}

uint32_t Application::LoadDocumentCopy()
{
    if (loadedDocuments.empty())
        LoadDocument();
    if (loadedDocuments.empty() || !loadedDocuments.front()->document)
        return 0;
    FXBase::Document* source = loadedDocuments.front()->document;

    auto* record = new LoadedDocument(this);
    record->id = nextDocumentId;
    auto* document = new FXBase::Document();
    record->document = document;
    document->Initialise();
    CopySettings(settings, document->settings);
    document->CopyContentFrom(*source);

    ForEachLayer(document, [](FXBase::Layer* layer) { SendLayerChange(layer); });
    document->RebuildExposedProperties();

    if (!PlaceDocument(record)) {
        delete record;
        return 0;
    }
    record->end = record->scene->GetEnd();
    document->RebuildExposedProperties();
    loadedDocuments.push_back(record);
    ++nextDocumentId;
    return record->id;
}

bool Application::UnloadDocument(uint32_t id)
{
    const auto it = std::find_if(loadedDocuments.begin(), loadedDocuments.end(),
                                 [id](const LoadedDocument* record) { return record && record->id == id; });
    if (it == loadedDocuments.end())
        return false;
    LoadedDocument* record = *it;
    loadedDocuments.erase(it);
    // Its nodes leave range before the document goes.
    record->Suspend();
    delete record;
    return true;
}

LoadedDocument* Application::FindLoadedDocument(uint32_t id) const
{
    for (LoadedDocument* record : loadedDocuments)
        if (record && record->id == id)
            return record;
    return nullptr;
}

bool Application::ReleaseProjectArchive()
{
    delete m_scriptStream;
    m_scriptStream = nullptr;
    if (m_archive) {
        if (Core::ZipUtils::ZipFile* zip = m_archive->GetRecord())
            zip->ReleaseCachedStreams();
        if (Core::FileArchive == m_archive)
            Core::FileArchive = nullptr;
        delete m_archive;
        m_archive = nullptr;
    }
    return true;
}

bool Application::UnloadDocuments()
{
    ReleaseDocumentsAndDevices();
    ReleaseProjectArchive();

    if (MayDeleteSource())
        Platform::DeleteFile(Core::WideToUtf8(options.projectPath));

    if (m_factoryManager) {
        m_factoryManager->Release();
        m_factoryManager = nullptr;
    }
    return true;
}

} // namespace Vellamorph::FXApplication
