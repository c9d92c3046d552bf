#pragma once
// The handle through which the engine writes one variable or constant buffer of a shader's
// effect. Each setter checks that the value's kind fits the variable (the typed view and its
// validity test) and drops it silently when it does not; numeric values go into the shader's
// CPU copy of the constant buffer, clamped to the variable's bytes, and reach the GPU when a
// pass is applied. Resource bindings are remembered so the shader can drop them every frame.
#include "Platform/GPU/EffectDescription.h"
#include "Platform/GPU/StateObject.h"

#include <cstdint>

namespace Vellamorph::Platform {
class SamplerState;
class ShaderResourceView;
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class ConstantBuffer;
class RawBuffer;
class Shader;
class StructuredBuffer;
class Texture;
class TextureArray;
class VolumeTexture;

class ShaderParam {
public:
    static constexpr uint32_t kBoundShaderResource = 1;
    static constexpr uint32_t kBoundUnorderedAccess = 2;

    // variable: index into the shader's effect variables.
    bool Create(Shader* shader, uint32_t variable);

    // Typed views: whether a value of that kind fits the variable.
    bool IsScalar() const;
    bool IsVector() const;
    bool IsMatrix() const;
    bool IsShaderResource() const;
    bool IsUnorderedAccess() const;
    bool IsConstantBuffer() const;
    bool IsSampler() const;
    bool IsBlend() const;
    bool IsDepthStencil() const;
    bool IsRasterizer() const;

    void SetBool(bool value);
    void SetFloat(float value);
    void SetDouble(double value);
    // 0 on a variable that is no scalar unbinds a resource, sampler, rasterizer or blend state.
    void SetInt(int32_t value);
    void SetUInt(uint32_t value);
    void SetIntArray(const int32_t* values, uint32_t count);
    void SetInt2(int32_t x, int32_t y);
    void SetUInt2(uint32_t x, uint32_t y);
    void SetInt3(int32_t x, int32_t y, int32_t z);
    void SetInt4(int32_t x, int32_t y, int32_t z, int32_t w);
    void SetUInt4(uint32_t x, uint32_t y, uint32_t z, uint32_t w);
    void SetIntVector4(const int32_t* values);
    void SetFloat2(const float* values);
    void SetFloat3(const float* values);
    void SetFloat4(const float* values);
    void SetFloat4Array(const float* values, uint32_t count);
    // 16 floats, rows first (row 3 holds the translation of a row-vector transform).
    void SetMatrix(const float* values);
    void SetMatrixArray(const float* values, uint32_t count);
    // Any bytes from the variable's start, at most its size.
    void SetRawValue(const void* data, uint32_t byteCount);

    void SetTexture(Texture* texture);
    void SetTextureArray(TextureArray* array);
    void SetVolumeTexture(VolumeTexture* volume);
    void SetStructuredBuffer(StructuredBuffer* buffer);
    void SetRawBuffer(RawBuffer* buffer);
    void SetShaderResourceView(Platform::ShaderResourceView* view);
    void SetUnorderedAccessView(Platform::UnorderedAccessView* view);
    void SetConstantBuffer(ConstantBuffer* buffer);
    void SetSamplerState(Platform::SamplerState* state);
    void SetRasterizerState(Platform::RasterizerState* state);
    void SetBlendState(Platform::BlendState* state);
    void SetDepthStencilState(Platform::DepthStencilState* state);

    const Platform::EffectVariable& GetDesc() const;
    uint32_t GetVariableIndex() const { return m_variable; }
    uint32_t GetBindFlags() const { return m_bindFlags; }

    Shader* m_shader = nullptr;
    uint32_t m_variable = Platform::kNone;
    uint32_t m_bindFlags = 0;

private:
    bool CheckShader() const;
    void Register(uint32_t mark);
    // Writes 'count' components of 4 bytes (as the variable's scalar type) per 16-byte register.
    void WriteComponents(const uint32_t* bits, bool fromFloat, uint32_t count, uint32_t perRegister);
};

} // namespace Vellamorph::D3D11
