#pragma once
// New GUID texts in the upper-case 8-4-4-4-12 form, sequential within a run: the first
// group counts up from a random start, the rest is random per process.
#include <string>

namespace Vellamorph::FXBase {

std::string NewGuidText();

} // namespace Vellamorph::FXBase
