#pragma once
// Reads rendered frames back to the CPU through a ring of four staging resources, waiting
// for the GPU only when three captures are pending or when asked to. Implemented by the
// render engine; the base holds the source node and the AOV it reads.
#include <cstdint>
#include <string>

namespace Vellamorph::Scenegraph {
class BaseNode;
} // namespace Vellamorph::Scenegraph

namespace Vellamorph::Core {

class BaseTexture;

class BaseRenderReadbackHandler {
public:
    virtual ~BaseRenderReadbackHandler() = default;
    virtual bool Create(uint32_t width, uint32_t height, uint32_t format) = 0;
    virtual void Release() = 0;
    virtual bool CaptureData(int32_t colourSpace, bool flag, BaseTexture* texture) = 0;
    virtual bool CompressDXT(bool flag, int32_t value, BaseTexture* texture) = 0;
    virtual bool CompressRLE(bool flag, int32_t value, BaseTexture* texture) = 0;
    virtual bool ReadCapturedData(bool wait, bool swizzle, int32_t value) = 0;
    virtual bool ReadCompressedData(bool wait) = 0;
    virtual bool ReadRLEData(uint32_t& byteCount, bool wait) = 0;
    virtual bool ReadTarvoLCData(uint32_t& byteCount, bool wait) = 0;
    virtual const void* GetFormatRecord() = 0;
    virtual bool SaveToFile(const std::u16string& fileName, bool flag, int32_t quality) = 0;
    // Null until something was captured and read.
    virtual const uint8_t* GetCapturedData() = 0;
    virtual const uint8_t* GetCompressedData() = 0;
    virtual bool CompressTarvoLCData(uint32_t quality, bool flag, BaseTexture* source, int32_t colourSpace) = 0;
    virtual bool IsUpscalerAvailable() = 0;
    virtual bool IsReady() = 0;
    virtual void OnFrame() = 0;
    virtual bool UpscaleRender(int32_t scaleExponent, bool vendorUpscaler, BaseTexture* texture) = 0;
    virtual bool CreateUpscaler() = 0;

    Scenegraph::BaseNode* sourceNode = nullptr;
    int32_t aovType = -1;
};

} // namespace Vellamorph::Core
