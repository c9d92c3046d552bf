#include "Platform/GPU/EffectDescription.h"

#include "Vellamorph-Core/Core/System/AsciiCase.h"

namespace Vellamorph::Platform {

namespace {
bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Core::Ascii::ToLower(a[i]) != Core::Ascii::ToLower(b[i]))
            return false;
    return true;
}
} // namespace

const char* ShaderStageName(ShaderStage stage)
{
    static const char* const names[] = {"vs", "hs", "ds", "gs", "ps", "cs"};
    return uint32_t(stage) < kShaderStageCount ? names[uint32_t(stage)] : "";
}

uint32_t EffectDescription::FindVariableBySemantic(std::string_view semantic) const
{
    for (size_t i = 0; i < variables.size(); ++i)
        if (!variables[i].semantic.empty() && EqualIgnoringCase(variables[i].semantic, semantic))
            return uint32_t(i);
    return kNone;
}

uint32_t EffectDescription::FindVariableByName(std::string_view name) const
{
    for (size_t i = 0; i < variables.size(); ++i)
        if (EqualIgnoringCase(variables[i].name, name))
            return uint32_t(i);
    return kNone;
}

uint32_t EffectDescription::FindTechnique(std::string_view name) const
{
    for (size_t i = 0; i < techniques.size(); ++i)
        if (techniques[i].name == name)
            return uint32_t(i);
    return kNone;
}

uint32_t EffectDescription::FindStateVariable(std::string_view name) const
{
    for (const auto& v : variables)
        if (v.firstState != kNone && v.name == name)
            return v.firstState;
    return kNone;
}

} // namespace Vellamorph::Platform
