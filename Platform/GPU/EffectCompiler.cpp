#include "Platform/GPU/EffectCompiler.h"

#include "Platform/GPU/EffectParser.h"
#include "Platform/GPU/GlslangProcess.h"
#include "Platform/GPU/SpirvPostPass.h"
#include "Platform/GPU/SpirvReflection.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace Vellamorph::Platform {

namespace {

// Threads that compile the entry points of one effect.
constexpr size_t kMaxCompileThreads = 8;

EShLanguage Language(ShaderStage stage)
{
    switch (stage) {
    case ShaderStage::Vertex: return EShLangVertex;
    case ShaderStage::Hull: return EShLangTessControl;
    case ShaderStage::Domain: return EShLangTessEvaluation;
    case ShaderStage::Geometry: return EShLangGeometry;
    case ShaderStage::Pixel: return EShLangFragment;
    default: return EShLangCompute;
    }
}

std::vector<std::string> SplitArguments(const std::string& text)
{
    std::vector<std::string> args;
    std::string current;
    int depth = 0;
    for (char c : text) {
        if (c == '(' || c == '{' || c == '[')
            ++depth;
        else if (c == ')' || c == '}' || c == ']')
            --depth;
        if (c == ',' && depth == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        args.push_back(current);
    for (auto& a : args) {
        size_t b = a.find_first_not_of(" \t\r\n");
        size_t e = a.find_last_not_of(" \t\r\n");
        a = b == std::string::npos ? std::string() : a.substr(b, e - b + 1);
    }
    return args;
}

// An entry point that calls the function with the literal arguments bound to its uniform
// parameters (to its first parameters when it declares none as uniform).
bool Wrapper(const EffectFunction& f, const std::string& arguments, const std::string& entry, std::string& text,
             std::string& error)
{
    std::vector<std::string> args = SplitArguments(arguments);
    std::vector<size_t> bindable;
    for (size_t i = 0; i < f.params.size(); ++i)
        if (f.params[i].isUniform)
            bindable.push_back(i);
    if (bindable.empty())
        for (size_t i = 0; i < f.params.size(); ++i)
            bindable.push_back(i);
    if (args.size() > bindable.size()) {
        error = "'" + f.name + "' takes " + std::to_string(bindable.size()) + " literal arguments, " +
                std::to_string(args.size()) + " given";
        return false;
    }
    std::vector<std::string> bound(f.params.size());
    for (size_t i = 0; i < args.size(); ++i)
        bound[bindable[i]] = args[i];
    std::string params, call;
    for (size_t i = 0; i < f.params.size(); ++i) {
        if (!call.empty())
            call += ", ";
        if (!bound[i].empty()) {
            call += bound[i];
            continue;
        }
        call += f.params[i].name;
        if (!params.empty())
            params += ", ";
        params += f.params[i].text;
    }
    text = f.attributes + " " + f.returnType + " " + entry + "(" + params + ")";
    if (!f.semantic.empty())
        text += " : " + f.semantic;
    text += " { ";
    if (f.returnType != "void")
        text += "return ";
    text += f.name + "(" + call + "); }";
    return true;
}

bool CompileShader(const std::string& name, const std::string& source, EffectShader& shader, std::string& errors)
{
    EShLanguage language = Language(shader.stage);
    glslang::TShader unit(language);
    const char* text = source.c_str();
    int length = int(source.size());
    const char* names = name.c_str();
    unit.setStringsWithLengthsAndNames(&text, &length, &names, 1);
    unit.setEntryPoint(shader.entryPoint.c_str());
    unit.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, 100);
    unit.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_1);
    unit.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_3);
    unit.setEnvTargetHlslFunctionality1();
    unit.setHlslIoMapping(true);
    unit.setAutoMapBindings(true);
    unit.setAutoMapLocations(true);
    if (shader.stage == ShaderStage::Pixel)
        unit.setDxPositionW(true);
    auto messages = EShMessages(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl);
    if (!unit.parse(GetDefaultResources(), 100, false, messages)) {
        errors += unit.getInfoLog();
        return false;
    }
    glslang::TProgram program;
    program.addShader(&unit);
    if (!program.link(messages) || !program.mapIO()) {
        errors += program.getInfoLog();
        return false;
    }
    glslang::SpvOptions options;
    options.disableOptimizer = false;  // HLSL needs the legalization passes
    options.validate = false;
    spv::SpvBuildLogger logger;
    shader.spirv.clear();
    glslang::GlslangToSpv(*program.getIntermediate(language), shader.spirv, &logger, &options);
    if (shader.spirv.empty()) {
        errors += name + ": " + shader.function + ": no code generated\n" + logger.getAllMessages();
        return false;
    }
    return true;
}

uint32_t VariableByExactName(const EffectDescription& effect, const std::string& name)
{
    for (size_t i = 0; i < effect.variables.size(); ++i)
        if (effect.variables[i].name == name)
            return uint32_t(i);
    return kNone;
}

} // namespace

bool EffectCompiler::Compile(std::string_view sourceName, std::string_view text, EffectDescription& effect,
                             std::string& errors)
{
    errors.clear();
    ParsedEffect parsed;
    std::string name(sourceName);
    if (!EffectParser::Parse(sourceName, text, effect, parsed, errors)) {
        effect = EffectDescription();
        return false;
    }
    EnsureGlslangProcess();
    std::string base;
    if (!parsed.globalsBlock.empty())
        base = parsed.globalsBlock + "\n#line 1\n";
    base += parsed.text;

    // Entry points compile independently (glslang is thread-safe); messages keep shader order.
    std::vector<std::string> shaderErrors(effect.shaders.size());
    std::vector<char> compiled(effect.shaders.size(), 0);
    auto compileOne = [&](size_t i) {
        EffectShader& shader = effect.shaders[i];
        std::string& error = shaderErrors[i];
        const EffectFunction* f = parsed.FindFunction(shader.function);
        if (!f) {
            error = name + ": error: entry point '" + shader.function + "' not found\n";
            return;
        }
        std::string source = base;
        shader.entryPoint = shader.function;
        if (!shader.arguments.empty()) {
            shader.entryPoint = "vm_entry_" + std::to_string(i);
            std::string wrapper, problem;
            if (!Wrapper(*f, shader.arguments, shader.entryPoint, wrapper, problem)) {
                error = name + ": error: " + problem + "\n";
                return;
            }
            source += "\n" + wrapper + "\n";
        }
        if (!CompileShader(name, source, shader, error))
            return;
        UseNanIgnoringMinMax(shader.spirv);
        UseTightStructuredLayout(shader.spirv);
        RemoveUnusedDepthReplacing(shader.spirv);
        auto semantics = TakeHlslSemantics(shader.spirv);
        std::string problem;
        if (!ReflectShader(shader, semantics, problem)) {
            error = name + ": " + shader.function + ": " + problem + "\n";
            return;
        }
        compiled[i] = 1;
    };
    size_t workers = std::min<size_t>({effect.shaders.size(), kMaxCompileThreads,
                                       std::max(1u, std::thread::hardware_concurrency())});
    if (workers <= 1) {
        for (size_t i = 0; i < effect.shaders.size(); ++i)
            compileOne(i);
    } else {
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        for (size_t t = 0; t < workers; ++t)
            threads.emplace_back([&] {
                for (size_t i; (i = next++) < effect.shaders.size();)
                    compileOne(i);
            });
        for (auto& t : threads)
            t.join();
    }

    // Blocks the compiler makes itself ("$Global" for struct-typed uniforms) get numbers after
    // the effect's registers, by name, so they too bind alike in every stage.
    std::map<std::string, uint32_t> extraBindings;
    uint32_t nextExtra = parsed.registerCount;
    bool ok = true;
    for (size_t i = 0; i < effect.shaders.size(); ++i) {
        errors += shaderErrors[i];
        if (!compiled[i]) {
            ok = false;
            continue;
        }
        EffectShader& shader = effect.shaders[i];
        for (auto& b : shader.bindings) {
            b.variable = VariableByExactName(effect, b.name);
            // A counter gets the register reserved after its buffer, the same in every stage.
            const std::string suffix = "@count";
            if (b.variable == kNone && b.name.size() > suffix.size() &&
                b.name.compare(b.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                uint32_t owner = VariableByExactName(effect, b.name.substr(0, b.name.size() - suffix.size()));
                if (owner != kNone && effect.variables[owner].registerIndex != kNone) {
                    const auto& v = effect.variables[owner];
                    b.binding = v.registerIndex + std::max(v.elements, 1u);
                    b.variable = owner;
                    PatchWord(shader.spirv, b.bindingWordOffset, b.binding);
                }
            }
            if (b.variable == kNone) {
                auto [it, added] = extraBindings.emplace(b.name, nextExtra);
                if (added)
                    nextExtra += b.arraySize;
                b.binding = it->second;
                PatchWord(shader.spirv, b.bindingWordOffset, b.binding);
            }
        }
        // Buffers that keep the compiler's layout (struct members) take their offsets from the code.
        for (const auto& u : shader.uniformBuffers) {
            uint32_t v = VariableByExactName(effect, u.name);
            if (v == kNone || effect.variables[v].constantBuffer == kNone)
                continue;
            auto& buffer = effect.constantBuffers[effect.variables[v].constantBuffer];
            bool compilerLayout = false;
            for (uint32_t m : buffer.members)
                compilerLayout = compilerLayout || effect.variables[m].varClass == VariableClass::Struct;
            if (!compilerLayout)
                continue;
            buffer.size = (u.size + 15) / 16 * 16;
            effect.variables[v].size = buffer.size;
            for (uint32_t m : buffer.members) {
                auto& member = effect.variables[m];
                for (const auto& rm : u.members)
                    if (rm.name == member.name) {
                        member.offset = rm.offset;
                        member.size = rm.size;
                    }
            }
        }
    }
    if (!ok)
        effect = EffectDescription();
    return ok;
}

} // namespace Vellamorph::Platform
