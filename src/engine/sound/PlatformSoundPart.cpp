/*
 * Opens the sound device, sets its primary format, and makes channels and the 3D listener on it.
 * mInitialize runs the portable initialise and then mSetUpDevice, and undoes the portable half if
 * the device cannot be had. The channel makers pass through mMakeChannel and the listener setters
 * through mWithListener; both refuse unless fInitialized is 1 and work while holding control,
 * which every exit must release. The listener is made on first use by mSetUp3D. Primary buffers
 * are entered in the created and released counts of twStandardSoundChannel, which mShutdown traces
 * at the end.
 */
#include "engine/sound/SoundInitInfo.h"
#include "engine/sound/SoundMemoryBlocks.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/StandardSoundChannel.h"

#include <new>

using namespace nPlatform;

namespace {

constexpr const char* kPlatformSoundPartSource = "twSound";

// The process-wide current platform part.
twSoundPart* gPlatformSoundPart = nullptr;

}  // namespace

twSoundPart::twSoundPart()
{
    // The part made last becomes the current one, even if another still exists.
    gPlatformSoundPart = this;
}

twSoundPart::~twSoundPart()
{
    // A part that has since been replaced must not clear the pointer to its successor.
    if (gPlatformSoundPart == this)
        gPlatformSoundPart = nullptr;
}

twSoundPart* twSoundPart::Current()
{
    return gPlatformSoundPart;
}

void twSoundPart::ResetCurrent()
{
    gPlatformSoundPart = nullptr;
}

// Gives the device's speaker value for a speaker count and angle. It returns false for a count it
// does not know and then leaves configuration untouched.
bool twSoundPart::SpeakerConfig(int32_t speakers, int32_t angle, uint32_t& configuration)
{
    switch (speakers) {
    case 1:
        configuration = 2;
        return true;
    case 2: {
        // Each limit belongs to the wider step: angle 6 gives 5, 7 gives 10, 15 gives 20 and 60
        // gives 180. The angle matters for two speakers only.
        const uint32_t geometry = angle < 7 ? 5 : angle < 15 ? 10 : angle < 60 ? 20 : 180;
        // The geometry goes into the upper 16 bits: two speakers at angle 20 give 4 | (20 << 16),
        // which is 0x140004.
        configuration = 4 | (geometry << 16);
        return true;
    }
    case 4:
        configuration = 3;
        return true;
    case 8:
        configuration = 5;
        return true;
    case 16:
        configuration = 1;
        return true;
    default:
        return false;
    }
}

bool twSoundPart::mInitialize(const tSoundInitInfo* info)
{
    // Fails before control is taken, so there is nothing to give back here.
    if (!tgSoundPart::mInitialize(info))
        return false;
    mTakeControl(kPlatformSoundPartSource, __LINE__, false, 1);
    // What an earlier device made is dropped ahead of that device, and both before a new one is
    // opened.
    fPrimary3DBuffer.reset();
    f3DListener.reset();
    fDirectSound.reset();
    // The window is tested first, so with a window handle of 0 the device maker is not called at
    // all.
    if (info->mGetWindowHandle() == 0 || !mSetUpDevice(info)) {
        // mMakeChannel and mWithListener work only in state 1, so this value makes them refuse
        // from here on.
        fInitialized = 4;
        // What the portable initialise made goes again, so that nothing is left behind
        // for a part that is not initialised.
        fSoundChannels.clear();
        fMaxNumberOfSoundChannels = 0;
        fActualNumberOfSoundChannels = 0;
        fActiveChannels.mInit();
        mFreeCommandPool();
        fMemoryBlockManager.reset();
        // The global pointer is cleared along with the manager, so that SoundMemoryBlockManager()
        // does not hand out one that is gone.
        SetSoundMemoryBlockManager(nullptr);
        mReleaseControl();
        return false;
    }
    uint32_t configuration = 0;
    // A speaker count that SpeakerConfig does not know leaves the device's own setting alone and
    // is not a failure.
    if (SpeakerConfig(info->mGetNumberOfSpeakers(), info->mGetSpeakerAngle(), configuration))
        fDirectSound->SetSpeakerConfig(configuration);
    mReleaseControl();
    return true;
}

bool twSoundPart::mGetDeviceCaps()
{
    // Cleared first, so that without a device the capabilities read as empty and not as those of
    // an earlier one.
    fDeviceCaps = tSoundCaps{};
    return fDirectSound && fDirectSound->GetCaps(fDeviceCaps) == kSoundOk;
}

bool twSoundPart::mSetUpDevice(const tSoundInitInfo* info)
{
    if (info == nullptr) {
        SoundTrace(kPlatformSoundPartSource, __LINE__, "Null initInfo");
        return false;
    }
    fDirectSound = info->mMakeDevice();
    if (!fDirectSound) {
        SoundTrace(kPlatformSoundPartSource, __LINE__, "Null directSound");
        return false;
    }
    if (fDirectSound->SetCooperativeLevel(info->mGetWindowHandle(), kSoundExclusive) != kSoundOk) {
        // A device that refuses the cooperative level is not kept, as fDirectSound being set is
        // what the other methods take for a usable device.
        fDirectSound.reset();
        return false;
    }
    mGetDeviceCaps();
    tSoundBufferDesc desc;
    desc.fFlags = kSoundPrimaryBuffer;
    fPrimaryFormat = tSoundWaveFormat{};
    fPrimaryFormat.fChannels = 2;
    fPrimaryFormat.fSamplesPerSec = static_cast<uint32_t>(info->mGetSamplesPerSecond());
    fPrimaryFormat.fBitsPerSample = static_cast<uint16_t>(info->mGetBitsPerSample());
    // Two channels of 16 bits make 16 * 2 / 8 = 4 bytes a frame, and at 44100 frames a second the
    // next line gives 176400 bytes.
    fPrimaryFormat.fBlockAlign = static_cast<uint16_t>(fPrimaryFormat.fBitsPerSample * 2 / 8);
    fPrimaryFormat.fAvgBytesPerSec = fPrimaryFormat.fBlockAlign * fPrimaryFormat.fSamplesPerSec;
    std::unique_ptr<tSoundBuffer> primary;
    if (fDirectSound->CreateSoundBuffer(desc, primary) != kSoundOk)
        return false;
    if (!primary) {
        SoundTrace(kPlatformSoundPartSource, __LINE__, "Couldn't CreateSoundBuffer!");
        return true;
    }
    // The primary buffer lives only long enough to take the format. It is counted as created and
    // released all the same, so that the two totals agree at shutdown.
    twStandardSoundChannel::CountCreated();
    primary->SetFormat(fPrimaryFormat);
    primary.reset();
    twStandardSoundChannel::CountReleased();
    return true;
}

// Makes the primary 3D buffer and its listener on first need and returns true at once when both
// exist. The caller must hold control.
bool twSoundPart::mSetUp3D()
{
    if (fPrimary3DBuffer && f3DListener)
        return true;
    if (!fDirectSound)
        return false;
    tSoundBufferDesc desc;
    desc.fFlags = kSoundPrimaryBuffer | kSoundCtrl3D;
    if (fDirectSound->CreateSoundBuffer(desc, fPrimary3DBuffer) != kSoundOk || !fPrimary3DBuffer) {
        fPrimary3DBuffer.reset();
        return false;
    }
    // Counted as soon as the buffer exists, so the failure path below has one release to count
    // against it.
    twStandardSoundChannel::CountCreated();
    if (fPrimary3DBuffer->QueryInterface(f3DListener) != kSoundOk || !f3DListener) {
        // No primary 3D buffer is kept without its listener: the next use tries again.
        f3DListener.reset();
        fPrimary3DBuffer.reset();
        twStandardSoundChannel::CountReleased();
        return false;
    }
    return true;
}

void twSoundPart::mShutdown()
{
    // The portable shutdown runs first, while the device still exists, and before control is taken
    // here.
    tgSoundPart::mShutdown();
    mTakeControl(kPlatformSoundPartSource, __LINE__, false, 1);
    f3DListener.reset();
    // The 3D buffer exists only if a listener was ever asked for, so its release is counted only
    // then.
    if (fPrimary3DBuffer) {
        fPrimary3DBuffer.reset();
        twStandardSoundChannel::CountReleased();
    }
    fDirectSound.reset();
    SoundTrace(kPlatformSoundPartSource, __LINE__, "Finishing up: Number created=%ld,numberReleased=%ld",
               static_cast<long>(twStandardSoundChannel::NumberCreated()),
               static_cast<long>(twStandardSoundChannel::NumberReleased()));
    mReleaseControl();
}

// Finds a free handle, makes a channel and lets make fill it in; the result is the handle, or -1
// on any failure. registerIt says whether the channel is entered in the table here, and trace may
// be null.
template <typename tMake>
int32_t twSoundPart::mMakeChannel(tMake&& make, bool registerIt, const char* trace)
{
    if (fInitialized != 1)
        return -1;
    mTakeControl(kPlatformSoundPartSource, __LINE__, false, 0);
    // Control stays held from here until the channel is registered, so the free handle cannot be
    // given to a second channel in between.
    const int32_t handle = mFindFreeSoundChannelHandle();
    if (handle < 0) {
        mReleaseControl();
        return -1;
    }
    auto* channel = new (std::nothrow) twStandardSoundChannel();
    if (channel == nullptr) {
        mReleaseControl();
        return -1;
    }
    if (!make(*channel, handle)) {
        // A channel that registered itself before failing leaves the table (and with it
        // the active list) before it is deleted, once.
        if (mGetSoundChannel(handle) == channel)
            mUnregisterSoundChannel(handle);
        delete channel;
        mReleaseControl();
        return -1;
    }
    if (registerIt)
        mRegisterSoundChannel(channel, handle);
    if (trace != nullptr)
        SoundTrace(kPlatformSoundPartSource, __LINE__, trace, static_cast<long>(handle));
    mReleaseControl();
    return handle;
}

int32_t twSoundPart::mCreateSoundChannel(const tSoundChannelFormat& format)
{
    // The maker works on a copy, so the caller's format stays as it was given.
    tSoundChannelFormat copy = format;
    return mMakeChannel(
        [&](twStandardSoundChannel& channel, int32_t handle) { return channel.mCreateBuffer(copy, handle); }, true,
        nullptr);
}

int32_t twSoundPart::mCreateActiveSoundChannel(const tSoundChannelFormat& format, tActiveModeFillFunction fill,
                                               tActiveModeNextBlockFunction next, intptr_t userData)
{
    tSoundChannelFormat copy = format;
    return mMakeChannel([&](twStandardSoundChannel& channel,
                            int32_t handle) { return channel.mCreateActiveBuffer(copy, handle, fill, next, userData); },
                        true, "adding active chanel at %ld");
}

int32_t twSoundPart::mDuplicateSoundChannel(int32_t source)
{
    // Passing false leaves the registration to mCreateDuplicateBuffer, which is given the handle;
    // registering here too would enter the channel twice.
    return mMakeChannel(
        [&](twStandardSoundChannel& channel, int32_t handle) { return channel.mCreateDuplicateBuffer(source, handle); },
        false, nullptr);
}

// Runs work on the listener under control. It returns false without running it if the part is not
// initialised or the listener cannot be made, so the stored profile changes only when the listener
// was there to be set.
template <typename tWork>
bool twSoundPart::mWithListener(tWork&& work)
{
    if (fInitialized != 1)
        return false;
    mTakeControl(kPlatformSoundPartSource, __LINE__, false, 1);
    if (!mSetUp3D()) {
        mReleaseControl();
        return false;
    }
    work(*f3DListener);
    mReleaseControl();
    return true;
}

bool twSoundPart::mSet3DListenerProfile(const t3DListenerProfile& given)
{
    t3DListenerProfile profile = given;
    return mWithListener([&](tSoundListener& listener) {
        const tVector3 p = *profile.mGet3DPosition();
        const tVector3 f = *profile.mGetForwardDirection();
        const tVector3 u = *profile.mGetUpDirection();
        const tVector3 v = *profile.mGetVelocity();
        listener.SetPosition(p.fX, p.fY, p.fZ, kSoundApplyDeferred);
        listener.SetOrientation(f.fX, f.fY, f.fZ, u.fX, u.fY, u.fZ, kSoundApplyDeferred);
        listener.SetVelocity(v.fX, v.fY, v.fZ, kSoundApplyDeferred);
        listener.SetDistanceFactor(static_cast<float>(profile.mGetUnitScaleInMeters()), kSoundApplyImmediate);
        // The whole profile is stored after the listener has been set. The single setters below
        // then change their own part of it, so the profile can answer later questions without
        // asking the device.
        f3DListenerProfile = profile;
    });
}

bool twSoundPart::mSet3DListenerPosition(const tVector3& v)
{
    return mWithListener([&](tSoundListener& listener) {
        listener.SetPosition(v.fX, v.fY, v.fZ, kSoundApplyImmediate);
        f3DListenerProfile.mSet3DPosition(v);
    });
}

bool twSoundPart::mSet3DListenerOrientation(const tVector3& f, const tVector3& u)
{
    return mWithListener([&](tSoundListener& listener) {
        listener.SetOrientation(f.fX, f.fY, f.fZ, u.fX, u.fY, u.fZ, kSoundApplyImmediate);
        f3DListenerProfile.mSetForwardDirection(f);
        f3DListenerProfile.mSetUpDirection(u);
    });
}

bool twSoundPart::mSet3DListenerVelocity(const tVector3& v)
{
    return mWithListener([&](tSoundListener& listener) {
        listener.SetVelocity(v.fX, v.fY, v.fZ, kSoundApplyImmediate);
        f3DListenerProfile.mSetVelocity(v);
    });
}

bool twSoundPart::mSet3DListenerUnitScaleInMeters(double meters)
{
    return mWithListener([&](tSoundListener& listener) {
        // The listener takes a float, while the profile keeps the double as given.
        listener.SetDistanceFactor(static_cast<float>(meters), kSoundApplyImmediate);
        f3DListenerProfile.mSetUnitScaleInMeters(meters);
    });
}
