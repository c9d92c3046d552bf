#include "Vellamorph-Core/Core/Math/JPEGWriter.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace Vellamorph::Core {

namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump back out.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

// Writes straight into the caller's buffer; running out of room is an error, not a regrow.
struct FixedDestination {
    jpeg_destination_mgr base;
    bool overflow = false;
};

void InitDestination(j_compress_ptr) {}

boolean EmptyBuffer(j_compress_ptr info)
{
    reinterpret_cast<FixedDestination*>(info->dest)->overflow = true;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    return FALSE;
}

void TermDestination(j_compress_ptr) {}

// Everything the jump can skip lives outside this function's frame.
bool Compress(jpeg_compress_struct& info, ErrorManager& errors, FixedDestination& dest, const JPEGWriter& w,
              int quality, int subsampling, bool twoPass)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    info.dest = &dest.base;
    info.image_width = w.width;
    info.image_height = w.height;
    const bool grey = w.channels == 1;
#ifdef JCS_EXTENSIONS
    info.input_components = grey ? 1 : 4;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_RGBX;
#else
#error "libjpeg-turbo's colour-space extensions are required"
#endif
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = twoPass ? TRUE : FALSE;

    const int mode = subsampling == JPEGWriter::kYOnly ? (grey ? JPEGWriter::kYOnly : JPEGWriter::kH2V2) : subsampling;
    if (mode < JPEGWriter::kYOnly || mode > JPEGWriter::kH2V2)
        return false;
    if (!grey) {
        info.comp_info[0].h_samp_factor = mode == JPEGWriter::kH1V1 ? 1 : 2;
        info.comp_info[0].v_samp_factor = mode == JPEGWriter::kH2V2 ? 2 : 1;
        for (int c = 1; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }

    jpeg_start_compress(&info, TRUE);
    const size_t pitch = static_cast<size_t>(w.width) * (grey ? 1 : 4);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(w.pixels + pitch * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

bool JPEGWriter::SetImage(const void* pixels_, uint32_t width_, uint32_t height_, uint32_t bitDepth_,
                          uint32_t channels_)
{
    pixels = static_cast<const uint8_t*>(pixels_);
    width = width_;
    height = height_;
    bitDepth = bitDepth_;
    channels = channels_;
    return true;
}

bool JPEGWriter::Encode(void* buffer, uint32_t& size, int quality, int subsampling, bool twoPass)
{
    if (!buffer || !pixels || width == 0 || height == 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return false;
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    FixedDestination dest;
    dest.base.next_output_byte = static_cast<JOCTET*>(buffer);
    dest.base.free_in_buffer = size;
    dest.base.init_destination = InitDestination;
    dest.base.empty_output_buffer = EmptyBuffer;
    dest.base.term_destination = TermDestination;

    const bool ok = Compress(info, errors, dest, *this, quality, subsampling, twoPass);
    jpeg_destroy_compress(&info);
    if (!ok || dest.overflow)
        return false;
    size -= static_cast<uint32_t>(dest.base.free_in_buffer);
    return true;
}

} // namespace Vellamorph::Core
