#include "Vellamorph-Core/Core/System/ArtnetRecording.h"

#include "Vellamorph-Core/Core/System/FileStream.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Vellamorph::Core {

ArtnetRecording::~ArtnetRecording()
{
    Release();
}

void ArtnetRecording::Release()
{
    std::free(fileData);
    fileData = nullptr;
    frames.FreeStorage();
    frames.count = 0;
    frames.capacity = 0;
    universeCount = 0;
}

bool ArtnetRecording::LoadFromFile(const std::u16string& path)
{
    Release();

    FileStream file;
    if (!file.Open(path, true, false, false))
        return false;

    const uint64_t size = file.GetSize();
    if (size < 4) {
        VM_WARNING << "ArtnetRecording.LoadFromFile: file too short for its universe count (" << size << " bytes)";
        return false;
    }
    uint8_t* data = size <= SIZE_MAX ? static_cast<uint8_t*>(std::malloc(size_t(size))) : nullptr;
    if (data == nullptr) {
        VM_WARNING << "ArtnetRecording.LoadFromFile: out of memory for " << size << " bytes";
        return false;
    }
    for (uint64_t done = 0; done < size;) {
        const uint64_t got = file.Read(data + done, std::min<uint64_t>(size - done, 0x40000000ull));
        if (got == 0) {
            VM_WARNING << "ArtnetRecording.LoadFromFile: read failed at byte " << done;
            std::free(data);
            return false;
        }
        done += got;
    }
    file.Close();

    fileData = data;
    std::memcpy(&universeCount, data, 4);

    const uint8_t* universes[ArtnetRecordingFrame::kMaxUniverses] = {};
    uint64_t offset = 4;
    try {
        while (offset < size) {
            // Every size is checked against the bytes left, in 64 bits, before it is used.
            const uint64_t left = size - offset;
            if (left < 8 + uint64_t(universeCount))
                break;
            const uint8_t* flags = data + offset + 8;
            uint64_t present = 0;
            for (uint32_t u = 0; u < universeCount; ++u)
                present += flags[u] != 0;
            const uint64_t frameSize = 8 + uint64_t(universeCount) + present * ArtnetRecordingFrame::kUniverseBytes;
            if (left < frameSize)
                break;

            ArtnetRecordingFrame frame;
            std::memcpy(&frame.time, data + offset, 8);
            frame.presentFlags = flags;
            frame.universeData = flags + universeCount;
            const uint8_t* block = frame.universeData;
            for (uint32_t u = 0; u < universeCount; ++u) {
                if (flags[u] == 0)
                    continue;
                // Universes from 64 on have no pointer; their blocks are stepped over.
                if (u < uint32_t(ArtnetRecordingFrame::kMaxUniverses))
                    universes[u] = block;
                block += ArtnetRecordingFrame::kUniverseBytes;
            }
            std::copy(std::begin(universes), std::end(universes), frame.universes);
            frames.PushBack(frame);
            offset += frameSize;
        }
    } catch (const std::bad_alloc&) {
        VM_WARNING << "ArtnetRecording.LoadFromFile: out of memory after " << frames.count << " frames";
        Release();
        return false;
    }
    if (offset < size)
        VM_WARNING << "ArtnetRecording.LoadFromFile: the last " << (size - offset)
                   << " bytes hold no whole frame and are left out";
    return true;
}

} // namespace Vellamorph::Core
