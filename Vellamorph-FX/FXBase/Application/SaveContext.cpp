#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::FXBase {

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";
constexpr uint32_t kCounterMultiplier = 97;

uint32_t Mix(uint32_t x)
{
    x ^= 0x5BD1E995u;
    x *= 0x85EBCA6Bu;
    x ^= (x << 13) | (x >> 19);
    x *= 0xC2B2AE35u;
    x += (x >> 15) ^ (x << 7);
    return x;
}

int32_t CodeOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return 10 + (c - 'A');
    if (c >= 'a' && c <= 'z')
        return 36 + (c - 'a');
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    VM_ASSERT_FAILED("0") << "";
    return 0;
}

} // namespace

std::string ScrambleTextAt(const std::string& text, int32_t counter, int32_t seed, int32_t* byteSum)
{
    const uint32_t start = static_cast<uint32_t>(counter) * kCounterMultiplier + static_cast<uint32_t>(seed);
    std::string out(text.size(), kAlphabet[0]);
    int32_t sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        sum += static_cast<int8_t>(text[i]);
        const uint32_t key = Mix(start + static_cast<uint32_t>(i)) & 63u;
        out[i] = kAlphabet[(static_cast<uint32_t>(CodeOf(text[i])) ^ key) & 63u];
    }
    if (byteSum)
        *byteSum = sum;
    return out;
}

SaveContext::SaveContext(Core::Stream* stream) : scriptStream(stream) {}

SaveContext::~SaveContext()
{
    delete scriptStream;
    scriptStream = nullptr;
}

std::string SaveContext::ScrambleText(const std::string& text)
{
    std::string out = ScrambleTextAt(text, scrambleCounter, scrambleSeed, nullptr);
    scrambleCounter = static_cast<int32_t>(static_cast<uint32_t>(scrambleCounter) + 1u);
    return out;
}

} // namespace Vellamorph::FXBase
