#include "Vellamorph-D3D11/LevelShaderViews.h"

#include "Platform/GPU/Device.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DeviceAccess.h"

namespace Vellamorph::D3D11 {

Platform::Device* ShaderViewsDevice(const Platform::Texture* texture, const Platform::ShaderResourceView* existing,
                                    uint32_t bindFlags, bool& result)
{
    result = false;
    if (!texture)
        return nullptr;
    if (existing) {
        VM_ASSERT_FAILED("m_textureView == 0") << "texture view already created";
        return nullptr;
    }
    if (!(bindFlags & Platform::BindFlag::ShaderResource)) {
        result = true;
        return nullptr;
    }
    return GetGPUDevice();
}

bool CreateLevelShaderView(Platform::Texture* texture, uint32_t bindFlags, uint32_t mipLevels,
                           uint32_t textureFormat, Platform::ViewDimension dimension,
                           Core::Array<Platform::ShaderResourceView*>& views, uint32_t level, uint32_t viewFormat)
{
    if (!texture)
        return false;
    if (!(bindFlags & Platform::BindFlag::ShaderResource))
        return true;
    if (level >= mipLevels) {
        VM_WARNING << "Invalid mip level for shader view.";
        return false;
    }
    if (level >= views.Count()) {
        // Out of range of the level list: refused rather than written past its end.
        VM_ASSERT_FAILED("level < m_levelShaderViews.size()");
        return false;
    }
    if (views[level]) {
        VM_ASSERT_FAILED("m_levelShaderViews[level] == 0") << "texture view already created";
        return false;
    }
    Platform::Device* device = GetGPUDevice();
    if (!device)
        return false;
    Platform::ShaderResourceViewDesc desc;
    desc.format = viewFormat ? viewFormat : textureFormat;
    desc.dimension = dimension;
    desc.mostDetailedMip = level;
    desc.mipLevels = 1;
    Platform::ShaderResourceView* view = nullptr;
    if (Platform::Failed(device->CreateShaderResourceView(texture, &desc, &view)) || !view)
        return false;
    views[level] = view;
    return true;
}

} // namespace Vellamorph::D3D11
