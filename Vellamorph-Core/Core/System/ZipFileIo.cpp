#include "Vellamorph-Core/Core/System/ZipFileIo.h"

namespace Vellamorph::Core {

namespace {

voidpf Open(voidpf, const void* file, int) { return const_cast<void*>(file); }

uLong Read(voidpf, voidpf stream, void* buffer, uLong size)
{
    return static_cast<uLong>(static_cast<ZipDiskFile*>(stream)->Read(buffer, size));
}

uLong Write(voidpf, voidpf stream, const void* buffer, uLong size)
{
    return static_cast<uLong>(static_cast<ZipDiskFile*>(stream)->Write(buffer, size));
}

ZPOS64_T Tell(voidpf, voidpf stream) { return static_cast<ZipDiskFile*>(stream)->GetPosition(); }

long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    const int how = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? 1 : 2;
    return static_cast<ZipDiskFile*>(stream)->Seek(static_cast<int64_t>(offset), how) ? 0 : -1;
}

int Close(voidpf, voidpf) { return 0; }

int Error(voidpf, voidpf) { return 0; }

} // namespace

void FillZipFileIo(zlib_filefunc64_def& functions)
{
    functions.zopen64_file = Open;
    functions.zread_file = Read;
    functions.zwrite_file = Write;
    functions.ztell64_file = Tell;
    functions.zseek64_file = Seek;
    functions.zclose_file = Close;
    functions.zerror_file = Error;
    functions.opaque = nullptr;
}

} // namespace Vellamorph::Core
