#pragma once
// The test that keeps names from outside data (archive entries, project names) inside the
// folder they are joined to: a contained relative path has no leading separator, no drive
// or other ':' and no ".." component. Both separators count.
#include <string_view>

namespace Vellamorph::Core {

bool IsContainedRelativePath(std::string_view path);
bool IsContainedRelativePathW(std::u16string_view path);

} // namespace Vellamorph::Core
