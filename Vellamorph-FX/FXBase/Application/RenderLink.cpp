#include "Vellamorph-FX/FXBase/Application/RenderLink.h"

#include "Vellamorph-FX/FXBase/Application/CommsManager.h"

namespace Vellamorph::FXBase {

bool RenderLink::AddTimeRecord(double seconds, double step)
{
    CommsManager* comms = CommsManager::GetInstance();
    if (!comms)
        return false;
    comms->SendRenderSlaveFrame(frameNumber++, seconds, step);
    return true;
}

} // namespace Vellamorph::FXBase
