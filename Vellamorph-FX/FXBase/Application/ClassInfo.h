#pragma once
// The class record of one node class as a factory lists it, and the record of one resource
// importer class. ClassInfo is also what a new node keeps of its class.
#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

struct ClassInfo {
    std::string classId;
    std::string secondClassId;
    std::string name;
    std::string category;  // "::"-separated; "Deprecated" marks a retired class
    int32_t colour = 0;     // 0xRRGGBB, 0 for none
    int32_t nodeShape = -1;
    int32_t characterCode = -1;
};

struct ImporterClassInfo {
    std::string classId;
    std::string name;
    std::string spareText;
    std::string category;
    std::string fileFilter;
};

} // namespace Vellamorph::FXBase
