#include "Vellamorph-FX/FXBase/Application/InputGroup.h"

namespace Vellamorph::FXBase {

InputGroup::~InputGroup()
{
    for (InputGroup* child : children)
        delete child;
}

} // namespace Vellamorph::FXBase
