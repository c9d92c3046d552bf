#pragma once
// Packed projects for the start-up tests: zips written with the Core zipper, optionally
// encrypted, optionally appended to a copy of an executable.
#include "Vellamorph-Core/Core/System/CZipper.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::TestSupport {

using ZipEntries = std::vector<std::pair<std::u16string, std::string>>;

inline void WriteZip(const std::string& path, const ZipEntries& entries, const std::string& password)
{
    Core::CZipper zipper(Core::Utf8ToWide(path).c_str(), nullptr, false);
    if (!password.empty())
        zipper.SetPassword(password);
    for (const auto& [name, bytes] : entries)
        EXPECT_TRUE(zipper.AddBufferToZip(bytes.data(), static_cast<int32_t>(bytes.size()), name.c_str()));
}

// A zip of stored (uncompressed, unencrypted) entries written byte by byte: it can hold
// empty entries, which the zipper refuses.
inline std::string StoredZip(const ZipEntries& entries)
{
    std::string out, central;
    auto u16 = [](std::string& s, uint32_t v) { s.push_back(char(v & 0xFF)); s.push_back(char((v >> 8) & 0xFF)); };
    auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF); u16(s, v >> 16); };
    for (const auto& [wideName, bytes] : entries) {
        const std::string name = Core::WideToUtf8(wideName);
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
        const uint32_t offset = static_cast<uint32_t>(out.size());
        u32(out, 0x04034b50); u16(out, 20); u16(out, 0); u16(out, 0); u16(out, 0); u16(out, 0x21);
        u32(out, crc); u32(out, uint32_t(bytes.size())); u32(out, uint32_t(bytes.size()));
        u16(out, uint32_t(name.size())); u16(out, 0);
        out += name + bytes;
        u32(central, 0x02014b50); u16(central, 20); u16(central, 20); u16(central, 0); u16(central, 0);
        u16(central, 0); u16(central, 0x21); u32(central, crc); u32(central, uint32_t(bytes.size()));
        u32(central, uint32_t(bytes.size())); u16(central, uint32_t(name.size())); u16(central, 0); u16(central, 0);
        u16(central, 0); u16(central, 0); u32(central, 0); u32(central, offset);
        central += name;
    }
    const uint32_t centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    u32(out, 0x06054b50); u16(out, 0); u16(out, 0); u16(out, uint32_t(entries.size())); u16(out, uint32_t(entries.size()));
    u32(out, uint32_t(central.size())); u32(out, centralOffset); u16(out, 0);
    return out;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace Vellamorph::TestSupport
