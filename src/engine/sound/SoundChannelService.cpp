// How a channel does its queued work: the update after every part operation and in the
// regular pass, the short service of the interrupt pass, one command's execution, the
// clean-up of played attachments, finish reports, fades and the two callbacks the
// channel calls on its own.
#include "Vantor/Base/Clock/ClockPart.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundSelection.h"
#include "engine/sound/SoundTrace.h"

#include <cmath>

namespace {

constexpr const char* kSoundChannelServiceSource = "tgSound";

// A negative or non-finite time counts as 0 ms.
double SoundChannelServiceMilliseconds(double milliseconds)
{
    // NaN already fails the comparison; the isfinite test is there for positive infinity, which
    // would give a fade an end time that never comes.
    return std::isfinite(milliseconds) && milliseconds > 0.0 ? milliseconds : 0.0;
}

}  // namespace

// With no part there is nobody to tell. mLeaveCallbackOf makes the same test, so passing both the
// same pointer keeps enter and leave balanced.
void tSoundChannel::mEnterCallbackOf(tgSoundPart* part)
{
    if (part != nullptr)
        part->mEnterCallback();
}

void tSoundChannel::mLeaveCallbackOf(tgSoundPart* part)
{
    if (part != nullptr)
        part->mLeaveCallback();
}

void tSoundChannel::mAskForMoreWhenLow(tgSoundPart* part)
{
    if (!mIsStreaming() || fGetNextAttachmentFunction == nullptr || fNextAttachmentRequested ||
        mGetMillisecondsLeftToPlay() >= fGetNextAttachmentThreshold)
        return;
    // Set before the call, so a nested check during the callback does not ask again. Setting it
    // afterwards would overwrite any reset made while the callback ran.
    fNextAttachmentRequested = true;
    mInCallback(part, [this] { fGetNextAttachmentFunction(fGetNextAttachmentUserData, mGetHandle()); });
}

// Runs commands from the head until the list is empty, one is not yet due, or one reports that it
// must wait. A command that stops the loop stays at the head and holds back those behind it, which
// keeps their order. With *due at 3, a count of 3 runs and a count of 4 stops the loop; a null due
// ignores the counts.
void tSoundChannel::mRunCommands(tSoundCommandList& list, const int32_t* due)
{
    // An empty list has no head to resolve.
    if (list.mGetHead() == kNoHandle)
        return;
    tgSoundPart* part = tgSoundPart::Current();
    while (auto* command = static_cast<tSoundChannelCommand*>(list.mGetHeadMember())) {
        if (due != nullptr && command->mGetExecuteAfterThisNumberAttaches() > *due)
            return;
        // Read before execution, because a callback may flush the list and give the record back to
        // the pool.
        const int32_t handle = command->mGetHandle();
        if (!mExecuteCommand(command))
            return;
        // A callback of the command may have flushed the list already. The record at a
        // handle never moves, so the head found again is this command.
        if (list.mGetHead() == handle && list.mRemove(command))
            part->mGiveBackCommand(handle);
    }
}

// The full pass over one channel, with time in microseconds. Deferred commands run before the fade
// and any pending stop, and immediate commands after them. The result tells whether the channel
// still needs service.
bool tSoundChannel::mUpdate(double time)
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return false;
    if (fUpdateSoundPositionFunction != nullptr && time - fLastPositionUpdateTime > fMicrosecondsBetweenUpdates) {
        mInCallback(part, [this] { fUpdateSoundPositionFunction(fUpdateSoundPositionUserData, mGetHandle()); });
        fLastPositionUpdateTime = time;
    }
    // In active mode the channel skips the attachment queue's work: locking in data, asking for
    // more and cleaning up.
    const bool active = mIsActiveMode(part);
    mRunDeferredCommands();
    if (!active) {
        mLockInData();
        mAskForMoreWhenLow(part);
    }
    if (fFadeMode != 0) {
        if (time >= fFadeEndTime) {
            mApplyVolume(fFadeVolume);
            mEndFade();
        } else {
            double remaining = fFadeEndTime - time;
            if (remaining < 0.0)
                remaining = 0.0;
            // The volume lies on a straight line to the target. Fading from 150 to 25 in 128 ms
            // gives a rate of 125 / 128000; with 64000 microseconds left that is 62.5, cut to 62,
            // so the volume is 87.
            const auto volume = static_cast<int32_t>(fFadeRate * remaining) + fFadeVolume;
            if (volume == fFadeVolume || volume != mGetVolume())
                mApplyVolume(volume);
            // The cut to whole steps can reach the target a little before the end time, so the
            // fade ends here as well.
            if (volume == fFadeVolume)
                mEndFade();
        }
    }
    if (fUpdateMode == kClearPending)
        mFinishStop();
    else if (fUpdateMode == kRewindPending)
        mRewind(false);
    // Tested separately from the branch above, so it also sees a mode changed by that branch. A
    // channel being released runs no further commands.
    if (fUpdateMode == kReleasePending) {
        mFinishStop();
        return true;
    }
    mRunCommands(fImmediateCommands, nullptr);
    mUpdateStream(time);
    if (!active)
        mCleanupSelections();
    return mNeedsService();
}

// Mode 1 is a plain fade, 2 rewinds at its end and 3 stops. The mode is cleared before acting on
// it, because mFade refuses to start while it is set, and clearing it later would wipe out a fade
// begun during the stop.
void tSoundChannel::mEndFade()
{
    const int32_t mode = fFadeMode;
    fFadeMode = 0;
    if (mode == 2)
        mStopAndRewind();
    else if (mode == 3)
        mStop();
}

// The short pass does only streaming work and immediate commands, leaving fades, position
// callbacks and clean-up to mUpdate. It returns true early, asking for another pass, as soon as
// someone waits for control.
bool tSoundChannel::mServiceTick(double time)
{
    tgSoundPart* part = tgSoundPart::Current();
    if (part == nullptr || !tClockPart::IsAvailable()) {
        SoundTrace(kSoundChannelServiceSource, __LINE__, "No sound part!");
        return false;
    }
    if (!mIsStreaming())
        return mNeedsService();
    const bool active = mIsActiveMode(part);
    if (!active)
        mLockInData();
    mUpdateStream(time);
    if (part->mSomeoneIsWaitingForControl())
        return true;
    // Measured from the time the caller passed in, so work done since then counts too. The limit
    // of 10000 microseconds is 10 ms.
    const double elapsed = tClockPart::Instance()->mGetTime() - time;
    if (elapsed > 10000.0) {
        SoundTraceDeferred(kSoundChannelServiceSource, __LINE__, "Giving up at 1 %f %f", elapsed, elapsed);
        return true;
    }
    // The same steps as mRunCommands, written out so that a waiting thread is noticed after each
    // command instead of after the whole list.
    while (auto* command = static_cast<tSoundChannelCommand*>(fImmediateCommands.mGetHeadMember())) {
        const int32_t handle = command->mGetHandle();
        if (!mExecuteCommand(command))
            break;
        if (fImmediateCommands.mGetHead() == handle && fImmediateCommands.mRemove(handle))
            part->mGiveBackCommand(handle);
        if (part->mSomeoneIsWaitingForControl())
            return true;
    }
    mAccountPlayedBytes();
    if (part->mSomeoneIsWaitingForControl())
        return true;
    if (!active)
        mAskForMoreWhenLow(part);
    return mNeedsService();
}

// A paused channel still counts as busy. Only one that neither plays nor is paused, with three
// empty lists and nothing pending, can be left alone.
bool tSoundChannel::mNeedsService()
{
    return !fImmediateCommands.mIsEmpty() || !fDeferredCommands.mIsEmpty() || !fDelayedCommands.mIsEmpty() ||
           fStatus == kPaused || fStatus == kPlaying || fUpdateMode != kNothingPending;
}

void tSoundChannel::mApplyAttributes(tgSoundPart* part, tChannelAttributes& attributes)
{
    if (!mIsFixedFrequency()) {
        fBytesPerSec = attributes.mGetFrequency() * fBytesPerSample;
        mApplyFrequency(attributes.mGetFrequency());
    }
    if (!mIsFixedPan())
        mApplyPan(attributes.mGetPan());
    if (!mIsFixedVolume())
        mApplyVolumeCommand(part, attributes.mGetVolume());
    if (mIs3D())
        mApply3DProfile(*attributes.mGet3DSoundProfile());
}

// A volume set during a fade keeps the fade's target and end time and only bends the line: volume
// 50, target 0 and 500000 microseconds left give 0.0001 per microsecond. With the old rate the
// next update would jump back to the former line. Past the end time the rate is 0, which avoids
// dividing by zero.
void tSoundChannel::mApplyVolumeCommand(tgSoundPart* part, int32_t volume)
{
    if (fFadeMode != 0) {
        const double now = part->mGetCurrentTime();
        fFadeRate = now < fFadeEndTime ? (volume - fFadeVolume) / (fFadeEndTime - now) : 0.0;
    }
    mApplyVolume(volume);
}

// Returning true means the command is finished and may leave its list; false keeps it at the head
// to be tried again in a later pass. The results of mPlay and mSetPriority are handed on in that
// sense.
bool tSoundChannel::mExecuteCommand(tSoundChannelCommand* command)
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return false;
    if (command == nullptr) {
        SoundTrace(kSoundChannelServiceSource, __LINE__, "Null command");
        return false;
    }
    switch (command->mGetCommandType()) {
    case kPlay:
        return mPlay();
    case kPause:
        mPause();
        return true;
    case kStopAndRewind:
        mStopAndRewind();
        return true;
    case kStop:
        mStop();
        return true;
    case kSetFrequency:
        fBytesPerSec = command->mGetFrequency() * fBytesPerSample;
        mApplyFrequency(command->mGetFrequency());
        return true;
    case kSetPan:
        mApplyPan(command->mGetPan());
        return true;
    case kSetVolume:
        mApplyVolumeCommand(part, command->mGetVolume());
        return true;
    case kSet3DSoundProfile:
        if (const t3DSoundProfile* profile = command->mGet3DSoundProfile())
            mApply3DProfile(*profile);
        return true;
    case kSetChannelAttributes:
        if (tChannelAttributes* attributes = command->mGetChannelAttributes())
            mApplyAttributes(part, *attributes);
        return true;
    case kSetFinishCallback:
        fUserData = command->mGetFinishUserData();
        fFinishSoundCallback = command->mGetFinishCallback();
        return true;
    case kCallFinishCallbackTrue:
    case kCallFinishCallbackFalse: {
        const bool interrupted = command->mGetCommandType() == kCallFinishCallbackTrue;
        // Callback and user data come from the command, not from the channel, so the report
        // reaches the callback that was set when the sound finished, even if another has been set
        // since.
        tSoundFinishCallback callback = command->mGetFinishCallback();
        if (callback == nullptr) {
            SoundTrace(kSoundChannelServiceSource, __LINE__, "trouble with finish call!");
            return true;
        }
        const intptr_t data = command->mGetFinishUserData();
        mInCallback(part, [&] { callback(data, interrupted ? 1 : 0); });
        // A static sound that played out frees its whole buffer. Its first selection is marked as
        // fully played, since mCleanupSelections stops at a selection with bytes left and would
        // otherwise keep it.
        if (!interrupted && !mIsActiveMode(part) && mIsStatic() && !mIsRetained()) {
            fAmountThatCanBeAdded = fFormat.mGetBufferLength();
            if (tSoundChannelCommand* head = mGetFirstAttachment()) {
                if (tSoundSelection* selection =
                        head->mGetCommandType() == kAttachSelection ? head->mGetSelection() : nullptr)
                    selection->mSetAmountPlayed(selection->mGetSoundLengthInBytes());
            }
            mCleanupSelections();
        }
        return true;
    }
    case kSet3DSoundPosition:
        if (const tVector3* v = command->mGet3DSoundPosition())
            mApply3DPosition(*v);
        return true;
    case kSet3DSoundOrientation:
        if (const tVector3* v = command->mGet3DSoundOrientation())
            mApply3DOrientation(*v);
        return true;
    case kSet3DSoundCone:
        mApply3DCone(command->mGet3DSoundConeAngleForNoAttenuation(), command->mGet3DSoundConeAttenuationLevel());
        return true;
    case kSet3DSoundVelocity:
        if (const tVector3* v = command->mGet3DSoundVelocity())
            mApply3DVelocity(*v);
        return true;
    case kSet3DSoundReferenceDistance:
        mApply3DReferenceDistance(command->mGet3DSoundReferenceDistance());
        return true;
    case kSetSoundPriority:
        return mSetPriority(command->mGetSoundPriority());
    case kSetUpdateSoundPositionFunction:
        fUpdateSoundPositionFunction = command->mGetUpdateSoundPositionFunction();
        fUpdateSoundPositionUserData = command->mGetUpdateSoundPositionUserData();
        return true;
    case kSetMillisecondsBetweenUpdates:
        mSetMillisecondsBetweenUpdates(SoundChannelServiceMilliseconds(command->mGetMillisecondsBetweenUpdates()));
        return true;
    case kDelayImmediateCommandsUntilThisTime:
        // The parameter is a point on the part's clock, not a duration. Until it is reached, this
        // command blocks those behind it. Written as a negation, the test lets a NaN time pass
        // instead of blocking forever.
        return !(command->mGetDelayImmediateCommandsUntilThisTime() > part->mGetCurrentTime());
    case kFadeVolume:
        mFade(command->mGetFadeVolume(), command->mGetTimeToTake());
        return true;
    // An unknown kind counts as done, so it is removed and cannot block the list. The attachment
    // kinds also end up here, as they belong on the attachment list.
    default:
        SoundTrace(kSoundChannelServiceSource, __LINE__, "Unrecognized command");
        return true;
    }
}

// Removes played attachments from the head and runs the delayed commands that were waiting for
// them. The result is true on every path, so it does not tell whether anything was removed.
bool tSoundChannel::mCleanupSelections()
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return true;
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelServiceSource, __LINE__, "mCleanupSelections not supported in active mode!");
        return true;
    }
    if (mIsRetained())
        return true;
    mAccountPlayedBytes();
    const int32_t due = fBaseAttachNum;
    while (auto* command = static_cast<tSoundChannelCommand*>(fAttachments.mGetHeadMember())) {
        const int32_t kind = command->mGetCommandType();
        tSoundSelection* selection = kind == kAttachSelection ? command->mGetSelection() : nullptr;
        // Attachments play in order, so the first one with bytes left ends the walk.
        if (selection != nullptr && selection->mGetBytesLeftToPlay() > 0)
            return true;
        if (selection != nullptr) {
            mRunCommands(fDelayedCommands, &due);
        } else if (kind != kEndOfAttachments) {
            SoundTrace(kSoundChannelServiceSource, __LINE__,
                       "Big trouble -- command of this type %ld on attachment list", static_cast<long>(kind));
        }
        // The delayed commands may have cleared the queue meanwhile.
        if (fAttachments.mGetHeadMember() == command)
            mRemoveAttachment(command);
        // With the queue empty there is no later attachment to wait for, so the remaining delayed
        // commands run whatever their count.
        if (fAttachments.mIsEmpty()) {
            fNextAttachmentHandle = kNoHandle;
            mRunCommands(fDelayedCommands, nullptr);
        }
    }
    // Tested again because a delayed command may have attached a new sound, whose numbering must
    // then stay.
    if (fAttachments.mIsEmpty())
        mResetNumbering();
    return true;
}

void tSoundChannel::mReportFinish(bool interrupted)
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return;
    if (fFinishSoundCallback == nullptr)
        return;
    // In interrupt mode the callback is not called here. It is packed with its user data into a
    // deferred command, which mExecuteCommand later turns into the call.
    if (part->mIsInInterruptMode()) {
        const intptr_t data = fUserData;
        const int32_t command = part->mAddCommand(interrupted ? kCallFinishCallbackTrue : kCallFinishCallbackFalse,
                                                  reinterpret_cast<const void*>(fFinishSoundCallback), &data);
        if (command != -1)
            mAddDeferredCommand(command);
        return;
    }
    // Local copies keep the call's values steady even if the callback sets a new finish callback
    // on this channel.
    tSoundFinishCallback callback = fFinishSoundCallback;
    const intptr_t data = fUserData;
    mInCallback(part, [&] { callback(data, interrupted ? 1 : 0); });
}

bool tSoundChannel::mFade(int32_t volume, double milliseconds)
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return false;
    // A running fade is not replaced, and the request is dropped: the kFadeVolume command counts
    // as done whatever the result.
    if (fFadeMode != 0)
        return false;
    const double ms = SoundChannelServiceMilliseconds(milliseconds);
    const double now = part->mGetCurrentTime();
    fFadeMode = 1;
    fFadeVolume = volume;
    fFadeEndTime = now + 1000.0 * ms;
    // Volume steps per microsecond, positive when fading down: from 100 to 50 in 1000 ms gives
    // 0.00005. A zero duration gives rate 0, and the next mUpdate sets the target at once.
    fFadeRate = now < fFadeEndTime ? (mGetVolume() - volume) / (1000.0 * ms) : 0.0;
    SoundTrace(kSoundChannelServiceSource, __LINE__, "Fade-> mGetVolume%ld fFadeVolume%ld %f %f",
               static_cast<long>(mGetVolume()), static_cast<long>(volume), ms, fFadeRate);
    return true;
}

// Replaces any running fade, starting from the current volume. It uses the part unchecked, so
// callers must first make sure that one exists.
void tSoundChannel::mStartFadeOut(int32_t mode, double milliseconds)
{
    tgSoundPart* part = tgSoundPart::Current();
    const double ms = SoundChannelServiceMilliseconds(milliseconds);
    const double now = part->mGetCurrentTime();
    fFadeMode = mode;
    fFadeVolume = 0;
    fFadeEndTime = now + 1000.0 * ms;
    fFadeRate = now < fFadeEndTime ? mGetVolume() / (1000.0 * ms) : 0.0;
    // These cases get no end marker. Active mode does not use the attachment queue, and
    // mCleanupSelections does not remove a retained channel's attachments.
    if (mIsActiveMode(part) || (mode == 2 && mIsRetained()))
        return;
    if (fGetNextAttachmentFunction != nullptr) {
        // Asks for sound until twice the fade time is queued, so 500 ms of fade wants 1000 ms. The
        // limit of 32 calls ends the loop when the callback adds nothing.
        for (int32_t calls = 0; calls < 32 && mGetMillisecondsLeftToPlay() < 2.0 * ms; ++calls) {
            fNextAttachmentRequested = true;
            mInCallback(part, [this] { fGetNextAttachmentFunction(fGetNextAttachmentUserData, mGetHandle()); });
        }
    }
    // The marker closes the queue behind the last sound; mCleanupSelections removes it without
    // running delayed commands on its account.
    mAddAttachment(part->mAddCommand(kEndOfAttachments, nullptr, nullptr));
}

bool tSoundChannel::mFadeOutAndRewind(double milliseconds)
{
    if (tgSoundPart::Current() == nullptr) {
        SoundTrace(kSoundChannelServiceSource, __LINE__, "No sound part!");
        return false;
    }
    // A fade that ends in a stop is not turned into a rewind. A plain fade or an earlier fade to
    // rewind is replaced.
    if (fFadeMode > 2)
        return false;
    mStartFadeOut(2, milliseconds);
    return true;
}

bool tSoundChannel::mFadeOutAndStop(double milliseconds)
{
    if (tgSoundPart::Current() == nullptr) {
        SoundTrace(kSoundChannelServiceSource, __LINE__, "No sound part!");
        return false;
    }
    // No test of the fade mode: a stop overrides every other fade, and a repeated call starts the
    // time anew from the volume reached.
    mStartFadeOut(3, milliseconds);
    return true;
}
