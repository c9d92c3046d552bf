#include "Vellamorph-Core/Core/System/ContainedPaths.h"

namespace Vellamorph::Core {

namespace {

template <class C>
bool IsContained(std::basic_string_view<C> path)
{
    if (path.empty() || path[0] == C('\\') || path[0] == C('/'))
        return false;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] == C(':'))
            return false;
        if (i == path.size() || path[i] == C('\\') || path[i] == C('/')) {
            if (i - start == 2 && path[start] == C('.') && path[start + 1] == C('.'))
                return false;
            start = i + 1;
        }
    }
    return true;
}

} // namespace

bool IsContainedRelativePath(std::string_view path) { return IsContained(path); }

bool IsContainedRelativePathW(std::u16string_view path) { return IsContained(path); }

} // namespace Vellamorph::Core
