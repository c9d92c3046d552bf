#pragma once
// Helpers shared by the zip tests: a private temporary folder, file I/O, the archive tools
// on the machine, and hand-made archives (raw minizip) for the cases our writer refuses.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace ZipTest {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir()
    {
        std::random_device device;
        path = fs::temp_directory_path() / ("vm_zip_" + std::to_string(device()) + std::to_string(device()));
        fs::create_directories(path);
    }
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    std::u16string Wide(const std::string& name) const
    {
        const std::string s = (path / name).string();
        return std::u16string(s.begin(), s.end());
    }
    fs::path path;
};

inline std::u16string W(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline void WriteFile(const std::string& path, const std::string& data)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compressible but not trivial text.
inline std::string SampleText(size_t size, unsigned seed = 1)
{
    static const char* words[] = {"vellamorph ", "layer ", "scene ", "node ", "texture ", "render ", "keyframe ",
                                  "envelope ", "42 ", "\n"};
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < size)
        out += words[random() % 10];
    out.resize(size);
    return out;
}

// The first of the named programs found on the PATH, or "".
inline std::string FindTool(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0)
            return name;
    return {};
}

inline int Shell(const std::string& command) { return std::system(("(" + command + ") >/dev/null 2>&1").c_str()); }

// One entry written with raw minizip: any name, any bytes, no checks.
struct RawEntry {
    std::string name;
    std::string data;
    int method = 8;
};

inline bool MakeRawZip(const std::string& path, const std::vector<RawEntry>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (const auto& e : entries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.method,
                                  e.method ? 6 : 0, 0) != ZIP_OK)
            return false;
        if (!e.data.empty())
            zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size()));
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

} // namespace ZipTest
