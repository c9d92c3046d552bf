#include "Vellamorph-FX/FXBase/Application/CommsManager.h"

namespace Vellamorph::FXBase {

namespace {
CommsManager* g_instance = nullptr;
}

CommsManager* CommsManager::GetInstance()
{
    return g_instance;
}

void CommsManager::SetInstance(CommsManager* instance)
{
    g_instance = instance;
}

} // namespace Vellamorph::FXBase
