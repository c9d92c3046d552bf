#include "Vellamorph-FX/FXApplication/StartupOptions.h"

#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-D3D11/RenderAdapterInfo.h"

namespace Vellamorph::FXApplication {

namespace {

// The last output named `name`, else 0.
int32_t FindOutputByName(const Core::RenderAdapterInfo& adapter, const std::string& name)
{
    int32_t found = 0;
    for (uint32_t i = 0; i < adapter.outputs.Count(); ++i)
        if (adapter.outputs[i].name == name)
            found = static_cast<int32_t>(i);
    return found;
}

} // namespace

void StartupOptions::SelectOutputs(int32_t adapter, int32_t display, int32_t keyDisplay)
{
    Core::BaseRenderDevice* device = Core::BaseRenderDevice::GetInstance();
    if (!device)
        return;
    Core::Array<Core::RenderAdapterInfo> adapters;
    device->EnumerateAdapters(adapters, false, headless);
    if (adapters.Count() == 0)
        return;
    const int32_t adapterCount = static_cast<int32_t>(adapters.Count());

    if (adapter == -1) {
        adapter = 0;
        for (int32_t i = 0; i < adapterCount; ++i)
            if (adapters[static_cast<uint32_t>(i)].name == adapterName)
                adapter = i;
    } else if (adapter >= 0 && adapter < adapterCount) {
        adapterName = adapters[static_cast<uint32_t>(adapter)].name;
    } else {
        adapterName.clear();
    }
    const bool adapterExists = adapter >= 0 && adapter < adapterCount;
    const Core::RenderAdapterInfo* chosen = adapterExists ? &adapters[static_cast<uint32_t>(adapter)] : nullptr;

    if (display == -1 && chosen)
        display = FindOutputByName(*chosen, displayName);

    if (keyDisplay == -1) {
        if (!chosen) {
            keyDisplayIndex = -1;
            return;
        }
        keyDisplay = FindOutputByName(*chosen, displayName);
        const int32_t outputCount = static_cast<int32_t>(chosen->outputs.Count());
        if (keyDisplay == display && outputCount > 1)
            keyDisplay = (display + 1) % outputCount;
    }

    if (chosen && display >= 0 && display < static_cast<int32_t>(chosen->outputs.Count())) {
        const Core::RenderOutputInfo& output = chosen->outputs[static_cast<uint32_t>(display)];
        displayName = output.name;
        displayRect = {output.left, output.top, output.right, output.bottom};
    }
    keyDisplayIndex = keyDisplay;
}

} // namespace Vellamorph::FXApplication
