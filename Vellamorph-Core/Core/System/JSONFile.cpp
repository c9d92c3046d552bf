#include "Vellamorph-Core/Core/System/JSONFile.h"

#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <cstring>

namespace Vellamorph::Core {

bool JSONFile::Load(const std::u16string& path)
{
    FileStream file;
    if (!file.Open(path, true, false, false))
        return false;
    const uint64_t size = file.GetSize();
    std::string bytes;
    try {
        bytes.assign(size, '\0');
    } catch (const std::exception&) {
        VM_WARNING << "JSONFile: " << WideToNarrow(path) << " is too large (" << size << " bytes)";
        return false;
    }
    const uint64_t read = file.Read(bytes.data(), size);
    file.Close();
    if (read != size) {
        VM_WARNING << "JSONFile: short read of " << WideToNarrow(path);
        return false;
    }
    // The text ends at the first NUL, as a zero-filled buffer one byte longer would.
    m_text.assign(bytes.c_str(), std::strlen(bytes.c_str()));

    m_object = nlohmann::json::object();
    nlohmann::json parsed = nlohmann::json::parse(m_text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        m_object = nlohmann::json::object();
        VM_WARNING << "Error parsing JSON file.";
        return false;
    }
    m_object = std::move(parsed);
    return true;
}

} // namespace Vellamorph::Core
