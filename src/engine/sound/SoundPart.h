#pragma once
// The portable engine sound part: the channel table (handles are indexes), the command
// pool, the list of active channels that the service passes visit, the global pan,
// volume and frequency, the 3D listener, the part's clock and its periodic callback.
// Life: constructed 0, started 4, initialised 1, shut down 8 (and never again 1).
//
// Locks. The control lock serialises every use of the table, the pool, the active list
// and the channels; a waiter spins (yielding between tries) with the waiting flag set,
// and a wait of 10000 failed tries queues one warning naming the holder and the caller.
// While a user callback runs inside a pass (fCallbackDepth above 0), the callback-safe
// form taken on the holding thread returns at once and its release keeps the lock;
// other threads wait as usual. The release operations called from such a callback free
// the channel and leave its deletion to the next pass outside callbacks. The read lock
// is shared by the sound-file readers and keeps the interrupt pass out.
//
// Commands live in fixed blocks that never move (4096 first, then 1024 more whenever the
// pool runs out), so a command's address holds while the pool grows.
//
// The reader thread reaches the part only through WithCurrent, under a mutex that the
// destructor takes as well, so a part being destroyed never gets a service call.
#include "Vantor/Base/Part/AtomicLock.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundPartInterface.h"
#include "engine/sound/SoundProfiles.h"
#include "engine/sound/SoundTrace.h"
#include "platform/SoundBuffers.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class tSoundMemoryBlockManager;

// The part's clock: microseconds.
using tSoundPartGetTimeFunction = double (*)();

class tgSoundPart : public tSoundPart {
public:
    static constexpr int32_t kFirstCommandBlock = 4096;
    static constexpr int32_t kCommandGrowth = 1024;
    static constexpr int32_t kFirstChannelTable = 512;
    static constexpr int32_t kChannelGrowth = 128;
    static constexpr int32_t kLockWarningTries = 10000;

    tgSoundPart();
    ~tgSoundPart() override;

    // The sound part constructed last and still alive, or null.
    static tgSoundPart* Current() { return fCurrent.load(); }
    // The same; with none, "No sound part!" is traced.
    static tgSoundPart* CurrentOrSay()
    {
        tgSoundPart* part = fCurrent.load();
        return part != nullptr ? part : SayNoPart();
    }
    // Runs work with the current part (null when there is none) while no part can be
    // destroyed; work must not construct or destroy a sound part.
    template <typename tWork>
    static void WithCurrent(tWork&& work)
    {
        std::lock_guard<std::mutex> hold(CurrentLock());
        work(Current());
    }

    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override;
    void mStart() override;
    void mStop() override { mShutdown(); }
    bool mInitialize(const tSoundInitInfo* info) override;
    void mShutdown() override;
    bool mReleaseSoundChannel(int32_t handle) override;
    bool mReleaseAllSoundChannels() override;
    int32_t mGetMode() override { return fMode; }
    bool mAttachSoundToChannel(int32_t handle, tSoundSelection* selection) override;
    bool mPlayChannel(int32_t handle) override;
    bool mPauseChannel(int32_t handle) override;
    bool mStopAndRewindChannel(int32_t handle) override;
    bool mStopChannel(int32_t handle) override;
    bool mPauseAllChannels() override;
    bool mResumePausedChannels() override;
    bool mPlayAllChannels() override;
    bool mStopAndRewindAllChannels() override;
    bool mStopAllChannels() override;
    void mSetUserFlag(bool flag) override { fUserFlag = flag; }
    bool mGetUserFlag() override { return fUserFlag; }
    bool mSetFrequency(int32_t handle, int32_t frequency, bool immediate) override;
    bool mSetPan(int32_t handle, int32_t pan, bool immediate) override;
    bool mSetVolume(int32_t handle, int32_t volume, bool immediate) override;
    bool mSetSoundPriority(int32_t handle, int32_t priority, bool immediate) override;
    bool mSetFinishSoundCallback(int32_t handle, tSoundFinishCallback callback, intptr_t userData,
                                 bool immediate) override;
    bool mSetChannelAttributes(int32_t handle, const tChannelAttributes* attributes, bool immediate) override;
    bool mSet3DSoundProfile(int32_t handle, const t3DSoundProfile& profile, bool immediate) override;
    bool mSet3DSoundPosition(int32_t handle, const tVector3& position, bool immediate) override;
    bool mSet3DSoundOrientation(int32_t handle, const tVector3& orientation, bool immediate) override;
    bool mSet3DSoundVelocity(int32_t handle, const tVector3& velocity, bool immediate) override;
    bool mSet3DSoundCone(int32_t handle, float angle, int32_t attenuationLevel, bool immediate) override;
    bool mSet3DSoundReferenceDistance(int32_t handle, double distance, bool immediate) override;
    bool mSetGlobalFrequency(float factor) override;
    bool mSetGlobalPan(int32_t pan) override;
    bool mSetGlobalVolume(int32_t volume) override;
    int32_t mGetStatus(int32_t handle) override;
    int32_t mGetTotalBytesLeftToPlay(int32_t handle) override;
    double mGetSecondsLeftToPlay(int32_t handle) override;
    int32_t mNumberOfAttachmentsQueuedUp(int32_t handle) override;
    int32_t mGetFrequency(int32_t handle) override;
    int32_t mGetPan(int32_t handle) override;
    int32_t mGetVolume(int32_t handle) override;
    tChannelAttributes* mGetAttributes(int32_t handle) override;
    t3DSoundProfile* mGet3DSoundProfile(int32_t handle) override;
    tVector3* mGet3DSoundPosition(int32_t handle) override;
    tVector3* mGet3DSoundOrientation(int32_t handle) override;
    tVector3* mGet3DSoundVelocity(int32_t handle) override;
    double mGet3DSoundReferenceDistance(int32_t handle) override;
    float mGet3DSoundConeAngleForNoAttenuation(int32_t handle) override;
    int32_t mGet3DSoundConeAttenuationLevel(int32_t handle) override;
    int32_t mGetSoundPriority(int32_t handle) override;
    tSoundChannelFormat* mGetFormat(int32_t handle) override;
    bool mIsLooping(int32_t handle) override;
    bool mIsStreaming(int32_t handle) override;
    bool mIs3D(int32_t handle) override;
    bool mIsStatic(int32_t handle) override;
    bool mIsFixedFrequency(int32_t handle) override;
    bool mIsRecordChannel(int32_t handle) override;
    bool mIsHardware(int32_t handle) override;
    bool mIsSoftware(int32_t handle) override;
    bool mIsFixedPan(int32_t handle) override;
    bool mIsFixedVolume(int32_t handle) override;
    bool mIsGlobalFocus(int32_t handle) override;
    float mGetGlobalFrequency() override { return fGlobalFrequency; }
    int32_t mGetGlobalPan() override { return fGlobalPan; }
    int32_t mGetGlobalVolume() override { return fGlobalVolume; }
    t3DListenerProfile* mGet3DListenerProfile() override;
    tVector3* mGet3DListenerPosition() override;
    tVector3* mGet3DListenerForwardDirection() override;
    tVector3* mGet3DListenerUpDirection() override;
    tVector3* mGet3DListenerVelocity() override;
    double mGet3DListenerUnitScaleInMeters() override;
    void mDump() override;
    void mDumpSoundChannel(int32_t handle) override;
    void mServiceChannels() override;
    bool mSetUpdateSoundPositionFunction(int32_t handle, tUpdateSoundPositionFunction function, intptr_t userData,
                                         double milliseconds, bool immediate) override;
    bool mSetPeriodicCallback(tSoundPeriodicCallback function, intptr_t userData, double seconds) override;
    bool mDelayImmediateCommandsUntilThisTime(int32_t handle, double time, bool immediate) override;
    bool mDelayImmediateCommandsFor(int32_t handle, double delay, bool immediate) override;
    bool mFadeVolume(int32_t handle, int32_t volume, double milliseconds, bool immediate) override;
    bool mFadeOutAndRewind(int32_t handle, double milliseconds) override;
    bool mFadeOutAndStop(int32_t handle, double milliseconds) override;
    bool mPlaySpecialLoop(int32_t handle, int32_t start, int32_t from, int32_t to, int32_t end) override;
    bool mEndSpecialLoop(int32_t handle) override;
    bool mAddGetNextAttachmentFunction(int32_t handle, tGetNextAttachmentFunction function, intptr_t userData,
                                       double milliseconds) override;
    int32_t mGetNumberOfPlayingChannels() override;
    bool mIsRetained(int32_t handle) override;
    bool mSetRetained(int32_t handle) override;
    bool mClearRetained(int32_t handle) override;
    bool mIsAutoRelease(int32_t handle) override;
    bool mSetAutoRelease(int32_t handle) override;
    bool mClearAutoRelease(int32_t handle) override;
    bool mIsDeleteSelectionsWhenDone(int32_t handle) override;
    bool mSetDeleteSelectionsWhenDone(int32_t handle) override;
    bool mClearDeleteSelectionsWhenDone(int32_t handle) override;
    bool mNeedsService(int32_t handle) override;
    bool mReleaseRecordChannel() override;
    bool mAttachSoundToRecordChannel(tSoundSelection* selection) override;
    bool mPlayRecordChannel() override;
    bool mPauseRecordChannel() override;
    bool mStopRecordChannel() override;

    // The operations the portable part adds.
    virtual bool mTakeControl(const char* source, int32_t line, bool tryOnly, int32_t callbackSafe);
    virtual void mReleaseControl();
    virtual bool mIsInInterruptMode() const { return fInterruptMode.load(); }
    virtual void mEnterInterruptMode() { fInterruptMode.store(true); }
    // Takes the read lock (again, when it is held: one more depth), then waits while the
    // interrupt pass runs.
    virtual void mTakeReadLock();
    virtual void mReleaseReadLock();
    virtual void mLeaveInterruptMode() { fInterruptMode.store(false); }
    virtual void mEnterCallback() { fCallbackDepth.fetch_add(1); }
    virtual void mLeaveCallback() { fCallbackDepth.fetch_sub(1); }
    virtual bool mAddActiveChannel(int32_t handle) { return fActiveChannels.mAddLast(handle); }
    virtual double mGetVolumePercent() { return fVolumePercent; }
    virtual double mGetCurrentTime() { return fCurrentTime; }
    virtual void mUpdateCurrentTime();
    virtual tSoundPartGetTimeFunction mGetTimeFunction() { return fSoundPartGetTimeFunction.load(); }
    virtual void mSetTimeFunction(tSoundPartGetTimeFunction function) { fSoundPartGetTimeFunction.store(function); }
    virtual tSoundChannelCommand* mGetSoundChannelCommand(int32_t index);
    virtual int32_t mFindFreeSoundChannelCommand();
    virtual int32_t mSetMaxNumberOfSoundChannelCommands(int32_t count);
    virtual tSoundChannel* mGetSoundChannel(int32_t handle);
    virtual int32_t mSetMaxNumberOfSoundChannels(int32_t count);
    virtual int32_t mFindFreeSoundChannelHandle();
    virtual bool mRegisterSoundChannel(tSoundChannel* channel, int32_t handle);
    virtual void mInterruptService();
    virtual bool mUnregisterSoundChannel(int32_t handle);
    virtual int32_t mAddCommand(int32_t kind, const void* p1, const void* p2);

    bool mSomeoneIsWaitingForControl() const { return fSomeoneIsWaitingForControl.load(); }
    bool mIsReadLockHeld() const { return fReadLock.mIsHeld(); }
    bool mIsControlHeld() const { return fControlLock.mIsHeld(); }
    // Failed tries of every wait for the control lock so far.
    int64_t mControlWaitTries() const { return fControlWaitTries.load(); }
    int32_t mGetCallbackDepth() const { return fCallbackDepth.load(); }
    int32_t mGetInitializedState() const { return fInitialized; }
    int32_t mGetMaxNumberOfSoundChannelCommands() const { return fMaxNumberOfSoundChannelCommands; }
    int32_t mGetMaxNumberOfSoundChannels() const { return fMaxNumberOfSoundChannels; }
    int32_t mGetActualNumberOfSoundChannels() const { return fActualNumberOfSoundChannels; }
    tSoundChannelList& mGetActiveChannels() { return fActiveChannels; }
    tSoundMemoryBlockManager* mGetMemoryBlockManager() const { return fMemoryBlockManager.get(); }
    // Commands of the pool not claimed by anyone.
    int32_t mCountFreeCommands();
    // A command given back to the pool.
    void mGiveBackCommand(int32_t index);

protected:
    // The two forms every operation on one channel starts with: the channel under the
    // control lock (taken callback safe), or null with the lock not held. The first also
    // refuses, with the lock not held, on a part not initialised.
    tSoundChannel* mLockChannel(int32_t handle);
    tSoundChannel* mLockChannelUninitialized(int32_t handle);
    // A query: the channel's answer under the lock, or the refusal value.
    template <typename tResult, typename tAsk>
    tResult mAsk(int32_t handle, tResult refusal, tAsk&& ask);
    // A setter by command: steps shared by the table of setters.
    bool mQueueCommand(tSoundChannel* channel, int32_t kind, const void* p1, const void* p2, bool immediate);
    bool mSetByCommand(int32_t handle, int32_t kind, const void* p1, const void* p2, bool immediate,
                       bool (tSoundChannel::*refused)() const, const char* refusal);
    bool mTransport(int32_t handle, int32_t kind);
    template <typename tAct>
    bool mEachChannel(tAct&& act);
    template <typename tPick, typename tCommand>
    bool mReapplyGlobal(tPick&& pick, tCommand&& command);
    bool mChangeFlag(int32_t handle, int32_t bit, bool set);
    bool mIsInsideCallbackOnHolder() const;
    tSoundChannel* mRecordChannel();
    bool mRecordTransport(int32_t kind);
    // The pool's blocks of fixed size; the block and offset of an index.
    tSoundChannelCommand* mCommandAt(int32_t index);
    bool mAddCommandBlock(int32_t count);
    void mFreeCommandPool();
    void mDeleteChannel(int32_t handle);
    // Releases every registered channel; called and left with the lock held.
    void mReleaseEveryChannel();

    std::vector<std::unique_ptr<tSoundChannelCommand[]>> fSoundChannelCommands;
    std::vector<int32_t> fCommandBlockStarts;
    int32_t fFirstCommandBlockSize = 0;
    int32_t fMaxNumberOfSoundChannelCommands = 0;
    int32_t fNextSoundChannelCommandToTry = 0;
    std::vector<tSoundChannel*> fSoundChannels;
    int32_t fMaxNumberOfSoundChannels = 0;
    int32_t fActualNumberOfSoundChannels = 0;
    int32_t fReadLockDepth = 0;
    tSoundPeriodicCallback fPeriodicCallback = nullptr;
    intptr_t fPeriodicCallbackUserData = 0;
    double fLastPeriodicCallbackTime = 0.0;
    double fPeriodicCallbackInterval = 500000.0;
    tSoundChannelList fActiveChannels;
    int32_t fGlobalPan = 0;
    int32_t fGlobalVolume = 100;
    double fVolumePercent = 1.0;
    float fGlobalFrequency = 1.0f;
    t3DListenerProfile f3DListenerProfile;
    int32_t fRecordingChannelHandle = -1;
    std::unique_ptr<tSoundMemoryBlockManager> fMemoryBlockManager;
    // Set by any thread, read by the pass that runs on the reader thread.
    std::atomic<tSoundPartGetTimeFunction> fSoundPartGetTimeFunction{nullptr};
    double fCurrentTime = 0.0;
    // Read by the interrupt pass before it takes the lock.
    std::atomic<double> fLastServiceTime{0.0};
    std::atomic<int32_t> fCallbackDepth{0};
    tAtomicLock fControlLock;
    tAtomicLock fReadLock;
    tSoundTimerResponse fTimerResponse;
    int32_t fStatus = 0;
    int32_t fInitialized = 0;
    int32_t fMode = 0;
    std::atomic<bool> fInterruptMode{false};
    std::atomic<bool> fSomeoneIsWaitingForControl{false};
    bool fUserFlag = true;
    // The control lock's holder: source (a text that outlives the part), line, thread.
    std::atomic<const char*> fHolderSource{""};
    std::atomic<int32_t> fHolderLine{0};
    std::atomic<std::thread::id> fHolderThread{};
    std::atomic<int64_t> fControlWaitTries{0};
    // The thread that holds the control lock now (none while it is free), and how many
    // further blocking takes it made on top of its first: only the outermost release
    // frees the lock. The depth is touched only by the owning thread.
    std::atomic<std::thread::id> fControlOwner{};
    int32_t fControlDepth = 0;

private:
    static std::mutex& CurrentLock();
    // Traces "No sound part!" and gives null.
    static tgSoundPart* SayNoPart();
    // The process-wide current part; the reader thread reads it too.
    static inline std::atomic<tgSoundPart*> fCurrent{nullptr};
    std::mutex fReadLockGuard;
};

// The platform part: the sound-buffer layer's device, opened by mInitialize through the
// set-up record's device maker (exclusive use, the primary format, the speaker
// configuration, the capabilities kept), the 3D primary buffer and its listener made on
// the first 3D use, and factories of platform channels. Constructing it makes it the
// current platform part, through which the platform channels reach the device.
class twSoundPart : public tgSoundPart {
public:
    twSoundPart();
    ~twSoundPart() override;

    bool mInitialize(const tSoundInitInfo* info) override;
    void mShutdown() override;
    int32_t mCreateSoundChannel(const tSoundChannelFormat& format) override;
    int32_t mCreateActiveSoundChannel(const tSoundChannelFormat& format, tActiveModeFillFunction fill,
                                      tActiveModeNextBlockFunction next, intptr_t userData) override;
    int32_t mDuplicateSoundChannel(int32_t source) override;
    bool mSet3DListenerProfile(const t3DListenerProfile& profile) override;
    bool mSet3DListenerPosition(const tVector3& position) override;
    bool mSet3DListenerOrientation(const tVector3& forward, const tVector3& up) override;
    bool mSet3DListenerVelocity(const tVector3& velocity) override;
    bool mSet3DListenerUnitScaleInMeters(double meters) override;
    int32_t mGetStartState(int32_t) override { return fInitialized == 0 ? -64 : 1; }
    int32_t mCreateRecordChannel(int32_t) override { return -1; }

    virtual bool mGetDeviceCaps();
    virtual bool mSetUpDevice(const tSoundInitInfo* info);
    // The 3D primary buffer and its listener; false (nothing kept) when either fails.
    virtual bool mSetUp3D();
    virtual uint32_t mGetMinSecondarySampleRate() const { return fDeviceCaps.fMinSecondarySampleRate; }
    virtual uint32_t mGetMaxSecondarySampleRate() const { return fDeviceCaps.fMaxSecondarySampleRate; }
    virtual uint32_t mGetMaxHwMixingAllBuffers() const { return fDeviceCaps.fMaxHwMixingAllBuffers; }
    virtual uint32_t mGetMaxHwMixingStaticBuffers() const { return fDeviceCaps.fMaxHwMixingStaticBuffers; }
    virtual uint32_t mGetMaxHwMixingStreamingBuffers() const { return fDeviceCaps.fMaxHwMixingStreamingBuffers; }
    virtual uint32_t mGetMaxHw3DStaticBuffers() const { return fDeviceCaps.fMaxHw3DStaticBuffers; }
    virtual uint32_t mGetFreeHwMixingAllBuffers() const { return fDeviceCaps.fFreeHwMixingAllBuffers; }
    virtual uint32_t mGetFreeHwMixingStaticBuffers() const { return fDeviceCaps.fFreeHwMixingStaticBuffers; }
    virtual uint32_t mGetFreeHwMixingStreamingBuffers() const { return fDeviceCaps.fFreeHwMixingStreamingBuffers; }
    virtual uint32_t mGetFreeHw3DStaticBuffers() const { return fDeviceCaps.fFreeHw3DStaticBuffers; }
    virtual uint32_t mGetTotalHwMemBytes() const { return fDeviceCaps.fTotalHwMemBytes; }
    virtual uint32_t mGetFreeHwMemBytes() const { return fDeviceCaps.fFreeHwMemBytes; }
    virtual uint32_t mGetMaxContigFreeHwMemBytes() const { return fDeviceCaps.fMaxContigFreeHwMemBytes; }
    virtual uint32_t mGetPlayCpuOverheadSwBuffers() const { return fDeviceCaps.fPlayCpuOverheadSwBuffers; }
    virtual uint32_t mGetUnlockTransferRateHwBuffers() const { return fDeviceCaps.fUnlockTransferRateHwBuffers; }
    virtual bool mHasPrimary16Bit() const { return (fDeviceCaps.fFlags & 0x8) != 0; }
    virtual bool mHasPrimaryStereo() const { return (fDeviceCaps.fFlags & 0x2) != 0; }
    virtual bool mHasPrimary8BitMono() const { return (fDeviceCaps.fFlags & 0x5) == 0x5; }
    virtual std::unique_ptr<nPlatform::tSoundDevice>* mGetDirectSoundAddress() { return &fDirectSound; }

    nPlatform::tSoundDevice* mGetDevice() const { return fDirectSound.get(); }
    // The primary format set at the last device set-up.
    const nPlatform::tSoundWaveFormat& mGetPrimaryFormat() const { return fPrimaryFormat; }
    // The speaker configuration for a number of speakers and an angle; false for none.
    static bool SpeakerConfig(int32_t speakers, int32_t angle, uint32_t& configuration);

    static twSoundPart* Current();
    // No current platform part (the process's start).
    static void ResetCurrent();

private:
    // The listener after the 3D set-up, or null; takes and releases the control lock
    // around work.
    template <typename tWork>
    bool mWithListener(tWork&& work);
    template <typename tMake>
    int32_t mMakeChannel(tMake&& make, bool registerIt, const char* trace);

    std::unique_ptr<nPlatform::tSoundBuffer> fPrimary3DBuffer;
    std::unique_ptr<nPlatform::tSoundListener> f3DListener;
    std::unique_ptr<nPlatform::tSoundDevice> fDirectSound;
    nPlatform::tSoundCaps fDeviceCaps;
    nPlatform::tSoundWaveFormat fPrimaryFormat;
};

// The process's sound memory block manager, or null: set by a manager as it sets
// itself up and cleared as it goes.
tSoundMemoryBlockManager* SoundMemoryBlockManager();
void SetSoundMemoryBlockManager(tSoundMemoryBlockManager* manager);
