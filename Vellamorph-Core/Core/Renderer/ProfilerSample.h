#pragma once
// One GPU profiling scope of a frame. Times are milliseconds; starts are relative to the
// frame's start.
#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Core {

struct ProfilerSample {
    std::string name;
    const void* owner = nullptr;  // the object that opened the scope
    double gpuStart = 0.0;
    double gpuDuration = 0.0;
    double cpuStart = 0.0;
    double cpuDuration = 0.0;
    int32_t parent = -1;  // index of the enclosing sample
    std::vector<std::string> tags;
};

} // namespace Vellamorph::Core
