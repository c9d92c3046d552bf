#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"

namespace Vellamorph::FXBase {

const char DummyResource::kClassGuid[] = "9C0D50C5-7F5B-456B-A8FE-A756B98A8585";

} // namespace Vellamorph::FXBase
