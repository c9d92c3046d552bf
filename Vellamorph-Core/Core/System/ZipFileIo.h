#pragma once
// minizip's file functions over a disk file we open ourselves: the library gets our open
// file in place of a name, so engine paths are converted at our file boundary and the
// unzipper can read the archive's raw bytes at known offsets too.
#include "Platform/System/File.h"

#include <ioapi.h>

namespace Vellamorph::Core {

using ZipDiskFile = Platform::File;

// The "path" handed to zipOpen2_64/unzOpen2_64 with these functions is a ZipDiskFile*,
// already open; closing through the library leaves it open for its owner. Transfers are
// positioned (pread/pwrite), so the file position itself is never used.
// leadingPad shows the reader one zero byte in front of the file: minizip's search for the
// end record never looks at offset 0, so an archive with no entries (the end record alone)
// would not open; the pad is accounted for like data in front of an appended archive. Only
// a fallback: minizip looks for a zip64 end record without that allowance.
void FillZipFileIo(zlib_filefunc64_def& functions, bool leadingPad);

} // namespace Vellamorph::Core
