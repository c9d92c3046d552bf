#include "Vellamorph-Core/Core/System/FastXml.h"

#include "Vellamorph-Core/Core/System/MyFastXml.h"

namespace Vellamorph::Core {

FastXml* CreateFastXml()
{
    return new MyFastXml();
}

void ReleaseFastXml(FastXml* parser)
{
    delete parser;
}

} // namespace Vellamorph::Core
