#pragma once
// The sound-buffer layer the engine's sound channels play through: a device that makes
// buffers, secondary buffers (a ring of PCM bytes with a play cursor, volume, pan and
// frequency), the 3D side of a 3D buffer and the listener of a 3D primary buffer. Every
// operation returns an integer result, kSoundOk (0) on success. Values are checked:
// buffer bytes 4 to 0x0FFFFFFF, 1 or 2 channels, 8 or 16 bits, 100 to 200000 samples per
// second, frequency 0 (the buffer's own) or 100 to 200000, volume -10000 to 0 and pan
// -10000 to 10000 (hundredths of a decibel), lock offset and size inside the buffer;
// anything else is refused with kSoundInvalidParam and changes nothing. Objects are owned
// through std::unique_ptr; a 3D buffer or a listener keeps working after the buffer it
// came from is gone (it then changes nothing that is heard).
//
// Back ends: tOpenAlSoundDevice (OpenAL Soft: the default output with a feeder thread, or
// a loopback device rendered by the caller) and, for tests, a scripted fake.
#include <cstdint>
#include <memory>

namespace nPlatform {

enum : int32_t {
    kSoundOk = 0,
    kSoundFailed = -1,
    kSoundInvalidParam = -2,
    kSoundBufferLost = -3,
    kSoundNoInterface = -4,
    kSoundOutOfMemory = -5,
    kSoundNotPrimary = -6,
};

// Buffer description flags.
enum : uint32_t {
    kSoundPrimaryBuffer = 0x1,
    kSoundStatic = 0x2,
    kSoundLocHardware = 0x4,
    kSoundLocSoftware = 0x8,
    kSoundCtrl3D = 0x10,
    kSoundCtrlFrequency = 0x20,
    kSoundCtrlPan = 0x40,
    kSoundCtrlVolume = 0x80,
    kSoundGlobalFocus = 0x8000,
};

// Status word bits; 0 is stopped.
enum : uint32_t {
    kSoundStatusPlaying = 0x1,
    kSoundStatusLost = 0x2,
    kSoundStatusLooping = 0x4,
};

// Play flags, apply modes, the exclusive cooperative level.
enum : uint32_t {
    kSoundPlayLooping = 0x1,
    kSoundApplyImmediate = 0,
    kSoundApplyDeferred = 1,
    kSoundExclusive = 3,
};

// Capability flags.
enum : uint32_t {
    kSoundCapsPrimaryMono = 0x1,
    kSoundCapsPrimaryStereo = 0x2,
    kSoundCapsPrimary8Bit = 0x4,
    kSoundCapsPrimary16Bit = 0x8,
};

struct tSoundWaveFormat {
    uint16_t fFormatTag = 1;  // PCM
    uint16_t fChannels = 0;
    uint32_t fSamplesPerSec = 0;
    uint32_t fAvgBytesPerSec = 0;
    uint16_t fBlockAlign = 0;
    uint16_t fBitsPerSample = 0;
    uint16_t fExtraSize = 0;
};

struct tSoundBufferDesc {
    uint32_t fSize = 36;
    uint32_t fFlags = 0;
    uint32_t fBufferBytes = 0;
    uint32_t fReserved = 0;
    const tSoundWaveFormat* fFormat = nullptr;  // none for a primary buffer
    uint8_t f3DAlgorithm[16] = {};
};

struct tSoundCaps {
    uint32_t fSize = 96;
    uint32_t fFlags = 0;
    uint32_t fMinSecondarySampleRate = 0;
    uint32_t fMaxSecondarySampleRate = 0;
    uint32_t fPrimaryBuffers = 0;
    uint32_t fMaxHwMixingAllBuffers = 0;
    uint32_t fMaxHwMixingStaticBuffers = 0;
    uint32_t fMaxHwMixingStreamingBuffers = 0;
    uint32_t fFreeHwMixingAllBuffers = 0;
    uint32_t fFreeHwMixingStaticBuffers = 0;
    uint32_t fFreeHwMixingStreamingBuffers = 0;
    uint32_t fMaxHw3DAllBuffers = 0;
    uint32_t fMaxHw3DStaticBuffers = 0;
    uint32_t fMaxHw3DStreamingBuffers = 0;
    uint32_t fFreeHw3DAllBuffers = 0;
    uint32_t fFreeHw3DStaticBuffers = 0;
    uint32_t fFreeHw3DStreamingBuffers = 0;
    uint32_t fTotalHwMemBytes = 0;
    uint32_t fFreeHwMemBytes = 0;
    uint32_t fMaxContigFreeHwMemBytes = 0;
    uint32_t fUnlockTransferRateHwBuffers = 0;
    uint32_t fPlayCpuOverheadSwBuffers = 0;
    uint32_t fReserved1 = 0;
    uint32_t fReserved2 = 0;
};

class tSound3DBuffer {
public:
    virtual ~tSound3DBuffer() = default;
    virtual int32_t SetPosition(float x, float y, float z, uint32_t apply) = 0;
    virtual int32_t SetConeOrientation(float x, float y, float z, uint32_t apply) = 0;
    virtual int32_t SetVelocity(float x, float y, float z, uint32_t apply) = 0;
    // Whole degrees 0 to 360, inside not above outside.
    virtual int32_t SetConeAngles(uint32_t inside, uint32_t outside, uint32_t apply) = 0;
    virtual int32_t SetConeOutsideVolume(int32_t volume, uint32_t apply) = 0;
    // Above 0.
    virtual int32_t SetMinDistance(float distance, uint32_t apply) = 0;
};

class tSoundListener {
public:
    virtual ~tSoundListener() = default;
    virtual int32_t SetPosition(float x, float y, float z, uint32_t apply) = 0;
    virtual int32_t SetOrientation(float fx, float fy, float fz, float ux, float uy, float uz, uint32_t apply) = 0;
    virtual int32_t SetVelocity(float x, float y, float z, uint32_t apply) = 0;
    // Meters per unit, above 0.
    virtual int32_t SetDistanceFactor(float factor, uint32_t apply) = 0;
};

class tSoundBuffer {
public:
    virtual ~tSoundBuffer() = default;
    // A primary buffer's output format (recorded).
    virtual int32_t SetFormat(const tSoundWaveFormat& format) = 0;
    // The 3D side of a 3D secondary buffer.
    virtual int32_t QueryInterface(std::unique_ptr<tSound3DBuffer>& out) = 0;
    // The listener of a 3D primary buffer.
    virtual int32_t QueryInterface(std::unique_ptr<tSoundListener>& out) = 0;
    virtual int32_t GetStatus(uint32_t& status) = 0;
    virtual int32_t GetCurrentPosition(uint32_t& playCursor) = 0;
    virtual int32_t SetCurrentPosition(uint32_t offset) = 0;
    // Offset below the buffer length, bytes 1 to the length; a region past the end wraps
    // into the second part (null and 0 otherwise). A lost buffer refuses.
    virtual int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2,
                         uint32_t flags) = 0;
    // The four values the lock gave.
    virtual int32_t Unlock(void* part1, uint32_t size1, void* part2, uint32_t size2) = 0;
    virtual int32_t Play(uint32_t reserved, uint32_t priority, uint32_t flags) = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t SetFrequency(uint32_t frequency) = 0;
    virtual int32_t SetPan(int32_t pan) = 0;
    virtual int32_t SetVolume(int32_t volume) = 0;
    virtual int32_t Restore() = 0;
};

class tSoundDevice {
public:
    virtual ~tSoundDevice() = default;
    virtual int32_t SetCooperativeLevel(intptr_t window, uint32_t level) = 0;
    virtual int32_t GetCaps(tSoundCaps& caps) = 0;
    virtual int32_t SetSpeakerConfig(uint32_t configuration) = 0;
    virtual int32_t CreateSoundBuffer(const tSoundBufferDesc& desc, std::unique_ptr<tSoundBuffer>& out) = 0;
    // A buffer sharing the source's memory, with its own cursor and values.
    virtual int32_t DuplicateSoundBuffer(tSoundBuffer& source, std::unique_ptr<tSoundBuffer>& out) = 0;
};

// The checks every back end applies; kSoundOk or kSoundInvalidParam.
int32_t CheckSoundBufferDesc(const tSoundBufferDesc& desc);
int32_t CheckSoundWaveFormat(const tSoundWaveFormat& format);
int32_t CheckSoundFrequency(uint32_t frequency);
int32_t CheckSoundVolume(int32_t volume);
int32_t CheckSoundPan(int32_t pan);
int32_t CheckSoundConeAngles(uint32_t inside, uint32_t outside);
int32_t CheckSoundApply(uint32_t apply);
// The fixed capabilities of a software mixer: 8/16 bit, mono/stereo primary, secondary
// rates 100 to 200000, no hardware buffers.
tSoundCaps SoftwareSoundCaps();

// The ring memory of a secondary buffer and its locks, shared by duplicates.
class tSoundRing {
public:
    explicit tSoundRing(const tSoundBufferDesc& desc);
    uint32_t mLength() const { return fLength; }
    const tSoundWaveFormat& mFormat() const { return fFormat; }
    uint8_t* mData() { return fBytes.get(); }
    const uint8_t* mData() const { return fBytes.get(); }
    // The parts of a region, or kSoundInvalidParam with nothing set.
    int32_t mLock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2);
    // kSoundInvalidParam unless the values are those of a region of this ring.
    int32_t mUnlock(void* part1, uint32_t size1, void* part2, uint32_t size2) const;

private:
    uint32_t fLength;
    tSoundWaveFormat fFormat;
    std::unique_ptr<uint8_t[]> fBytes;
};

}  // namespace nPlatform
