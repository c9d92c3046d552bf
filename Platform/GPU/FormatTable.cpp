#include "Platform/GPU/FormatTable.h"

namespace Vellamorph::Platform {
const FormatInfo* FormatTable::Find(uint32_t) { return nullptr; }
} // namespace Vellamorph::Platform
