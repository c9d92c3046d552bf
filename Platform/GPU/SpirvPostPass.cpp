#include "Platform/GPU/SpirvPostPass.h"

#include <cstring>
#include <functional>
#include <set>

namespace Vellamorph::Platform {

namespace {

constexpr uint32_t kHeaderWords = 5;
enum Op : uint32_t {
    OpExtension = 10,
    OpExtInstImport = 11,
    OpExtInst = 12,
    OpEntryPoint = 15,
    OpExecutionMode = 16,
    OpTypeInt = 21,
    OpTypeFloat = 22,
    OpTypeVector = 23,
    OpTypeMatrix = 24,
    OpTypeArray = 28,
    OpTypeRuntimeArray = 29,
    OpTypeStruct = 30,
    OpTypePointer = 32,
    OpConstant = 43,
    OpVariable = 59,
    OpDecorate = 71,
    OpMemberDecorate = 72,
    OpDecorateId = 332,
    OpDecorateString = 5632,
    OpMemberDecorateString = 5633,
};
enum Decoration : uint32_t {
    Block = 2,
    BufferBlock = 3,
    RowMajor = 4,
    ArrayStride = 6,
    MatrixStride = 7,
    BuiltIn = 11,
    Offset = 35,
    CounterBuffer = 5634,
    UserSemantic = 5635,
};
constexpr uint32_t kStorageClassUniform = 2;
constexpr uint32_t kStorageClassStorageBuffer = 12;
constexpr uint32_t kBuiltInFragDepth = 22;
constexpr uint32_t kExecutionModelFragment = 4;
constexpr uint32_t kExecutionModeDepthReplacing = 12;
constexpr uint32_t kGlslMin = 37, kGlslMax = 40, kGlslClamp = 43;
constexpr uint32_t kGlslNMin = 79, kGlslNMax = 80, kGlslNClamp = 81;

struct Instruction {
    uint32_t at;
    uint32_t op;
    uint32_t count;
};

// Every instruction whose word count fits inside the module; stops at the first that does not.
std::vector<Instruction> Instructions(const std::vector<uint32_t>& w)
{
    std::vector<Instruction> list;
    if (w.size() < kHeaderWords)
        return list;
    for (size_t i = kHeaderWords; i < w.size();) {
        uint32_t count = w[i] >> 16;
        if (count == 0 || i + count > w.size())
            break;
        list.push_back({uint32_t(i), w[i] & 0xFFFFu, count});
        i += count;
    }
    return list;
}

std::string LiteralString(const std::vector<uint32_t>& w, uint32_t from, uint32_t end)
{
    std::string s;
    for (uint32_t i = from; i < end; ++i)
        for (int b = 0; b < 4; ++b) {
            char c = char((w[i] >> (8 * b)) & 0xFF);
            if (!c)
                return s;
            s += c;
        }
    return s;
}

void RemoveInstructions(std::vector<uint32_t>& w, const std::vector<Instruction>& drop)
{
    if (drop.empty())
        return;
    std::vector<uint32_t> out(w.begin(), w.begin() + kHeaderWords);
    size_t next = 0;
    for (const auto& ins : Instructions(w)) {
        if (next < drop.size() && drop[next].at == ins.at) {
            ++next;
            continue;
        }
        out.insert(out.end(), w.begin() + ins.at, w.begin() + ins.at + ins.count);
    }
    w.swap(out);
}

} // namespace

void UseNanIgnoringMinMax(std::vector<uint32_t>& w)
{
    auto list = Instructions(w);
    std::set<uint32_t> glsl;
    for (const auto& ins : list)
        if (ins.op == OpExtInstImport && ins.count >= 3 && LiteralString(w, ins.at + 2, ins.at + ins.count) == "GLSL.std.450")
            glsl.insert(w[ins.at + 1]);
    for (const auto& ins : list) {
        if (ins.op != OpExtInst || ins.count < 5 || !glsl.count(w[ins.at + 3]))
            continue;
        uint32_t& n = w[ins.at + 4];
        n = n == kGlslMin ? kGlslNMin : n == kGlslMax ? kGlslNMax : n == kGlslClamp ? kGlslNClamp : n;
    }
}

void RemoveUnusedDepthReplacing(std::vector<uint32_t>& w)
{
    auto list = Instructions(w);
    bool fragment = false, writesDepth = false;
    for (const auto& ins : list) {
        if (ins.op == OpEntryPoint && ins.count >= 2 && w[ins.at + 1] == kExecutionModelFragment)
            fragment = true;
        if (ins.op == OpDecorate && ins.count >= 4 && w[ins.at + 2] == BuiltIn && w[ins.at + 3] == kBuiltInFragDepth)
            writesDepth = true;
    }
    if (!fragment || writesDepth)
        return;
    std::vector<Instruction> drop;
    for (const auto& ins : list)
        if (ins.op == OpExecutionMode && ins.count >= 3 && w[ins.at + 2] == kExecutionModeDepthReplacing)
            drop.push_back(ins);
    RemoveInstructions(w, drop);
}

std::map<uint32_t, std::string> TakeHlslSemantics(std::vector<uint32_t>& w)
{
    std::map<uint32_t, std::string> semantics;
    std::vector<Instruction> drop;
    for (const auto& ins : Instructions(w)) {
        if (ins.op == OpDecorateString && ins.count >= 4 && w[ins.at + 2] == UserSemantic) {
            semantics[w[ins.at + 1]] = LiteralString(w, ins.at + 3, ins.at + ins.count);
            drop.push_back(ins);
        } else if (ins.op == OpMemberDecorateString && ins.count >= 5 && w[ins.at + 3] == UserSemantic) {
            drop.push_back(ins);
        } else if (ins.op == OpDecorateId && ins.count >= 4 && w[ins.at + 2] == CounterBuffer) {
            drop.push_back(ins);
        } else if (ins.op == OpExtension) {
            std::string name = LiteralString(w, ins.at + 1, ins.at + ins.count);
            if (name == "SPV_GOOGLE_hlsl_functionality1" || name == "SPV_GOOGLE_decorate_string")
                drop.push_back(ins);
        }
    }
    RemoveInstructions(w, drop);
    return semantics;
}

void UseTightStructuredLayout(std::vector<uint32_t>& w)
{
    auto list = Instructions(w);
    std::map<uint32_t, Instruction> types;     // result id -> defining instruction
    std::map<uint32_t, uint32_t> constants;    // id -> 32-bit value
    std::map<uint32_t, uint32_t> arrayStride;  // type id -> word index of the stride
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> memberOffset, memberMatrixStride;
    std::set<std::pair<uint32_t, uint32_t>> rowMajor;
    std::set<uint32_t> blocks, bufferBlocks;
    std::vector<Instruction> variables;
    for (const auto& ins : list) {
        switch (ins.op) {
        case OpTypeInt: case OpTypeFloat: case OpTypeVector: case OpTypeMatrix: case OpTypeArray:
        case OpTypeRuntimeArray: case OpTypeStruct: case OpTypePointer:
            if (ins.count >= 2)
                types[w[ins.at + 1]] = ins;
            break;
        case OpConstant:
            if (ins.count >= 4)
                constants[w[ins.at + 2]] = w[ins.at + 3];
            break;
        case OpVariable:
            if (ins.count >= 4)
                variables.push_back(ins);
            break;
        case OpDecorate:
            if (ins.count >= 3) {
                uint32_t d = w[ins.at + 2];
                if (d == ArrayStride && ins.count >= 4)
                    arrayStride[w[ins.at + 1]] = ins.at + 3;
                else if (d == Block)
                    blocks.insert(w[ins.at + 1]);
                else if (d == BufferBlock)
                    bufferBlocks.insert(w[ins.at + 1]);
            }
            break;
        case OpMemberDecorate:
            if (ins.count >= 4) {
                auto key = std::make_pair(w[ins.at + 1], w[ins.at + 2]);
                uint32_t d = w[ins.at + 3];
                if (d == Offset && ins.count >= 5)
                    memberOffset[key] = ins.at + 4;
                else if (d == MatrixStride && ins.count >= 5)
                    memberMatrixStride[key] = ins.at + 4;
                else if (d == RowMajor)
                    rowMajor.insert(key);
            }
            break;
        default:
            break;
        }
    }

    // Tight size of a type; sets the strides and offsets inside it. depth guards bad modules.
    std::function<uint32_t(uint32_t, int)> layout = [&](uint32_t id, int depth) -> uint32_t {
        auto it = types.find(id);
        if (it == types.end() || depth > 16)
            return 0;
        const Instruction& t = it->second;
        switch (t.op) {
        case OpTypeInt:
        case OpTypeFloat:
            return t.count >= 3 ? w[t.at + 2] / 8 : 0;
        case OpTypeVector:
        case OpTypeMatrix:
            return t.count >= 4 ? w[t.at + 3] * layout(w[t.at + 2], depth + 1) : 0;
        case OpTypeArray: {
            if (t.count < 4)
                return 0;
            uint32_t element = layout(w[t.at + 2], depth + 1);
            if (auto s = arrayStride.find(id); s != arrayStride.end())
                w[s->second] = element;
            auto length = constants.find(w[t.at + 3]);
            return length == constants.end() ? 0 : element * length->second;
        }
        case OpTypeRuntimeArray: {
            uint32_t element = t.count >= 3 ? layout(w[t.at + 2], depth + 1) : 0;
            if (auto s = arrayStride.find(id); s != arrayStride.end())
                w[s->second] = element;
            return 0;
        }
        case OpTypeStruct: {
            uint32_t offset = 0;
            for (uint32_t m = 0; m + 2 < t.count; ++m) {
                uint32_t memberType = w[t.at + 2 + m];
                auto key = std::make_pair(id, m);
                if (auto o = memberOffset.find(key); o != memberOffset.end())
                    w[o->second] = offset;
                auto mt = types.find(memberType);
                if (mt != types.end() && mt->second.op == OpTypeMatrix && mt->second.count >= 4) {
                    // Matrix stride: the size of one column (ColMajor) or one row (RowMajor).
                    uint32_t column = w[mt->second.at + 2];
                    uint32_t columns = w[mt->second.at + 3];
                    uint32_t columnSize = layout(column, depth + 1);
                    uint32_t stride = columnSize;
                    if (rowMajor.count(key)) {
                        auto ct = types.find(column);
                        uint32_t rows = ct != types.end() && ct->second.count >= 4 ? w[ct->second.at + 3] : 1;
                        stride = rows ? columnSize / rows * columns : columnSize;
                    }
                    if (auto s = memberMatrixStride.find(key); s != memberMatrixStride.end())
                        w[s->second] = stride;
                }
                offset += layout(memberType, depth + 1);
            }
            return offset;
        }
        default:
            return 0;
        }
    };

    std::set<uint32_t> done;
    for (const auto& v : variables) {
        uint32_t storage = w[v.at + 3];
        auto pointer = types.find(w[v.at + 1]);
        if (pointer == types.end() || pointer->second.op != OpTypePointer || pointer->second.count < 4)
            continue;
        uint32_t structId = w[pointer->second.at + 3];
        bool storageBuffer = (storage == kStorageClassStorageBuffer && blocks.count(structId)) ||
                             (storage == kStorageClassUniform && bufferBlocks.count(structId));
        auto s = types.find(structId);
        if (!storageBuffer || s == types.end() || s->second.op != OpTypeStruct || s->second.count < 3 ||
            !done.insert(structId).second)
            continue;
        uint32_t last = w[s->second.at + s->second.count - 1];
        auto runtime = types.find(last);
        if (runtime != types.end() && runtime->second.op == OpTypeRuntimeArray)
            layout(last, 0);
    }
}

bool PatchWord(std::vector<uint32_t>& words, uint32_t wordOffset, uint32_t value)
{
    if (wordOffset < kHeaderWords || wordOffset >= words.size())
        return false;
    words[wordOffset] = value;
    return true;
}

bool LinkStageLocations(const std::vector<ReflectedSignatureElement>& outputs,
                        const std::vector<ReflectedSignatureElement>& inputs, std::vector<uint32_t>& consumerWords,
                        std::string& error)
{
    for (const auto& in : inputs) {
        const ReflectedSignatureElement* match = nullptr;
        for (const auto& out : outputs)
            if (out.semanticName == in.semanticName && out.semanticIndex == in.semanticIndex)
                match = &out;
        if (!match) {
            error = "no output for input " + in.semanticName + std::to_string(in.semanticIndex);
            return false;
        }
        if (!PatchWord(consumerWords, in.locationWordOffset, match->location)) {
            error = "location of " + in.semanticName + std::to_string(in.semanticIndex) + " lies outside the module";
            return false;
        }
    }
    return true;
}

} // namespace Vellamorph::Platform
