#pragma once
// The renderer-neutral command interface of the render device: resource creation, render-
// target binding, locking and drawing. The render device's implementation provides it as
// its second base. Created objects come with one reference owned by the caller.
// Descriptions and element lists are the GPU layer's own records, passed through.
#include <cstdint>

namespace Vellamorph::Core {

class BaseBuffer;
class BaseVertexBuffer;
class BaseIndexBuffer;
class BaseConstantBuffer;
class BaseVertexLayout;
class BaseShader;
class BaseTexture;
class BaseRenderTarget;

class BaseImmediateDeviceContext {
public:
    virtual ~BaseImmediateDeviceContext() = default;

    virtual BaseVertexBuffer* CreateVertexBuffer(uint32_t size, uint32_t stride, const void* initialData,
                                                 uint32_t flags) = 0;
    virtual BaseIndexBuffer* CreateIndexBuffer(uint32_t byteSize, bool dynamic, uint32_t indexFormat,
                                               const void* initialData, uint32_t flags) = 0;
    virtual BaseConstantBuffer* CreateConstantBuffer(uint32_t size) = 0;
    virtual BaseVertexLayout* CreateVertexLayout(const void* elements, uint32_t count, BaseShader* shader,
                                                 uint32_t pass) = 0;
    virtual BaseShader* CreateShader(const char* unusedName, const void* compiledEffect, uint32_t length,
                                     uint32_t flags) = 0;
    virtual BaseTexture* CreateTextureFromDesc(const void* description, const void* initialData,
                                               uint32_t flags) = 0;
    virtual BaseTexture* CreateDepthTexture(uint32_t width, uint32_t height, uint32_t format, uint32_t flags) = 0;
    virtual BaseRenderTarget* CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format,
                                                 uint32_t flags) = 0;
    virtual BaseRenderTarget* CreateRenderTargetFromTexture(BaseTexture* texture) = 0;
    // Resolves a multisampled texture.
    virtual void ResolveTexture(BaseTexture* destination, BaseTexture* source) = 0;
    virtual void ClearRenderTarget(BaseRenderTarget* target, uint32_t packedColour) = 0;
    // Pushes the target (as a list of count) on the render-target stack and binds it.
    virtual bool PushRenderTarget(BaseRenderTarget* target, uint32_t count) = 0;
    virtual bool PopRenderTarget() = 0;
    virtual void SetGeometry(BaseVertexBuffer* vertices, uint32_t stride, uint32_t offset, BaseIndexBuffer* indices,
                             BaseVertexLayout* layout, uint32_t topology) = 0;
    virtual void* LockBuffer(BaseBuffer* buffer) = 0;
    virtual void UnlockBuffer(BaseBuffer* buffer) = 0;
    virtual void* LockTexture(BaseTexture* texture, uint32_t level, const void* region, uint32_t& rowPitch) = 0;
    virtual void* LockTextureForRead(BaseTexture* texture, uint32_t level, uint32_t& rowPitch) = 0;
    virtual void UnlockTexture(BaseTexture* texture, uint32_t level) = 0;
    virtual void CopyResource(BaseTexture* destination, BaseTexture* source) = 0;
    // The device viewport becomes 0, 0, width, height.
    virtual void SetViewportSize(uint32_t width, uint32_t height) = 0;
    virtual void SetScissorRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void DrawIndexed(uint32_t indexCount, uint32_t firstIndex, int32_t baseVertex) = 0;
    virtual void Draw(uint32_t vertexCount, uint32_t firstVertex) = 0;
};

} // namespace Vellamorph::Core
