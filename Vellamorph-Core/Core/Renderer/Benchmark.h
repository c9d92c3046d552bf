#pragma once
// A GPU benchmark; the base has no tests.
#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class Benchmark {
public:
    virtual ~Benchmark() = default;
    virtual void Run() {}
    virtual int32_t GetTestCount() { return 0; }
    virtual double GetResult(int32_t) { return 0.0; }
    virtual double GetTotal() { return 0.0; }
    virtual std::string GetTestName(int32_t) { return {}; }
};

} // namespace Vellamorph::Core
