#include "Vellamorph-Core/Core/System/ZipFileIo.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Vellamorph::Core {

namespace {

// minizip reads headers a few bytes at a time: a small window over the file turns those
// into one positioned read; large reads (entry data) go to the file directly.
struct WindowedFile {
    static constexpr size_t kWindow = 32 * 1024;
    static constexpr size_t kDirect = 8 * 1024;

    WindowedFile(ZipDiskFile* f, uint64_t leading) : file(f), pad(leading), window(kWindow) {}

    ZipDiskFile* file;
    uint64_t pad;  // zero bytes shown in front of the file
    uint64_t position = 0;
    std::vector<uint8_t> window;
    uint64_t windowStart = 0;
    size_t windowLength = 0;
    bool failed = false;
};

WindowedFile* Handle(voidpf stream) { return static_cast<WindowedFile*>(stream); }

voidpf Open(voidpf opaque, const void* file, int)
{
    return file ? new WindowedFile(static_cast<ZipDiskFile*>(const_cast<void*>(file)), opaque ? 1 : 0) : nullptr;
}

uLong Read(voidpf, voidpf stream, void* buffer, uLong size)
{
    WindowedFile* h = Handle(stream);
    auto* out = static_cast<uint8_t*>(buffer);
    uLong lead = 0;
    while (lead < size && h->position < h->pad) {
        out[lead++] = 0;
        ++h->position;
    }
    if (lead)
        return lead + Read(nullptr, stream, out + lead, size - lead);
    if (size >= WindowedFile::kDirect) {
        const uint64_t got = h->file->ReadAt(out, size, h->position - h->pad);
        h->position += got;
        return static_cast<uLong>(got);
    }
    uLong done = 0;
    while (done < size) {
        if (h->position < h->windowStart || h->position >= h->windowStart + h->windowLength) {
            h->windowStart = h->position;
            h->windowLength =
                static_cast<size_t>(h->file->ReadAt(h->window.data(), h->window.size(), h->position - h->pad));
            if (h->windowLength == 0)
                break;
        }
        const size_t at = static_cast<size_t>(h->position - h->windowStart);
        const size_t n = std::min<size_t>(size - done, h->windowLength - at);
        std::memcpy(out + done, h->window.data() + at, n);
        done += static_cast<uLong>(n);
        h->position += n;
    }
    return done;
}

uLong Write(voidpf, voidpf stream, const void* buffer, uLong size)
{
    WindowedFile* h = Handle(stream);
    h->windowLength = 0;
    const uint64_t written = h->file->WriteAt(buffer, size, h->position);
    h->position += written;
    if (written != size)
        h->failed = true;
    return static_cast<uLong>(written);
}

ZPOS64_T Tell(voidpf, voidpf stream) { return Handle(stream)->position; }

long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    WindowedFile* h = Handle(stream);
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = h->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = h->file->GetSize() + h->pad;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    h->position = base + offset;
    return 0;
}

int Close(voidpf, voidpf stream)
{
    const bool failed = Handle(stream)->failed;
    delete Handle(stream);
    return failed ? -1 : 0;
}

int Error(voidpf, voidpf stream) { return Handle(stream)->failed ? 1 : 0; }

} // namespace

void FillZipFileIo(zlib_filefunc64_def& functions, bool leadingPad)
{
    functions.zopen64_file = Open;
    functions.zread_file = Read;
    functions.zwrite_file = Write;
    functions.ztell64_file = Tell;
    functions.zseek64_file = Seek;
    functions.zclose_file = Close;
    functions.zerror_file = Error;
    functions.opaque = leadingPad ? &functions : nullptr;  // only its being set matters
}

} // namespace Vellamorph::Core
