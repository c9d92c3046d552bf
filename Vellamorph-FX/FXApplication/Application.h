#pragma once
// The player's application object: it holds the options, the project's settings, the
// project archive, the factory registry and the project script, and runs start-up. The
// player's own subclass (Stagerun::Client) adds the setup dialog and the cursor choice.
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "Vellamorph-FX/FXApplication/ProjectSettings.h"
#include "Vellamorph-FX/FXApplication/StartupOptions.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellamorph::Core {
class MemStream;
class ZipFileArchive;
} // namespace Vellamorph::Core

namespace Vellamorph::FXBase {
class Factory;
class FactoryManager;
} // namespace Vellamorph::FXBase

namespace Vellamorph::FXApplication {

class CommandLineArgs;
class ProjectSettingsReader;

class Application : public Core::Window::EventListener, public Core::RenderDeviceListener {
public:
    // Fills a factory with one catalogue set (node classes, importers, render device).
    using CatalogueRegistration = void (*)(FXBase::Factory& factory);

    static constexpr const char16_t* kScriptEntryName = u"Vellamorph.script";

    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The window's messages come with the main loop; nothing is handled yet.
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

private:
    void ReleaseProject();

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
