#pragma once
// A JSON data file parsed whole into one JSON object (top level must be an object).
// nlohmann-json holds the value; this class only constructs, clears and parses it.
#include <nlohmann/json.hpp>

#include <string>

namespace Vellamorph::Core {

class JSONFile {
public:
    JSONFile() = default;

    // False without a message when the file cannot be opened; on a parse failure the
    // object is left empty, "Error parsing JSON file." is logged and the answer is false.
    bool Load(const std::u16string& path);

    const std::string& GetText() const { return m_text; }
    const nlohmann::json& GetObject() const { return m_object; }

private:
    std::string m_text;
    nlohmann::json m_object = nlohmann::json::object();
};

} // namespace Vellamorph::Core
