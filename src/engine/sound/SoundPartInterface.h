/*
 * Gives clients one abstract surface for sound, reached through Instance, with the work done
 * behind pure virtual calls. A client creates a channel, keeps the returned handle, attaches
 * selections to it, sets its properties and plays it; the handle is then the key to later changes
 * and queries. Starting the part in the registry is separate from mInitialize, and until the
 * latter has run the channel factories return -1 and the listener setters refuse. Playback moves
 * on in passes over the channels, and finish callbacks come out of those passes.
 */
#pragma once
// The engine sound part as its clients see it: channels named by handle (the index in
// the part's channel table, -1 for none), commands queued on them, the global pan,
// volume and frequency, the 3D listener and the recording channel. Volumes are 0 to
// 100, pans -100 (left) to 100 (right), times microseconds of the part's clock unless a
// name says milliseconds or seconds. Every operation but the destructor and
// mIsSameService is left to the implementation (tgSoundPart and its platform layer).
#include "CORE/vxr3d/math/Vector3.h"
#include "Vantor/Base/Part/Part.h"
#include "engine/sound/SoundChannelCommand.h"

#include <cstdint>

// These types appear below only as pointers and references, so declarations are enough here. A
// caller that builds one, such as a tSoundChannelFormat to pass by reference, has to include its
// full definition itself.
class t3DListenerProfile;
class t3DSoundProfile;
class tChannelAttributes;
class tSoundChannelFormat;
class tSoundInitInfo;
class tSoundSelection;

class tSoundPart : public tPart {
public:
    // The lookup is by kind, tSoundPart, so a client gets the registered implementation without
    // naming its class. Instance and IsAvailable hand over the same cache slot and have to keep
    // doing so.
    static tSoundPart* Instance() { return mFindKind<tSoundPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tSoundPart>(fInstanceCache); }

    ~tSoundPart() override = default;
    // Compares identity, not kind: a second sound part is a different service, and a null argument
    // gives false.
    bool mIsSameService(tPart* other) override { return other == this; }

    // Needed on top of the part's start. A part that is started but not initialised still answers
    // queries, yet mCreateSoundChannel, mDuplicateSoundChannel and mCreateRecordChannel return -1
    // on it.
    virtual bool mInitialize(const tSoundInitInfo* info) = 0;
    virtual void mShutdown() = 0;
    virtual int32_t mCreateSoundChannel(const tSoundChannelFormat& format) = 0;
    virtual int32_t mCreateActiveSoundChannel(const tSoundChannelFormat& format, tActiveModeFillFunction fill,
                                              tActiveModeNextBlockFunction nextHalf, intptr_t userData) = 0;
    virtual int32_t mDuplicateSoundChannel(int32_t source) = 0;
    virtual bool mReleaseSoundChannel(int32_t handle) = 0;
    virtual bool mReleaseAllSoundChannels() = 0;
    virtual int32_t mGetMode() = 0;
    virtual bool mAttachSoundToChannel(int32_t handle, tSoundSelection* selection) = 0;
    virtual bool mPlayChannel(int32_t handle) = 0;
    virtual bool mPauseChannel(int32_t handle) = 0;
    virtual bool mStopAndRewindChannel(int32_t handle) = 0;
    virtual bool mStopChannel(int32_t handle) = 0;
    virtual bool mPauseAllChannels() = 0;
    virtual bool mResumePausedChannels() = 0;
    virtual bool mPlayAllChannels() = 0;
    virtual bool mStopAndRewindAllChannels() = 0;
    virtual bool mStopAllChannels() = 0;
    virtual void mSetUserFlag(bool flag) = 0;
    virtual bool mGetUserFlag() = 0;
    // The frequency is in samples per second, so 44100 on a sound made at 22050 plays it in half
    // its time. With immediate true a setter acts at once; with false it takes its place in the
    // channel's queue behind what is already attached. Attaching A, setting volume 30 with false
    // and attaching B therefore leaves A at its old volume and plays B at 30.
    virtual bool mSetFrequency(int32_t handle, int32_t frequency, bool immediate) = 0;
    virtual bool mSetPan(int32_t handle, int32_t pan, bool immediate) = 0;
    virtual bool mSetVolume(int32_t handle, int32_t volume, bool immediate) = 0;
    virtual bool mSetSoundPriority(int32_t handle, int32_t priority, bool immediate) = 0;
    // The callback receives userData unchanged and a flag that is 0 when the sound played out and
    // 1 when it was cut off, as by a fade-out. It can arrive on the reader thread when that runs
    // the passes, so whatever userData refers to must outlive the channel's playing and be guarded
    // against other threads.
    virtual bool mSetFinishSoundCallback(int32_t handle, tSoundFinishCallback callback, intptr_t userData,
                                         bool immediate) = 0;
    virtual bool mSetChannelAttributes(int32_t handle, const tChannelAttributes* attributes, bool immediate) = 0;
    virtual bool mSet3DSoundProfile(int32_t handle, const t3DSoundProfile& profile, bool immediate) = 0;
    virtual bool mSet3DSoundPosition(int32_t handle, const tVector3& position, bool immediate) = 0;
    virtual bool mSet3DSoundOrientation(int32_t handle, const tVector3& orientation, bool immediate) = 0;
    virtual bool mSet3DSoundVelocity(int32_t handle, const tVector3& velocity, bool immediate) = 0;
    virtual bool mSet3DSoundCone(int32_t handle, float angle, int32_t attenuationLevel, bool immediate) = 0;
    virtual bool mSet3DSoundReferenceDistance(int32_t handle, double distance, bool immediate) = 0;
    // A multiplier, unlike mSetFrequency, which takes an absolute rate for one channel.
    virtual bool mSetGlobalFrequency(float factor) = 0;
    virtual bool mSetGlobalPan(int32_t pan) = 0;
    virtual bool mSetGlobalVolume(int32_t volume) = 0;
    virtual bool mSet3DListenerProfile(const t3DListenerProfile& profile) = 0;
    virtual bool mSet3DListenerPosition(const tVector3& position) = 0;
    virtual bool mSet3DListenerOrientation(const tVector3& forward, const tVector3& up) = 0;
    virtual bool mSet3DListenerVelocity(const tVector3& velocity) = 0;
    virtual bool mSet3DListenerUnitScaleInMeters(double scale) = 0;
    virtual int32_t mGetStatus(int32_t handle) = 0;
    // The argument carries no information, so callers pass 0. The result is -64 on a sound part
    // that has not been started and 1 once it has, even without mInitialize.
    virtual int32_t mGetStartState(int32_t unused) = 0;
    virtual int32_t mGetTotalBytesLeftToPlay(int32_t handle) = 0;
    virtual double mGetSecondsLeftToPlay(int32_t handle) = 0;
    virtual int32_t mNumberOfAttachmentsQueuedUp(int32_t handle) = 0;
    virtual int32_t mGetFrequency(int32_t handle) = 0;
    virtual int32_t mGetPan(int32_t handle) = 0;
    virtual int32_t mGetVolume(int32_t handle) = 0;
    virtual tChannelAttributes* mGetAttributes(int32_t handle) = 0;
    virtual t3DSoundProfile* mGet3DSoundProfile(int32_t handle) = 0;
    virtual tVector3* mGet3DSoundPosition(int32_t handle) = 0;
    virtual tVector3* mGet3DSoundOrientation(int32_t handle) = 0;
    virtual tVector3* mGet3DSoundVelocity(int32_t handle) = 0;
    virtual double mGet3DSoundReferenceDistance(int32_t handle) = 0;
    virtual float mGet3DSoundConeAngleForNoAttenuation(int32_t handle) = 0;
    virtual int32_t mGet3DSoundConeAttenuationLevel(int32_t handle) = 0;
    virtual int32_t mGetSoundPriority(int32_t handle) = 0;
    virtual tSoundChannelFormat* mGetFormat(int32_t handle) = 0;
    virtual bool mIsLooping(int32_t handle) = 0;
    virtual bool mIsStreaming(int32_t handle) = 0;
    virtual bool mIs3D(int32_t handle) = 0;
    virtual bool mIsStatic(int32_t handle) = 0;
    virtual bool mIsFixedFrequency(int32_t handle) = 0;
    virtual bool mIsRecordChannel(int32_t handle) = 0;
    virtual bool mIsHardware(int32_t handle) = 0;
    virtual bool mIsSoftware(int32_t handle) = 0;
    virtual bool mIsFixedPan(int32_t handle) = 0;
    virtual bool mIsFixedVolume(int32_t handle) = 0;
    virtual bool mIsGlobalFocus(int32_t handle) = 0;
    virtual float mGetGlobalFrequency() = 0;
    virtual int32_t mGetGlobalPan() = 0;
    virtual int32_t mGetGlobalVolume() = 0;
    virtual t3DListenerProfile* mGet3DListenerProfile() = 0;
    virtual tVector3* mGet3DListenerPosition() = 0;
    virtual tVector3* mGet3DListenerForwardDirection() = 0;
    virtual tVector3* mGet3DListenerUpDirection() = 0;
    virtual tVector3* mGet3DListenerVelocity() = 0;
    virtual double mGet3DListenerUnitScaleInMeters() = 0;
    virtual void mDump() = 0;
    virtual void mDumpSoundChannel(int32_t handle) = 0;
    virtual void mServiceChannels() = 0;
    // Mind the units from here on: this takes milliseconds, mSetPeriodicCallback seconds, and the
    // two delay calls microseconds. A quarter of a second is thus 250.0, 0.25 and 250000.0
    // respectively.
    virtual bool mSetUpdateSoundPositionFunction(int32_t handle, tUpdateSoundPositionFunction function,
                                                 intptr_t userData, double milliseconds, bool immediate) = 0;
    virtual bool mSetPeriodicCallback(tSoundPeriodicCallback function, intptr_t userData, double seconds) = 0;
    // An absolute point on the part's clock, whereas mDelayImmediateCommandsFor takes a length of
    // time.
    virtual bool mDelayImmediateCommandsUntilThisTime(int32_t handle, double time, bool immediate) = 0;
    virtual bool mDelayImmediateCommandsFor(int32_t handle, double delay, bool immediate) = 0;
    virtual bool mFadeVolume(int32_t handle, int32_t volume, double milliseconds, bool immediate) = 0;
    virtual bool mFadeOutAndRewind(int32_t handle, double milliseconds) = 0;
    // Has no immediate flag, since the fade begins with the call. On a channel at volume 100 a
    // fade of 500 milliseconds passes 50 after 250, then stops the channel and reports the sound
    // as cut off. This also ends a looping channel, which would not finish by itself.
    virtual bool mFadeOutAndStop(int32_t handle, double milliseconds) = 0;
    virtual bool mPlaySpecialLoop(int32_t handle, int32_t start, int32_t from, int32_t to, int32_t end) = 0;
    virtual bool mEndSpecialLoop(int32_t handle) = 0;
    virtual bool mAddGetNextAttachmentFunction(int32_t handle, tGetNextAttachmentFunction function, intptr_t userData,
                                               double milliseconds) = 0;
    virtual int32_t mGetNumberOfPlayingChannels() = 0;
    virtual bool mIsRetained(int32_t handle) = 0;
    virtual bool mSetRetained(int32_t handle) = 0;
    virtual bool mClearRetained(int32_t handle) = 0;
    virtual bool mIsAutoRelease(int32_t handle) = 0;
    virtual bool mSetAutoRelease(int32_t handle) = 0;
    virtual bool mClearAutoRelease(int32_t handle) = 0;
    virtual bool mIsDeleteSelectionsWhenDone(int32_t handle) = 0;
    virtual bool mSetDeleteSelectionsWhenDone(int32_t handle) = 0;
    virtual bool mClearDeleteSelectionsWhenDone(int32_t handle) = 0;
    virtual bool mNeedsService(int32_t handle) = 0;
    // The calls that follow take no handle, so they all act on the one recording channel. Only
    // this one returns a handle-like value, -1 when it fails.
    virtual int32_t mCreateRecordChannel(int32_t argument) = 0;
    virtual bool mReleaseRecordChannel() = 0;
    virtual bool mAttachSoundToRecordChannel(tSoundSelection* selection) = 0;
    virtual bool mPlayRecordChannel() = 0;
    virtual bool mPauseRecordChannel() = 0;
    virtual bool mStopRecordChannel() = 0;

private:
    // Typed as the base because the registry deals in tPart. constinit makes it null before any
    // constructor of a static object runs, so an early lookup never reads an uninitialised slot,
    // and inline keeps it a single object across all sources that include the header.
    static inline constinit tPart* fInstanceCache = nullptr;
};
