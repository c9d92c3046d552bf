#include "Platform/System/SequentialUuid.h"

#include "Platform/System/Clock.h"

#include <cstdio>
#include <random>

namespace Vellamorph::Platform {

namespace {

// 100-ns units from 15 October 1582 (the UUID epoch) to 1 January 1601 (the system time's).
constexpr uint64_t kEpochDistance = 0x00146BF33E42C000ull;

uint64_t SystemRandom()
{
    static std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) | device();
}

struct GeneratorState {
    UuidRandomSource random = nullptr;
    bool seeded = false;
    uint64_t lastTimestamp = 0;
    uint16_t clockSequence = 0;
    uint8_t node[6] = {};
};

GeneratorState& State()
{
    static GeneratorState state;
    return state;
}

void Seed(GeneratorState& s)
{
    const uint64_t bits = s.random ? s.random() : SystemRandom();
    s.clockSequence = static_cast<uint16_t>(bits >> 48) & 0x3FFFu;
    for (int i = 0; i < 6; ++i)
        s.node[i] = static_cast<uint8_t>(bits >> (8 * (5 - i)));
    s.node[0] |= 0x01;  // multicast bit: a random node, not an adapter address
    s.lastTimestamp = 0;
    s.seeded = true;
}

} // namespace

bool CreateSequentialUuid(Uuid& out)
{
    GeneratorState& s = State();
    if (!s.seeded)
        Seed(s);
    uint64_t timestamp = (ReadSystemTime() + kEpochDistance) & 0x0FFFFFFFFFFFFFFFull;
    // Several in one tick, or a clock that went back: keep counting up.
    if (timestamp <= s.lastTimestamp)
        timestamp = s.lastTimestamp + 1;
    s.lastTimestamp = timestamp;

    out.data1 = static_cast<uint32_t>(timestamp);
    out.data2 = static_cast<uint16_t>(timestamp >> 32);
    out.data3 = static_cast<uint16_t>(((timestamp >> 48) & 0x0FFFu) | 0x1000u);
    out.data4[0] = static_cast<uint8_t>(((s.clockSequence >> 8) & 0x3Fu) | 0x80u);
    out.data4[1] = static_cast<uint8_t>(s.clockSequence);
    for (int i = 0; i < 6; ++i)
        out.data4[2 + i] = s.node[i];
    return true;
}

std::string UuidToString(const Uuid& u)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(u.data1), static_cast<unsigned>(u.data2), static_cast<unsigned>(u.data3),
                  u.data4[0], u.data4[1], u.data4[2], u.data4[3], u.data4[4], u.data4[5], u.data4[6], u.data4[7]);
    return text;
}

std::string NewSequentialUuidText()
{
    Uuid uuid;
    CreateSequentialUuid(uuid);
    return UuidToString(uuid);
}

UuidRandomSource SetUuidRandomSource(UuidRandomSource source)
{
    GeneratorState& s = State();
    const UuidRandomSource previous = s.random;
    s.random = source;
    s.seeded = false;
    return previous;
}

} // namespace Vellamorph::Platform
