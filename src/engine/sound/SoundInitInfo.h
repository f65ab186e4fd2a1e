#pragma once
// The set-up record the sound part is initialised from: the program window for the
// device, the speaker layout, the sound memory (block count and size) and the primary
// format, and the operating mode (1 is active mode). Defaults: window 0, 2 speakers at
// angle 0, 256 blocks of 16384 bytes, 16 bits, 44100 samples per second, mode 0. The
// device maker opens the output the platform part plays through; by default OpenAL
// Soft's default output at the record's rate (tests give a fake or a loopback).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace nPlatform {
class tSoundDevice;
}

class tSoundInitInfo {
public:
    // Null when no device can be had.
    using tDeviceMaker = std::function<std::unique_ptr<nPlatform::tSoundDevice>(const tSoundInitInfo&)>;

    tSoundInitInfo() = default;
    tSoundInitInfo(const tSoundInitInfo&) = default;
    tSoundInitInfo& operator=(const tSoundInitInfo&) = default;
    virtual ~tSoundInitInfo() = default;

    virtual intptr_t mGetWindowHandle() const { return fWindowHandle; }
    virtual int32_t mGetNumberOfSpeakers() const { return fNumberOfSpeakers; }
    virtual int32_t mGetSpeakerAngle() const { return fSpeakerAngle; }
    virtual uint16_t mGetSoundMemoryBlockCount() const { return fSoundMemoryBlockCount; }
    virtual int32_t mGetSoundMemoryBlockSize() const { return fSoundMemoryBlockSize; }
    virtual int32_t mGetBitsPerSample() const { return fBitsPerSample; }
    virtual int32_t mGetSamplesPerSecond() const { return fSamplesPerSecond; }
    virtual int32_t mGetMode() const { return fMode; }
    virtual void mDump() const;
    std::unique_ptr<nPlatform::tSoundDevice> mMakeDevice() const;

    void mSetWindowHandle(intptr_t handle) { fWindowHandle = handle; }
    void mSetNumberOfSpeakers(int32_t speakers) { fNumberOfSpeakers = speakers; }
    void mSetSpeakerAngle(int32_t degrees) { fSpeakerAngle = degrees; }
    void mSetSoundMemoryBlockCount(uint16_t count) { fSoundMemoryBlockCount = count; }
    void mSetSoundMemoryBlockSize(int32_t bytes) { fSoundMemoryBlockSize = bytes; }
    void mSetBitsPerSample(int32_t bits) { fBitsPerSample = bits; }
    void mSetSamplesPerSecond(int32_t rate) { fSamplesPerSecond = rate; }
    void mSetMode(int32_t mode) { fMode = mode; }
    void mSetDeviceMaker(tDeviceMaker maker) { fDeviceMaker = std::move(maker); }

private:
    intptr_t fWindowHandle = 0;
    int32_t fNumberOfSpeakers = 2;
    int32_t fSpeakerAngle = 0;
    uint16_t fSoundMemoryBlockCount = 256;
    int32_t fSoundMemoryBlockSize = 16384;
    int32_t fBitsPerSample = 16;
    int32_t fSamplesPerSecond = 44100;
    int32_t fMode = 0;
    tDeviceMaker fDeviceMaker;
};
