// The player's message pump and frame loop, and the output window's message reactions.
#include "Platform/Window/InputState.h"
#include "Platform/Window/WindowConstants.h"
#include "Platform/Window/WindowMessages.h"
#include "Platform/Window/WindowMonitor.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXApplication/Application.h"
#include "Vellamorph-FX/FXApplication/ApplicationDevice.h"
#include "Vellamorph-FX/FXApplication/LoadedDocument.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/Events/KeyboardEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/MouseEvent.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"

namespace Vellamorph::FXApplication {

using namespace Platform;

namespace {

constexpr int32_t kFullscreenHotKey = 0xD000;
// The played document always has the first id.
constexpr uint32_t kPlayedDocumentId = 1;

FXBase::Scene* SceneAt(const LoadedDocument* record, int32_t index)
{
    if (!record || !record->document || index < 0)
        return nullptr;
    return record->document->GetScene(static_cast<uint32_t>(index));
}

bool IsMouseMessage(uint32_t message)
{
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_MOUSEWHEEL;
}

int32_t LowWord(int64_t value) { return static_cast<int16_t>(static_cast<uint64_t>(value) & 0xFFFF); }
int32_t HighWord(int64_t value) { return static_cast<int16_t>((static_cast<uint64_t>(value) >> 16) & 0xFFFF); }

} // namespace

int Application::MainLoop()
{
    Core::Window* first = windows.Count() ? windows[0] : nullptr;
    if (first)
        RegisterHotKey(first->GetHandle(), kFullscreenHotKey, MOD_ALT, VK_RETURN);
    WindowMessage message;
    PeekWindowMessage(message, false);
    if (!ShowMouseCursor())
        Platform::ShowCursor(false);

    LoadedDocument* played = FindLoadedDocument(kPlayedDocumentId);
    if (played)
        played->Start();

    auto handleMouse = [&](const WindowMessage& m) {
        int32_t x = LowWord(m.lParam);
        int32_t y = HighWord(m.lParam);
        if (first && first->IsFullscreen()) {
            // Full-screen mouse positions are in display-mode pixels; the window may be smaller.
            int32_t modeWidth = 0, modeHeight = 0;
            if (GetMonitorResolution(MonitorFromWindow(first->GetHandle()), modeWidth, modeHeight) &&
                modeWidth > 0 && modeHeight > 0) {
                const Platform::WindowRect rect = first->GetRect();
                x = static_cast<int32_t>(int64_t(x) * rect.Width() / modeWidth);
                y = static_cast<int32_t>(int64_t(y) * rect.Height() / modeHeight);
            }
        }
        const auto [left, top, right, bottom] = GetViewportRect();
        // An empty viewport would turn every position into infinity.
        const float nx = right != left ? float(x - left) / float(right - left) * 2.0f - 1.0f : 0.0f;
        const float ny = bottom != top ? -(float(y - top) / float(bottom - top) * 2.0f - 1.0f) : 0.0f;
        lastMouseNormalised = {nx, ny};

        if (m.message == WM_LBUTTONDOWN)
            leftButton = true;
        else if (m.message == WM_LBUTTONUP)
            leftButton = false;
        else if (m.message == WM_RBUTTONDOWN)
            rightButton = true;
        else if (m.message == WM_RBUTTONUP)
            rightButton = false;
        const int32_t wheel = m.message == WM_MOUSEWHEEL ? HighWord(static_cast<int64_t>(m.wParam)) : 0;

        if (!loadedDocuments.empty()) {
            if (FXBase::Scene* scene = SceneAt(loadedDocuments.back(), options.sceneIndex)) {
                FXBase::MouseEvent event;
                event.movement[0] = x - lastMouse[0];
                event.movement[1] = y - lastMouse[1];
                event.leftButton = leftButton;
                event.rightButton = rightButton;
                event.thirdButton = false;
                event.position[0] = event.position2[0] = nx;
                event.position[1] = event.position2[1] = ny;
                event.wheelDelta = wheel;
                event.pixel[0] = event.pixel2[0] = x;
                event.pixel[1] = event.pixel2[1] = y;
                scene->SendEvent(&event);
            }
        }
        lastMouse = {x, y};
    };

    auto handleMessage = [&](const WindowMessage& m) {
        if (m.message == WM_KEYDOWN) {
            if (FXBase::Scene* scene = SceneAt(played, options.sceneIndex)) {
                FXBase::KeyboardEvent event;
                event.key = static_cast<int32_t>(m.wParam & 0xFFFF);
                scene->SendEvent(&event);
            }
        } else if (IsMouseMessage(m.message) && renderDevice) {
            handleMouse(m);
        }
    };

    bool quit = false;
    bool finished = false;
    int exitCode = 0;
    while (!quit && !finished) {
        bool fetched = false;
        if (first) {
            // A minimised window renders nothing: wait for the next message instead.
            if (IsWindowMinimized(first->GetHandle())) {
                GetWindowMessage(message);
                fetched = true;
            } else {
                fetched = PeekWindowMessage(message, true);
            }
        } else if (!played) {
            // Without a window no quit message can arrive and without a document nothing
            // finishes: the loop would never end.
            VM_WARNING << "Application::MainLoop: no output window and no document to play";
            break;
        }

        if (fetched) {
            if (message.message == WM_QUIT) {
                quit = true;
                exitCode = static_cast<int>(static_cast<int64_t>(message.wParam));
            }
            handleMessage(message);
            TranslateWindowMessage(message);
            DispatchMessageToWindow(message);
            continue;
        }

        if (pendingDeviceChange) {
            if (renderDevice)
                renderDevice->ToggleFullscreen();
            pendingDeviceChange = false;
        }
        SetArrowCursor(ShowMouseCursor());
        // Network editing, the web control page and render-slave links are not part of
        // this player; a frame is the play head's step and the render.
        if (played) {
            played->AdvanceTime();
            played->RenderFrame();
            if (played->finished)
                finished = true;
        }
        if (renderDevice) {
            // The document's feed list holds no displays in this player: the device
            // presents its swap chains directly.
            renderDevice->PresentFeeds(nullptr, options.windowed ? options.syncInterval : 1);
            renderDevice->UpdateFrameTimings();
        }
    }

    const bool captureFailed = played && played->captureFailed;
    if (first)
        UnregisterHotKey(first->GetHandle(), kFullscreenHotKey);
    UnloadDocuments();
    ReleaseProject();
    for (Core::Window* window : windows) {
        window->RemoveEventListener(this);
        window->Release();
    }
    windows.Clear();

    if (captureFailed) {
        // The run was asked for a picture and produced none: that is not a success.
        VM_WARNING << "Application::MainLoop: the automated-testing frame could not be saved";
        return -1;
    }
    return quit ? exitCode : 0;
}

int64_t Application::OnWindowEvent(Core::Window*, uint32_t message, uint64_t wParam, int64_t)
{
    Core::Window* first = windows.Count() ? windows[0] : nullptr;
    switch (message) {
    case WM_SIZE:
        if (wParam == SIZE_MAXIMIZED) {
            pendingDeviceChange = true;
            return 1;
        }
        if (wParam == SIZE_MINIMIZED) {
            if (first)
                ShowNativeWindow(first->GetHandle(), SW_MINIMIZE);
            return 1;
        }
        return 0;
    case WM_NCHITTEST:
        return first && first->IsFullscreen() ? 1 : 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            if (options.fixedViewport)
                return 0;
            PostQuit(0);
            return 1;
        }
        if (wParam == 'Q' && GetAsyncKeyState(VK_CONTROL) < 0) {
            PostQuit(0);
            return 1;
        }
        return wParam == VK_F4 ? 1 : 0;
    case WM_SYSCOMMAND:
        if ((wParam == SC_SIZE || wParam == SC_MOVE || wParam == SC_MAXIMIZE || wParam == SC_KEYMENU ||
             wParam == SC_MONITORPOWER) &&
            first && first->IsFullscreen())
            return 1;
        return 0;
    case WM_HOTKEY:
        if (wParam == static_cast<uint64_t>(kFullscreenHotKey)) {
            pendingDeviceChange = true;
            return 1;
        }
        return 0;
    default:
        // Touch messages need a touch source the window layer does not provide.
        return 0;
    }
}

} // namespace Vellamorph::FXApplication
