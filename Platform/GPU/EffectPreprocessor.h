#pragma once
// Preprocessing of effect text: the caller's defines plus the engine's own, #include through
// a callback, the preprocessor's messages handed back as text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vellamorph::Platform {

// One define; a list ends with an entry whose name is null. A null definition defines the
// name as empty.
struct ShaderMacro {
    const char* name = nullptr;
    const char* definition = nullptr;
};

// The macro list holds this many entries, the terminating one included.
constexpr uint32_t kMaxShaderMacros = 256;

// Supplies the text of #include "file" (Local) and #include <file> (System).
class EffectInclude {
public:
    enum class Type { Local, System };
    virtual ~EffectInclude() = default;
    // parent is the name of the including file. False when the file cannot be given.
    virtual bool Open(Type type, const std::string& fileName, const std::string& parent, std::string& text) = 0;
};

class EffectPreprocessor {
public:
    // The caller's defines in order (null for none), then CS50_ENABLED=1 when cs50Enabled,
    // then WARPSIZE=64, then the terminating entry. Refuses, with a warning and the text in
    // error, a list that would not fit kMaxShaderMacros.
    static bool BuildMacroList(const ShaderMacro* defines, bool cs50Enabled, std::vector<ShaderMacro>& list,
                               std::string& error);

    // Preprocesses HLSL effect text with the terminated macro list (or null) and the include
    // callback (or null: every #include fails). Line structure is kept: a line of the source
    // stays on the same line of output, so compile errors point into the original file.
    // On failure errors holds the preprocessor's messages.
    static bool Preprocess(std::string_view sourceName, std::string_view source, const ShaderMacro* macros,
                           EffectInclude* include, std::string& output, std::string& errors);
};

} // namespace Vellamorph::Platform
