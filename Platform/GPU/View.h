#pragma once
// Base of the four view kinds: a held reference on the viewed resource, the format entry the
// view reads through, and for textures a Vulkan image view of the viewed subresources.
// Buffer views keep only their byte range: the current Vulkan buffer (which a discarding
// map may replace) is looked up when the view is bound.
#include "Platform/GPU/FormatTable.h"
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

class Buffer;
class Resource;
class Texture;

// The subresources a texture view covers.
struct ViewRange {
    uint32_t firstMip = 0;
    uint32_t mipCount = 1;
    uint32_t firstSlice = 0;   // array slice, or W slice of a 3D texture
    uint32_t sliceCount = 1;
};

class View : public Core::RefCounter {
public:
    // The viewed resource, borrowed (AddRef it to keep it).
    Resource* GetResource() const { return m_resource; }
    Texture* GetTexture() const;  // null for buffer views
    Buffer* GetBuffer() const;    // null for texture views

    // Layer internals.
    const FormatInfo* GetFormatInfo() const { return m_info; }  // null for structured/raw
    VkImageView GetImageView() const { return m_imageView; }
    const ViewRange& GetRange() const { return m_range; }
    uint64_t GetByteOffset() const { return m_byteOffset; }
    uint64_t GetByteSize() const { return m_byteSize; }

protected:
    explicit View(Resource* resource);
    ~View() override;
    // Makes m_imageView for the range with the view format, aspect and the usage the view
    // serves (sampled views also get the swizzles of A8 and X8 formats).
    bool MakeImageView(VkImageViewType type, VkFormat format, VkImageAspectFlags aspect, VkImageUsageFlags usage);
    // Resolves a buffer view's element range into bytes; false when it does not fit.
    bool SetBufferRange(uint32_t firstElement, uint32_t* numElements, uint32_t elementBytes);
    // Turns a count of kAll into the rest from 'first'; false when the range is empty or does
    // not lie within 'total' (mips or slices of the texture).
    static bool ResolveRange(uint32_t total, uint32_t first, uint32_t& count);
    // The common part of shader-resource and unordered-access buffer views: raw (format
    // R32_TYPELESS with the Raw flag), structured (format 0) or typed; fills m_info and the
    // byte range. 'who' names the operation in the log line of a refusal.
    Result InitBufferView(uint32_t* format, uint32_t flags, uint32_t firstElement, uint32_t* numElements,
                          uint32_t requiredBind, const char* who);
    // Resolves a texture view format (0: the texture's) into m_info; typeless views and
    // formats that cannot view the texture are refused.
    Result InitTextureFormat(uint32_t* format, uint32_t requiredBind, const char* who);

    Resource* m_resource = nullptr;  // owned reference
    const FormatInfo* m_info = nullptr;
    VkImageView m_imageView = VK_NULL_HANDLE;
    ViewRange m_range;
    uint64_t m_byteOffset = 0;
    uint64_t m_byteSize = 0;
};

} // namespace Vellamorph::Platform
