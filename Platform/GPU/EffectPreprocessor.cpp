#include "Platform/GPU/EffectPreprocessor.h"

#include "Platform/GPU/GlslangProcess.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <memory>

namespace Vellamorph::Platform {

namespace {

constexpr int kMaxIncludeDepth = 32;

bool IsIdentifier(const char* text)
{
    if (!text || !*text)
        return false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(p != text && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// Adapts the callback to glslang's includer; the texts live until the includer is done.
class Includer : public glslang::TShader::Includer {
public:
    explicit Includer(EffectInclude* include) : m_include(include) {}

    IncludeResult* includeLocal(const char* name, const char* parent, size_t depth) override
    {
        return Open(EffectInclude::Type::Local, name, parent, depth);
    }
    IncludeResult* includeSystem(const char* name, const char* parent, size_t depth) override
    {
        return Open(EffectInclude::Type::System, name, parent, depth);
    }
    void releaseInclude(IncludeResult* result) override
    {
        if (result)
            delete static_cast<std::string*>(result->userData);
        delete result;
    }

private:
    IncludeResult* Open(EffectInclude::Type type, const char* name, const char* parent, size_t depth)
    {
        if (!m_include || depth > kMaxIncludeDepth)
            return nullptr;
        auto text = std::make_unique<std::string>();
        if (!m_include->Open(type, name ? name : "", parent ? parent : "", *text))
            return nullptr;
        const char* data = text->data();
        size_t size = text->size();
        return new IncludeResult(name ? name : "", data, size, text.release());
    }

    EffectInclude* m_include;
};

} // namespace

bool EffectPreprocessor::BuildMacroList(const ShaderMacro* defines, bool cs50Enabled, std::vector<ShaderMacro>& list,
                                        std::string& error)
{
    // Room for the engine's two defines and the terminator.
    const uint32_t maxCallerDefines = kMaxShaderMacros - 3;
    list.clear();
    uint32_t count = 0;
    // Count without reading past what the list can hold: an unterminated list stops here.
    while (defines && defines[count].name) {
        if (count == maxCallerDefines) {
            error = "Shader.Preprocess: too many defines, at most " + std::to_string(maxCallerDefines) + " fit.";
            VM_WARNING << error;
            return false;
        }
        ++count;
    }
    list.assign(defines, defines + count);
    if (cs50Enabled)
        list.push_back({"CS50_ENABLED", "1"});
    list.push_back({"WARPSIZE", "64"});
    list.push_back({nullptr, nullptr});
    return true;
}

bool EffectPreprocessor::Preprocess(std::string_view sourceName, std::string_view source, const ShaderMacro* macros,
                                    EffectInclude* include, std::string& output, std::string& errors)
{
    output.clear();
    errors.clear();
    EnsureGlslangProcess();

    // Defines become a preamble of #define lines; names and values that could add lines of
    // their own are refused.
    std::string preamble;
    for (uint32_t i = 0; macros && macros[i].name; ++i) {
        if (i + 1 >= kMaxShaderMacros) {
            errors = "Shader.Preprocess: the macro list has no end.";
            return false;
        }
        const char* value = macros[i].definition ? macros[i].definition : "";
        if (!IsIdentifier(macros[i].name) || std::string_view(value).find_first_of("\r\n") != std::string_view::npos) {
            errors = std::string("Shader.Preprocess: invalid define \"") + macros[i].name + "\".";
            return false;
        }
        preamble += "#define ";
        preamble += macros[i].name;
        preamble += ' ';
        preamble += value;
        preamble += '\n';
    }

    std::string name(sourceName);
    const char* text = source.data();
    int length = int(source.size());
    const char* names = name.c_str();
    glslang::TShader shader(EShLangFragment);
    shader.setStringsWithLengthsAndNames(&text, &length, &names, 1);
    shader.setPreamble(preamble.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, EShLangFragment, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_1);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_3);
    Includer includer(include);
    std::string result;
    auto messages = EShMessages(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl);
    if (!shader.preprocess(GetDefaultResources(), 100, ENoProfile, false, false, messages, &result, includer)) {
        errors = shader.getInfoLog();
        return false;
    }
    output = std::move(result);
    return true;
}

} // namespace Vellamorph::Platform
