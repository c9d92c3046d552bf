#pragma once
// minizip's file functions over a disk file we open ourselves: the library gets our open
// file in place of a name, so engine paths are converted at our file boundary and the
// unzipper can read the archive's raw bytes at known offsets too.
#include "Platform/System/File.h"

#include <ioapi.h>

namespace Vellamorph::Core {

using ZipDiskFile = Platform::File;

// The "path" handed to zipOpen2_64/unzOpen2_64 with these functions is a ZipDiskFile*,
// already open; closing through the library leaves it open for its owner.
void FillZipFileIo(zlib_filefunc64_def& functions);

} // namespace Vellamorph::Core
