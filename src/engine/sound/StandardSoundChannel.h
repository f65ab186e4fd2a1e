#pragma once
// The platform sound channel: one secondary buffer of the sound-buffer layer (and its 3D
// side for a 3D channel) per channel. Static channels write their one sound into the
// buffer once; streaming channels refill a ring from the selections of the attachment
// list while it plays; in active mode two functions given at creation fill the whole
// buffer and then each half as the play cursor leaves it.
//
// Every operation runs under the sound part's control lock. The counts of buffers made
// and released and the stream-update flag are process-wide values that rely on that
// lock; nEngineSound::ResetProcessState puts them back to zero and false.
#include "engine/sound/SoundChannel.h"
#include "platform/SoundBuffers.h"

#include <cstdint>
#include <memory>

class twSoundPart;

class twStandardSoundChannel : public tSoundChannel {
public:
    // Hundredths of a decibel for 0 to 100: entry 0 is -10000, entry i 2000 log10(i / 100).
    static const int32_t kAttenuation[101];
    static constexpr double kPollInterval = 250000.0;

    twStandardSoundChannel();
    ~twStandardSoundChannel() override;

    void mDump() override;
    void mRelease() override;
    void mReset() override;
    bool mFillActiveBuffer(bool restore) override;
    void mRunDeferredCommands() override;
    void mFinishStop() override;
    void mRewind(bool keepQueue) override;
    bool mUpdateStream(double time) override;
    void mAccountPlayedBytes() override;
    bool mCreateBuffer(const tSoundChannelFormat& format) override;
    bool mCreateDuplicateBuffer(tSoundChannel* source) override;
    bool mPause() override;
    bool mPlay() override;
    bool mApplyFrequency(int32_t frequency) override;
    bool mApplyPan(int32_t pan) override;
    bool mApplyVolume(int32_t volume) override;
    bool mStop() override;
    bool mStopAndRewind() override;
    bool mApply3DPosition(const tVector3& position) override;
    bool mApply3DOrientation(const tVector3& orientation) override;
    bool mApply3DVelocity(const tVector3& velocity) override;
    bool mApply3DCone(float angle, int32_t level) override;
    bool mApply3DReferenceDistance(double distance) override;
    bool mApply3DProfile(const t3DSoundProfile& profile) override;

    virtual bool mIsPlatformQuery1() const { return false; }
    virtual bool mIsPlatformQuery2() const { return false; }
    virtual bool mIsPlatformQuery3() const { return false; }
    virtual nPlatform::tSoundBuffer* mGetDSBuffer() const { return fDSBuffer.get(); }
    virtual bool mCreateActiveBuffer(tSoundChannelFormat& format, int32_t handle, tActiveModeFillFunction& fill,
                                     tActiveModeNextBlockFunction& next, intptr_t userData);
    virtual bool mRestoreBuffer();
    virtual bool mCreate3DBuffer();

    // A buffer for the format; a buffer length that is not a whole number of frames is
    // rounded up, in format too.
    bool mCreateBuffer(tSoundChannelFormat& format, int32_t handle);
    bool mCreateDuplicateBuffer(int32_t sourceHandle, int32_t handle);

    const nPlatform::tSoundBufferDesc* mGetBufferDesc() const { return &fBufferDesc; }
    const nPlatform::tSoundWaveFormat* mGetWaveFormat() const { return &fWaveFormat; }
    int32_t mGetFilledTo() const { return fFilledTo; }
    int32_t mGetStartPosition() const { return fStartPosition; }
    int32_t mGetLastPlayPosition() const { return fLastPlayPosition; }
    int32_t mGetStartPlayPosition() const { return fStartPlayPosition; }
    int32_t mGetAmountPlayed() const { return fAmountPlayed; }
    void mSetAmountThatCanBeAdded(int32_t bytes) { fAmountThatCanBeAdded = bytes; }

    bool mUpdatePlayPosition(double time);
    bool mLockFreeRegion();
    bool mLockUnfilledRegion();
    bool mWriteData(const uint8_t* source, int32_t bytes);
    void mFillSilence();
    bool mUnlockBuffer();
    bool mUpdateActiveStream(double time);

    static int32_t NumberCreated();
    static int32_t NumberReleased();
    static void CountCreated();
    static void CountReleased();
    static bool InStreamUpdate();
    // Counts back to zero, no stream update in progress.
    static void ResetProcessState();

private:
    static void ClearStreamUpdate();
    // The description and wave format from the channel's format.
    void mDescribe();
    void mClearRegion();
    // The cursor back at the play start, the current region emptied.
    void mBackToStartPlayPosition();
    // Shared tail of a successful creation.
    void mBecomeStopped();
    bool mFailPlay();
    bool mStopBody(bool rewind);
    // Moves to the next attachment while a selection with no bytes left is current; the
    // selection reached and its bytes left to read.
    tSoundSelection* mAdvanceAttachment(int32_t& left);
    tSoundSelection* mFollowingSelection(int32_t& left);
    bool mRefill(tSoundSelection* selection, int32_t left);
    tSoundSelection* mAttachmentSelection(int32_t handle) const;
    bool mTakeLock(uint32_t offset, uint32_t bytes);
    nPlatform::tSound3DBuffer* mSide() const { return fDS3DBuffer.get(); }

    nPlatform::tSoundBufferDesc fBufferDesc;
    nPlatform::tSoundWaveFormat fWaveFormat;
    std::unique_ptr<nPlatform::tSoundBuffer> fDSBuffer;
    std::unique_ptr<nPlatform::tSound3DBuffer> fDS3DBuffer;
    uint8_t* fCurrentBufPosition1 = nullptr;
    uint8_t* fCurrentBufPosition2 = nullptr;
    uint32_t fCurrentBufSize1 = 0;
    uint32_t fCurrentBufSize2 = 0;
    void* fStartBufPosition1 = nullptr;
    void* fStartBufPosition2 = nullptr;
    uint32_t fStartBufSize1 = 0;
    uint32_t fStartBufSize2 = 0;
    int32_t fFilledTo = 0;
    double fLastPlayCursorPollTime = 0.0;
};
