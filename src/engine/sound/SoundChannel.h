#pragma once
// One voice of the sound part: a format, channel attributes, and four lists of commands
// from the part's pool: finish reports deferred from the interrupt pass, commands that
// wait until the attachments queued before them have played, commands for the next
// update, and the attachments themselves (selections played one after the other, and
// end markers). Attachments are numbered from fBaseAttachNum at the head; the numbering
// starts again at 0 whenever the queue empties. A special loop returns the feed from one
// attach number to another.
//
// The portable channel keeps the queues, numbering, loops, fades and callbacks; the
// output (buffer, play, pause, stop, applying values, refilling) is the platform
// channel's. It has no lock of its own: every call comes under the sound part's control
// lock. User callbacks run inside the part's callback bracket.
//
// tSoundChannelList is a list of channel handles resolved through the sound part.
#include "engine/sound/SoundChannelCommand.h"
#include "engine/sound/SoundChannelFormat.h"
#include "engine/sound/SoundProfiles.h"

#include <cstdint>

class tgSoundPart;

class tSoundChannel : public tListMemberWithHandle {
public:
    enum : int32_t {
        kAutoRelease = 0x1000,
        kDeleteSelectionsWhenDone = 0x2000,
    };
    enum eStatus : int32_t {
        kIdle = 2,
        kStopped = 4,
        kPaused = 8,
        kWaiting = 16,
        kPlaying = 32,
    };
    enum eUpdateMode : int32_t {
        kNothingPending = 1,
        kRewindPending = 2,
        kClearPending = 3,
        kReleasePending = 4,
        kBeingDestroyed = 5,
    };

    tSoundChannel();
    tSoundChannel(const tSoundChannel&) = delete;
    tSoundChannel& operator=(const tSoundChannel&) = delete;
    ~tSoundChannel() override;

    void mDump() override;
    virtual tSoundCommandList* mGetAttachmentList() { return &fAttachments; }
    virtual bool mPlaySpecialLoop(int32_t start, int32_t from, int32_t to, int32_t end);
    virtual bool mEndSpecialLoop();
    virtual bool mAddDelayedCommand(int32_t command);
    virtual bool mAddImmediateCommand(int32_t command);
    virtual bool mAddAttachment(int32_t command);
    virtual bool mAddDeferredCommand(int32_t command);
    virtual int32_t mGetUpdateMode() const { return fUpdateMode; }
    virtual int32_t mGetAmountThatCanBeAdded() const { return fAmountThatCanBeAdded; }
    virtual void mRelease();
    virtual void mReset();
    virtual void mLockInData();
    virtual void mFlushPendingCommands();
    virtual void mFlushAllPendingCommands();
    virtual void mClearAttachments();
    virtual void mClearAllAttachments();
    virtual void mRequestUpdateMode(int32_t mode);
    virtual tSoundChannelCommand* mGetFirstDeferredCommand();
    virtual tSoundChannelCommand* mGetFirstImmediateCommand();
    virtual tSoundChannelCommand* mGetFirstDelayedCommand();
    virtual tSoundChannelCommand* mGetFirstAttachment();
    virtual tSoundSelection* mGetLastSelectionToAttach();
    virtual bool mFillActiveBuffer(bool restore) = 0;
    virtual void mRunDeferredCommands() {}
    virtual tSoundSelection* mGetSelectionToAttach();
    virtual tSoundChannelCommand* mGetFirstPlayingCommand();
    virtual void mFinishStop();
    virtual void mFinishStopAll();
    virtual void mRewind(bool keepQueue);
    virtual bool mCheckNextAttachment();
    virtual int32_t mGetFrequency() { return fAttributes.mGetFrequency(); }
    virtual int32_t mGetPan() { return fAttributes.mGetPan(); }
    virtual int32_t mGetVolume() { return fAttributes.mGetVolume(); }
    virtual int32_t mGetPriority() { return fPriority; }
    virtual tChannelAttributes* mGetAttributes() { return &fAttributes; }
    virtual t3DSoundProfile* mGet3DSoundProfile() { return fAttributes.mGet3DSoundProfile(); }
    virtual tVector3* mGet3DSoundPosition() { return fAttributes.mGet3DSoundPosition(); }
    virtual tVector3* mGet3DSoundOrientation() { return fAttributes.mGet3DSoundOrientation(); }
    virtual tVector3* mGet3DSoundVelocity() { return fAttributes.mGet3DSoundVelocity(); }
    virtual double mGet3DSoundReferenceDistance() { return fAttributes.mGet3DSoundReferenceDistance(); }
    virtual float mGet3DSoundConeAngleForNoAttenuation() { return fAttributes.mGet3DSoundConeAngleForNoAttenuation(); }
    virtual int32_t mGet3DSoundConeAttenuationLevel() { return fAttributes.mGet3DSoundConeAttenuationLevel(); }
    virtual int32_t mGetStatus() const { return fStatus; }
    virtual tSoundChannelFormat* mGetFormat() { return &fFormat; }
    virtual int32_t mGetBufferLength() const { return fFormat.mGetBufferLength(); }
    virtual int32_t mGetNumChannels() const { return fFormat.mGetNumChannels(); }
    virtual int32_t mGetBytesPerSample() const { return fBytesPerSample; }
    virtual int32_t mGetBytesPerSec() const { return fBytesPerSec; }
    virtual int32_t mGetBitsPerSample() const { return fFormat.mGetBitsPerSample(); }
    virtual int32_t mGetSoundType() const { return fFormat.mGetSoundType(); }
    virtual void mSetSoundType(int32_t type) { fFormat.mSetSoundType(type); }
    virtual double mGetMillisecondsLeftToPlay();
    virtual int32_t mGetChannelHandle() const { return mGetHandle(); }
    virtual void mSetChannelHandle(int32_t handle) { mSetHandle(handle); }
    virtual intptr_t mGetUserData() const { return fUserData; }
    virtual void mSetUserData(intptr_t data) { fUserData = data; }
    virtual tSoundFinishCallback mGetFinishSoundCallback() const { return fFinishSoundCallback; }
    virtual void mSetFinishSoundCallback(tSoundFinishCallback callback) { fFinishSoundCallback = callback; }
    virtual int32_t mGetTotalBytesLeftToPlay();
    virtual double mGetSecondsLeftToPlay();
    virtual int32_t mNumberOfAttachmentsQueuedUp() { return fAttachments.mGetCount(); }
    virtual bool mIsLooping() const { return fFormat.mIsLooping(); }
    virtual bool mIsStreaming() const { return fFormat.mIsStreaming(); }
    virtual bool mIs3D() const { return fFormat.mIs3D(); }
    virtual bool mIsStatic() const { return fFormat.mIsStatic(); }
    virtual bool mIsFixedFrequency() const { return fFormat.mIsFixedFrequency(); }
    virtual bool mIsRecordChannel() const { return fFormat.mIsRecordChannel(); }
    virtual bool mIsHardware() const { return fFormat.mIsHardware(); }
    virtual bool mIsSoftware() const { return fFormat.mIsSoftware(); }
    virtual bool mIsFixedPan() const { return fFormat.mIsFixedPan(); }
    virtual bool mIsFixedVolume() const { return fFormat.mIsFixedVolume(); }
    virtual bool mIsGlobalFocus() const { return fFormat.mIsGlobalFocus(); }
    bool mIsNot3D() const { return !mIs3D(); }
    virtual bool mIsRetained() const { return fFormat.mIsRetained(); }
    virtual bool mIsAutoRelease() const { return (mGetSoundType() & kAutoRelease) != 0; }
    virtual bool mIsDeleteSelectionsWhenDone() const { return (mGetSoundType() & kDeleteSelectionsWhenDone) != 0; }
    virtual bool mSetAutoRelease();
    virtual bool mSetDeleteSelectionsWhenDone();
    virtual bool mUpdate(double time);
    virtual bool mServiceTick(double time);
    virtual bool mExecuteCommand(tSoundChannelCommand* command);
    virtual bool mUpdateStream(double time) = 0;
    virtual bool mNeedsService();
    virtual bool mCleanupSelections();
    virtual void mAccountPlayedBytes() = 0;
    virtual void mReportFinish(bool interrupted);
    virtual bool mCreateBuffer(const tSoundChannelFormat& format) = 0;
    virtual bool mCreateDuplicateBuffer(tSoundChannel* source) = 0;
    virtual bool mFree();
    virtual bool mPause() = 0;
    virtual bool mPlay() = 0;
    virtual bool mApplyFrequency(int32_t frequency) = 0;
    virtual bool mApplyPan(int32_t pan) = 0;
    virtual bool mApplyVolume(int32_t volume) = 0;
    virtual bool mStop() { return true; }
    virtual bool mStopAndRewind() = 0;
    virtual bool mSetPriority(int32_t priority);
    virtual bool mApply3DPosition(const tVector3& position) = 0;
    virtual bool mApply3DOrientation(const tVector3& orientation) = 0;
    virtual bool mApply3DVelocity(const tVector3& velocity) = 0;
    virtual bool mApply3DCone(float angle, int32_t level) = 0;
    virtual bool mApply3DReferenceDistance(double distance) = 0;
    virtual bool mApply3DProfile(const t3DSoundProfile& profile) = 0;
    virtual intptr_t mGetUpdatePositionUserData() const { return fUpdateSoundPositionUserData; }
    virtual void mSetUpdatePositionUserData(intptr_t data) { fUpdateSoundPositionUserData = data; }
    virtual tUpdateSoundPositionFunction mGetUpdatePositionFunction() const { return fUpdateSoundPositionFunction; }
    virtual void mSetUpdatePositionFunction(tUpdateSoundPositionFunction f) { fUpdateSoundPositionFunction = f; }
    virtual double mGetMillisecondsBetweenUpdates() const { return fMicrosecondsBetweenUpdates / 1000.0; }
    virtual void mSetMillisecondsBetweenUpdates(double ms) { fMicrosecondsBetweenUpdates = ms * 1000.0; }
    virtual bool mAddGetNextAttachmentFunction(tGetNextAttachmentFunction function, intptr_t userData,
                                               double milliseconds);
    virtual bool mFade(int32_t volume, double milliseconds);
    virtual bool mFadeOutAndRewind(double milliseconds);
    virtual bool mFadeOutAndStop(double milliseconds);

    // Read-only views for the platform channels and the tests.
    int32_t mGetFadeMode() const { return fFadeMode; }
    int32_t mGetBaseAttachNum() const { return fBaseAttachNum; }
    int32_t mGetTotalAttach() const { return fTotalAttach; }
    int32_t mGetNextAttachmentHandle() const { return fNextAttachmentHandle; }
    int32_t mGetNumberAttaching() const { return fNumberAttaching; }
    bool mIsSpecialLoop() const { return fSpecialLoop; }
    int32_t mGetSpecialLoopStart() const { return fSpecialLoopStart; }
    int32_t mGetSpecialLoopFrom() const { return fSpecialLoopFrom; }
    int32_t mGetSpecialLoopTo() const { return fSpecialLoopTo; }
    int32_t mGetSpecialLoopEnd() const { return fSpecialLoopEnd; }
    tSoundCommandList& mDeferredCommands() { return fDeferredCommands; }
    tSoundCommandList& mDelayedCommands() { return fDelayedCommands; }
    tSoundCommandList& mImmediateCommands() { return fImmediateCommands; }

protected:
    // Takes the attachment off the queue, finishes its selection and gives the command
    // back; the numbering moves on by one.
    void mRemoveAttachment(tSoundChannelCommand* command);
    void mResetNumbering();
    // The shared bodies of the flush, clear and finish-stop pairs; all: the second form.
    void mFlush(bool all);
    void mClear(bool all);
    void mFinish(bool all);
    void mMoveDelayedToImmediate();
    // Runs and releases the head commands of a list while they are done; when due is
    // given, only those recorded for an attach number up to it.
    void mRunCommands(tSoundCommandList& list, const int32_t* due);
    // Calls a user callback in the part's callback bracket; an exception it throws is
    // dropped and the bracket closed.
    template <typename tCall>
    static void mInCallback(tgSoundPart* part, tCall&& call)
    {
        mEnterCallbackOf(part);
        try {
            call();
        } catch (...) {
        }
        mLeaveCallbackOf(part);
    }
    static void mEnterCallbackOf(tgSoundPart* part);
    static void mLeaveCallbackOf(tgSoundPart* part);
    // Asks for more attachments when a streaming channel runs low (once per shortage).
    void mAskForMoreWhenLow(tgSoundPart* part);
    bool mIsActiveMode(tgSoundPart* part) const;
    void mPutOnActiveList(tgSoundPart* part);
    void mEndFade();
    // A volume command: during a fade the rate changes so that the fade ends as planned.
    void mApplyVolumeCommand(tgSoundPart* part, int32_t volume);
    // A channel-attributes record, as the frequency, pan, volume and 3D profile commands.
    void mApplyAttributes(tgSoundPart* part, tChannelAttributes& attributes);
    void mStartFadeOut(int32_t mode, double milliseconds);

    tSoundChannelFormat fFormat;
    int32_t fStatus = kIdle;
    tChannelAttributes fAttributes;
    int32_t fPriority = 0;
    intptr_t fUserData = 0;
    tSoundFinishCallback fFinishSoundCallback = nullptr;
    int32_t fBytesPerSample = 0;
    int32_t fBytesPerSec = 0;
    tUpdateSoundPositionFunction fUpdateSoundPositionFunction = nullptr;
    intptr_t fUpdateSoundPositionUserData = 0;
    double fLastPositionUpdateTime = 0.0;
    double fMicrosecondsBetweenUpdates = 500000.0;
    int32_t fStarveCount = 0;
    tSoundCommandList fDeferredCommands;
    tSoundCommandList fDelayedCommands;
    tSoundCommandList fImmediateCommands;
    tSoundCommandList fAttachments;
    int32_t fUpdateMode = kNothingPending;
    int32_t fBaseAttachNum = 0;
    int32_t fTotalAttach = 0;
    int32_t fNextAttachmentHandle = kNoHandle;
    int32_t fNumberAttaching = 0;
    int32_t fAmountPlayed = 0;
    int32_t fTotalBytesLeftToPlay = 0;
    int32_t fFadeMode = 0;
    int32_t fFadeVolume = 0;
    double fFadeEndTime = 0.0;
    double fFadeRate = 0.0;
    double fPreviousTime = 0.0;
    tGetNextAttachmentFunction fGetNextAttachmentFunction = nullptr;
    intptr_t fGetNextAttachmentUserData = -1;
    double fGetNextAttachmentThreshold = 1000.0;
    bool fSpecialLoop = false;
    int32_t fSpecialLoopStart = 0;
    int32_t fSpecialLoopFrom = -1;
    int32_t fSpecialLoopTo = -2;
    int32_t fSpecialLoopEnd = -3;
    int32_t fStartPlayPosition = 0;
    int32_t fStartPosition = 0;
    int32_t fLastPlayPosition = 0;
    int32_t fAmountThatCanBeAdded = 0;
    bool fNextAttachmentRequested = false;
    tActiveModeFillFunction fActiveModeFillFunction = nullptr;
    tActiveModeNextBlockFunction fActiveModeNextBlockFunction = nullptr;
    intptr_t fActiveModeUserData = 0;
};

class tSoundChannelList : public tDynamicMemoryFreeListViaHandles {
public:
    tSoundChannelList() = default;
    ~tSoundChannelList() override { mRemoveAll(); }
    tMember* mGetMember(int32_t handle) const override;
    // The list forgotten without touching its members (their table is gone).
    void mReset() { mForgetAll(); }
};
