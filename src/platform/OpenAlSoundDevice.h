#pragma once
// The sound-buffer layer over OpenAL Soft. Each secondary buffer is one AL source over a
// ring the layer owns (a duplicate shares its source's ring). A feeder converts the ring
// from the play cursor in chunks of 256 frames, two queued ahead (two per step of the pitch
// above 1, so that a render slice never runs the queue dry; sixteen on the default output,
// whose mixer takes periods of 1024 frames and more): a 2D buffer to
// float stereo, the side away from the pan attenuated by it, played on the direct
// channels; a 3D buffer to float mono, spatialised with the inverse clamped distance
// model (reference distance = minimum distance, rolloff 1), its cone, and z negated
// (the callers' left-handed space to OpenAL's right-handed one), the listener likewise.
// Volume is the gain 10^(mB/2000) (-10000 silent), the frequency the pitch against the
// buffer's rate. Deferred settings are applied at once. The play cursor is the start of
// the chunk playing plus the source's sample offset; a buffer that played to the end of
// a ring that does not loop stops (status 0). Capabilities are the fixed software ones;
// the cooperative level and the speaker configuration are recorded only.
//
// Outputs: kDevice, the default output, with a feeder thread every 5 ms; kLoopback, a
// device the caller renders through Render (float stereo at the rate asked, HRTF off),
// which feeds and renders in slices of 256 frames and has no thread. One mutex of the
// device covers every call, the feeder and Render; the AL context is made current per
// thread, so other OpenAL users of the process are left alone.
#include "platform/SoundBuffers.h"

#include <cstdint>
#include <memory>

namespace nPlatform {

class tOpenAlSoundDevice : public tSoundDevice {
public:
    enum class eOutput { kDevice, kLoopback };
    static constexpr uint32_t kChunkFrames = 256;

    // Null when OpenAL Soft gives no such device.
    static std::unique_ptr<tOpenAlSoundDevice> Open(eOutput output, uint32_t rate);
    ~tOpenAlSoundDevice() override;
    tOpenAlSoundDevice(const tOpenAlSoundDevice&) = delete;
    tOpenAlSoundDevice& operator=(const tOpenAlSoundDevice&) = delete;

    int32_t SetCooperativeLevel(intptr_t window, uint32_t level) override;
    int32_t GetCaps(tSoundCaps& caps) override;
    int32_t SetSpeakerConfig(uint32_t configuration) override;
    int32_t CreateSoundBuffer(const tSoundBufferDesc& desc, std::unique_ptr<tSoundBuffer>& out) override;
    int32_t DuplicateSoundBuffer(tSoundBuffer& source, std::unique_ptr<tSoundBuffer>& out) override;

    // Loopback only (false, nothing written, otherwise): frames of interleaved left and
    // right samples.
    bool Render(float* out, uint32_t frames);
    uint32_t mRate() const;

    struct tCore;

private:
    explicit tOpenAlSoundDevice(std::shared_ptr<tCore> core);
    std::shared_ptr<tCore> fCore;
};

}  // namespace nPlatform
