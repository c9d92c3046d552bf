#include "Platform/GPU/SpirvReflection.h"

#include "Platform/GPU/EffectParser.h"

#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>

namespace Vellamorph::Platform {

namespace {

struct Context {
    spvc_context context = nullptr;
    ~Context()
    {
        if (context)
            spvc_context_destroy(context);
    }
};

// Word of an OpTypeImage's format operand, by the image type's id.
uint32_t ImageFormatWord(const std::vector<uint32_t>& w, uint32_t imageType)
{
    for (size_t i = 5; i < w.size();) {
        uint32_t count = w[i] >> 16;
        if (count == 0 || i + count > w.size())
            break;
        if ((w[i] & 0xFFFF) == 25 /* OpTypeImage */ && count >= 9 && w[i + 1] == imageType)
            return uint32_t(i + 8);
        i += count;
    }
    return 0;
}

void SplitSemantic(const std::string& semantic, ReflectedSignatureElement& e)
{
    size_t digits = semantic.size();
    while (digits > 0 && semantic[digits - 1] >= '0' && semantic[digits - 1] <= '9')
        --digits;
    e.semanticName = semantic.substr(0, digits);
    e.semanticIndex = digits < semantic.size() ? uint32_t(std::stoul(semantic.substr(digits))) : 0;
    for (auto& c : e.semanticName)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
}

} // namespace

bool ReflectShader(EffectShader& shader, const std::map<uint32_t, std::string>& semantics, std::string& error)
{
    shader.bindings.clear();
    shader.uniformBuffers.clear();
    shader.inputs.clear();
    shader.outputs.clear();
    Context ctx;
    spvc_parsed_ir ir = nullptr;
    spvc_compiler compiler = nullptr;
    spvc_resources resources = nullptr;
    if (spvc_context_create(&ctx.context) != SPVC_SUCCESS ||
        spvc_context_parse_spirv(ctx.context, shader.spirv.data(), shader.spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(ctx.context, SPVC_BACKEND_NONE, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
            SPVC_SUCCESS ||
        spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) {
        error = std::string("reflection failed: ") + (ctx.context ? spvc_context_get_last_error_string(ctx.context) : "");
        return false;
    }

    struct Kind {
        spvc_resource_type type;
        ResourceKind kind;
    };
    const Kind kinds[] = {{SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, ResourceKind::UniformBuffer},
                          {SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, ResourceKind::SampledImage},
                          {SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, ResourceKind::SampledImage},
                          {SPVC_RESOURCE_TYPE_STORAGE_IMAGE, ResourceKind::StorageImage},
                          {SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS, ResourceKind::Sampler},
                          {SPVC_RESOURCE_TYPE_STORAGE_BUFFER, ResourceKind::StorageBuffer}};
    for (const auto& k : kinds) {
        const spvc_reflected_resource* list = nullptr;
        size_t count = 0;
        if (spvc_resources_get_resource_list_for_type(resources, k.type, &list, &count) != SPVC_SUCCESS)
            continue;
        for (size_t i = 0; i < count; ++i) {
            const auto& r = list[i];
            ReflectedBinding b;
            b.kind = k.kind;
            b.name = r.name ? r.name : "";
            if (b.name.empty())
                b.name = spvc_compiler_get_name(compiler, r.base_type_id);
            if (b.name == kGlobalsBufferHlslName)
                b.name = kGlobalsBufferName;
            b.set = spvc_compiler_get_decoration(compiler, r.id, SpvDecorationDescriptorSet);
            b.binding = spvc_compiler_get_decoration(compiler, r.id, SpvDecorationBinding);
            unsigned offset = 0;
            if (spvc_compiler_get_binary_offset_for_decoration(compiler, r.id, SpvDecorationBinding, &offset))
                b.bindingWordOffset = offset;
            spvc_type type = spvc_compiler_get_type_handle(compiler, r.type_id);
            for (unsigned d = 0; d < spvc_type_get_num_array_dimensions(type); ++d)
                b.arraySize *= std::max(1u, unsigned(spvc_type_get_array_dimension(type, d)));
            b.readOnly = spvc_compiler_has_decoration(compiler, r.id, SpvDecorationNonWritable);
            if (k.kind == ResourceKind::StorageBuffer) {
                // Buffers carry NonWritable on their members.
                spvc_type base = spvc_compiler_get_type_handle(compiler, r.base_type_id);
                unsigned members = spvc_type_get_num_member_types(base);
                bool all = members > 0;
                for (unsigned m = 0; m < members; ++m)
                    all = all && spvc_compiler_has_member_decoration(compiler, r.base_type_id, m, SpvDecorationNonWritable);
                b.readOnly = b.readOnly || all;
            }
            if (k.kind == ResourceKind::StorageImage) {
                spvc_type base = spvc_compiler_get_type_handle(compiler, r.base_type_id);
                b.imageFormat = uint32_t(spvc_type_get_image_storage_format(base));
                b.imageFormatWordOffset = ImageFormatWord(shader.spirv, r.base_type_id);
            }
            if (k.kind == ResourceKind::UniformBuffer) {
                ReflectedUniformBuffer u;
                u.name = b.name;
                u.binding = b.binding;
                spvc_type base = spvc_compiler_get_type_handle(compiler, r.base_type_id);
                size_t size = 0;
                spvc_compiler_get_declared_struct_size(compiler, base, &size);
                u.size = uint32_t(size);
                for (unsigned m = 0; m < spvc_type_get_num_member_types(base); ++m) {
                    ReflectedMember member;
                    const char* name = spvc_compiler_get_member_name(compiler, r.base_type_id, m);
                    member.name = name ? name : "";
                    unsigned memberOffset = 0;
                    spvc_compiler_type_struct_member_offset(compiler, base, m, &memberOffset);
                    member.offset = memberOffset;
                    size_t memberSize = 0;
                    spvc_compiler_get_declared_struct_member_size(compiler, base, m, &memberSize);
                    member.size = uint32_t(memberSize);
                    u.members.push_back(std::move(member));
                }
                shader.uniformBuffers.push_back(std::move(u));
            }
            shader.bindings.push_back(std::move(b));
        }
    }

    for (int direction = 0; direction < 2; ++direction) {
        const spvc_reflected_resource* list = nullptr;
        size_t count = 0;
        auto type = direction == 0 ? SPVC_RESOURCE_TYPE_STAGE_INPUT : SPVC_RESOURCE_TYPE_STAGE_OUTPUT;
        if (spvc_resources_get_resource_list_for_type(resources, type, &list, &count) != SPVC_SUCCESS)
            continue;
        for (size_t i = 0; i < count; ++i) {
            const auto& r = list[i];
            if (spvc_compiler_has_decoration(compiler, r.id, SpvDecorationBuiltIn))
                continue;
            ReflectedSignatureElement e;
            auto s = semantics.find(r.id);
            SplitSemantic(s != semantics.end() ? s->second : std::string(r.name ? r.name : ""), e);
            e.location = spvc_compiler_get_decoration(compiler, r.id, SpvDecorationLocation);
            unsigned offset = 0;
            if (spvc_compiler_get_binary_offset_for_decoration(compiler, r.id, SpvDecorationLocation, &offset))
                e.locationWordOffset = offset;
            spvc_type t = spvc_compiler_get_type_handle(compiler, r.base_type_id);
            switch (spvc_type_get_basetype(t)) {
            case SPVC_BASETYPE_INT32: e.scalar = ScalarType::Int; break;
            case SPVC_BASETYPE_UINT32: e.scalar = ScalarType::UInt; break;
            case SPVC_BASETYPE_BOOLEAN: e.scalar = ScalarType::Bool; break;
            default: e.scalar = ScalarType::Float; break;
            }
            e.components = spvc_type_get_vector_size(t);
            (direction == 0 ? shader.inputs : shader.outputs).push_back(std::move(e));
        }
    }
    auto byLocation = [](const ReflectedSignatureElement& a, const ReflectedSignatureElement& b) {
        return a.location < b.location;
    };
    std::sort(shader.inputs.begin(), shader.inputs.end(), byLocation);
    std::sort(shader.outputs.begin(), shader.outputs.end(), byLocation);

    if (spvc_compiler_get_execution_model(compiler) == SpvExecutionModelGLCompute)
        for (unsigned i = 0; i < 3; ++i)
            shader.threadGroupSize[i] =
                spvc_compiler_get_execution_mode_argument_by_index(compiler, SpvExecutionModeLocalSize, i);
    return true;
}

} // namespace Vellamorph::Platform
