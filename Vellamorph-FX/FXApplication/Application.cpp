#include "Vellamorph-FX/FXApplication/Application.h"

#include "Platform/System/FilePath.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/FileStreamWin32.h"
#include "Vellamorph-Core/Core/System/FileUtils.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/MemStream.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/ZipFile.h"
#include "Vellamorph-Core/Core/System/ZipFileArchive.h"
#include "Vellamorph-Core/Core/System/ZipUtils.h"
#include "Vellamorph-FX/FXApplication/CommandLineArgs.h"
#include "Vellamorph-FX/FXApplication/DefaultCatalogues.h"
#include "Vellamorph-FX/FXApplication/ScriptSettingsReader.h"
#include "Vellamorph-FX/FXApplication/LoadedDocument.h"
#include "Vellamorph-FX/FXApplication/LogSinks.h"
#include "Vellamorph-FX/FXApplication/ShellServices.h"
#include "Vellamorph-FX/FXBase/Application/Factory.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Sound/SoundDevice.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#ifndef VELLAMORPH_DEFAULT_PASSWORD
#define VELLAMORPH_DEFAULT_PASSWORD ""
#endif

namespace Vellamorph::FXApplication {

namespace {

// As atoi reads: leading blanks, an optional sign, decimal digits; anything else gives 0.
// Out-of-range values saturate instead of overflowing.
int32_t ReadNumber(const char* text)
{
    if (!text)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text))) {
        value = value * 10 + (*text++ - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(value);
}

std::u16string Widen(const char* text)
{
    std::u16string wide;
    for (const char* p = text; *p; ++p)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return wide;
}

void Scrub(std::string& secret)
{
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace

Application::Application()
    : m_defaultPassword(VELLAMORPH_DEFAULT_PASSWORD),
      m_registerFXBase(&RegisterFXBaseCatalogues),
      m_registerPluginFwd(&RegisterPluginFwdCatalogues)
{
    options.windowed = false;
    options.showMouseCursor = false;
    options.syncInterval = 1;
}

Application::~Application()
{
    ReleaseStartupObjects();
    ReleaseProject();
    if (m_fileSinkRegistered)
        Core::RemoveLogSink(&FileLogSink);
    if (m_consoleSinkRegistered)
        Core::RemoveLogSink(&ConsoleLogSink);
    Scrub(m_password);
    Scrub(m_defaultPassword);
}

void Application::ReleaseDocumentsAndDevices()
{
    for (LoadedDocument* record : loadedDocuments)
        delete record;
    loadedDocuments.clear();

    // The loading-screen resources belonged to the documents, which are gone: only the
    // pointers are dropped.
    loadingResource = nullptr;
    secondLoadingResource = nullptr;
    ReleaseLoaderImages();

    if (renderDevice) {
        renderDevice->Close();
        renderDevice->RemoveListener(this);
        delete renderDevice;
        renderDevice = nullptr;
    }
    delete soundDevice;
    soundDevice = nullptr;
}

void Application::ReleaseStartupObjects()
{
    // What a start-up that ended early still holds: the main loop's shut-down releases all
    // of it on a normal run. The project file is never deleted here.
    ReleaseDocumentsAndDevices();
    for (Core::Window* window : windows) {
        window->RemoveEventListener(this);
        window->Release();
    }
    windows.Clear();
}

void Application::ReleaseProject()
{
    delete m_scriptStream;
    m_scriptStream = nullptr;
    if (m_archive) {
        if (Core::FileArchive == m_archive)
            Core::FileArchive = nullptr;
        delete m_archive;
        m_archive = nullptr;
    }
    if (m_factoryManager) {
        m_factoryManager->Release();
        m_factoryManager = nullptr;
    }
}

bool Application::ShowMouseCursor() { return false; }

void Application::SetCatalogueRegistrations(CatalogueRegistration fxBase, CatalogueRegistration pluginFwd)
{
    m_registerFXBase = fxBase;
    m_registerPluginFwd = pluginFwd;
}

bool Application::ParseCommandLine(CommandLineArgs& args)
{
    const size_t count = args.Count();
    if (count < 2)
        return true;

    size_t i = 1;
    // The value after the option, or null (and the parse ends) when there is none.
    auto next = [&]() -> const char* { return i + 1 < count ? args[++i] : nullptr; };
    auto number = [&](int32_t& field) {
        const char* value = next();
        if (value)
            field = ReadNumber(value);
        return value != nullptr;
    };
    auto flag = [&](bool& field) {
        const char* value = next();
        if (value)
            field = ReadNumber(value) != 0;
        return value != nullptr;
    };
    auto text = [&](std::string& field) {
        const char* value = next();
        if (value)
            field = value;
        return value != nullptr;
    };
    auto wide = [&](std::u16string& field) {
        const char* value = next();
        if (value)
            field = Widen(value);
        return value != nullptr;
    };
    auto is = [&](const char* name) { return strcasecmp(args[i], name) == 0; };

    for (; i < count; ++i) {
        bool ok = true;
        if (is("+document")) {
            ok = wide(options.projectPath);
        } else if (is("+windowed")) {
            ok = flag(options.windowed);
        } else if (is("+vsync")) {
            ok = flag(options.vsync);
        } else if (is("+looping")) {
            ok = flag(options.looping);
        } else if (is("+deleteSource")) {
            ok = flag(options.deleteSource);
        } else if (is("+debug")) {
            ok = flag(options.debug);
        } else if (is("+nosetup")) {
            int32_t value = 0;
            ok = number(value);
            if (ok && value == 1)
                options.showSetupDialog = false;
        } else if (is("+scene")) {
            ok = number(options.sceneIndex);
        } else if (is("+monitor")) {
            ok = number(options.displayIndex);
        } else if (is("+gpu")) {
            ok = text(options.adapterName);
        } else if (is("+width")) {
            ok = number(options.width);
        } else if (is("+height")) {
            ok = number(options.height);
        } else if (is("+fixedviewport")) {
            ok = flag(options.fixedViewport);
        } else if (is("+fixedviewportwidth")) {
            ok = number(options.fixedViewportWidth);
        } else if (is("+fixedviewportheight")) {
            ok = number(options.fixedViewportHeight);
        } else if (is("+password")) {
            ok = text(m_password);
            if (ok)
                args.Scrub(i);
        } else if (is("+nopassword")) {
            Scrub(m_password);
        } else if (is("+artnetoffset")) {
            ok = number(options.artnetOffset);
        } else if (is("+logfile")) {
            ok = text(m_logFileName);
        } else if (is("+artnetchangeoffset")) {
            ok = number(options.artnetChangeOffset);
        } else if (is("+artnetoffsetlist")) {
            // Every following argument up to the next option; numbers past the list's room
            // are consumed and dropped.
            while (i + 1 < count && args[i + 1][0] != '+') {
                const int32_t value = ReadNumber(args[++i]);
                if (options.artnetOffsetCount < StartupOptions::kMaxArtnetOffsets)
                    options.artnetOffsetList[options.artnetOffsetCount++] = value;
            }
        } else if (is("+automatedtesting")) {
            options.automatedTesting = true;
            ok = number(options.automatedTestingValue) && wide(options.automatedTestingFolder);
        } else if (is("+forceFPS")) {
            options.forceFPS = true;
            ok = number(options.forcedFPS);
        } else if (is("+ncamserver")) {
            ok = text(options.ncamServer);
        } else if (is("+ncamport")) {
            ok = number(options.ncamPort);
        } else if (is("+exposecoloursascolours")) {
            ok = flag(options.exposeColoursAsColours);
        } else if (is("+directshowdevice")) {
            ok = number(options.captureDeviceIndex);
        } else if (is("+capturedevice0")) {
            ok = text(options.captureDevices[0]);
        } else if (is("+capturedevice1")) {
            ok = text(options.captureDevices[1]);
        } else if (is("+capturedevice2")) {
            ok = text(options.captureDevices[2]);
        } else if (is("+capturedevice3")) {
            ok = text(options.captureDevices[3]);
        } else if (is("+proxyreceiverport")) {
            ok = number(options.proxyReceiverPort);
        } else if (is("+keyandfill")) {
            ok = flag(options.keyAndFill);
        } else if (is("+disablendi")) {
            ok = flag(options.disableNDI);
        } else if (is("+livestream")) {
            ok = text(options.liveStream);
            if (ok && !options.liveStream.empty())
                options.liveStreamSet = true;
        } else if (is("+headless")) {
            ok = flag(options.headless);
        } else if (is("+machinerole")) {
            ok = number(options.machineRole);
        } else if (is("+showmousecursor")) {
            ok = flag(options.showMouseCursor);
        } else if (is("+hmdtype")) {
            const char* word = next();
            ok = word != nullptr;
            if (ok) {
                if (strcasecmp(word, "openxr") == 0)
                    options.hmdType = 2;
                else if (strcasecmp(word, "mreal") == 0)
                    options.hmdType = 3;
                else if (strcasecmp(word, "openvr") == 0)
                    options.hmdType = 1;
                else if (strcasecmp(word, "oculus") == 0)
                    options.hmdType = 0;
                else
                    VM_WARNING << "Invalid HMD type specified: " << word;
            }
        }
        if (!ok)
            return false;
    }
    return true;
}

bool Application::Init(CommandLineArgs& args)
{
    // No COM on this platform: nothing to initialise before the options.
    m_password = m_defaultPassword;
    ParseCommandLine(args);

    if (options.projectPath.empty()) {
        options.projectPath = GetExecutablePath();
    } else if (!Platform::IsAbsoluteEnginePath(Core::WideToUtf8(options.projectPath))) {
        // A relative "+document" names a file in the current folder, as the system's open would.
        std::u16string full;
        if (Core::FileUtils::GetFullPath(full, options.projectPath))
            options.projectPath = full;
    }

    if (!m_logFileName.empty()) {
        SetLogFileName(m_logFileName);
        if (!m_fileSinkRegistered)
            Core::AddLogSink(&FileLogSink);
        m_fileSinkRegistered = true;
    }
    if (options.headless) {
        if (!m_consoleSinkRegistered)
            Core::AddLogSink(&ConsoleLogSink);
        m_consoleSinkRegistered = true;
    }
    return true;
}

bool Application::OpenProjectFile(bool skipArchive)
{
    if (!skipArchive) {
        Core::ZipUtils::ZipFile* record = nullptr;
        if (!Core::ZipUtils::OpenZipFile(options.projectPath, record)) {
            ReportError("Unable to open project file.");
            return false;
        }
        record->password = m_password;
        // A second open replaces the first project; the current archive must not dangle.
        if (Core::FileArchive == m_archive)
            Core::FileArchive = nullptr;
        delete m_archive;
        m_archive = new Core::ZipFileArchive(record);

        delete m_scriptStream;
        m_scriptStream = new Core::MemStream();
        if (!ReadProjectScript(*m_scriptStream))
            return false;
    }

    if (m_factoryManager)
        m_factoryManager->Release();
    m_factoryManager = new FXBase::FactoryManager();
    if (!m_factoryManager->Init())
        return false;
    auto* fxBase = new FXBase::Factory();
    if (m_registerFXBase)
        m_registerFXBase(*fxBase);
    m_factoryManager->AddFactory(fxBase);
    auto* pluginFwd = new FXBase::Factory();
    if (m_registerPluginFwd)
        m_registerPluginFwd(*pluginFwd);
    m_factoryManager->AddFactory(pluginFwd);

    // The script is parsed once only for its settings; a failed parse keeps what it reached
    // and is reported when the document itself loads.
    ProjectSettings projectSettings;
    if (!skipArchive) {
        ProjectSettingsReader* reader = m_settingsReader;
        if (!reader) {
            if (!m_defaultSettingsReader)
                m_defaultSettingsReader = std::make_unique<ScriptSettingsReader>();
            reader = m_defaultSettingsReader.get();
        }
        const auto* text = reinterpret_cast<const char*>(m_scriptStream->GetBuffer());
        const uint64_t size = m_scriptStream->GetSize();
        reader->ReadSettings(text, size ? size - 1 : 0, ProjectSettingsReader::kLoadModeSettings, projectSettings);
    }
    CopySettings(projectSettings, settings);

    options.title = settings.title;
    options.widescreenMode = settings.widescreenMode;
    if (options.showSetupDialog)
        options.showSetupDialog = settings.showSetup;
    if (settings.endBehavior == 1)
        options.looping = true;
    settings.exposeColoursAsColours = options.exposeColoursAsColours;
    return true;
}

bool Application::ReadProjectScript(Core::MemStream& stream)
{
    Core::FileStreamWin32 savedDocument;
    Core::BaseFileStream* source = nullptr;
    Core::Stream* archiveStream = nullptr;
    std::u16string found;

    const std::u16string savedPath = m_savedDocumentPath.empty() ? GetSavedDocumentPath() : m_savedDocumentPath;
    {
        Core::ScopedFileArchive diskOnly(nullptr);
        if (!savedPath.empty() && Core::FileUtils::PathExists(savedPath) &&
            savedDocument.Open(savedPath, true, false, true)) {
            VM_MESSAGE << "Application.ReadProjectScript: playing the saved document " << Core::WideToUtf8(savedPath)
                       << " instead of the packed script";
            source = &savedDocument;
        }
    }
    Core::Stream* input = source;
    if (!input) {
        // Only the archive: a missing entry must not fall through to a file on disk.
        if (m_archive && m_archive->OpenFile(archiveStream, found, kScriptEntryName) && archiveStream &&
            archiveStream->GetSize() > 0) {
            input = archiveStream;
        }
    }
    if (!input) {
        delete archiveStream;
        ReportError("Unable to open Vellamorph.Script.");
        return false;
    }

    const uint64_t size = input->GetSize();
    // One byte more for the terminating zero; a size that cannot be held is refused.
    uint8_t* buffer = size < UINT64_MAX && size + 1 <= SIZE_MAX
                          ? static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size + 1), 1))
                          : nullptr;
    uint64_t read = 0;
    if (buffer) {
        input->SetPosition(0, Core::Stream::kBegin);
        while (read < size) {
            const uint64_t got = input->Read(buffer + read, size - read);
            if (got == 0)
                break;
            read += got;
        }
    }
    delete archiveStream;
    savedDocument.Close();
    if (!buffer || read != size) {
        std::free(buffer);
        ReportError("Unable to open Vellamorph.Script.");
        return false;
    }
    stream.Attach(buffer, size + 1, 1);
    Core::FileArchive = m_archive;
    return true;
}

bool Application::MayDeleteSource() const
{
    if (!options.deleteSource || options.projectPath.empty())
        return false;
    if (IsRunningExecutable(options.projectPath)) {
        VM_WARNING << "Application: the project is the running player itself and is not deleted";
        return false;
    }
    return true;
}

} // namespace Vellamorph::FXApplication
