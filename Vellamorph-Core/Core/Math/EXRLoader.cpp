#include "Vellamorph-Core/Core/Math/EXRLoader.h"

#include "Vellamorph-Core/Core/Math/ImageLimits.h"
#include "Vellamorph-Core/Core/Math/InputStream.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfThreading.h>

#include <cstring>
#include <exception>
#include <new>
#include <set>
#include <string>

namespace Vellamorph::Core {

namespace {

uint32_t SampleBytes(int32_t type)
{
    return type == EXRLoader::kHalf ? 2 : 4;
}

} // namespace

void EXRLoader::Clear()
{
    for (uint8_t* plane : planes)
        delete[] plane;
    planes.clear();
    pixelTypes.clear();
    channelNames.Clear();
    channelCount = 0;
    width = height = 0;
}

bool EXRLoader::Load(Stream& stream)
{
    Clear();
    try {
        InputStream input(&stream, u"");
        Imf::InputFile file(input, Imf::globalThreadCount());
        const Imf::Header& header = file.header();
        const Imf::ChannelList& channels = header.channels();

        const auto first = channels.begin();
        if (first == channels.end()) {
            VM_WARNING << "OpenEXR Load: no layers found.";
            return false;
        }
        const Imf::PixelType reference = first.channel().type;
        for (auto it = channels.begin(); it != channels.end(); ++it)
            if (it.channel().type != reference)
                VM_WARNING << "OpenEXR Loader: EXRs with channels of differing pixel types are not supported.";

        // Base-layer channels first, then each layer's; each group is taken last first.
        std::vector<std::string> base;
        for (auto it = channels.begin(); it != channels.end(); ++it)
            if (std::strchr(it.name(), '.') == nullptr && it.channel().type == reference)
                base.emplace_back(it.name());
        for (auto it = base.rbegin(); it != base.rend() && channelNames.Count() < 4; ++it)
            channelNames.PushBack(*it);
        std::set<std::string> layers;
        channels.layers(layers);
        for (const auto& layer : layers) {
            Imf::ChannelList::ConstIterator begin, end;
            channels.channelsInLayer(layer, begin, end);
            std::vector<std::string> inLayer;
            for (auto it = begin; it != end; ++it)
                if (it.channel().type == reference)
                    inLayer.emplace_back(it.name());
            for (auto it = inLayer.rbegin(); it != inLayer.rend() && channelNames.Count() < 4; ++it)
                channelNames.PushBack(*it);
        }

        const Imath::Box2i& window = header.dataWindow();
        const int64_t w = static_cast<int64_t>(window.max.x) - window.min.x + 1;
        const int64_t h = static_cast<int64_t>(window.max.y) - window.min.y + 1;
        if (w < 1 || h < 1) {
            VM_WARNING << "OpenEXR Load: invalid size: " << w << " x " << h;
            channelNames.Clear();
            return false;
        }
        if (channelNames.Count() == 0) {
            VM_WARNING << "OpenEXR Load: no layers found.";
            return false;
        }
        if (w > kMaxImageSide || h > kMaxImageSide) {
            VM_WARNING << "OpenEXR Load: image of " << w << " x " << h << " exceeds " << kMaxImageSide << " x "
                       << kMaxImageSide;
            channelNames.Clear();
            return false;
        }
        const uint32_t bytes = SampleBytes(reference);
        const uint64_t planeBytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * bytes;

        Imf::FrameBuffer frame;
        for (uint32_t i = 0; i < channelNames.Count(); ++i) {
            auto* plane = new uint8_t[planeBytes];
            planes.push_back(plane);
            pixelTypes.push_back(reference);
            // The data window's minimum corner lands on the plane's first sample.
            frame.insert(channelNames[i], Imf::Slice::Make(reference, plane, window, bytes, bytes * w, 1, 1, 0.0));
        }
        file.setFrameBuffer(frame);
        file.readPixels(window.min.y, window.max.y);

        width = static_cast<uint32_t>(w);
        height = static_cast<uint32_t>(h);
        channelCount = channelNames.Count();
        return true;
    } catch (const std::exception& e) {
        VM_WARNING << "OpenEXR Load: " << e.what();
    }
    Clear();
    return false;
}

int EXRLoader::FindRGBAChannels(int indices[4], int32_t& pixelType) const
{
    indices[0] = indices[1] = indices[2] = indices[3] = -1;
    int found = 0;
    pixelType = kUInt;
    for (uint32_t i = 0; i < channelCount; ++i) {
        const std::string& name = channelNames[i];
        const size_t dot = name.rfind('.');
        const char c = dot == std::string::npos ? (name.empty() ? '\0' : name[0])
                                                : (dot + 1 < name.size() ? name[dot + 1] : '\0');
        int slot;
        switch (c) {
        case 'R':
        case 'r':
        case 'Y': slot = 0; break;
        case 'G':
        case 'g': slot = 1; break;
        case 'B':
        case 'b': slot = 2; break;
        case 'A':
        case 'a': slot = 3; break;
        default: continue;
        }
        if (indices[slot] != -1)
            continue;
        indices[slot] = static_cast<int>(i);
        ++found;
        if (pixelTypes[i] > pixelType)
            pixelType = pixelTypes[i];
    }
    return found;
}

bool EXRLoader::CopyChannel(void* destination, uint32_t channel, uint32_t bytesPerSample, uint32_t step,
                            uint32_t rowStride) const
{
    if (channel >= channelCount || !destination ||
        (bytesPerSample != 1 && bytesPerSample != 2 && bytesPerSample != 4) ||
        bytesPerSample > SampleBytes(pixelTypes[channel])) {
        VM_WARNING << "EXRLoader: cannot copy channel " << channel << " as " << bytesPerSample << "-byte samples";
        return false;
    }
    const uint8_t* src = planes[channel];
    auto* dst = static_cast<uint8_t*>(destination);
    const uint64_t stride = rowStride ? rowStride : static_cast<uint64_t>(step) * width;
    for (uint64_t y = 0; y < height; ++y) {
        uint8_t* d = dst + y * stride;
        for (uint64_t x = 0; x < width; ++x, src += bytesPerSample)
            std::memcpy(d + x * step, src, bytesPerSample);
    }
    return true;
}

void EXRLoader::CopyRGBA(void* destination, uint32_t rowStride) const
{
    int indices[4];
    int32_t type = kUInt;
    const int found = FindRGBAChannels(indices, type);
    const uint32_t sample = type == kHalf ? 2 : 4;
    const uint64_t rowBytes = 4ull * sample * width;
    const uint64_t stride = rowStride ? rowStride : rowBytes;
    auto* dst = static_cast<uint8_t*>(destination);
    if (found < 4)
        for (uint64_t y = 0; y < height; ++y)
            std::memset(dst + y * stride, 0, rowBytes);
    for (int component = 0; component < 4; ++component)
        if (indices[component] >= 0)
            CopyChannel(dst + component * sample, static_cast<uint32_t>(indices[component]), sample, 4 * sample,
                        static_cast<uint32_t>(stride));
    if (indices[3] >= 0)
        return;
    const uint16_t halfOne = 0x3C00;
    const uint32_t floatOne = 0x3F800000;
    for (uint64_t y = 0; y < height; ++y)
        for (uint64_t x = 0; x < width; ++x) {
            uint8_t* alpha = dst + y * stride + x * 4 * sample + 3 * sample;
            if (sample == 2)
                std::memcpy(alpha, &halfOne, 2);
            else
                std::memcpy(alpha, &floatOne, 4);
        }
}

} // namespace Vellamorph::Core
