#pragma once
// Marks a function for profiling. It records nothing and costs nothing.

namespace Vellamorph::Core {

class ProfileScope {
public:
    ProfileScope(const char* /*file*/, const char* /*function*/, int /*line*/) {}
    ~ProfileScope() = default;
};

} // namespace Vellamorph::Core
