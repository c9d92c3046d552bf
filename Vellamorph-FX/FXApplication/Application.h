#pragma once
// The player's application object: it holds the options, the project's settings, the
// project archive, the factory registry and the project script, and runs start-up. The
// player's own subclass (Stagerun::Client) adds the setup dialog and the cursor choice.
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/PerfTimer.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "Vellamorph-FX/FXBase/Application/ResourceCallback.h"
#include "Vellamorph-FX/FXApplication/ProjectSettings.h"
#include "Vellamorph-FX/FXApplication/StartupOptions.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellamorph::Core {
class BaseRenderDevice;
class BaseTexture;
class MemStream;
class ZipFileArchive;
} // namespace Vellamorph::Core

namespace Vellamorph::FXBase {
class Factory;
class FactoryManager;
class Resource;
class SoundDevice;
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXApplication {

class CommandLineArgs;
class LoadedDocument;
class ProjectSettingsReader;

class Application : public Core::Window::EventListener,
                    public Core::RenderDeviceListener,
                    public FXBase::ResourceCallback {
public:
    // Fills a factory with one catalogue set (node classes, importers, render device).
    using CatalogueRegistration = void (*)(FXBase::Factory& factory);

    static constexpr const char16_t* kScriptEntryName = u"Vellamorph.script";

    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The output window's own messages: quit keys, size changes, system commands, the hot key.
    int64_t OnWindowEvent(Core::Window* window, uint32_t message, uint64_t wParam, int64_t lParam) override;
    // Answers 1 to run, 2 when the user chose Exit.
    virtual int ShowSetupDialog(StartupOptions& options) = 0;
    virtual void ClientHook() = 0;
    virtual bool ShowMouseCursor();
    virtual int MainLoop();
    // Reads every "+" option; false when an option that needs a value had none (what was
    // read before stays). The value of "+password" is scrubbed from the vector once taken.
    virtual bool ParseCommandLine(CommandLineArgs& args);

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }

    // Password, options, project path and log sinks. Always true.
    bool Init(CommandLineArgs& args);
    // Opens the project archive, reads the script, builds the factory registry and takes the
    // project's settings. skipArchive: no archive or script, the settings stay defaults.
    bool OpenProjectFile(bool skipArchive);
    bool InitialiseWithoutProject() { return OpenProjectFile(true); }
    // The saved document beside the executable when there is one, else the packed script.
    bool ReadProjectScript(Core::MemStream& stream);

    // Whether the project file may be deleted at shut-down: asked for, and not the running
    // executable itself.
    bool MayDeleteSource() const;

    // The build's configured default password; tests set their own before Init.
    void SetDefaultPassword(const std::string& password) { m_defaultPassword = password; }
    // Replaces the settings parse (the project-file reader, or a test double); not owned.
    void SetSettingsReader(ProjectSettingsReader* reader) { m_settingsReader = reader; }
    // Replaces the two catalogue sets that OpenProjectFile registers.
    void SetCatalogueRegistrations(CatalogueRegistration fxBase, CatalogueRegistration pluginFwd);
    // Where the saved-document file is looked for; by default beside the executable.
    void SetSavedDocumentPath(const std::u16string& path) { m_savedDocumentPath = path; }

    // ---- render device, output window and sound device (ApplicationDevice.cpp) ----
    bool CreateRenderDevice(bool useUserFolders);
    Core::BaseRenderDevice* CreateRenderDeviceFromFactory();
    bool CreateRenderDeviceNoDialog(int32_t hmdKind);
    bool CreateRenderDeviceShared(void* device, void* context);
    bool CreateRenderDeviceSharedNoSound(void* device, void* context);
    bool SetRenderTarget(void* target, void* second);
    // Left, top, right, bottom in pixels of the device's output.
    std::array<int32_t, 4> GetViewportRect() const;
    bool CreateSoundDevice();

    // ---- documents (ApplicationDocuments.cpp) ----
    // The new record's id, 0 on failure.
    uint32_t LoadDocument();
    uint32_t LoadDocumentCopy();
    bool UnloadDocument(uint32_t id);
    bool ReleaseProjectArchive();
    bool UnloadDocuments();
    LoadedDocument* FindLoadedDocument(uint32_t id) const;
    const std::vector<LoadedDocument*>& GetLoadedDocuments() const { return loadedDocuments; }

    // ---- loading screen and load callbacks (ApplicationLoader.cpp) ----
    bool InitialiseLoader();
    void DrawLoadingProgress(float progress);
    // The end of a document load: holds or plays out the loader.
    void OnLoadFinished() override;
    void OnLoadProgress(FXBase::Resource* resource, float fraction) override;
    void SetLoadingScreenResource(FXBase::Resource* resource) override { loadingResource = resource; }
    void SetSecondLoadingScreenResource(FXBase::Resource* resource) override { secondLoadingResource = resource; }
    // Releases the two built-in loader images.
    void ReleaseLoaderImages();

    Core::BaseRenderDevice* GetRenderDevice() const { return renderDevice; }
    FXBase::SoundDevice* GetSoundDevice() const { return soundDevice; }
    const Core::Array<Core::Window*>& GetWindows() const { return windows; }

    StartupOptions& GetOptions() { return options; }
    const ProjectSettings& GetSettings() const { return settings; }
    const std::string& GetPassword() const { return m_password; }
    const std::string& GetLogFileName() const { return m_logFileName; }
    FXBase::FactoryManager* GetFactoryManager() const { return m_factoryManager; }
    Core::ZipFileArchive* GetProjectArchive() const { return m_archive; }
    Core::MemStream* GetScriptStream() const { return m_scriptStream; }

protected:
    StartupOptions options;
    ProjectSettings settings;
    bool loadingScreenEnabled = false;

    // devices
    Core::BaseRenderDevice* renderDevice = nullptr;
    FXBase::SoundDevice* soundDevice = nullptr;
    Core::Array<Core::Window*> windows;  // one reference each
    bool arrowCursor = false;            // the arrow cursor is held for the main loop

    // documents
    std::vector<LoadedDocument*> loadedDocuments;
    uint32_t nextDocumentId = 1;

    // input
    bool pendingDeviceChange = false;
    bool leftButton = false;
    bool rightButton = false;
    std::array<int32_t, 2> lastMouse{};
    std::array<float, 2> lastMouseNormalised{};

    // loading screen
    Core::PerfTimer loaderTimer;
    double loaderLastDrawn = 0.0;
    FXBase::Resource* loadingResource = nullptr;
    FXBase::Resource* secondLoadingResource = nullptr;
    Core::BaseTexture* loaderImage = nullptr;
    Core::BaseTexture* secondLoaderImage = nullptr;
    // Moves a loading-screen stopwatch on to now (tests drive it instead of the clock).
    virtual void TickLoaderStopwatch(Core::PerfTimer& stopwatch) { stopwatch.Tick(); }

private:
    // The loaded documents, the loader images, the render device and the sound device.
    void ReleaseDocumentsAndDevices();
    void ReleaseStartupObjects();
    void ReleaseProject();
    // Takes the render device from the plugin when none is held yet; false, reported, when
    // one is already held or the plugin gives none.
    bool TakeRenderDeviceFromPlugin();
    // Sizes the output for a loaded record's document and gives the record its chosen scene;
    // false when the document has no such scene.
    bool PlaceDocument(LoadedDocument* record);

    std::string m_defaultPassword;
    std::string m_password;
    std::string m_logFileName;
    bool m_fileSinkRegistered = false;
    bool m_consoleSinkRegistered = false;
    Core::ZipFileArchive* m_archive = nullptr;
    FXBase::FactoryManager* m_factoryManager = nullptr;
    Core::MemStream* m_scriptStream = nullptr;
    ProjectSettingsReader* m_settingsReader = nullptr;
    std::unique_ptr<ProjectSettingsReader> m_defaultSettingsReader;
    CatalogueRegistration m_registerFXBase = nullptr;
    CatalogueRegistration m_registerPluginFwd = nullptr;
    std::u16string m_savedDocumentPath;
};

} // namespace Vellamorph::FXApplication
