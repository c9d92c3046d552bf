#include "Vellamorph-FX/Stagerun/Setup.h"

#include "Platform/Dialog/DialogModel.h"
#include "Platform/Dialog/ModalDialog.h"
#include "Platform/Window/Monitors.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/RenderAdapterInfo.h"
#include "Vellamorph-FX/FXApplication/StartupOptions.h"
#include "Vellamorph-FX/FXBase/Sound/SoundDevice.h"

#include <cstdio>
#include <cstdlib>

namespace Vellamorph::Stagerun {

namespace {

using namespace SetupControl;
using Platform::DialogControlKind;

// The source file this dialog's log records name.
constexpr const char* kSetupSourceFile = "Vellamorph-FX/Stagerun/Setup";

constexpr const char* kResolutions[] = {kDesktopResolution, "1024x768",  "1280x720",  "1280x800",
                                        "1280x1024",        "1366x768",  "1440x900",  "1600x900",
                                        "1680x1050",        "1920x1080", "1920x1200", "2560x1080",
                                        "2560x1440",        "2560x1600", "3440x1440", "3840x2160"};
constexpr int32_t kPreselectedResolution = 9;

// Adapters of these makers are preferred over integrated graphics.
bool IsDiscreteVendor(const std::string& name)
{
    std::string lowered = name;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const char* word : {"nvidia", "geforce", "quadro", "radeon", "firepro", "amd"})
        if (lowered.find(word) != std::string::npos)
            return true;
    return false;
}

Platform::DialogTemplate MakeTemplate()
{
    Platform::DialogTemplate t;
    t.caption = "Vellamorph Stagerun";
    t.font = "Tahoma";
    t.fontSize = 8;
    t.width = 275;
    t.height = 212;
    auto add = [&](int32_t id, DialogControlKind kind, const char* text, int32_t x, int32_t y, int32_t w, int32_t h) {
        t.controls.push_back({id, kind, text, x, y, w, h});
    };
    add(kVideoGroup, DialogControlKind::GroupBox, "Video", 6, 7, 264, 121);
    add(-1, DialogControlKind::Label, "Device:", 12, 18, 41, 8);
    add(kAdapterList, DialogControlKind::DropDownList, "", 66, 19, 198, 62);
    add(-1, DialogControlKind::Label, "Resolution:", 12, 36, 41, 8);
    add(kResolutionList, DialogControlKind::DropDownList, "", 66, 36, 198, 130);
    add(-1, DialogControlKind::Label, "Display:", 12, 54, 41, 8);
    add(kDisplayList, DialogControlKind::DropDownList, "", 66, 54, 198, 130);
    add(-1, DialogControlKind::Label, "Display 2 (Key):", 12, 72, 54, 14);
    add(kKeyDisplayList, DialogControlKind::DropDownList, "", 66, 72, 198, 130);
    add(kKeyAndFill, DialogControlKind::CheckBox, "Key && Fill", 12, 96, 49, 10);
    add(kFullscreen, DialogControlKind::CheckBox, "Fullscreen", 65, 96, 46, 10);
    add(kVSync, DialogControlKind::CheckBox, "VSync", 115, 96, 31, 10);
    add(kDoubleVBlank, DialogControlKind::CheckBox, "Double VBlank", 156, 96, 62, 10);
    add(kLooping, DialogControlKind::CheckBox, "Looping", 222, 96, 42, 10);
    add(kShowMouseCursor, DialogControlKind::CheckBox, "Show Mouse Cursor", 12, 111, 80, 10);
    add(kAudioGroup, DialogControlKind::GroupBox, "Audio", 6, 132, 264, 50);
    add(-1, DialogControlKind::Label, "Device:", 12, 146, 41, 8);
    add(kAudioList, DialogControlKind::DropDownList, "", 60, 144, 204, 105);
    add(kAutodetect, DialogControlKind::CheckBox, "Autodetect", 12, 162, 54, 10);
    add(kNoSound, DialogControlKind::CheckBox, "No Sound", 72, 162, 54, 10);
    add(kRun, DialogControlKind::DefaultPushButton, "&Run", 156, 191, 50, 14);
    add(kExit, DialogControlKind::PushButton, "E&xit", 222, 191, 50, 14);
    return t;
}

} // namespace

bool ParseResolution(const std::string& text, const int32_t point[2], int32_t& width, int32_t& height)
{
    if (text == kDesktopResolution) {
        Platform::MonitorId monitor = Platform::MonitorFromPoint(point[0], point[1]);
        if (monitor == Platform::kNoMonitor)
            monitor = Platform::GetPrimaryMonitor();
        Platform::WindowRect rect;
        if (!Platform::GetMonitorRect(monitor, rect))
            return false;
        width = std::abs(rect.Width());
        height = std::abs(rect.Height());
        return true;
    }
    int w = 0;
    int h = 0;
    if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2)
        return false;
    width = w;
    height = h;
    return true;
}

const Platform::DialogTemplate& Setup::GetTemplate()
{
    static const Platform::DialogTemplate dialogTemplate = MakeTemplate();
    return dialogTemplate;
}

int32_t Setup::Show(FXApplication::StartupOptions& options)
{
    Setup setup(options);
    if (!options.headless && Platform::CanShowDialogWindow()) {
        const int32_t code = Platform::ShowDialogWindow(GetTemplate(), setup);
        if (code != 0)
            return code;
    }
    // Nobody could answer a window here: start as the Run button would.
    VM_MESSAGE << "Setup dialog: no display, answering as Run with the preselected choices.";
    return Platform::AnswerDialogWithoutWindow(GetTemplate(), setup, kRun);
}

bool Setup::OnInit(Platform::DialogModel& dialog)
{
    dialog.SetTitle(m_options.title);

    Core::BaseRenderDevice* device = Core::BaseRenderDevice::GetInstance();
    if (!device) {
        Core::LogMessage(2, kSetupSourceFile, __LINE__, "Core::BaseRenderDevice::GetInstance()").Stream();
        if (!Core::BaseRenderDevice::GetInstance())
            return false;
        device = Core::BaseRenderDevice::GetInstance();
    }

    Core::Array<Core::RenderAdapterInfo> adapters;
    device->EnumerateAdapters(adapters, false, m_options.headless);
    int32_t preselected = -1;
    for (uint32_t i = 0; i < adapters.Count(); ++i) {
        dialog.AddListItem(kAdapterList, adapters[i].name);
        if (preselected < 0 && IsDiscreteVendor(adapters[i].name))
            preselected = static_cast<int32_t>(i);
    }
    dialog.SetListSelection(kAdapterList, preselected >= 0 ? preselected : 0);

    // The display lists show the first adapter's outputs whichever adapter is chosen.
    if (adapters.Count() != 0) {
        const Core::RenderAdapterInfo& first = adapters[0];
        for (uint32_t i = 0; i < first.outputs.Count(); ++i) {
            dialog.AddListItem(kDisplayList, first.outputs[i].name);
            dialog.AddListItem(kKeyDisplayList, first.outputs[i].name);
        }
        dialog.SetListSelection(kDisplayList, 0);
        dialog.SetListSelection(kKeyDisplayList, first.outputs.Count() > 1 ? 1 : 0);
    }

    for (const char* resolution : kResolutions)
        dialog.AddListItem(kResolutionList, resolution);
    dialog.SetListSelection(kResolutionList, kPreselectedResolution);

    dialog.SetChecked(kFullscreen, !m_options.windowed);
    dialog.SetChecked(kKeyAndFill, m_options.keyAndFill);
    dialog.SetChecked(kVSync, m_options.vsync);
    dialog.SetChecked(kDoubleVBlank, m_options.syncInterval == 2);
    dialog.SetChecked(kShowMouseCursor, m_options.showMouseCursor);

    m_playbackDevices.count = 0;
    {
        FXBase::SoundDevice probe;
        if (probe.EnumDevices(m_playbackDevices)) {
            for (uint32_t i = 0; i < m_playbackDevices.Count(); ++i)
                dialog.AddListItem(kAudioList, m_playbackDevices[i].name);
        } else {
            dialog.AddListItem(kAudioList, kNoAudioLibraryEntry);
        }
    }
    dialog.SetListSelection(kAudioList, 0);

    dialog.SetChecked(kNoSound, m_options.noSound);
    dialog.SetChecked(kAutodetect, m_options.autodetectAudio);
    dialog.SetChecked(kLooping, m_options.looping);
    dialog.SetEnabled(kKeyDisplayList, m_options.keyAndFill);
    return true;
}

bool Setup::OnCommand(Platform::DialogModel& dialog, int32_t controlId)
{
    switch (controlId) {
    case kRun:
        OnRun(dialog);
        return true;
    case kExit:
        dialog.EndDialog(2);
        return true;
    case kKeyAndFill:
        m_options.keyAndFill = dialog.IsChecked(kKeyAndFill);
        dialog.SetEnabled(kKeyDisplayList, m_options.keyAndFill);
        return true;
    default:
        return false;
    }
}

void Setup::OnRun(Platform::DialogModel& dialog)
{
    const int32_t adapter = dialog.GetListSelection(kAdapterList);
    const int32_t display = dialog.GetListSelection(kDisplayList);
    const int32_t keyDisplay = dialog.GetListSelection(kKeyDisplayList);

    m_options.keyAndFill = dialog.IsChecked(kKeyAndFill);
    m_options.windowed = !dialog.IsChecked(kFullscreen);
    m_options.vsync = dialog.IsChecked(kVSync);
    m_options.syncInterval = dialog.IsChecked(kDoubleVBlank) ? 2 : 1;
    m_options.showMouseCursor = dialog.IsChecked(kShowMouseCursor);

    m_options.SelectOutputs(adapter, display, keyDisplay);

    // "<Desktop>" is the monitor under the centre of the chosen display. When it cannot be
    // read the size stays as it was.
    const auto& rect = m_options.displayRect;
    const int32_t centre[2] = {static_cast<int32_t>((int64_t(rect[0]) + rect[2]) / 2),
                               static_cast<int32_t>((int64_t(rect[1]) + rect[3]) / 2)};
    const std::string resolution = dialog.GetListItem(kResolutionList, dialog.GetListSelection(kResolutionList));
    ParseResolution(resolution, centre, m_options.width, m_options.height);

    const int32_t chosen = dialog.GetListSelection(kAudioList);
    m_options.audioDevice = chosen >= 0 && static_cast<uint32_t>(chosen) < m_playbackDevices.Count()
                                ? m_playbackDevices[static_cast<uint32_t>(chosen)].index
                                : 0;
    m_options.autodetectAudio = dialog.IsChecked(kAutodetect);
    m_options.noSound = dialog.IsChecked(kNoSound);
    if (m_options.noSound)
        m_options.audioDevice = 0;
    else if (m_options.autodetectAudio)
        m_options.audioDevice = 1;

    m_options.looping = dialog.IsChecked(kLooping);
    dialog.EndDialog(1);
}

} // namespace Vellamorph::Stagerun
