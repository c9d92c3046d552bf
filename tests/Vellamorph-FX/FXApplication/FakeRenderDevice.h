#pragma once
// A render device that lists the adapters and outputs a test gives it and records how it
// was created, so the shell's device step runs without a GPU.
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "Vellamorph-D3D11/RenderAdapterInfo.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::TestSupport {

struct FakeOutput {
    std::string name;
    int32_t left, top, right, bottom;
};

struct FakeAdapter {
    std::string name;
    std::vector<FakeOutput> outputs;
};

class FakeRenderDevice : public Core::BaseRenderDevice {
public:
    // What every new fake lists and answers; tests set these before the device is made.
    static std::vector<FakeAdapter>& Adapters()
    {
        static std::vector<FakeAdapter> adapters;
        return adapters;
    }
    static bool& CreateSucceeds()
    {
        static bool succeeds = true;
        return succeeds;
    }
    static Core::BaseRenderDevice* Make() { return new FakeRenderDevice(); }

    bool EnumerateAdapters(Core::Array<Core::RenderAdapterInfo>& list, bool, bool headless) override
    {
        enumeratedHeadless = headless;
        int32_t index = 0;
        for (const FakeAdapter& a : Adapters()) {
            Core::RenderAdapterInfo info;
            info.name = a.name;
            info.key = a.name;
            info.index = index++;
            int32_t o = 0;
            for (const FakeOutput& out : a.outputs)
                info.outputs.PushBack({out.name, o++, out.left, out.top, out.right, out.bottom});
            list.PushBack(std::move(info));
        }
        return true;
    }

    bool Create(const Core::RenderDeviceSettings& settings, const Core::Array<Core::Window*>& windows) override
    {
        ++creates;
        m_settings = settings;
        windowCount = windows.Count();
        if (!CreateSucceeds())
            return false;
        ReleaseWindows();
        for (Core::Window* w : windows) {
            w->AddRef();
            m_windows.PushBack(w);
        }
        return true;
    }

    bool CreateFromDevice(void* device, void* context) override
    {
        sharedDevice = device;
        sharedContext = context;
        return CreateSucceeds();
    }

    bool SetExternalOutput(Core::BaseRenderTarget* target, Core::BaseTexture* texture) override
    {
        externalTarget = target;
        externalTexture = texture;
        return true;
    }

    // Answers hmdAnswers in turn, the last one again once they run out.
    int32_t CreateHMD(int32_t type) override
    {
        hmdRequests.push_back(type);
        const size_t i = std::min(hmdRequests.size() - 1, hmdAnswers.size() - 1);
        return hmdAnswers[i];
    }

    int creates = 0;
    uint32_t windowCount = 0;
    bool enumeratedHeadless = false;
    void* sharedDevice = nullptr;
    void* sharedContext = nullptr;
    Core::BaseRenderTarget* externalTarget = nullptr;
    Core::BaseTexture* externalTexture = nullptr;
    std::vector<int32_t> hmdRequests;
    std::vector<int32_t> hmdAnswers{1};
};

} // namespace Vellamorph::TestSupport
