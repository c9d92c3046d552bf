#include "Vellamorph-D3D11/ShaderParam.h"
#include "Vellamorph-D3D11/ConstantBuffer.h"
#include "Vellamorph-D3D11/RawBuffer.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/StructuredBuffer.h"
#include "Vellamorph-D3D11/Texture.h"
#include "Vellamorph-D3D11/TextureArray.h"
#include "Vellamorph-D3D11/VolumeTexture.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/SamplerState.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/StateObject.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <cstring>

namespace Vellamorph::D3D11 {

using Platform::VariableClass;

bool ShaderParam::Create(Shader* shader, uint32_t variable)
{
    if (m_variable != Platform::kNone)
        VM_ASSERT_FAILED("m_variable == 0") << "ShaderParam allready created";
    if (!shader) {
        VM_ASSERT_FAILED("false") << "ShaderParam.Create: invalid shader";
        return false;
    }
    if (variable >= shader->GetEffect().variables.size()) {
        VM_ASSERT_FAILED("variable != 0") << "ShaderParam.Create: invalid handle";
        return false;
    }
    m_shader = shader;
    m_variable = variable;
    return true;
}

const Platform::EffectVariable& ShaderParam::GetDesc() const
{
    return m_shader->GetEffect().variables[m_variable];
}

bool ShaderParam::CheckShader() const
{
    if (!m_shader) {
        VM_ASSERT_FAILED("m_shader != 0") << "ShaderParam.Set: invalid shader";
        return false;
    }
    return true;
}

bool ShaderParam::IsScalar() const
{
    const auto& v = GetDesc();
    return v.varClass == VariableClass::Numeric && v.rows <= 1 && v.columns <= 1;
}
bool ShaderParam::IsVector() const
{
    const auto& v = GetDesc();
    return v.varClass == VariableClass::Numeric && v.rows <= 1 && v.columns > 1;
}
bool ShaderParam::IsMatrix() const
{
    const auto& v = GetDesc();
    return v.varClass == VariableClass::Numeric && v.rows > 1;
}
bool ShaderParam::IsShaderResource() const { return GetDesc().varClass == VariableClass::ShaderResource; }
bool ShaderParam::IsUnorderedAccess() const { return GetDesc().varClass == VariableClass::UnorderedAccess; }
bool ShaderParam::IsConstantBuffer() const { return GetDesc().varClass == VariableClass::ConstantBuffer; }
bool ShaderParam::IsSampler() const { return GetDesc().varClass == VariableClass::Sampler; }
bool ShaderParam::IsBlend() const { return GetDesc().varClass == VariableClass::Blend; }
bool ShaderParam::IsDepthStencil() const { return GetDesc().varClass == VariableClass::DepthStencil; }
bool ShaderParam::IsRasterizer() const { return GetDesc().varClass == VariableClass::Rasterizer; }

void ShaderParam::Register(uint32_t mark)
{
    if (m_bindFlags == 0 && m_shader)
        m_shader->AddResourceParam(this);
    m_bindFlags |= mark;
}

void ShaderParam::WriteComponents(const uint32_t* bits, bool fromFloat, uint32_t count, uint32_t perRegister)
{
    uint32_t size = 0;
    uint8_t* data = m_shader->VariableBytes(m_variable, &size);
    if (!data)
        return;
    const Platform::ScalarType type = GetDesc().scalar;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = uint64_t(i / perRegister) * 16 + uint64_t(i % perRegister) * 4;
        if (at + 4 > size)
            break;  // never past the variable's bytes
        uint32_t word = bits[i];
        float f;
        int32_t n;
        std::memcpy(&f, &word, 4);
        std::memcpy(&n, &word, 4);
        if (fromFloat && type != Platform::ScalarType::Float && type != Platform::ScalarType::Double) {
            const int32_t converted = type == Platform::ScalarType::Bool ? (f != 0.0f) : int32_t(f);
            std::memcpy(&word, &converted, 4);
        } else if (!fromFloat && (type == Platform::ScalarType::Float || type == Platform::ScalarType::Double)) {
            const float converted = float(n);
            std::memcpy(&word, &converted, 4);
        } else if (!fromFloat && type == Platform::ScalarType::Bool) {
            word = n != 0;
        }
        std::memcpy(data + at, &word, 4);
    }
}

namespace {
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
uint32_t Bits(int32_t i)
{
    return uint32_t(i);
}
} // namespace

void ShaderParam::SetBool(bool value)
{
    if (CheckShader() && IsScalar()) {
        const uint32_t b = value ? 1 : 0;
        WriteComponents(&b, false, 1, 1);
    }
}

void ShaderParam::SetFloat(float value)
{
    if (CheckShader() && IsScalar()) {
        const uint32_t b = Bits(value);
        WriteComponents(&b, true, 1, 1);
    }
}

void ShaderParam::SetDouble(double value)
{
    SetFloat(float(value));
}

void ShaderParam::SetInt(int32_t value)
{
    if (!CheckShader())
        return;
    if (IsScalar()) {
        const uint32_t b = Bits(value);
        WriteComponents(&b, false, 1, 1);
        return;
    }
    if (value != 0)
        return;
    // 0 unbinds what a resource or state variable holds, without registering the param.
    if (IsUnorderedAccess() || IsShaderResource() || IsSampler() || IsRasterizer() || IsBlend())
        m_shader->SetVariableObject(m_variable, nullptr);
}

void ShaderParam::SetUInt(uint32_t value)
{
    SetInt(int32_t(value));
}

void ShaderParam::SetIntArray(const int32_t* values, uint32_t count)
{
    if (CheckShader() && IsScalar() && values)
        WriteComponents(reinterpret_cast<const uint32_t*>(values), false, count, 1);
}

void ShaderParam::SetInt4(int32_t x, int32_t y, int32_t z, int32_t w)
{
    if (CheckShader() && IsVector()) {
        const uint32_t b[4] = {Bits(x), Bits(y), Bits(z), Bits(w)};
        WriteComponents(b, false, std::min(4u, GetDesc().columns), 4);
    }
}
void ShaderParam::SetInt2(int32_t x, int32_t y) { SetInt4(x, y, 0, 0); }
void ShaderParam::SetUInt2(uint32_t x, uint32_t y) { SetInt4(int32_t(x), int32_t(y), 0, 0); }
void ShaderParam::SetInt3(int32_t x, int32_t y, int32_t z) { SetInt4(x, y, z, 0); }
void ShaderParam::SetUInt4(uint32_t x, uint32_t y, uint32_t z, uint32_t w)
{
    SetInt4(int32_t(x), int32_t(y), int32_t(z), int32_t(w));
}
void ShaderParam::SetIntVector4(const int32_t* v)
{
    if (v)
        SetInt4(v[0], v[1], v[2], v[3]);
}

void ShaderParam::SetFloat4(const float* v)
{
    if (CheckShader() && IsVector() && v) {
        const uint32_t b[4] = {Bits(v[0]), Bits(v[1]), Bits(v[2]), Bits(v[3])};
        WriteComponents(b, true, std::min(4u, GetDesc().columns), 4);
    }
}
void ShaderParam::SetFloat2(const float* v)
{
    if (v) {
        const float f[4] = {v[0], v[1], 0, 0};
        SetFloat4(f);
    }
}
void ShaderParam::SetFloat3(const float* v)
{
    if (v) {
        const float f[4] = {v[0], v[1], v[2], 0};
        SetFloat4(f);
    }
}

void ShaderParam::SetFloat4Array(const float* values, uint32_t count)
{
    if (!CheckShader() || !IsVector() || !values)
        return;
    // Array elements start on 16-byte registers.
    const uint32_t columns = std::min(4u, GetDesc().columns);
    std::vector<uint32_t> bits;
    for (uint32_t e = 0; e < count; ++e)
        for (uint32_t c = 0; c < 4; ++c)
            bits.push_back(c < columns ? Bits(values[e * 4 + c]) : 0);
    WriteComponents(bits.data(), true, count * 4, 4);
}

void ShaderParam::SetMatrixArray(const float* values, uint32_t count)
{
    if (!CheckShader() || !IsMatrix() || !values)
        return;
    const auto& v = GetDesc();
    const uint32_t rows = std::min(4u, v.rows), columns = std::min(4u, std::max(1u, v.columns));
    // Registers hold rows of a row-major variable and columns of a column-major one (HLSL's
    // default), so the D3D memory image is kept.
    const uint32_t registers = v.rowMajor ? rows : columns;
    std::vector<uint32_t> bits;
    for (uint32_t e = 0; e < count; ++e) {
        const float* m = values + e * 16;
        for (uint32_t r = 0; r < registers; ++r)
            for (uint32_t c = 0; c < 4; ++c) {
                const uint32_t inRegister = v.rowMajor ? columns : rows;
                float f = 0;
                if (c < inRegister)
                    f = v.rowMajor ? m[r * 4 + c] : m[c * 4 + r];
                bits.push_back(Bits(f));
            }
    }
    WriteComponents(bits.data(), true, uint32_t(bits.size()), 4);
}

void ShaderParam::SetMatrix(const float* values)
{
    SetMatrixArray(values, 1);
}

void ShaderParam::SetRawValue(const void* data, uint32_t byteCount)
{
    if (!CheckShader() || !data)
        return;
    uint32_t size = 0;
    uint8_t* bytes = m_shader->VariableBytes(m_variable, &size);
    if (bytes)
        std::memcpy(bytes, data, std::min(byteCount, size));
}

void ShaderParam::SetShaderResourceView(Platform::ShaderResourceView* view)
{
    if (!CheckShader() || !IsShaderResource())
        return;
    Register(kBoundShaderResource);
    m_shader->SetVariableObject(m_variable, view);
}

void ShaderParam::SetTexture(Texture* texture)
{
    SetShaderResourceView(texture ? texture->GetShaderView() : nullptr);
}

void ShaderParam::SetTextureArray(TextureArray* array)
{
    SetShaderResourceView(array ? array->GetShaderView() : nullptr);
}

void ShaderParam::SetVolumeTexture(VolumeTexture* volume)
{
    SetShaderResourceView(volume ? volume->GetShaderView() : nullptr);
}

void ShaderParam::SetStructuredBuffer(StructuredBuffer* buffer)
{
    if (!CheckShader() || !IsShaderResource())
        return;
    if (buffer && !buffer->GetSRV())
        VM_WARNING << "Warning: structured buffer has no shader resource view.";
    SetShaderResourceView(buffer ? buffer->GetSRV() : nullptr);
}

void ShaderParam::SetRawBuffer(RawBuffer* buffer)
{
    if (!CheckShader() || !IsShaderResource())
        return;
    if (buffer && !buffer->GetSRV())
        VM_WARNING << "Warning: raw buffer has no shader resource view.";
    SetShaderResourceView(buffer ? buffer->GetSRV() : nullptr);
}

void ShaderParam::SetUnorderedAccessView(Platform::UnorderedAccessView* view)
{
    if (!CheckShader() || !IsUnorderedAccess())
        return;
    Register(kBoundUnorderedAccess);
    m_shader->SetVariableObject(m_variable, view);
}

void ShaderParam::SetConstantBuffer(ConstantBuffer* buffer)
{
    if (CheckShader() && IsConstantBuffer())
        m_shader->SetVariableObject(m_variable, buffer ? buffer->GetBuffer() : nullptr);
}

void ShaderParam::SetSamplerState(Platform::SamplerState* state)
{
    if (CheckShader() && IsSampler())
        m_shader->SetVariableObject(m_variable, state);
}

void ShaderParam::SetRasterizerState(Platform::RasterizerState* state)
{
    if (CheckShader() && IsRasterizer())
        m_shader->SetVariableObject(m_variable, state);
}

void ShaderParam::SetBlendState(Platform::BlendState* state)
{
    if (CheckShader() && IsBlend())
        m_shader->SetVariableObject(m_variable, state);
}

void ShaderParam::SetDepthStencilState(Platform::DepthStencilState* state)
{
    if (CheckShader() && IsDepthStencil())
        m_shader->SetVariableObject(m_variable, state);
}

} // namespace Vellamorph::D3D11
