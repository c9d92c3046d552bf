#include "Vellamorph-D3D11/TextureParts.h"

#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/Texture.h"

namespace Vellamorph::D3D11 {

void DetachPartFromDevice(RenderTarget* target)
{
    RemoveDeviceListener(target);
    if (target->GetTexture())
        RemoveDeviceListener(target->GetTexture());
}

} // namespace Vellamorph::D3D11
