/*
 * Turns elapsed time into rendered samples without a sound device. A test moves the clock, the
 * part services its channels, and each playing channel turns the time since its last update into
 * owed bytes, draws them from its attachments and appends floats to its render. Attachments are
 * handles that are looked up through tgSoundPart::Current(), so without a current part a channel
 * finds no data. Three positions move separately: what a selection has had read, what it has had
 * played, and which attachment is fed next.
 */
#pragma once
// Test doubles of the sound part's output: a channel that plays into a float render in
// memory, and a part that makes such channels. Play sets status 32 (16 while no data is
// queued), pause 8, stop 4 with the finish report (cut off, when it was playing, paused
// or waiting) and update mode 3, stop-and-rewind likewise with mode 2. mUpdateStream(t)
// consumes (t - last) x fBytesPerSec / 10^6 bytes from the attachments in feed order
// (a special loop returns from its loop point to its return point), converts 8- or
// 16-bit samples to float and writes them, scaled, to the render: gain volume / 100 x
// the part's volume percent; a linear balance for the pan plus the global pan, clamped
// (left min(1, (100 - pan) / 100), right min(1, (100 + pan) / 100)). Once the feed runs
// out the channel stops as a sound that played out. mAccountPlayedBytes credits the
// consumed bytes to the selections from the head. Header-only, for the tests.
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundSelection.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace nSoundTest {

// A clock the tests set by hand: microseconds.
inline std::atomic<double>& ManualTime()
{
    // A static inside an inline function is one object for the whole program, however many files
    // include this header. It keeps its value from test to test until it is stored again.
    static std::atomic<double> time{0.0};
    return time;
}

inline double ManualClock()
{
    return ManualTime().load();
}

// A selection over bytes of its own (no sound memory): locks hand out the bytes at the
// read position and are counted, as are finishes.
class tBytesSelection : public tSoundSelection {
public:
    explicit tBytesSelection(std::vector<uint8_t> bytes) : fBytes(std::move(bytes))
    {
        // The length comes from the member, since the parameter has already been moved from.
        mSetSoundLengthInBytes(static_cast<int32_t>(fBytes.size()));
    }
    uint8_t* mLock() override
    {
        ++fLocks;
        // The read position is clamped to the data: a negative one gives the first byte, and 120
        // in a selection of 100 bytes gives the end pointer, not an address beyond it.
        return fBytes.data() + std::min<size_t>(static_cast<size_t>(std::max(fAmountRead, 0)), fBytes.size());
    }
    void mUnlock() override {}
    void mFinished() override
    {
        ++fFinishes;
        tSoundSelection::mFinished();
    }
    void mRelease() override {}

    std::vector<uint8_t> fBytes;
    int32_t fLocks = 0;
    int32_t fFinishes = 0;
};

// Frames of one constant 16-bit mono sample.
inline std::vector<uint8_t> Constant16(int32_t frames, int16_t value)
{
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < frames; ++i) {
        // Low byte first, the order mSample reads: -2 is 0xFFFE and is stored as FE, FF.
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
    }
    return bytes;
}

// Both render vectors grow by one float per frame, so they stay equally long, also for mono. The
// applied lists keep each value in call order, which lets a test see repeated or missing calls as
// well as the last setting.
class tMemorySoundChannel : public tSoundChannel {
public:
    std::vector<float> fLeft;
    std::vector<float> fRight;
    // When set, mPlay still counts the call but returns false and leaves status and clock as they
    // were.
    bool fPlayFails = false;
    int32_t fPlayCalls = 0;
    std::vector<int32_t> fAppliedVolumes;
    std::vector<int32_t> fAppliedPans;
    std::vector<int32_t> fAppliedFrequencies;

    bool mCreateBuffer(const tSoundChannelFormat& format) override
    {
        fFormat = format;
        // This is used as the size of a whole frame: mRender steps by it and looks for the second
        // channel inside it. 16-bit mono at 22050 samples per second makes 44100 bytes per second.
        fBytesPerSample = fFormat.mGetBytesPerSample();
        fBytesPerSec = fFormat.mGetSamplesPerSec() * fBytesPerSample;
        fAttributes.mSetFrequency(fFormat.mGetSamplesPerSec());
        fAmountThatCanBeAdded = fFormat.mGetBufferLength();
        fStatus = kStopped;
        return true;
    }
    // Only the format is taken from the source; this call copies neither its attachments nor its
    // volume and pan.
    bool mCreateDuplicateBuffer(tSoundChannel* source) override { return mCreateBuffer(*source->mGetFormat()); }
    bool mFillActiveBuffer(bool) override { return false; }
    void mRunDeferredCommands() override { mRunCommands(fDeferredCommands, nullptr); }

    bool mPlay() override
    {
        ++fPlayCalls;
        if (fPlayFails)
            return false;
        // A channel without data waits, and mUpdateStream sets it playing once an attachment has
        // bytes left.
        fStatus = mHasData() ? kPlaying : kWaiting;
        mRestartClock();
        return true;
    }
    bool mPause() override
    {
        // The clock needs no care here, because updates during the pause move fLastStreamTime
        // along and the paused time is never owed.
        fStatus = kPaused;
        return true;
    }
    bool mStop() override { return mHalt(kClearPending); }
    bool mStopAndRewind() override { return mHalt(kRewindPending); }
    bool mApplyFrequency(int32_t frequency) override
    {
        fAppliedFrequencies.push_back(frequency);
        fAttributes.mSetFrequency(frequency);
        return true;
    }
    bool mApplyPan(int32_t pan) override
    {
        fAppliedPans.push_back(pan);
        fAttributes.mSetPan(pan);
        return true;
    }
    bool mApplyVolume(int32_t volume) override
    {
        fAppliedVolumes.push_back(volume);
        fAttributes.mSetVolume(volume);
        return true;
    }
    bool mApply3DPosition(const tVector3& v) override
    {
        fAttributes.mSet3DSoundPosition(&v);
        return true;
    }
    bool mApply3DOrientation(const tVector3& v) override
    {
        fAttributes.mSet3DSoundOrientation(&v);
        return true;
    }
    bool mApply3DVelocity(const tVector3& v) override
    {
        fAttributes.mSet3DSoundVelocity(&v);
        return true;
    }
    bool mApply3DCone(float angle, int32_t level) override
    {
        fAttributes.mSet3DSoundCone(angle, level);
        return true;
    }
    bool mApply3DReferenceDistance(double distance) override
    {
        fAttributes.mSet3DSoundReferenceDistance(distance);
        return true;
    }
    bool mApply3DProfile(const t3DSoundProfile& profile) override
    {
        fAttributes.mSet3DSoundProfile(&profile);
        return true;
    }

    void mAccountPlayedBytes() override
    {
        tgSoundPart* part = tgSoundPart::Current();
        tSoundCommandList& list = *mGetAttachmentList();
        for (int32_t handle = list.mGetHead(); handle != kNoHandle && fAmountPlayed > 0;
             handle = list.mGetNext(handle)) {
            tSoundSelection* selection = mSelectionAt(part, handle);
            if (selection == nullptr)
                continue;
            // A selection can't be credited with more than was read from it. With 150 bytes played
            // and two selections read to 100 and 80, the first gets 100 and the second 50.
            const int32_t credit = std::min(fAmountPlayed, selection->mGetAmountRead() - selection->mGetAmountPlayed());
            if (credit > 0) {
                selection->mAddToAmountPlayed(credit);
                fAmountPlayed -= credit;
            }
        }
        // Bytes that found no selection are dropped, so that they aren't credited to one attached
        // later.
        fAmountPlayed = 0;
    }

    bool mUpdateStream(double time) override
    {
        if (fStatus == kWaiting && mHasData()) {
            fStatus = kPlaying;
            // The sound begins at this update, so the time spent waiting produces no bytes.
            fLastStreamTime = time;
        }
        if (fStatus != kPlaying) {
            fLastStreamTime = time;
            return true;
        }
        // A clock that steps back adds nothing and simply becomes the new reference.
        if (time > fLastStreamTime)
            fOwedBytes += (time - fLastStreamTime) * fBytesPerSec / 1000000.0;
        fLastStreamTime = time;
        int32_t bytes = static_cast<int32_t>(fOwedBytes);
        // Only whole frames are rendered and the rest stays owed. At 44100 bytes per second, 750
        // microseconds make 33.075 bytes: 32 are used now, and 1.075 carry over to the next
        // update.
        if (fBytesPerSample > 0)
            bytes -= bytes % fBytesPerSample;
        fOwedBytes -= bytes;
        tgSoundPart* part = tgSoundPart::Current();
        int32_t idle = 0;
        while (bytes > 0) {
            // Counts attachments in a row that gave nothing. Without this limit a special loop
            // over empty selections would never leave the while.
            if (fNextAttachmentHandle == kNoHandle || idle > fTotalAttach + 1) {
                mPlayedOut();
                return true;
            }
            if (tSoundSelection* selection = mSelectionAt(part, fNextAttachmentHandle)) {
                const int32_t left = selection->mGetBytesLeftToRead();
                int32_t take = std::min(bytes, left);
                take -= fBytesPerSample > 0 ? take % fBytesPerSample : 0;
                if (take > 0) {
                    const uint8_t* data = selection->mLock();
                    // The bytes not yet rendered have already been taken off fOwedBytes, so a
                    // starved stretch is lost and not caught up later. The feed stays on this
                    // selection for the next update.
                    if (data == nullptr) {
                        ++fStarveCount;
                        break;
                    }
                    mRender(part, data, take);
                    selection->mUnlock();
                    selection->mAddToAmountRead(take);
                    fAmountPlayed += take;
                    bytes -= take;
                    idle = 0;
                } else if (left > 0) {
                    // The byte count is kept at whole frames, so a take of 0 means that the
                    // selection ends in part of a frame. With 2-byte frames, 5 bytes give 4
                    // rendered and 1 skipped here. If that byte stayed unread, the loop would come
                    // back to it forever.
                    selection->mAddToAmountRead(left);
                }
                if (selection->mGetBytesLeftToRead() > 0)
                    continue;
            }
            ++idle;
            mAdvanceFeed(part);
        }
        // The last attachment may end exactly where the owed bytes do. The loop then leaves
        // without seeing the empty feed, so the stop is made here and not one update later.
        if (fNextAttachmentHandle == kNoHandle)
            mPlayedOut();
        return true;
    }

private:
    // Gives null without a part, for an unknown handle and for a command that isn't an attachment.
    // The feed passes over such entries as if they were empty.
    static tSoundSelection* mSelectionAt(tgSoundPart* part, int32_t handle)
    {
        tSoundChannelCommand* command = part != nullptr ? part->mGetSoundChannelCommand(handle) : nullptr;
        return command != nullptr && command->mGetCommandType() == kAttachSelection ? command->mGetSelection()
                                                                                    : nullptr;
    }

    // Looks from the attachment to be fed next, not from the head, so what has already been fed
    // doesn't count as data.
    bool mHasData()
    {
        tgSoundPart* part = tgSoundPart::Current();
        for (int32_t handle = fNextAttachmentHandle; handle != kNoHandle; handle = fAttachments.mGetNext(handle)) {
            tSoundSelection* selection = mSelectionAt(part, handle);
            if (selection != nullptr && selection->mGetBytesLeftToRead() > 0)
                return true;
        }
        return false;
    }

    void mRestartClock()
    {
        tgSoundPart* part = tgSoundPart::Current();
        // Time is counted from the moment of the play, and the owed remainder of an earlier run is
        // dropped with it.
        fLastStreamTime = part != nullptr ? part->mGetCurrentTime() : 0.0;
        fOwedBytes = 0.0;
    }

    bool mHalt(int32_t mode)
    {
        // Taken before the status is overwritten. A channel that is already stopped reports no
        // second finish, but its update mode is still requested.
        const bool sounding = fStatus == kPlaying || fStatus == kPaused || fStatus == kWaiting;
        fStatus = kStopped;
        if (sounding)
            mReportFinish(true);
        mRequestUpdateMode(mode);
        return true;
    }

    void mPlayedOut()
    {
        fOwedBytes = 0.0;
        // The status changes before the report, so a finish callback already finds the channel
        // stopped.
        fStatus = kStopped;
        mReportFinish(false);
        mRequestUpdateMode(kClearPending);
    }

    // The attachment being fed is used up: on to the next, or back to the loop's return
    // point, or to the end after the loop's end point.
    void mAdvanceFeed(tgSoundPart* part)
    {
        if (fSpecialLoop && fNumberAttaching == fSpecialLoopTo) {
            // Must come before the rewind: the credit is read minus played, and both are set to 0
            // below, so bytes not yet credited would be lost.
            mAccountPlayedBytes();
            // Numbers run on from fBaseAttachNum at the head of the list. With a base of 1, a loop
            // from 2 to 4 rewinds the second to fourth entries and goes on at the second. If no
            // entry has the return number, the handle stays kNoHandle and the feed ends.
            int32_t number = fBaseAttachNum;
            int32_t back = kNoHandle;
            for (int32_t handle = fAttachments.mGetHead(); handle != kNoHandle;
                 handle = fAttachments.mGetNext(handle), ++number) {
                if (number == fSpecialLoopFrom)
                    back = handle;
                if (number >= fSpecialLoopFrom && number <= fSpecialLoopTo) {
                    if (tSoundSelection* selection = mSelectionAt(part, handle)) {
                        selection->mSetAmountRead(0);
                        selection->mSetAmountPlayed(0);
                    }
                }
            }
            fNextAttachmentHandle = back;
            fNumberAttaching = fSpecialLoopFrom;
            return;
        }
        // Once the special loop is switched off, the feed runs on past the loop point and ends
        // after this attachment, even if more follow.
        if (!fSpecialLoop && fNumberAttaching == fSpecialLoopEnd) {
            fNextAttachmentHandle = kNoHandle;
            return;
        }
        fNextAttachmentHandle = fAttachments.mGetNext(fNextAttachmentHandle);
        // The number has to move together with the handle, because the loop and end checks above
        // compare only the number.
        ++fNumberAttaching;
    }

    void mRender(tgSoundPart* part, const uint8_t* data, int32_t bytes)
    {
        const double percent = part != nullptr ? part->mGetVolumePercent() : 1.0;
        const int32_t globalPan = part != nullptr ? part->mGetGlobalPan() : 0;
        const double gain = mGetVolume() / 100.0 * percent;
        // The sum is clamped, not each part. A pan of -50 with a global pan of 20 gives -30; at
        // volume 50 and a percent of 1.0 the left gain is 0.5 and the right 0.5 x 0.7 = 0.35.
        const int32_t pan = std::clamp(mGetPan() + globalPan, -100, 100);
        const double left = gain * std::min(1.0, (100 - pan) / 100.0);
        const double right = gain * std::min(1.0, (100 + pan) / 100.0);
        const int32_t bits = fFormat.mGetBitsPerSample();
        const int32_t sampleBytes = (bits + 7) / 8;
        const int32_t channels = fFormat.mGetNumChannels();
        for (int32_t at = 0; at + fBytesPerSample <= bytes; at += fBytesPerSample) {
            const float first = mSample(data + at, bits);
            // Mono sends its one sample to both sides. With more than two channels only the first
            // two are heard.
            const float second = channels > 1 ? mSample(data + at + sampleBytes, bits) : first;
            fLeft.push_back(static_cast<float>(first * left));
            fRight.push_back(static_cast<float>(second * right));
        }
    }

    static float mSample(const uint8_t* sample, int32_t bits)
    {
        // 8-bit samples are unsigned around 128, so 0 becomes -1.0 and 255 about 0.992. The 16-bit
        // branch puts the word together low byte first and reads it as signed, so 0x8000 becomes
        // -1.0.
        if (bits == 8)
            return (static_cast<float>(sample[0]) - 128.0f) / 128.0f;
        const auto word = static_cast<int16_t>(static_cast<uint16_t>(sample[0] | sample[1] << 8));
        return static_cast<float>(word) / 32768.0f;
    }

    double fLastStreamTime = 0.0;
    double fOwedBytes = 0.0;
};

class tMemorySoundPart : public tgSoundPart {
public:
    int32_t mCreateSoundChannel(const tSoundChannelFormat& format) override { return mMake(&format, nullptr); }
    int32_t mCreateActiveSoundChannel(const tSoundChannelFormat&, tActiveModeFillFunction, tActiveModeNextBlockFunction,
                                      intptr_t) override
    {
        return -1;
    }
    int32_t mDuplicateSoundChannel(int32_t source) override
    {
        if (fInitialized != 1)
            return -1;
        mTakeControl("tMemorySoundPart", __LINE__, false, 1);
        tSoundChannel* original = mGetSoundChannel(source);
        // Control is given back first, because mMake takes it again for itself.
        mReleaseControl();
        return original != nullptr ? mMake(nullptr, original) : -1;
    }
    bool mSet3DListenerProfile(const t3DListenerProfile& profile) override
    {
        // The listener setters store the value even when fInitialized isn't 1; only the returned
        // false tells the caller.
        f3DListenerProfile = profile;
        return fInitialized == 1;
    }
    bool mSet3DListenerPosition(const tVector3& v) override
    {
        f3DListenerProfile.mSet3DPosition(v);
        return fInitialized == 1;
    }
    bool mSet3DListenerOrientation(const tVector3& forward, const tVector3& up) override
    {
        f3DListenerProfile.mSetForwardDirection(forward);
        f3DListenerProfile.mSetUpDirection(up);
        return fInitialized == 1;
    }
    bool mSet3DListenerVelocity(const tVector3& v) override
    {
        f3DListenerProfile.mSetVelocity(v);
        return fInitialized == 1;
    }
    bool mSet3DListenerUnitScaleInMeters(double scale) override
    {
        f3DListenerProfile.mSetUnitScaleInMeters(scale);
        return fInitialized == 1;
    }
    int32_t mGetStartState(int32_t) override { return fInitialized == 0 ? -64 : 1; }
    int32_t mCreateRecordChannel(int32_t) override { return -1; }

    tMemorySoundChannel* mMemoryChannel(int32_t handle)
    {
        // Gives null for a channel of another kind as well as for a handle without a channel.
        return dynamic_cast<tMemorySoundChannel*>(mGetSoundChannel(handle));
    }
    // The part's clock becomes the manual one, set to the time given.
    void mUseManualClock(double time = 0.0)
    {
        // The time is stored before the clock is switched, so the first reading is already the one
        // asked for. The update under control then renews the part's current time, which
        // mRestartClock uses when a channel plays before the first pass.
        ManualTime().store(time);
        mSetTimeFunction(&ManualClock);
        mTakeControl("tMemorySoundPart", __LINE__, false, 1);
        mUpdateCurrentTime();
        mReleaseControl();
    }
    // A regular pass at a manual time.
    void mPassAt(double time)
    {
        ManualTime().store(time);
        mServiceChannels();
    }
    int32_t mMode() const { return fMode; }
    void mSetMode(int32_t mode) { fMode = mode; }

private:
    // Exactly one of the two arguments is set: the format for a new channel, the original for a
    // duplicate.
    int32_t mMake(const tSoundChannelFormat* format, tSoundChannel* original)
    {
        if (fInitialized != 1)
            return -1;
        mTakeControl("tMemorySoundPart", __LINE__, false, 1);
        // Finding the handle and registering the channel happen under one hold of control, so that
        // the handle can't be given to another channel in between. Every return from here on has
        // to release control.
        const int32_t handle = mFindFreeSoundChannelHandle();
        if (handle == -1) {
            mReleaseControl();
            return -1;
        }
        auto* channel = new tMemorySoundChannel();
        if (format != nullptr)
            channel->mCreateBuffer(*format);
        else
            channel->mCreateDuplicateBuffer(original);
        if (!mRegisterSoundChannel(channel, handle)) {
            // A channel that couldn't be registered still belongs to this method, so it is deleted
            // here.
            delete channel;
            mReleaseControl();
            return -1;
        }
        mReleaseControl();
        return handle;
    }
};

}  // namespace nSoundTest
