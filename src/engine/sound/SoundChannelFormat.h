#pragma once
// The sample format and kind of one engine sound channel: playback buffer length in
// bytes, channels (1 mono, 2 stereo), rate, sample width and the kind flags of
// fSoundType. Defaults: 65000, 1, 22050, 16, static. Setters store unchecked.
#include <cstdint>

class tSoundChannelFormat {
public:
    enum : int32_t {
        kStatic = 0x1,
        kStreaming = 0x2,
        kLooping = 0x4,
        k3D = 0x8,
        kFixedFrequency = 0x10,
        kRecordChannel = 0x20,
        kHardware = 0x40,
        kSoftware = 0x80,
        kFixedPan = 0x100,
        kFixedVolume = 0x200,
        kGlobalFocus = 0x400,
        kRetained = 0x800,
    };

    tSoundChannelFormat() { tSoundChannelFormat::mReset(); }
    // Stored as given, without a reset.
    tSoundChannelFormat(int32_t bufferLength, int32_t numChannels, int32_t samplesPerSec, int32_t bitsPerSample,
                        int32_t soundType);
    tSoundChannelFormat(const tSoundChannelFormat&) = default;
    tSoundChannelFormat& operator=(const tSoundChannelFormat&) = default;
    virtual ~tSoundChannelFormat() = default;

    virtual void mReset();
    virtual void mSetBufferLength(int32_t length) { fBufferLength = length; }
    virtual int32_t mGetBufferLength() const { return fBufferLength; }
    virtual void mSetNumChannels(int32_t channels) { fNumChannels = channels; }
    virtual int32_t mGetNumChannels() const { return fNumChannels; }
    virtual void mSetSamplesPerSec(int32_t rate) { fSamplesPerSec = rate; }
    virtual int32_t mGetSamplesPerSec() const { return fSamplesPerSec; }
    virtual void mSetBitsPerSample(int32_t bits) { fBitsPerSample = bits; }
    virtual int32_t mGetBitsPerSample() const { return fBitsPerSample; }
    virtual void mSetSoundType(int32_t type) { fSoundType = type; }
    virtual int32_t mGetSoundType() const { return fSoundType; }
    // Bytes of one frame, all channels: whole bytes per sample (rounded up) times channels.
    virtual int32_t mGetBytesPerSample() const;
    virtual int32_t mGetBytesPerSec() const;
    virtual bool mIsLooping() const { return (fSoundType & kLooping) != 0; }
    virtual bool mIsStreaming() const { return (fSoundType & kStreaming) != 0; }
    virtual bool mIs3D() const { return (fSoundType & k3D) != 0; }
    virtual bool mIsStatic() const { return (fSoundType & kStatic) != 0; }
    virtual bool mIsFixedFrequency() const { return (fSoundType & kFixedFrequency) != 0; }
    virtual bool mIsRecordChannel() const { return (fSoundType & kRecordChannel) != 0; }
    virtual bool mIsHardware() const { return (fSoundType & kHardware) != 0; }
    virtual bool mIsSoftware() const { return (fSoundType & kSoftware) != 0; }
    virtual bool mIsFixedPan() const { return (fSoundType & kFixedPan) != 0; }
    virtual bool mIsFixedVolume() const { return (fSoundType & kFixedVolume) != 0; }
    virtual bool mIsGlobalFocus() const { return (fSoundType & kGlobalFocus) != 0; }
    virtual bool mIsRetained() const { return (fSoundType & kRetained) != 0; }
    virtual void mDump() const;

protected:
    int32_t fBufferLength;
    int32_t fNumChannels;
    int32_t fSamplesPerSec;
    int32_t fBitsPerSample;
    int32_t fSoundType;
};

// The byte of silence for a sample width: 128 for 8 bits, 0 for 16; any other width
// traces a warning and gives 0.
uint8_t GetSilenceData(int32_t bitsPerSample);
