#include "Vellamorph-Core/Core/System/BaseFileArchive.h"

#include "Vellamorph-Core/Core/System/Stream.h"

namespace Vellamorph::Core {

BaseFileArchive* FileArchive = nullptr;

bool BaseFileArchive::DeleteStreamInSlot(Stream** slot)
{
    if (!slot || !*slot)
        return false;
    delete *slot;
    *slot = nullptr;
    return true;
}

} // namespace Vellamorph::Core
