#include "Platform/System/FilePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace Vellamorph::Platform {

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

// The entry of folder whose name equals name case-insensitively; the first in byte order
// when several do, so the choice does not depend on the directory's order.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry(e->d_name);
        if (entry == "." || entry == "..")
            continue;
        if (EqualsNoCaseAscii(entry, name) && (!any || entry < found)) {
            found.assign(entry);
            any = true;
        }
    }
    ::closedir(dir);
    return any;
}

struct SplitText {
    bool absolute = false;
    std::vector<std::string> parts;
};

SplitText Split(std::string_view enginePath)
{
    std::string s(enginePath);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    // Long-path forms: "//?/UNC/server/share" names a network path, "//?/C:/x" a drive path.
    if (s.rfind("//?/UNC/", 0) == 0)
        s = "//" + s.substr(8);
    else if (s.rfind("//?/", 0) == 0)
        s.erase(0, 4);
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
        s.erase(0, 2);

    SplitText out;
    out.absolute = !s.empty() && s[0] == '/';
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos)
            j = s.size();
        std::string part = s.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!out.parts.empty() && out.parts.back() != "..")
                out.parts.pop_back();
            else if (!out.absolute)
                out.parts.push_back(part);
            continue;
        }
        out.parts.push_back(std::move(part));
    }
    return out;
}

} // namespace

bool EqualsNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

std::string ToLinuxPathText(std::string_view enginePath)
{
    if (enginePath.empty())
        return {};
    const SplitText split = Split(enginePath);
    std::string out = split.absolute ? "/" : "";
    for (const auto& part : split.parts)
        out = Join(out, part);
    return out.empty() ? "." : out;
}

std::string ToLinuxPath(std::string_view enginePath)
{
    std::string exact = ToLinuxPathText(enginePath);
    if (exact.empty() || Exists(exact))
        return exact;

    const SplitText split = Split(enginePath);
    std::string out = split.absolute ? "/" : "";
    bool missing = false;
    for (const auto& part : split.parts) {
        if (!missing && part != "..") {
            const std::string candidate = Join(out, part);
            if (Exists(candidate)) {
                out = candidate;
                continue;
            }
            std::string found;
            if (FindNoCase(out, part, found)) {
                out = Join(out, found);
                continue;
            }
            missing = true;
        }
        out = Join(out, part);
    }
    return out.empty() ? "." : out;
}

} // namespace Vellamorph::Platform

namespace Vellamorph::Platform {

bool IsAbsoluteEnginePath(std::string_view p)
{
    auto sep = [](char c) { return c == '\\' || c == '/'; };
    if (!p.empty() && sep(p[0]))
        return true;
    const bool letter = p.size() >= 2 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    return letter && p[1] == ':' && p.size() >= 3 && sep(p[2]);
}

} // namespace Vellamorph::Platform
