/*
 * Sets the default sample format of a channel, derives its byte sizes and gives the fill byte for
 * silence.
 */
#include "engine/sound/SoundChannelFormat.h"

#include "engine/sound/SoundTrace.h"

namespace {

constexpr const char* kSoundChannelFormatSource = "tgSound";

}  // namespace

tSoundChannelFormat::tSoundChannelFormat(int32_t bufferLength, int32_t numChannels, int32_t samplesPerSec,
                                         int32_t bitsPerSample, int32_t soundType)
    : fBufferLength(bufferLength),
      fNumChannels(numChannels),
      fSamplesPerSec(samplesPerSec),
      fBitsPerSample(bitsPerSample),
      fSoundType(soundType)
{
}

void tSoundChannelFormat::mReset()
{
    // At these defaults one second takes 22050 * 2 = 44100 bytes, so the buffer holds about 1.47
    // seconds.
    fBufferLength = 65000;
    fNumChannels = 1;
    fSamplesPerSec = 22050;
    fBitsPerSample = 16;
    fSoundType = kStatic;
}

int32_t tSoundChannelFormat::mGetBytesPerSample() const
{
    // Adding 7 before the integer division rounds up: 12 bits give 19 / 8 = 2 bytes, and with two
    // channels 4.
    return (fBitsPerSample + 7) / 8 * fNumChannels;
}

int32_t tSoundChannelFormat::mGetBytesPerSec() const
{
    return mGetBytesPerSample() * fSamplesPerSec;
}

void tSoundChannelFormat::mDump() const
{
    SoundTrace(kSoundChannelFormatSource, __LINE__,
               "fBufferLength=%ld, fNumChannels=%ld, fSamplesPerSec=%ld, fBitsPerSample=%ld, fSoundType=%ld",
               static_cast<long>(fBufferLength), static_cast<long>(fNumChannels), static_cast<long>(fSamplesPerSec),
               static_cast<long>(fBitsPerSample), static_cast<long>(fSoundType));
}

uint8_t GetSilenceData(int32_t bitsPerSample)
{
    // 8-bit PCM is unsigned, so its middle is 128, while 16-bit is signed and rests at 0.
    if (bitsPerSample == 8)
        return 128;
    if (bitsPerSample != 16)
        SoundTrace(kSoundChannelFormatSource, __LINE__,
                   "GetSilenceData called with parameter -- %ld! (we only allow values of 8 and 16)",
                   static_cast<long>(bitsPerSample));
    return 0;
}
