#include "Platform/GPU/EffectParser.h"

#include "Platform/GPU/EffectStateValues.h"
#include "Vellamorph-Core/Core/System/AsciiCase.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace Vellamorph::Platform {

namespace {

enum class TokenKind { Ident, Number, String, Punct, PackRowMajor, PackColumnMajor, End };

struct Token {
    TokenKind kind = TokenKind::End;
    size_t begin = 0;
    size_t end = 0;
    uint32_t line = 1;
};

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Preprocessed text has no comments and no macros; directive lines (#line, #pragma) are
// skipped whole.
std::vector<Token> Tokenize(std::string_view text)
{
    std::vector<Token> tokens;
    uint32_t line = 1;
    bool lineStart = true;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (Core::Ascii::IsSpace(c)) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            size_t begin = i;
            while (i < text.size() && text[i] != '\n')
                ++i;
            // #pragma pack_matrix changes the default matrix layout from here on.
            std::string directive;
            for (size_t k = begin + 1; k < i; ++k)
                if (!Core::Ascii::IsSpace(text[k]))
                    directive += text[k];
            if (directive.rfind("pragmapack_matrix(", 0) == 0) {
                Token t;
                t.begin = begin;
                t.end = i;
                t.line = line;
                t.kind = directive.find("row_major") != std::string::npos ? TokenKind::PackRowMajor : TokenKind::PackColumnMajor;
                tokens.push_back(t);
            }
            continue;
        }
        lineStart = false;
        Token t;
        t.begin = i;
        t.line = line;
        if (IsIdentStart(c)) {
            while (i < text.size() && IsIdentChar(text[i]))
                ++i;
            t.kind = TokenKind::Ident;
        } else if (Core::Ascii::IsDigit(c) || (c == '.' && i + 1 < text.size() && Core::Ascii::IsDigit(text[i + 1]))) {
            while (i < text.size() && (IsIdentChar(text[i]) || text[i] == '.' ||
                                       ((text[i] == '+' || text[i] == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E') &&
                                        !(text[t.begin] == '0' && t.begin + 1 < text.size() &&
                                          (text[t.begin + 1] == 'x' || text[t.begin + 1] == 'X')))))
                ++i;
            t.kind = TokenKind::Number;
        } else if (c == '"') {
            ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                ++i;
            }
            if (i < text.size() && text[i] == '"')
                ++i;
            t.kind = TokenKind::String;
        } else {
            ++i;
            t.kind = TokenKind::Punct;
        }
        t.end = i;
        tokens.push_back(t);
    }
    Token end;
    end.begin = end.end = text.size();
    end.line = line;
    tokens.push_back(end);
    return tokens;
}

// Limits that keep hostile sizes from reaching arithmetic or allocations.
constexpr uint64_t kMaxArrayElements = 65536;
constexpr uint32_t kMaxStateArray = 4096;
constexpr uint64_t kMaxConstantBufferBytes = 65536;
constexpr uint32_t kMaxRegisters = 1u << 24;

const std::vector<std::string_view> kModifiers = {
    "static", "const", "uniform", "extern", "shared", "groupshared", "volatile", "precise", "row_major",
    "column_major", "nointerpolation", "snorm", "unorm", "globallycoherent", "inline"};

bool IsShaderType(std::string_view t, ShaderStage& stage)
{
    static const std::pair<const char*, ShaderStage> types[] = {
        {"VertexShader", ShaderStage::Vertex},   {"HullShader", ShaderStage::Hull},
        {"DomainShader", ShaderStage::Domain},   {"GeometryShader", ShaderStage::Geometry},
        {"PixelShader", ShaderStage::Pixel},     {"ComputeShader", ShaderStage::Compute}};
    for (const auto& [name, s] : types)
        if (t == name) {
            stage = s;
            return true;
        }
    return false;
}

bool StageFromProfile(std::string_view profile, ShaderStage& stage)
{
    if (profile.size() < 3 || profile[2] != '_')
        return false;
    std::string_view p = profile.substr(0, 2);
    for (uint32_t s = 0; s < kShaderStageCount; ++s)
        if (p == ShaderStageName(ShaderStage(s))) {
            stage = ShaderStage(s);
            return true;
        }
    return false;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Resource types by what binds them.
VariableClass ResourceClass(std::string_view type)
{
    if (StartsWith(type, "RW") || StartsWith(type, "AppendStructuredBuffer") ||
        StartsWith(type, "ConsumeStructuredBuffer") || StartsWith(type, "RasterizerOrdered"))
        return VariableClass::UnorderedAccess;
    if (StartsWith(type, "Texture") || type == "Buffer" || StartsWith(type, "StructuredBuffer") ||
        type == "ByteAddressBuffer")
        return VariableClass::ShaderResource;
    if (type == "SamplerState" || type == "SamplerComparisonState" || type == "sampler")
        return VariableClass::Sampler;
    if (type == "BlendState")
        return VariableClass::Blend;
    if (type == "DepthStencilState")
        return VariableClass::DepthStencil;
    if (type == "RasterizerState")
        return VariableClass::Rasterizer;
    if (type == "string")
        return VariableClass::String;
    return VariableClass::Struct;
}

struct NumericType {
    ScalarType scalar = ScalarType::None;
    uint32_t rows = 1;
    uint32_t columns = 1;
    bool matrix = false;
};

std::optional<NumericType> ParseNumericTypeName(std::string_view name)
{
    static const std::pair<const char*, ScalarType> scalars[] = {
        {"min16float", ScalarType::Float}, {"min10float", ScalarType::Float}, {"min16uint", ScalarType::UInt},
        {"min16int", ScalarType::Int},     {"min12int", ScalarType::Int},     {"float", ScalarType::Float},
        {"half", ScalarType::Float},       {"double", ScalarType::Double},    {"dword", ScalarType::UInt},
        {"uint", ScalarType::UInt},        {"int", ScalarType::Int},          {"bool", ScalarType::Bool}};
    for (const auto& [s, type] : scalars) {
        if (!StartsWith(name, s))
            continue;
        std::string_view rest = name.substr(strlen(s));
        NumericType t;
        t.scalar = type;
        if (rest.empty())
            return t;
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
            t.columns = uint32_t(rest[0] - '0');
            return t;
        }
        if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' && rest[2] <= '4') {
            t.rows = uint32_t(rest[0] - '0');
            t.columns = uint32_t(rest[2] - '0');
            t.matrix = true;
            return t;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// D3D's constant-buffer packing of one member at the running offset.
struct Packing {
    uint32_t offset = 0;
    uint32_t size = 0;
};
Packing PackMember(uint32_t& cursor, const NumericType& t, bool rowMajor, uint32_t elements)
{
    uint32_t comp = t.scalar == ScalarType::Double ? 8 : 4;
    uint32_t elemSize;
    bool aligned = elements > 0 || t.matrix;
    if (t.matrix) {
        uint32_t vectors = rowMajor ? t.rows : t.columns;
        uint32_t vecSize = (rowMajor ? t.columns : t.rows) * comp;
        elemSize = 16 * (vectors - 1) + vecSize;
    } else {
        elemSize = t.columns * comp;
    }
    uint32_t size = elemSize;
    if (elements > 0)
        size = ((elemSize + 15) / 16) * 16 * (elements - 1) + elemSize;
    if (aligned || (cursor % 16) + std::min<uint32_t>(size, 16) > 16)
        cursor = (cursor + 15) / 16 * 16;
    Packing p{cursor, size};
    cursor += size;
    return p;
}

std::string PackOffsetText(uint32_t offset)
{
    std::string s = "packoffset(c" + std::to_string(offset / 16);
    if (offset % 16) {
        s += '.';
        s += "xyzw"[(offset % 16) / 4];
    }
    return s + ")";
}

class Parser {
public:
    Parser(std::string_view name, std::string_view text, EffectDescription& desc, ParsedEffect& parsed)
        : m_name(name), m_text(text), m_desc(desc), m_parsed(parsed), m_tokens(Tokenize(text))
    {
    }

    bool Run(std::string& errors)
    {
        while (!AtEnd() && m_error.empty())
            TopLevel();
        if (!m_error.empty()) {
            errors = m_error;
            return false;
        }
        BuildText();
        return true;
    }

private:
    // --- tokens -------------------------------------------------------------------------
    const Token& Peek(size_t k = 0) const { return m_tokens[std::min(m_pos + k, m_tokens.size() - 1)]; }
    std::string_view Text(const Token& t) const { return m_text.substr(t.begin, t.end - t.begin); }
    bool AtEnd() const { return Peek().kind == TokenKind::End; }
    bool Is(std::string_view s, size_t k = 0) const
    {
        const Token& t = Peek(k);
        return t.kind != TokenKind::End && Text(t) == s;
    }
    bool Accept(std::string_view s)
    {
        if (!Is(s))
            return false;
        ++m_pos;
        return true;
    }
    bool Expect(std::string_view s)
    {
        if (Accept(s))
            return true;
        Fail("'" + std::string(s) + "' expected");
        return false;
    }
    std::string ExpectIdent()
    {
        if (Peek().kind != TokenKind::Ident) {
            Fail("identifier expected");
            return {};
        }
        return std::string(Text(m_tokens[m_pos++]));
    }
    void Fail(const std::string& what)
    {
        if (!m_error.empty())
            return;
        const Token& t = Peek();
        m_error = m_name + "(" + std::to_string(t.line) + "): error: " + what;
        if (t.kind != TokenKind::End)
            m_error += " near '" + std::string(Text(t)) + "'";
    }
    // Skips a balanced group that starts at the current token (one of ( [ { <).
    void SkipGroup()
    {
        std::string_view open = Text(Peek());
        char o = open.empty() ? 0 : open[0];
        char c = o == '(' ? ')' : o == '[' ? ']' : o == '{' ? '}' : '>';
        int depth = 0;
        while (!AtEnd()) {
            std::string_view t = Text(Peek());
            if (t.size() == 1 && t[0] == o)
                ++depth;
            else if (t.size() == 1 && t[0] == c && --depth == 0) {
                ++m_pos;
                return;
            }
            ++m_pos;
        }
        Fail("unbalanced '" + std::string(1, o) + "'");
    }
    // Tokens a to b joined, a space only between two words: "Texture2D<float4>".
    std::string Compact(size_t a, size_t b) const
    {
        std::string s;
        for (size_t i = a; i < b; ++i) {
            bool word = m_tokens[i].kind == TokenKind::Ident || m_tokens[i].kind == TokenKind::Number;
            if (i > a && word && (m_tokens[i - 1].kind == TokenKind::Ident || m_tokens[i - 1].kind == TokenKind::Number))
                s += ' ';
            s += Text(m_tokens[i]);
        }
        return s;
    }
    // Source text from token a up to (not including) token b.
    std::string Span(size_t a, size_t b) const
    {
        if (b <= a)
            return {};
        return std::string(m_text.substr(m_tokens[a].begin, m_tokens[b - 1].end - m_tokens[a].begin));
    }

    // --- edits --------------------------------------------------------------------------
    struct Edit {
        size_t begin, end;
        std::string text;
    };
    // Replaces [begin, end) by text, keeping the line breaks of the replaced part.
    void Replace(size_t begin, size_t end, std::string text) { m_edits.push_back({begin, end, std::move(text)}); }

    void BuildText()
    {
        std::sort(m_edits.begin(), m_edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
        std::string out;
        out.reserve(m_text.size() + 256);
        size_t at = 0;
        for (const auto& e : m_edits) {
            if (e.begin < at)
                continue;  // nested in an earlier edit
            out.append(m_text.substr(at, e.begin - at));
            out += e.text;
            for (size_t i = e.begin; i < e.end; ++i)
                if (m_text[i] == '\n')
                    out += '\n';
            at = e.end;
        }
        out.append(m_text.substr(at));
        m_parsed.text = std::move(out);
        m_parsed.registerCount = m_nextRegister;

        if (!m_globals.empty()) {
            std::string block = std::string("cbuffer ") + kGlobalsBufferHlslName + " : register(b0) {";
            for (const auto& g : m_globals)
                block += " " + g + ";";
            block += " };";
            m_parsed.globalsBlock = block;
        }
    }

    // --- top level ----------------------------------------------------------------------
    // Takes a pack_matrix pragma token; true when there was one.
    bool Pragma()
    {
        TokenKind k = Peek().kind;
        if (k != TokenKind::PackRowMajor && k != TokenKind::PackColumnMajor)
            return false;
        m_defaultRowMajor = k == TokenKind::PackRowMajor;
        ++m_pos;
        return true;
    }

    void TopLevel()
    {
        if (Accept(";") || Pragma())
            return;
        std::string_view t = Text(Peek());
        if (t == "technique11" || t == "technique10" || t == "technique") {
            Technique();
            return;
        }
        if (t == "cbuffer") {
            ConstantBuffer();
            return;
        }
        if (t == "struct" || t == "typedef" || t == "tbuffer" || t == "interface" || t == "class" || t == "namespace") {
            SkipDeclaration();
            return;
        }
        Declaration();
    }

    // Skips to the end of a struct, typedef or tbuffer: past its braces and the ';' if any.
    void SkipDeclaration()
    {
        while (!AtEnd() && !m_error.size()) {
            if (Is("{")) {
                SkipGroup();
                Accept(";");
                return;
            }
            if (Accept(";"))
                return;
            ++m_pos;
        }
    }

    // Annotations `< type name = value; ... >`.
    std::vector<EffectAnnotation> Annotations()
    {
        std::vector<EffectAnnotation> list;
        if (!Accept("<"))
            return list;
        while (m_error.empty() && !Accept(">")) {
            if (AtEnd()) {
                Fail("'>' expected");
                break;
            }
            EffectAnnotation a;
            a.type = ExpectIdent();
            a.name = ExpectIdent();
            if (Accept("[")) {  // arrays of annotation values
                while (!AtEnd() && !Accept("]"))
                    ++m_pos;
            }
            Expect("=");
            a.value = ValueText(";");
            Expect(";");
            list.push_back(std::move(a));
        }
        return list;
    }

    // The literal value up to the terminator at depth 0: strings unquoted, numbers joined
    // by ", " (constructors and braces dropped).
    std::string ValueText(std::string_view terminator)
    {
        std::string value;
        int depth = 0;
        while (!AtEnd()) {
            const Token& t = Peek();
            std::string_view s = Text(t);
            if (depth == 0 && (s == terminator || s == "," || s == ">") && t.kind == TokenKind::Punct)
                break;
            if (s == "(" || s == "{")
                ++depth;
            else if (s == ")" || s == "}")
                --depth;
            else if (t.kind == TokenKind::String) {
                value += std::string(s.substr(1, s.size() >= 2 ? s.size() - 2 : 0));
            } else if (t.kind == TokenKind::Number || (t.kind == TokenKind::Ident && !Is("(", 1))) {
                if (!value.empty() && value.back() != '-')
                    value += ", ";
                value += std::string(s);
            } else if (s == "-") {
                if (!value.empty())
                    value += ", ";
                value += "-";
            }
            ++m_pos;
        }
        return value;
    }

    // Modifiers, a type (with template arguments) and what follows: a function or variables.
    void Declaration()
    {
        size_t start = m_pos;
        // Attributes before a function: [numthreads(...)], [maxvertexcount(...)].
        size_t attrStart = m_pos;
        while (Is("["))
            SkipGroup();
        std::string attributes = Span(attrStart, m_pos);
        std::vector<std::string> modifiers;
        while (Peek().kind == TokenKind::Ident &&
               std::find(kModifiers.begin(), kModifiers.end(), Text(Peek())) != kModifiers.end())
            modifiers.emplace_back(Text(m_tokens[m_pos++]));
        if (Peek().kind != TokenKind::Ident) {
            Fail("declaration expected");
            return;
        }
        size_t typeStart = m_pos;
        std::string baseType(Text(m_tokens[m_pos++]));
        if (Is("<"))
            SkipGroup();
        std::string typeText = Compact(typeStart, m_pos);
        if (!m_error.empty())
            return;
        if (Peek().kind != TokenKind::Ident) {
            Fail("name expected");
            return;
        }
        if (Is("(", 1)) {
            Function(attributes, typeText, start);
            return;
        }
        bool isStatic = std::find(modifiers.begin(), modifiers.end(), "static") != modifiers.end() ||
                        std::find(modifiers.begin(), modifiers.end(), "groupshared") != modifiers.end();
        if (isStatic) {
            // Shader-private data: glslang handles it as written.
            while (!AtEnd() && !Accept(";")) {
                if (Is("{") || Is("("))
                    SkipGroup();
                else
                    ++m_pos;
            }
            return;
        }
        ShaderStage stage;
        if (IsShaderType(baseType, stage)) {
            ShaderVariable(stage, start);
            return;
        }
        GlobalVariables(modifiers, baseType, typeText, start);
    }

    void Function(const std::string& attributes, const std::string& returnType, size_t)
    {
        EffectFunction f;
        f.name = ExpectIdent();
        f.returnType = returnType;
        f.attributes = attributes;
        Expect("(");
        // Parameters split at depth-0 commas.
        size_t paramStart = m_pos;
        int depth = 0;
        auto finishParam = [&](size_t end) {
            if (end <= paramStart)
                return;
            EffectFunctionParam p;
            p.text = Span(paramStart, end);
            for (size_t i = paramStart; i < end; ++i) {
                std::string_view s = Text(m_tokens[i]);
                if (s == "uniform")
                    p.isUniform = true;
                if (s == ":" || s == "=")
                    break;
                if (m_tokens[i].kind == TokenKind::Ident && depth == 0)
                    p.name = std::string(s);
                if (s == "[")
                    break;
            }
            f.params.push_back(std::move(p));
        };
        while (!AtEnd() && m_error.empty()) {
            std::string_view s = Text(Peek());
            if (depth == 0 && s == ")") {
                finishParam(m_pos);
                ++m_pos;
                break;
            }
            if (depth == 0 && s == ",") {
                finishParam(m_pos);
                ++m_pos;
                paramStart = m_pos;
                continue;
            }
            if (s == "(" || s == "<" || s == "[")
                ++depth;
            else if (s == ")" || s == ">" || s == "]")
                --depth;
            ++m_pos;
        }
        if (f.params.size() == 1 && f.params[0].text == "void")
            f.params.clear();
        if (Accept(":"))
            f.semantic = ExpectIdent();
        if (Is("{"))
            SkipGroup();
        else
            Expect(";");
        if (m_error.empty() && !m_parsed.FindFunction(f.name))
            m_parsed.functions.push_back(std::move(f));
    }

    // CompileShader(profile, f(args)), compile profile f(args), NULL or a shader variable.
    // Returns the shader record index, kNone for NULL; sets isNull.
    uint32_t ShaderExpression(ShaderStage expected, bool& isNull)
    {
        isNull = false;
        if (Accept("NULL") || Accept("0")) {
            isNull = true;
            return kNone;
        }
        std::string profile, function, args;
        if (Accept("CompileShader")) {
            Expect("(");
            profile = ExpectIdent();
            Expect(",");
            function = ExpectIdent();
            if (!Is("(")) {
                Fail("'(' expected");
                return kNone;
            }
            size_t a = m_pos + 1;
            SkipGroup();
            args = Span(a, m_pos - 1);
            Expect(")");
        } else if (Accept("compile")) {
            profile = ExpectIdent();
            function = ExpectIdent();
            if (!Is("(")) {
                Fail("'(' expected");
                return kNone;
            }
            size_t a = m_pos + 1;
            SkipGroup();
            args = Span(a, m_pos - 1);
        } else if (Peek().kind == TokenKind::Ident) {
            std::string name = ExpectIdent();
            auto it = m_shaderVariables.find(name);
            if (it == m_shaderVariables.end()) {
                --m_pos;
                Fail("unknown shader '" + name + "'");
                return kNone;
            }
            isNull = it->second == kNone;
            return it->second;
        } else {
            Fail("shader expected");
            return kNone;
        }
        if (!m_error.empty())
            return kNone;
        ShaderStage stage;
        if (!StageFromProfile(profile, stage) || stage != expected) {
            Fail("profile '" + profile + "' does not fit a " + ShaderStageName(expected) + " shader");
            return kNone;
        }
        for (size_t i = 0; i < m_desc.shaders.size(); ++i) {
            const auto& s = m_desc.shaders[i];
            if (s.stage == stage && s.profile == profile && s.function == function && s.arguments == args)
                return uint32_t(i);
        }
        EffectShader shader;
        shader.stage = stage;
        shader.profile = profile;
        shader.function = function;
        shader.arguments = args;
        m_desc.shaders.push_back(std::move(shader));
        return uint32_t(m_desc.shaders.size() - 1);
    }

    // VertexShader vs = CompileShader(...);
    void ShaderVariable(ShaderStage stage, size_t start)
    {
        do {
            std::string name = ExpectIdent();
            Annotations();
            uint32_t shader = kNone;
            if (Accept("=")) {
                bool isNull;
                shader = ShaderExpression(stage, isNull);
            }
            m_shaderVariables[name] = shader;
        } while (Accept(",") && m_error.empty());
        Expect(";");
        Replace(m_tokens[start].begin, m_tokens[m_pos - 1].end, "");
    }

    // One array dimension "[n]", multiplied into elements; refuses sizes no D3D object has.
    bool ArrayDimension(uint32_t& elements, std::string& dims)
    {
        if (Peek().kind != TokenKind::Number) {
            Fail("array size expected");
            return false;
        }
        uint64_t n = strtoull(std::string(Text(Peek())).c_str(), nullptr, 0);
        uint64_t total = elements ? uint64_t(elements) * n : n;
        if (n == 0 || total > kMaxArrayElements) {
            Fail("array size out of range");
            return false;
        }
        ++m_pos;
        if (!Expect("]"))
            return false;
        elements = uint32_t(total);
        dims += "[" + std::to_string(n) + "]";
        return true;
    }

    // A constant buffer holds at most 4096 registers of 16 bytes.
    bool FitsConstantBuffer(const EffectVariable& v)
    {
        if (uint64_t(v.offset) + v.size <= kMaxConstantBufferBytes)
            return true;
        Fail("'" + v.name + "' does not fit a constant buffer of 64 KB");
        return false;
    }

    // Registers are unique across all classes, so a register number is a binding no other
    // resource of the effect shares.
    uint32_t AllocateRegister(uint32_t count)
    {
        uint32_t first = m_nextRegister;
        if (uint64_t(first) + std::max(count, 1u) > kMaxRegisters) {
            Fail("too many resources");
            return kNone;
        }
        m_nextRegister += std::max(count, 1u);
        return first;
    }

    void GlobalVariables(const std::vector<std::string>& modifiers, const std::string& baseType,
                         const std::string& typeText, size_t start)
    {
        VariableClass cls = ResourceClass(baseType);
        auto numeric = ParseNumericTypeName(baseType);
        if (baseType == "vector" || baseType == "matrix")
            numeric = TemplateNumeric(start, baseType);
        bool rowMajor = std::find(modifiers.begin(), modifiers.end(), "row_major") != modifiers.end() ||
                        (m_defaultRowMajor &&
                         std::find(modifiers.begin(), modifiers.end(), "column_major") == modifiers.end());
        std::string replacement;
        do {
            EffectVariable v;
            v.typeName = typeText;
            v.varClass = numeric ? VariableClass::Numeric : cls;
            v.name = ExpectIdent();
            std::string dims;
            uint32_t elements = 0;
            while (Accept("["))
                if (!ArrayDimension(elements, dims))
                    return;
            v.elements = elements;
            while (Accept(":")) {
                if (Is("register") || Is("packoffset")) {
                    ++m_pos;
                    SkipGroup();  // replaced: every resource gets a register of ours
                } else {
                    v.semantic = ExpectIdent();
                }
            }
            v.annotations = Annotations();
            size_t initStart = 0, initEnd = 0;
            std::vector<EffectStateBlock> states;
            if (Accept("=")) {
                initStart = m_pos;
                SkipInitializer();
                initEnd = m_pos;
            } else if (Is("{")) {
                if (cls == VariableClass::Blend || cls == VariableClass::DepthStencil ||
                    cls == VariableClass::Rasterizer || cls == VariableClass::Sampler) {
                    if (elements > kMaxStateArray) {
                        Fail("state array too large");
                        return;
                    }
                    states = StateBlocks(cls, std::max(elements, 1u));
                }
                else
                    SkipGroup();
            }
            if (!m_error.empty())
                return;

            if (numeric) {
                v.scalar = numeric->scalar;
                v.rows = numeric->rows;
                v.columns = numeric->columns;
                v.rowMajor = rowMajor;
                Packing p = PackMember(m_globalsCursor, *numeric, rowMajor, elements);
                v.offset = p.offset;
                v.size = p.size;
                if (!FitsConstantBuffer(v))
                    return;
                v.constantBuffer = GlobalsBuffer();
                if (initEnd > initStart)
                    v.initialValue = InitialValue(v, *numeric, initStart, initEnd);
                // The buffer sits before any pack_matrix pragma: the layout is always spelled out.
                std::string decl = numeric->matrix ? (rowMajor ? "row_major " : "column_major ") : "";
                m_globals.push_back(decl + typeText + " " + v.name + dims + " : " + PackOffsetText(v.offset));
                uint32_t index = AddVariable(std::move(v));
                m_desc.constantBuffers[GlobalsBuffer()].members.push_back(index);
                continue;
            }
            if (cls == VariableClass::ShaderResource || cls == VariableClass::UnorderedAccess ||
                cls == VariableClass::Sampler) {
                // Structured UAVs may carry a hidden counter: it takes the registers after them.
                bool counter = StartsWith(baseType, "RWStructuredBuffer") || StartsWith(baseType, "AppendStructuredBuffer") ||
                               StartsWith(baseType, "ConsumeStructuredBuffer");
                v.registerIndex = AllocateRegister(std::max(elements, 1u) * (counter ? 2 : 1));
                char letter = cls == VariableClass::Sampler ? 's' : cls == VariableClass::UnorderedAccess ? 'u' : 't';
                std::string keep;
                for (const auto& m : modifiers)
                    if (m == "globallycoherent")
                        keep += m + " ";
                replacement += keep + typeText + " " + v.name + dims + " : register(" + letter +
                               std::to_string(v.registerIndex) + "); ";
            } else if (cls == VariableClass::String) {
                if (initEnd > initStart && m_tokens[initStart].kind == TokenKind::String) {
                    std::string_view s = Text(m_tokens[initStart]);
                    v.stringValue = std::string(s.substr(1, s.size() >= 2 ? s.size() - 2 : 0));
                }
            } else if (cls == VariableClass::Struct) {
                // Struct-typed uniforms keep the compiler's own layout in its default buffer.
                replacement += typeText + " " + v.name + dims + "; ";
                VM_WARNING << "Effect " << m_name << ": global '" << v.name << "' of type " << typeText
                           << " keeps the compiler's layout.";
            }
            if (!states.empty()) {
                v.firstState = uint32_t(m_desc.stateBlocks.size());
                for (auto& s : states)
                    m_desc.stateBlocks.push_back(s);
            }
            AddVariable(std::move(v));
        } while (Accept(",") && m_error.empty());
        Expect(";");
        if (m_error.empty())
            Replace(m_tokens[start].begin, m_tokens[m_pos - 1].end, replacement);
    }

    std::optional<NumericType> TemplateNumeric(size_t, const std::string& baseType)
    {
        // vector<float, 4> / matrix<float, 4, 4>: read back the template arguments.
        size_t i = m_pos;
        while (i > 0 && Text(m_tokens[i - 1]) != "<")
            --i;
        std::vector<std::string_view> args;
        for (size_t k = i; k < m_pos && Text(m_tokens[k]) != ">"; ++k)
            if (Text(m_tokens[k]) != ",")
                args.push_back(Text(m_tokens[k]));
        if (args.empty())
            return std::nullopt;
        auto t = ParseNumericTypeName(args[0]);
        if (!t)
            return std::nullopt;
        if (baseType == "vector" && args.size() == 2)
            t->columns = uint32_t(std::clamp(atoi(std::string(args[1]).c_str()), 1, 4));
        if (baseType == "matrix" && args.size() == 3) {
            t->rows = uint32_t(std::clamp(atoi(std::string(args[1]).c_str()), 1, 4));
            t->columns = uint32_t(std::clamp(atoi(std::string(args[2]).c_str()), 1, 4));
            t->matrix = true;
        }
        return t;
    }

    void SkipInitializer()
    {
        while (!AtEnd() && !Is(";") && !Is(",")) {
            if (Is("(") || Is("{") || Is("["))
                SkipGroup();
            else
                ++m_pos;
        }
    }

    // The numbers of an initializer written into the variable's D3D memory image.
    std::vector<uint8_t> InitialValue(const EffectVariable& v, const NumericType& t, size_t begin, size_t end)
    {
        std::vector<double> values;
        for (size_t i = begin; i < end; ++i) {
            const Token& tok = m_tokens[i];
            std::string_view s = Text(tok);
            bool negative = i > begin && Text(m_tokens[i - 1]) == "-";
            if (tok.kind == TokenKind::Number) {
                std::string n(s);
                while (!n.empty() && strchr("fFhHlLuU", n.back()) && !(n.size() > 2 && (n[1] == 'x' || n[1] == 'X')))
                    n.pop_back();
                double d = (n.size() > 2 && n[0] == '0' && (n[1] == 'x' || n[1] == 'X')) ? double(strtoull(n.c_str(), nullptr, 16))
                                                                                          : strtod(n.c_str(), nullptr);
                values.push_back(negative ? -d : d);
            } else if (s == "true" || s == "TRUE") {
                values.push_back(1);
            } else if (s == "false" || s == "FALSE") {
                values.push_back(0);
            } else if (tok.kind == TokenKind::Ident && !(i + 1 < end && Text(m_tokens[i + 1]) == "(" &&
                                                         (ParseNumericTypeName(s) || s == "vector" || s == "matrix"))) {
                VM_WARNING << "Effect " << m_name << ": initial value of '" << v.name << "' is not a literal.";
                return {};
            }
        }
        std::vector<uint8_t> image(v.size, 0);
        uint32_t comp = t.scalar == ScalarType::Double ? 8 : 4;
        uint32_t perElement = t.rows * t.columns;
        uint32_t elementStride = 0;
        if (v.elements > 0) {
            NumericType one = t;
            uint32_t c = 0;
            elementStride = (PackMember(c, one, v.rowMajor, 0).size + 15) / 16 * 16;
        }
        uint32_t count = std::max(v.elements, 1u) * perElement;
        // A single value fills every component, as a scalar initializer of a vector does.
        if (values.size() == 1 && count > 1)
            values.assign(count, values[0]);
        for (uint32_t i = 0; i < count && i < values.size(); ++i) {
            uint32_t e = i / perElement, k = i % perElement, r = k / t.columns, c = k % t.columns;
            uint32_t at = e * elementStride;
            if (t.matrix)
                at += v.rowMajor ? r * 16 + c * comp : c * 16 + r * comp;
            else
                at += k * comp;
            if (at + comp > image.size())
                continue;
            double d = values[i];
            if (t.scalar == ScalarType::Float) {
                float f = float(d);
                memcpy(&image[at], &f, 4);
            } else if (t.scalar == ScalarType::Double) {
                memcpy(&image[at], &d, 8);
            } else if (t.scalar == ScalarType::Int) {
                int32_t n = int32_t(d);
                memcpy(&image[at], &n, 4);
            } else {
                uint32_t n = t.scalar == ScalarType::Bool ? (d != 0 ? 1u : 0u) : uint32_t(int64_t(d));
                memcpy(&image[at], &n, 4);
            }
        }
        return image;
    }

    uint32_t AddVariable(EffectVariable v)
    {
        m_desc.variables.push_back(std::move(v));
        return uint32_t(m_desc.variables.size() - 1);
    }

    uint32_t GlobalsBuffer()
    {
        if (m_globalsBuffer == kNone) {
            EffectConstantBuffer b;
            b.name = kGlobalsBufferName;
            b.registerIndex = 0;
            m_desc.constantBuffers.push_back(b);
            m_globalsBuffer = uint32_t(m_desc.constantBuffers.size() - 1);
        }
        return m_globalsBuffer;
    }

    // cbuffer Name [: register(bN)] [<annotations>] { members } [;]
    void ConstantBuffer()
    {
        size_t start = m_pos;
        ++m_pos;
        EffectConstantBuffer buffer;
        buffer.name = ExpectIdent();
        while (Accept(":")) {
            if (Is("register")) {
                ++m_pos;
                SkipGroup();
            } else {
                ExpectIdent();
            }
        }
        auto annotations = Annotations();
        size_t headerEnd = m_pos;
        if (!Expect("{"))
            return;
        buffer.registerIndex = AllocateRegister(1);
        Replace(m_tokens[start].begin, m_tokens[headerEnd - 1].end,
                "cbuffer " + buffer.name + " : register(b" + std::to_string(buffer.registerIndex) + ")");
        uint32_t bufferIndex = uint32_t(m_desc.constantBuffers.size());
        m_desc.constantBuffers.push_back(buffer);
        uint32_t cursor = 0;
        bool packed = true;
        // Member declarations with and without packoffsets: which is used depends on all members.
        struct Member {
            size_t begin, end;
            std::string packed, plain;
        };
        std::vector<Member> members;
        while (!AtEnd() && !Is("}") && m_error.empty()) {
            if (Pragma())
                continue;
            size_t declStart = m_pos;
            bool rowMajor = m_defaultRowMajor;
            std::string keep;
            while (Peek().kind == TokenKind::Ident &&
                   std::find(kModifiers.begin(), kModifiers.end(), Text(Peek())) != kModifiers.end()) {
                if (Is("row_major") || Is("column_major")) {
                    keep += std::string(Text(Peek())) + " ";
                    rowMajor = Is("row_major");
                }
                ++m_pos;
            }
            size_t typeStart = m_pos;
            std::string baseType = ExpectIdent();
            if (Is("<"))
                SkipGroup();
            std::string typeText = Compact(typeStart, m_pos);
            auto numeric = ParseNumericTypeName(baseType);
            if (baseType == "vector" || baseType == "matrix")
                numeric = TemplateNumeric(0, baseType);
            std::string replacement, plain;
            do {
                EffectVariable v;
                v.typeName = typeText;
                v.varClass = numeric ? VariableClass::Numeric : VariableClass::Struct;
                v.name = ExpectIdent();
                std::string dims;
                while (Accept("["))
                    if (!ArrayDimension(v.elements, dims))
                        return;
                std::optional<uint32_t> explicitOffset;
                while (Accept(":")) {
                    if (Accept("packoffset")) {
                        size_t a = m_pos;
                        SkipGroup();
                        explicitOffset = ParsePackOffset(a, m_pos);
                    } else if (Is("register")) {
                        ++m_pos;
                        SkipGroup();
                    } else {
                        v.semantic = ExpectIdent();
                    }
                }
                v.annotations = Annotations();
                size_t initStart = 0, initEnd = 0;
                if (Accept("=")) {
                    initStart = m_pos;
                    SkipInitializer();
                    initEnd = m_pos;
                }
                v.constantBuffer = bufferIndex;
                if (numeric) {
                    v.scalar = numeric->scalar;
                    v.rows = numeric->rows;
                    v.columns = numeric->columns;
                    v.rowMajor = rowMajor;
                    uint32_t c = explicitOffset ? *explicitOffset : cursor;
                    Packing p = PackMember(c, *numeric, rowMajor, v.elements);
                    if (!explicitOffset || p.offset == *explicitOffset)
                        cursor = std::max(cursor, c);
                    v.offset = p.offset;
                    v.size = p.size;
                    if (!FitsConstantBuffer(v))
                        return;
                    if (initEnd > initStart)
                        v.initialValue = InitialValue(v, *numeric, initStart, initEnd);
                } else {
                    packed = false;
                }
                std::string layout = numeric && numeric->matrix ? (rowMajor ? "row_major " : "column_major ") : keep;
                plain += layout + typeText + " " + v.name + dims + "; ";
                replacement += layout + typeText + " " + v.name + dims;
                if (numeric)
                    replacement += " : " + PackOffsetText(v.offset);
                replacement += "; ";
                uint32_t index = AddVariable(std::move(v));
                m_desc.constantBuffers[bufferIndex].members.push_back(index);
            } while (Accept(",") && m_error.empty());
            Expect(";");
            if (m_error.empty())
                members.push_back({m_tokens[declStart].begin, m_tokens[m_pos - 1].end, replacement, plain});
        }
        Expect("}");
        Accept(";");
        for (auto& m : members)
            Replace(m.begin, m.end, packed ? m.packed : m.plain);
        if (!packed) {
            // Without D3D offsets for every member, packoffsets on some would mislead: the
            // compiler's layout holds for the whole buffer.
            VM_WARNING << "Effect " << m_name << ": cbuffer " << buffer.name << " has struct members; it keeps the compiler's layout.";
        }
        auto& b = m_desc.constantBuffers[bufferIndex];
        b.size = (cursor + 15) / 16 * 16;
        EffectVariable self;
        self.name = b.name;
        self.typeName = "cbuffer";
        self.varClass = VariableClass::ConstantBuffer;
        self.constantBuffer = bufferIndex;
        self.size = b.size;
        self.registerIndex = b.registerIndex;
        self.annotations = std::move(annotations);
        m_bufferVariables.push_back(std::move(self));
    }

    std::optional<uint32_t> ParsePackOffset(size_t begin, size_t end)
    {
        // ( cN [. x] )
        for (size_t i = begin; i < end; ++i) {
            std::string_view s = Text(m_tokens[i]);
            if (m_tokens[i].kind == TokenKind::Ident && s.size() > 1 && (s[0] == 'c' || s[0] == 'C')) {
                uint32_t reg = uint32_t(std::min<unsigned long>(strtoul(std::string(s.substr(1)).c_str(), nullptr, 10), 4096));
                uint32_t comp = 0;
                if (i + 2 < end && Text(m_tokens[i + 1]) == ".") {
                    std::string_view c = Text(m_tokens[i + 2]);
                    const char* at = c.empty() ? nullptr : strchr("xyzwrgba", c[0]);
                    if (at)
                        comp = uint32_t(at - "xyzwrgba") % 4;
                }
                return reg * 16 + comp * 4;
            }
        }
        return std::nullopt;
    }

    // { key = value; ... } or, for arrays, { {..}, {..} }.
    std::vector<EffectStateBlock> StateBlocks(VariableClass cls, uint32_t count)
    {
        std::vector<EffectStateBlock> blocks;
        Expect("{");
        bool nested = Is("{");
        do {
            if (nested && !Expect("{"))
                break;
            EffectStateBlock block = MakeStateBlock(cls);
            while (!AtEnd() && !Is("}") && m_error.empty()) {
                uint32_t line = Peek().line;
                std::string key = ExpectIdent();
                uint32_t index = 0;
                bool indexed = false;
                if (Accept("[")) {
                    index = uint32_t(strtoul(std::string(Text(Peek())).c_str(), nullptr, 0));
                    ++m_pos;
                    Expect("]");
                    indexed = true;
                }
                Expect("=");
                std::vector<StateValue> values;
                while (!AtEnd() && !Is(";") && m_error.empty()) {
                    const Token& t = Peek();
                    std::string_view s = Text(t);
                    bool negative = false;
                    if (s == "-") {
                        negative = true;
                        ++m_pos;
                    }
                    const Token& v = Peek();
                    if (v.kind == TokenKind::Number || v.kind == TokenKind::Ident) {
                        if (v.kind == TokenKind::Ident && Is("(", 1)) {
                            m_pos += 2;  // float4( ... )
                            continue;
                        }
                        values.push_back(StateValue{std::string(Text(v)), negative});
                    }
                    ++m_pos;
                }
                Expect(";");
                std::string problem;
                if (!ApplyStateValue(block, key, indexed, index, values, problem))
                    VM_WARNING << "Effect " << m_name << "(" << line << "): " << problem;
            }
            Expect("}");
            blocks.push_back(block);
        } while (nested && Accept(",") && m_error.empty());
        if (nested)
            Expect("}");
        while (blocks.size() < count)
            blocks.push_back(MakeStateBlock(cls));
        if (blocks.size() > count)
            blocks.resize(count);
        return blocks;
    }

    static EffectStateBlock MakeStateBlock(VariableClass cls)
    {
        EffectStateBlock b;
        b.kind = cls == VariableClass::Blend          ? StateKind::Blend
                 : cls == VariableClass::DepthStencil ? StateKind::DepthStencil
                 : cls == VariableClass::Rasterizer   ? StateKind::Rasterizer
                                                      : StateKind::Sampler;
        return b;
    }

    // technique11 Name [<annotations>] { pass Name [<annotations>] { ... } ... }
    void Technique()
    {
        size_t start = m_pos;
        ++m_pos;
        EffectTechnique technique;
        if (Peek().kind == TokenKind::Ident)
            technique.name = ExpectIdent();
        technique.annotations = Annotations();
        Expect("{");
        while (!AtEnd() && !Is("}") && m_error.empty()) {
            if (!Expect("pass"))
                break;
            EffectPass pass;
            if (Peek().kind == TokenKind::Ident)
                pass.name = ExpectIdent();
            pass.annotations = Annotations();
            Expect("{");
            while (!AtEnd() && !Is("}") && m_error.empty())
                PassStatement(pass);
            Expect("}");
            technique.passes.push_back(std::move(pass));
        }
        Expect("}");
        Accept(";");
        if (!m_error.empty())
            return;
        Replace(m_tokens[start].begin, m_tokens[m_pos - 1].end, "");
        m_desc.techniques.push_back(std::move(technique));
    }

    void PassStatement(EffectPass& pass)
    {
        std::string call = ExpectIdent();
        ShaderStage stage;
        static const std::pair<const char*, ShaderStage> setters[] = {
            {"SetVertexShader", ShaderStage::Vertex},     {"SetHullShader", ShaderStage::Hull},
            {"SetDomainShader", ShaderStage::Domain},     {"SetGeometryShader", ShaderStage::Geometry},
            {"SetPixelShader", ShaderStage::Pixel},       {"SetComputeShader", ShaderStage::Compute}};
        for (const auto& [name, s] : setters)
            if (call == name) {
                Expect("(");
                bool isNull;
                uint32_t shader = ShaderExpression(s, isNull);
                pass.shaders[uint32_t(s)] = shader;
                pass.nullShader[uint32_t(s)] = isNull;
                Expect(")");
                Expect(";");
                return;
            }
        if (IsShaderType(call, stage)) {  // fx_4 style: VertexShader = compile vs_4_0 VS();
            Expect("=");
            bool isNull;
            pass.shaders[uint32_t(stage)] = ShaderExpression(stage, isNull);
            pass.nullShader[uint32_t(stage)] = isNull;
            Expect(";");
            return;
        }
        if (call == "SetBlendState") {
            Expect("(");
            pass.hasBlendState = true;
            StateReference(pass.blendState, pass.blendStateIndex);
            if (Accept(",")) {
                auto numbers = Numbers(")");
                for (size_t i = 0; i < 4 && i + 1 < numbers.size(); ++i)
                    pass.blendFactor[i] = float(numbers[i]);
                if (!numbers.empty())
                    pass.sampleMask = uint32_t(int64_t(numbers.back()));
            }
            Expect(")");
            Expect(";");
            return;
        }
        if (call == "SetDepthStencilState") {
            Expect("(");
            pass.hasDepthStencilState = true;
            StateReference(pass.depthStencilState, pass.depthStencilStateIndex);
            if (Accept(",")) {
                auto numbers = Numbers(")");
                if (!numbers.empty())
                    pass.stencilRef = uint32_t(int64_t(numbers[0]));
            }
            Expect(")");
            Expect(";");
            return;
        }
        if (call == "SetRasterizerState") {
            Expect("(");
            pass.hasRasterizerState = true;
            StateReference(pass.rasterizerState, pass.rasterizerStateIndex);
            Expect(")");
            Expect(";");
            return;
        }
        VM_WARNING << "Effect " << m_name << "(" << m_tokens[m_pos - 1].line << "): pass statement '" << call
                   << "' is ignored.";
        while (!AtEnd() && !Accept(";")) {
            if (Is("(") || Is("{"))
                SkipGroup();
            else
                ++m_pos;
        }
    }

    // A state variable name with an optional [index], or NULL (the name stays empty).
    void StateReference(std::string& name, uint32_t& index)
    {
        if (Accept("NULL") || Accept("0"))
            return;
        name = ExpectIdent();
        if (Accept("[")) {
            index = uint32_t(strtoul(std::string(Text(Peek())).c_str(), nullptr, 0));
            ++m_pos;
            Expect("]");
        }
        uint32_t v = m_desc.FindVariableByName(name);
        if (v == kNone || m_desc.variables[v].firstState == kNone) {
            m_pos -= 1;
            Fail("unknown state '" + name + "'");
        }
    }

    // The numbers up to the closing terminator at depth 0 (constructors skipped).
    std::vector<double> Numbers(std::string_view terminator)
    {
        std::vector<double> numbers;
        int depth = 0;
        bool negative = false;
        while (!AtEnd()) {
            std::string_view s = Text(Peek());
            if (depth == 0 && s == terminator)
                break;
            if (s == "(")
                ++depth;
            else if (s == ")")
                --depth;
            else if (s == "-")
                negative = true;
            else if (Peek().kind == TokenKind::Number) {
                std::string n(s);
                double d = (n.size() > 2 && (n[1] == 'x' || n[1] == 'X')) ? double(strtoull(n.c_str(), nullptr, 16))
                                                                          : strtod(n.c_str(), nullptr);
                numbers.push_back(negative ? -d : d);
                negative = false;
            } else if (s == "TRUE" || s == "true") {
                numbers.push_back(1);
            } else if (s == "FALSE" || s == "false") {
                numbers.push_back(0);
            }
            ++m_pos;
        }
        return numbers;
    }

    std::string m_name;
    std::string_view m_text;
    EffectDescription& m_desc;
    ParsedEffect& m_parsed;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    std::string m_error;
    std::vector<Edit> m_edits;
    std::map<std::string, uint32_t> m_shaderVariables;
    std::vector<std::string> m_globals;
    uint32_t m_globalsBuffer = kNone;
    uint32_t m_globalsCursor = 0;
    uint32_t m_nextRegister = 1;  // b0 is the globals' buffer
    bool m_defaultRowMajor = false;

public:
    std::vector<EffectVariable> m_bufferVariables;
    uint32_t GlobalsSize() const { return (m_globalsCursor + 15) / 16 * 16; }
    uint32_t GlobalsIndex() const { return m_globalsBuffer; }
};

} // namespace

const EffectFunction* ParsedEffect::FindFunction(std::string_view name) const
{
    for (const auto& f : functions)
        if (f.name == name)
            return &f;
    return nullptr;
}

bool EffectParser::Parse(std::string_view sourceName, std::string_view text, EffectDescription& description,
                         ParsedEffect& parsed, std::string& errors)
{
    description = EffectDescription();
    parsed = ParsedEffect();
    errors.clear();
    Parser parser(sourceName, text, description, parsed);
    if (!parser.Run(errors))
        return false;
    if (parser.GlobalsIndex() != kNone) {
        auto& globals = description.constantBuffers[parser.GlobalsIndex()];
        globals.size = parser.GlobalsSize();
        EffectVariable self;
        self.name = globals.name;
        self.typeName = "cbuffer";
        self.varClass = VariableClass::ConstantBuffer;
        self.constantBuffer = parser.GlobalsIndex();
        self.size = globals.size;
        self.registerIndex = 0;
        parser.m_bufferVariables.insert(parser.m_bufferVariables.begin(), std::move(self));
    }
    // Constant buffers follow the globals as variables of their own, in the effect's order;
    // the globals' buffer was made at its first member, so sort by buffer index.
    std::stable_sort(parser.m_bufferVariables.begin(), parser.m_bufferVariables.end(),
                     [](const EffectVariable& a, const EffectVariable& b) { return a.constantBuffer < b.constantBuffer; });
    for (auto& v : parser.m_bufferVariables) {
        description.constantBuffers[v.constantBuffer].variable = uint32_t(description.variables.size());
        description.variables.push_back(std::move(v));
    }
    return true;
}

} // namespace Vellamorph::Platform
