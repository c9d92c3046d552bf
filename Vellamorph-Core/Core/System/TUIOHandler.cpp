#include "Vellamorph-Core/Core/System/TUIOHandler.h"

namespace Vellamorph::Core {

TUIOHandler* TUIOHandler::instance = nullptr;

TUIOHandler::TUIOHandler()
{
    instance = this;
}

TUIOHandler::~TUIOHandler()
{
    Disconnect();
    instance = nullptr;
    cursors.FreeStorage();
    blobs.FreeStorage();
    objects.FreeStorage();
}

void TUIOHandler::Disconnect()
{
    delete listener;
    listener = nullptr;
}

} // namespace Vellamorph::Core
