#pragma once
// Sequential UUIDs for new node and exposure identifiers: version 1 layout, the timestamp
// taken from the system time (100-ns units since 15 October 1582) and never repeated within
// a process, the clock sequence and node field random per process (the node field carries
// the multicast bit, so it can never be mistaken for a network address). Main thread only.
// Tests fix the output through SetClockSource (Clock.h) and SetUuidRandomSource.
#include <cstdint>
#include <string>

namespace Vellamorph::Platform {

struct Uuid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

// Answers 64 random bits; called when the clock sequence and node field are chosen.
using UuidRandomSource = uint64_t (*)();

// Always succeeds; the bool keeps the caller's status check.
bool CreateSequentialUuid(Uuid& out);
// The 36-character 8-4-4-4-12 text in upper-case hexadecimal.
std::string UuidToString(const Uuid& uuid);
// CreateSequentialUuid then UuidToString; never empty.
std::string NewSequentialUuidText();

// Installs a random source (null: the system's) and draws a new clock sequence and node
// field from it on the next UUID. Returns the previous source.
UuidRandomSource SetUuidRandomSource(UuidRandomSource source);

} // namespace Vellamorph::Platform
