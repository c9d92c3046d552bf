#pragma once
// What a scene reads of the audio side while it lists the audio sources of a frame: the
// global sound device (none until the application creates one) with its capture stream,
// and the sound stream a playing node offers. Until the audio code exists no device is set
// and no node offers a stream.
namespace Vellamorph::Core {

class SoundStream;

class BaseSoundDevice {
public:
    virtual ~BaseSoundDevice() = default;

    static BaseSoundDevice* GetInstance() { return Instance(); }
    static void SetInstance(BaseSoundDevice* device) { Instance() = device; }

    // None when nothing captures.
    virtual SoundStream* GetCaptureStream() = 0;

private:
    static BaseSoundDevice*& Instance()
    {
        static BaseSoundDevice* device = nullptr;
        return device;
    }
};

} // namespace Vellamorph::Core

namespace Vellamorph::FXBase {

// Implemented by the node that plays a sound; the stream of its sound instance, or none.
class SoundSourceNode {
public:
    virtual Core::SoundStream* GetSoundStream() = 0;

protected:
    ~SoundSourceNode() = default;
};

} // namespace Vellamorph::FXBase
