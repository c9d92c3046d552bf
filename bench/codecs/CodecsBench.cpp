// The LZ4 wrappers and PNG and JPEG decoding, each beside the library call it wraps, on the
// same data.
#include "Vellamorph-Core/Core/Math/JPEGHandler.h"
#include "Vellamorph-Core/Core/Math/JPEGWriter.h"
#include "Vellamorph-Core/Core/Math/PNGLoader.h"
#include "Vellamorph-Core/Core/Math/PNGWriter.h"
#include "Vellamorph-Core/Core/System/Lz4.h"
#include "Vellamorph-Core/Core/System/MemStream.h"

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <stb_image.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Vellamorph::Core;

namespace {

using Bytes = std::vector<uint8_t>;

// Photo-like RGBA: smooth gradients with a little noise, so both codecs have real work.
Bytes Image(uint32_t w, uint32_t h)
{
    std::mt19937 rng(7);
    Bytes p(static_cast<size_t>(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* d = &p[(static_cast<size_t>(y) * w + x) * 4];
            d[0] = static_cast<uint8_t>(x * 255 / w + rng() % 8);
            d[1] = static_cast<uint8_t>(y * 255 / h + rng() % 8);
            d[2] = static_cast<uint8_t>((x + y) * 127 / (w + h) + rng() % 8);
            d[3] = 255;
        }
    return p;
}

constexpr uint32_t kSide = 1024;

const Bytes& Raw()
{
    static const Bytes raw = Image(kSide, kSide);
    return raw;
}

const Bytes& Png()
{
    static const Bytes png = [] {
        PNGWriter writer;
        writer.SetImage(Raw().data(), kSide, kSide, 8, 4);
        Bytes out(Raw().size() * 2);
        uint32_t size = static_cast<uint32_t>(out.size());
        writer.Encode(out.data(), size);
        out.resize(size);
        return out;
    }();
    return png;
}

const Bytes& Jpeg()
{
    static const Bytes jpeg = [] {
        JPEGWriter writer;
        writer.SetImage(Raw().data(), kSide, kSide, 8, 4);
        Bytes out(Raw().size() * 2);
        uint32_t size = static_cast<uint32_t>(out.size());
        writer.Encode(out.data(), size, 90, JPEGWriter::kH2V2, true);
        out.resize(size);
        return out;
    }();
    return jpeg;
}

const Bytes& Lz4Block()
{
    static const Bytes block = [] {
        Bytes out(LZ4_compressBound(static_cast<int>(Raw().size())));
        out.resize(LZ4_compress_default(reinterpret_cast<const char*>(Raw().data()), reinterpret_cast<char*>(out.data()),
                                        static_cast<int>(Raw().size()), static_cast<int>(out.size())));
        return out;
    }();
    return block;
}

void Lz4CompressWrapper(benchmark::State& state)
{
    const Bytes& raw = Raw();
    Bytes out(LZ4_compressBound(static_cast<int>(raw.size())));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Lz4Compress(raw.data(), static_cast<int32_t>(raw.size()), out.data(), static_cast<int32_t>(out.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw.size()));
}

void Lz4CompressLibrary(benchmark::State& state)
{
    const Bytes& raw = Raw();
    Bytes out(LZ4_compressBound(static_cast<int>(raw.size())));
    for (auto _ : state)
        benchmark::DoNotOptimize(LZ4_compress_default(reinterpret_cast<const char*>(raw.data()),
                                                      reinterpret_cast<char*>(out.data()), static_cast<int>(raw.size()),
                                                      static_cast<int>(out.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw.size()));
}

void Lz4DecompressWrapper(benchmark::State& state)
{
    const Bytes& block = Lz4Block();
    Bytes out(Raw().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(Lz4Decompress(block.data(), static_cast<int32_t>(block.size()), out.data(),
                                               static_cast<int32_t>(out.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}

void Lz4DecompressLibrary(benchmark::State& state)
{
    const Bytes& block = Lz4Block();
    Bytes out(Raw().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                                     reinterpret_cast<char*>(out.data()), static_cast<int>(block.size()),
                                                     static_cast<int>(out.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}

// The loader reads through a Core stream; the library call reads the same bytes in memory.
void PngLoaderDecode(benchmark::State& state)
{
    const Bytes& png = Png();
    MemStream stream;
    stream.Attach(const_cast<uint8_t*>(png.data()), png.size(), 0);
    for (auto _ : state) {
        stream.SetPosition(0, Stream::kBegin);
        PNGLoader loader;
        benchmark::DoNotOptimize(loader.Load(stream, nullptr, 0, 0, 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Raw().size()));
}

void PngLoaderDecodeIntoBuffer(benchmark::State& state)
{
    const Bytes& png = Png();
    MemStream stream;
    stream.Attach(const_cast<uint8_t*>(png.data()), png.size(), 0);
    Bytes texture(Raw().size());
    for (auto _ : state) {
        stream.SetPosition(0, Stream::kBegin);
        PNGLoader loader;
        benchmark::DoNotOptimize(loader.Load(stream, texture.data(), kSide * 4, kSide, kSide));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Raw().size()));
}

void PngLibraryDecode(benchmark::State& state)
{
    const Bytes& png = Png();
    for (auto _ : state) {
        int w, h, c;
        stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &c, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Raw().size()));
}

void JpegHandlerDecode(benchmark::State& state)
{
    const Bytes& jpeg = Jpeg();
    Bytes texture(Raw().size());
    for (auto _ : state) {
        JPEGHandler::FrameInfo info;
        benchmark::DoNotOptimize(JPEGHandler::DecodeFromMemory(info, texture.data(), jpeg.data(),
                                                               static_cast<uint32_t>(jpeg.size()), kSide * 4));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Raw().size()));
}

// What a caller of the library needs to get the pixels into its texture: decode, then copy.
void JpegLibraryDecodeAndCopy(benchmark::State& state)
{
    const Bytes& jpeg = Jpeg();
    Bytes texture(Raw().size());
    for (auto _ : state) {
        int w, h, c;
        stbi_uc* pixels = stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &w, &h, &c, 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(texture.data() + static_cast<size_t>(y) * kSide * 4, pixels + static_cast<size_t>(y) * w * 4,
                        static_cast<size_t>(w) * 4);
        benchmark::DoNotOptimize(texture.data());
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Raw().size()));
}

void PngLibraryDecodeAndSwap(benchmark::State& state)
{
    const Bytes& png = Png();
    Bytes texture(Raw().size());
    for (auto _ : state) {
        int w, h, c;
        stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &c, 4);
        const size_t n = static_cast<size_t>(w) * h * 4;
        for (size_t i = 0; i < n; i += 4) {
            texture[i] = pixels[i + 2];
            texture[i + 1] = pixels[i + 1];
            texture[i + 2] = pixels[i];
            texture[i + 3] = pixels[i + 3];
        }
        benchmark::DoNotOptimize(texture.data());
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Raw().size()));
}

void JpegHandlerDecodeWithoutCopy(benchmark::State& state)
{
    const Bytes& jpeg = Jpeg();
    for (auto _ : state) {
        JPEGHandler::FrameInfo info;
        benchmark::DoNotOptimize(
            JPEGHandler::DecodeFromMemory(info, nullptr, jpeg.data(), static_cast<uint32_t>(jpeg.size()), 0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Raw().size()));
}

void JpegLibraryDecode(benchmark::State& state)
{
    const Bytes& jpeg = Jpeg();
    for (auto _ : state) {
        int w, h, c;
        stbi_uc* pixels = stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &w, &h, &c, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Raw().size()));
}

} // namespace

BENCHMARK(Lz4CompressWrapper);
BENCHMARK(Lz4CompressLibrary);
BENCHMARK(Lz4DecompressWrapper);
BENCHMARK(Lz4DecompressLibrary);
BENCHMARK(PngLoaderDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(PngLoaderDecodeIntoBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(PngLibraryDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(PngLibraryDecodeAndSwap)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegLibraryDecodeAndCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegHandlerDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegHandlerDecodeWithoutCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegLibraryDecode)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
