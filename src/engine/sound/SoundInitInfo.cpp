/*
 * Traces part of the sound set-up record and opens the output device from it.
 */
#include "engine/sound/SoundInitInfo.h"

#include "engine/sound/SoundTrace.h"
#include "platform/OpenAlSoundDevice.h"

void tSoundInitInfo::mDump() const
{
    SoundTrace("tgSound", __LINE__, "fWindowHandle=%ld; fSpeakerAngle=%ld; fNumberOfSpeakers=%ld;",
               static_cast<long>(fWindowHandle), static_cast<long>(fSpeakerAngle),
               static_cast<long>(fNumberOfSpeakers));
}

std::unique_ptr<nPlatform::tSoundDevice> tSoundInitInfo::mMakeDevice() const
{
    // A maker that was set decides alone: its result is returned even when null, without falling
    // back to OpenAL.
    if (fDeviceMaker)
        return fDeviceMaker(*this);
    return nPlatform::tOpenAlSoundDevice::Open(nPlatform::tOpenAlSoundDevice::eOutput::kDevice,
                                               static_cast<uint32_t>(fSamplesPerSecond));
}
