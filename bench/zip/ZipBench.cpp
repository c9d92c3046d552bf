// Reading a password-protected, deflated project entry of ~3 MB from a ~30 MB archive
// appended to an executable, three ways:
//   CurrentArchive: a Core file stream opened by name with the zip archive installed, as
//                   the player reads a project file;
//   Reference:      a plain in-process read of the same entry (raw read, decrypt, inflate, CRC);
//   UnzipTool:      `unzip -p -P` on the same archive.
// MB/s counts the entry's inflated bytes.
#include "Vellamorph-Core/Core/System/BaseFileArchive.h"
#include "Vellamorph-Core/Core/System/CZipper.h"
#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"
#include "Vellamorph-Core/Core/System/ZipFileArchive.h"
#include "Vellamorph-Core/Core/System/ZipUtils.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Vellamorph::Core;
namespace fs = std::filesystem;

namespace {

const char* kPassword = "bench-pw";
const char16_t* kEntry = u"x\\data\\tex.png";

struct Fixture {
    fs::path folder;
    std::string archive;
    std::string texture;
    // Where the entry lies in the archive, for the reference reader.
    uint64_t dataOffset = 0, compressedSize = 0;
    uint32_t crc = 0;

    Fixture()
    {
        folder = fs::temp_directory_path() / ("vm_zipbench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::mt19937 random(7);
        // The entry: text-like bytes that deflate about 3:1.
        static const char* words[] = {"layer ", "scene ", "node ", "texture ", "render ", "keyframe ", "\n"};
        while (texture.size() < 3 * 1024 * 1024) {
            texture += words[random() % 7];
            if (random() % 8 == 0)
                texture += static_cast<char>(random());
        }
        const std::string zip = (folder / "project.zip").string();
        {
            CZipper zipper(std::u16string(zip.begin(), zip.end()).c_str(), nullptr, false);
            zipper.SetPassword(kPassword);
            std::string filler(3 * 1024 * 1024, '\0');
            for (int i = 0; i < 300; ++i) {  // small project files ahead of the entry
                const std::string small = "file " + std::to_string(i) + std::string(2000, char('a' + i % 26));
                const std::u16string name = u"scripts\\s" + std::u16string(1, char16_t(u'a' + i % 26)) +
                                            std::u16string(std::to_string(i).begin(), std::to_string(i).end()) + u".js";
                zipper.AddBufferToZip(small.data(), static_cast<int32_t>(small.size()), name.c_str());
            }
            for (int i = 0; i < 9; ++i) {  // media that does not compress
                for (auto& c : filler)
                    c = static_cast<char>(random());
                const std::u16string name = u"media\\clip" + std::u16string(1, char16_t(u'0' + i)) + u".bin";
                zipper.AddBufferToZip(filler.data(), static_cast<int32_t>(filler.size()), name.c_str());
            }
            zipper.AddBufferToZip(texture.data(), static_cast<int32_t>(texture.size()), kEntry);
        }
        std::ifstream in(zip, std::ios::binary), exe("/bin/true", std::ios::binary);
        archive = (folder / "player").string();
        std::ofstream out(archive, std::ios::binary);
        out << exe.rdbuf() << in.rdbuf();
        out.close();
        Locate();
    }
    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Finds the entry's local header from the central directory (done once, untimed).
    void Locate()
    {
        std::ifstream in(archive, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const size_t end = bytes.rfind(std::string("PK\5\6", 4));
        uint32_t dirOffset, dirSize;
        std::memcpy(&dirSize, &bytes[end + 12], 4);
        std::memcpy(&dirOffset, &bytes[end + 16], 4);
        const uint64_t before = end - (dirOffset + uint64_t(dirSize));
        const size_t record = bytes.rfind(std::string("PK\1\2", 4));  // the entry is the last one
        uint32_t localOffset, size32;
        std::memcpy(&crc, &bytes[record + 16], 4);
        std::memcpy(&size32, &bytes[record + 20], 4);
        std::memcpy(&localOffset, &bytes[record + 42], 4);
        const uint64_t local = before + localOffset;
        uint16_t nameLength, extraLength;
        std::memcpy(&nameLength, &bytes[local + 26], 2);
        std::memcpy(&extraLength, &bytes[local + 28], 2);
        compressedSize = size32;
        dataOffset = local + 30 + nameLength + extraLength;
        if (compressedSize == 0xFFFFFFFF) {  // zip64 sizes in the central extra field
            uint16_t n, e;
            std::memcpy(&n, &bytes[record + 28], 2);
            std::memcpy(&e, &bytes[record + 30], 2);
            for (size_t at = record + 46 + n; at + 4 <= record + 46 + n + e;) {
                uint16_t tag, length;
                std::memcpy(&tag, &bytes[at], 2);
                std::memcpy(&length, &bytes[at + 2], 2);
                if (tag == 1) {
                    uint32_t u32;
                    std::memcpy(&u32, &bytes[record + 24], 4);
                    std::memcpy(&compressedSize, &bytes[at + 4 + (u32 == 0xFFFFFFFF ? 8 : 0)], 8);
                }
                at += 4 + length;
            }
        }
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void CurrentArchive(benchmark::State& state)
{
    Fixture& f = TheFixture();
    ZipUtils::ZipFile* record = nullptr;
    if (!ZipUtils::OpenZipFile(std::u16string(f.archive.begin(), f.archive.end()), record)) {
        state.SkipWithError("archive did not open");
        return;
    }
    record->password = kPassword;
    ZipFileArchive zip(record);
    ScopedFileArchive installed(&zip);
    std::vector<char> out(f.texture.size());
    for (auto _ : state) {
        FileStream file;  // as any reader opens a project file
        if (!file.Open(u"C:\\x\\data\\tex.png", true, false, false)) {
            state.SkipWithError("entry did not open");
            return;
        }
        const uint64_t got = file.Read(out.data(), out.size());
        file.Close();
        if (got != f.texture.size()) {
            state.SkipWithError("short entry");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.texture.size()));
}

// A textbook reader: read the raw bytes, decrypt them, inflate in one call, CRC the result.
void Reference(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const z_crc_t* table = get_crc_table();
    std::vector<uint8_t> raw(f.compressedSize), out(f.texture.size());
    for (auto _ : state) {
        const int fd = ::open(f.archive.c_str(), O_RDONLY);
        const bool readOk = ::pread(fd, raw.data(), raw.size(), static_cast<off_t>(f.dataOffset)) ==
                            static_cast<ssize_t>(raw.size());
        ::close(fd);
        uint32_t k0 = 0x12345678, k1 = 0x23456789, k2 = 0x34567890;
        auto update = [&](uint8_t c) {
            k0 = table[(k0 ^ c) & 0xff] ^ (k0 >> 8);
            k1 = (k1 + (k0 & 0xff)) * 134775813u + 1;
            k2 = table[(k2 ^ (k1 >> 24)) & 0xff] ^ (k2 >> 8);
        };
        for (const char* p = kPassword; *p; ++p)
            update(static_cast<uint8_t>(*p));
        for (auto& b : raw) {
            const uint32_t t = (k2 | 2) & 0xffff;
            b ^= static_cast<uint8_t>((t * (t ^ 1)) >> 8);
            update(b);
        }
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        z.next_in = raw.data() + 12;
        z.avail_in = static_cast<uInt>(raw.size() - 12);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        const uint32_t crc = static_cast<uint32_t>(crc32_z(0, out.data(), out.size()));
        if (!readOk || result != Z_STREAM_END || crc != f.crc) {
            state.SkipWithError("reference read failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.texture.size()));
}

void UnzipTool(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (std::system("command -v unzip >/dev/null 2>&1") != 0) {
        state.SkipWithError("unzip is not installed");
        return;
    }
    const std::string command = "unzip -p -P " + std::string(kPassword) + " " + f.archive + " 'x\\\\data\\\\tex.png' 2>/dev/null";
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        size_t total = 0, n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            total += n;
        ::pclose(pipe);
        if (total != f.texture.size()) {
            state.SkipWithError("unzip gave a different size");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.texture.size()));
}

} // namespace

// Wall time for all three: the tool's work happens in another process.
BENCHMARK(CurrentArchive)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(Reference)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(UnzipTool)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv)
{
    // The archive logs every extracted file; keep the report readable.
    AddLogSink([](int, const std::string&, int, const std::string&, const std::string&) { return true; });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
