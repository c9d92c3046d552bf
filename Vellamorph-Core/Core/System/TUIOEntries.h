#pragma once
// The records of TUIO cursors, objects and blobs that the TUIO handler keeps and the
// point-array nodes read. Positions are normalised as TUIO sends them; the session id sits
// in the same 4-byte slot as the floats; age is 0 while the element is present.
#include <cstdint>

namespace Vellamorph::Core {

struct TUIOCursorEntry {
    float x, y, previousX, previousY;
    int32_t sessionId;
    float lifetime, age;
};

struct TUIOObjectEntry {
    float x, y, previousX, previousY, angle;
    int32_t sessionId;
    float lifetime, age;
};

struct TUIOBlobEntry {
    float x, y, previousX, previousY, width, height, angle;
    int32_t sessionId;
    float lifetime, age;
};

} // namespace Vellamorph::Core
