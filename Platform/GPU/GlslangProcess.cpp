#include "Platform/GPU/GlslangProcess.h"

#include <glslang/Public/ShaderLang.h>

namespace Vellamorph::Platform {

void EnsureGlslangProcess()
{
    static const bool initialised = glslang::InitializeProcess();
    (void)initialised;
}

} // namespace Vellamorph::Platform
