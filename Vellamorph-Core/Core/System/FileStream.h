#pragma once
// The file stream the rest of the system instantiates, on the stack or the heap.
#include "Vellamorph-Core/Core/System/FileStreamWin32.h"

namespace Vellamorph::Core {

class FileStream : public FileStreamWin32 {};

} // namespace Vellamorph::Core
