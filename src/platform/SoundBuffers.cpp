/*
 * Holds the parameter checks that sound back ends share, the fixed capabilities of a software
 * mixer, and the ring memory behind a secondary buffer. A description has to pass its check before
 * a ring is built from it, as the ring's constructor tests nothing. Locking then hands out
 * pointers straight into the ring, in two parts when the region wraps, and unlocking only checks
 * such parts against the ring's bounds.
 */
#include "platform/SoundBuffers.h"

#include <cstring>

namespace nPlatform {

namespace {

constexpr uint32_t kMinBufferBytes = 4;
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;
constexpr uint32_t kMinRate = 100;
constexpr uint32_t kMaxRate = 200000;

}  // namespace

int32_t CheckSoundWaveFormat(const tSoundWaveFormat& format)
{
    // The block size must match the other fields: 2 channels of 16 bits need 4. The average byte
    // rate and the extra size are not looked at.
    if (format.fFormatTag != 1 || (format.fChannels != 1 && format.fChannels != 2) ||
        (format.fBitsPerSample != 8 && format.fBitsPerSample != 16) || format.fSamplesPerSec < kMinRate ||
        format.fSamplesPerSec > kMaxRate || format.fBlockAlign != format.fChannels * format.fBitsPerSample / 8)
        return kSoundInvalidParam;
    return kSoundOk;
}

int32_t CheckSoundBufferDesc(const tSoundBufferDesc& desc)
{
    if (desc.fSize != 36)
        return kSoundInvalidParam;
    if ((desc.fFlags & kSoundPrimaryBuffer) != 0)
        return desc.fBufferBytes == 0 && desc.fFormat == nullptr ? kSoundOk : kSoundInvalidParam;
    if (desc.fBufferBytes < kMinBufferBytes || desc.fBufferBytes > kMaxBufferBytes || desc.fFormat == nullptr)
        return kSoundInvalidParam;
    // The format check comes first, as it leaves a block size of 1, 2 or 4 and so keeps the
    // remainder from dividing by zero. For 16-bit stereo the largest size that passes is
    // 0x0FFFFFFC.
    if (CheckSoundWaveFormat(*desc.fFormat) != kSoundOk || desc.fBufferBytes % desc.fFormat->fBlockAlign != 0)
        return kSoundInvalidParam;
    // A 3D buffer is mono.
    if ((desc.fFlags & kSoundCtrl3D) != 0 && desc.fFormat->fChannels != 1)
        return kSoundInvalidParam;
    return kSoundOk;
}

int32_t CheckSoundFrequency(uint32_t frequency)
{
    return frequency == 0 || (frequency >= kMinRate && frequency <= kMaxRate) ? kSoundOk : kSoundInvalidParam;
}

int32_t CheckSoundVolume(int32_t volume)
{
    return volume >= -10000 && volume <= 0 ? kSoundOk : kSoundInvalidParam;
}

int32_t CheckSoundPan(int32_t pan)
{
    return pan >= -10000 && pan <= 10000 ? kSoundOk : kSoundInvalidParam;
}

int32_t CheckSoundConeAngles(uint32_t inside, uint32_t outside)
{
    // Limiting outside to 360 limits inside too; equal angles pass.
    return inside <= outside && outside <= 360 ? kSoundOk : kSoundInvalidParam;
}

int32_t CheckSoundApply(uint32_t apply)
{
    return apply == kSoundApplyImmediate || apply == kSoundApplyDeferred ? kSoundOk : kSoundInvalidParam;
}

tSoundCaps SoftwareSoundCaps()
{
    tSoundCaps caps;
    caps.fFlags = kSoundCapsPrimaryMono | kSoundCapsPrimaryStereo | kSoundCapsPrimary8Bit | kSoundCapsPrimary16Bit;
    caps.fMinSecondarySampleRate = kMinRate;
    caps.fMaxSecondarySampleRate = kMaxRate;
    caps.fPrimaryBuffers = 1;
    return caps;
}

tSoundRing::tSoundRing(const tSoundBufferDesc& desc)
    : fLength(desc.fBufferBytes),
      fFormat(*desc.fFormat),
      fBytes(std::make_unique<uint8_t[]>(desc.fBufferBytes))
{
    // Fills the ring with silence: 8-bit PCM is unsigned with its middle at 128, 16-bit PCM is
    // signed around 0.
    std::memset(fBytes.get(), fFormat.fBitsPerSample == 8 ? 128 : 0, fLength);
}

int32_t tSoundRing::mLock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2, uint32_t* size2)
{
    if (part1 == nullptr || size1 == nullptr || offset >= fLength || bytes == 0 || bytes > fLength)
        return kSoundInvalidParam;
    // In a ring of 100 bytes, offset 90 with 30 bytes gives 10 here and 20 from the start.
    // Subtracting the offset avoids a sum that could overflow.
    const uint32_t first = bytes < fLength - offset ? bytes : fLength - offset;
    // Refused before any output is written; a region that does not wrap may leave out the second
    // pair.
    if (first < bytes && (part2 == nullptr || size2 == nullptr))
        return kSoundInvalidParam;
    *part1 = fBytes.get() + offset;
    *size1 = first;
    if (part2 != nullptr)
        *part2 = first < bytes ? fBytes.get() : nullptr;
    if (size2 != nullptr)
        *size2 = bytes - first;
    return kSoundOk;
}

int32_t tSoundRing::mUnlock(void* part1, uint32_t size1, void* part2, uint32_t size2) const
{
    const uint8_t* base = fBytes.get();
    const auto* first = static_cast<const uint8_t*>(part1);
    if (first == nullptr || first < base || first >= base + fLength ||
        size1 > static_cast<uint32_t>(base + fLength - first))
        return kSoundInvalidParam;
    if (part2 == nullptr)
        return size2 == 0 ? kSoundOk : kSoundInvalidParam;
    // A second part can only begin at the ring's start. The test above keeps size1 within the
    // length, so this subtraction cannot go below zero.
    return part2 == base && size2 <= fLength - size1 ? kSoundOk : kSoundInvalidParam;
}

}  // namespace nPlatform
