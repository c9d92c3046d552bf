#pragma once
// glslang's process-wide set-up, done once on first use and kept until exit.
namespace Vellamorph::Platform {

void EnsureGlslangProcess();

} // namespace Vellamorph::Platform
