#pragma once
// The start-up setup dialog: adapter, resolution, displays, synchronisation, cursor,
// looping and audio device, then Run or Exit. It reads and writes the options record
// directly. The logic works on a DialogModel, so it runs the same with a window, without
// one (answering as Run would) and in tests.
#include "Platform/Dialog/DialogHandler.h"
#include "Platform/Dialog/DialogTemplate.h"
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-FX/FXBase/Sound/SoundDeviceEntry.h"

#include <cstdint>
#include <string>

namespace Vellamorph::FXApplication {
struct StartupOptions;
}

namespace Vellamorph::Stagerun {

// Control ids of the dialog.
namespace SetupControl {
constexpr int32_t kRun = 1;
constexpr int32_t kExit = 2;
constexpr int32_t kVideoGroup = 1001;
constexpr int32_t kAdapterList = 1002;
constexpr int32_t kResolutionList = 1003;
constexpr int32_t kAudioGroup = 1004;
constexpr int32_t kDisplayList = 1005;
constexpr int32_t kKeyAndFill = 1006;
constexpr int32_t kFullscreen = 1007;
constexpr int32_t kVSync = 1008;
constexpr int32_t kLooping = 1009;
constexpr int32_t kAudioList = 1010;
constexpr int32_t kAutodetect = 1011;
constexpr int32_t kNoSound = 1012;
constexpr int32_t kDoubleVBlank = 1013;
constexpr int32_t kKeyDisplayList = 1014;
constexpr int32_t kShowMouseCursor = 1015;
} // namespace SetupControl

constexpr const char* kDesktopResolution = "<Desktop>";
constexpr const char* kNoAudioLibraryEntry = "Bass.dll not found - audio playback disabled";

// Width and height of a resolution text: "<Desktop>" is the size of the monitor that
// contains the point (the primary monitor when none does), any other text is read as
// "<width>x<height>". False (the outputs untouched) when neither can be read.
bool ParseResolution(const std::string& text, const int32_t point[2], int32_t& width, int32_t& height);

class Setup : public Platform::DialogHandler {
public:
    explicit Setup(FXApplication::StartupOptions& options) : m_options(options) {}

    static const Platform::DialogTemplate& GetTemplate();

    // Shows the dialog modally: a window when a display is there and the run is not
    // headless, otherwise the answer Run gives. 1 for Run, 2 for Exit.
    static int32_t Show(FXApplication::StartupOptions& options);

    bool OnInit(Platform::DialogModel& dialog) override;
    bool OnCommand(Platform::DialogModel& dialog, int32_t controlId) override;

private:
    void OnRun(Platform::DialogModel& dialog);

    FXApplication::StartupOptions& m_options;
    // Kept while the dialog is open: Run reads the chosen entry's device number.
    Core::Array<FXBase::SoundDeviceEntry> m_playbackDevices;
};

} // namespace Vellamorph::Stagerun
