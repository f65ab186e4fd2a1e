/*
 * Keeps one channel's queue of sound and commands, apart from the playing itself. Attachments and
 * deferred, delayed and immediate commands are four lists of handles to commands that belong to
 * the sound part's pool; whatever leaves a list for good has to be given back there. Attachments
 * carry running numbers: the head is fBaseAttachNum, and fBaseAttachNum + fTotalAttach is the next
 * one to be given out. Delayed commands and special loops refer to those numbers, so they stay
 * right while the head is removed. Stop, rewind and release flush the commands, clear or reset the
 * attachments, and then settle fUpdateMode. In active mode the attachment methods do nothing but
 * trace.
 */
#include "engine/sound/SoundChannel.h"

#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundSelection.h"
#include "engine/sound/SoundTrace.h"

namespace {

constexpr const char* kSoundChannelSource = "tgSound";
// Once the selections visited by mLockInData have at least this many bytes left to read between
// them, it stops.
constexpr int32_t kLockInBytes = 44100;

// Passes a null part on as a null command, so callers can use tgSoundPart::Current() without a
// test of their own.
tSoundChannelCommand* CommandOf(tgSoundPart* part, int32_t handle)
{
    return part != nullptr ? part->mGetSoundChannelCommand(handle) : nullptr;
}

// The selection an attachment holds, or null for any other entry.
tSoundSelection* SelectionOf(const tSoundChannelCommand* command)
{
    return command != nullptr && command->mGetCommandType() == kAttachSelection ? command->mGetSelection() : nullptr;
}

// Only traces. Callers carry on, and SelectionOf then treats the entry as one without sound.
void ReportStrangeEntry(const tSoundChannelCommand* command)
{
    const int32_t kind = command->mGetCommandType();
    if (kind != kAttachSelection && kind != kEndOfAttachments)
        SoundTrace(kSoundChannelSource, __LINE__, "Big trouble -- command of this type %ld on attachment list",
                   static_cast<long>(kind));
}

}  // namespace

// A part must be current when a channel is made, because mReset takes its time from the part.
tSoundChannel::tSoundChannel()
{
    mReset();
}

tSoundChannel::~tSoundChannel()
{
    // mRelease puts a channel on the active list only while the mode is exactly kReleasePending.
    // The mode is raised first so that a channel on its way out is not listed again.
    mRequestUpdateMode(kBeingDestroyed);
    tSoundChannel::mRelease();
    // Whatever is still queued goes back to the pool rather than staying claimed.
    tgSoundPart* part = tgSoundPart::Current();
    for (tSoundCommandList* list : {&fDeferredCommands, &fDelayedCommands, &fImmediateCommands, &fAttachments}) {
        while (part != nullptr && list->mGetHead() != kNoHandle) {
            const int32_t handle = list->mGetHead();
            // If the head cannot be removed it would stay the head, and the loop would never end.
            if (!list->mRemove(handle))
                break;
            part->mGiveBackCommand(handle);
        }
        list->mInit();
    }
}

bool tSoundChannel::mIsActiveMode(tgSoundPart* part) const
{
    // Without a part the answer is no, so callers fall through to the attachment path and need
    // their own test for null there.
    return part != nullptr && part->mGetMode() == 1;
}

void tSoundChannel::mPutOnActiveList(tgSoundPart* part)
{
    if (part != nullptr)
        part->mAddActiveChannel(mGetHandle());
}

void tSoundChannel::mReset()
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return;
    fFormat.mReset();
    fAttributes.mReset();
    fStatus = kIdle;
    fPriority = 0;
    fUserData = 0;
    fFinishSoundCallback = nullptr;
    // Derived from the format just reset, so it has to follow fFormat.mReset(); the bytes a second
    // follow from it in turn.
    fBytesPerSample = fFormat.mGetBytesPerSample();
    fBytesPerSec = fFormat.mGetSamplesPerSec() * fBytesPerSample;
    fUpdateSoundPositionFunction = nullptr;
    fUpdateSoundPositionUserData = 0;
    fLastPositionUpdateTime = part->mGetCurrentTime();
    // Half a second.
    fMicrosecondsBetweenUpdates = 500000.0;
    fStarveCount = 0;
    fUpdateMode = kNothingPending;
    fBaseAttachNum = 0;
    fTotalAttach = 0;
    fNextAttachmentHandle = kNoHandle;
    fNumberAttaching = 0;
    fAmountPlayed = 0;
    fTotalBytesLeftToPlay = 0;
    fFadeMode = 0;
    fFadeVolume = 0;
    fFadeEndTime = 0.0;
    fFadeRate = 0.0;
    fPreviousTime = 0.0;
    fGetNextAttachmentFunction = nullptr;
    fGetNextAttachmentUserData = -1;
    fGetNextAttachmentThreshold = 1000.0;
    fSpecialLoop = false;
    // The bounds of no loop. With the end at -3 and the start at 0 the range is empty, and as
    // attachment numbers are never negative, a "to" of -2 lies before any of them. The getters
    // below rely on both.
    fSpecialLoopStart = 0;
    fSpecialLoopFrom = -1;
    fSpecialLoopTo = -2;
    fSpecialLoopEnd = -3;
    fStartPlayPosition = 0;
    fStartPosition = 0;
    fLastPlayPosition = 0;
    // Nothing has been written yet, so the whole buffer is free.
    fAmountThatCanBeAdded = fFormat.mGetBufferLength();
    fNextAttachmentRequested = false;
    fActiveModeUserData = 0;
    fDeferredCommands.mInit();
    fDelayedCommands.mInit();
    fImmediateCommands.mInit();
    fAttachments.mInit();
}

void tSoundChannel::mRequestUpdateMode(int32_t mode)
{
    // A request can raise the mode but never lower it, so a weaker request made during a stronger
    // one is lost. Going back to kNothingPending is done by plain assignment.
    if (mode >= fUpdateMode)
        fUpdateMode = mode;
}

bool tSoundChannel::mSetAutoRelease()
{
    // The type is a sum of flags. Adding one that is already set would carry into another flag, so
    // the test is needed.
    if (!mIsAutoRelease())
        mSetSoundType(mGetSoundType() + kAutoRelease);
    return true;
}

bool tSoundChannel::mSetDeleteSelectionsWhenDone()
{
    // Tested first for the same reason as the flag above.
    if (!mIsDeleteSelectionsWhenDone())
        mSetSoundType(mGetSoundType() + kDeleteSelectionsWhenDone);
    return true;
}

bool tSoundChannel::mSetPriority(int32_t priority)
{
    fPriority = priority;
    return true;
}

// --- queueing ---

bool tSoundChannel::mAddAttachment(int32_t handle)
{
    // Cleared on every path, even a failing one, so that the next attachment can be asked for
    // again.
    fNextAttachmentRequested = false;
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return false;
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelSource, __LINE__, "Can't add attachments in active mode!");
        return true;
    }
    tSoundChannelCommand* command = part->mGetSoundChannelCommand(handle);
    if (command == nullptr) {
        SoundTrace(kSoundChannelSource, __LINE__, "No command!");
        return false;
    }
    tSoundSelection* selection = SelectionOf(command);
    if (selection != nullptr)
        selection->mSetFlag(0);
    // The counts change only if the list took the handle, so that they keep in step with it.
    if (fAttachments.mAddLast(handle)) {
        // With nothing waiting, this entry is the next to be attached. Its number is taken before
        // the count goes up: with a base of 2 and 3 attachments queued, the new one is number 5.
        if (fNextAttachmentHandle == kNoHandle) {
            fNextAttachmentHandle = handle;
            fNumberAttaching = fBaseAttachNum + fTotalAttach;
        }
        if (selection != nullptr)
            fTotalBytesLeftToPlay += selection->mGetBytesLeftToPlay();
        ++fTotalAttach;
    }
    mPutOnActiveList(part);
    // A looping stream repeats its whole queue, so each new attachment moves the end of the loop:
    // with a base of 0 and three entries the loop runs from 0 to 2.
    if (mIsLooping() && mIsStreaming()) {
        fSpecialLoop = true;
        fSpecialLoopStart = fBaseAttachNum;
        fSpecialLoopFrom = fBaseAttachNum;
        fSpecialLoopTo = fBaseAttachNum + fTotalAttach - 1;
        fSpecialLoopEnd = fSpecialLoopTo;
    }
    return true;
}

bool tSoundChannel::mAddDelayedCommand(int32_t handle)
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return false;
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelSource, __LINE__, "Can't add delayed commands in active mode!");
        return true;
    }
    tSoundChannelCommand* command = part->mGetSoundChannelCommand(handle);
    if (command == nullptr) {
        SoundTrace(kSoundChannelSource, __LINE__, "No command!");
        return false;
    }
    // Ties the command to the newest attachment: with a base of 0 and two queued it waits for
    // number 1. With none queued the number is one below the base, an attachment that has already
    // gone.
    command->mSetExecuteAfterThisNumberAttaches(fBaseAttachNum + fTotalAttach - 1);
    fDelayedCommands.mAddLast(handle);
    mPutOnActiveList(part);
    return true;
}

bool tSoundChannel::mAddImmediateCommand(int32_t handle)
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return false;
    // Unlike attachments and delayed commands, immediate ones are accepted in active mode, since
    // they do not refer to an attachment.
    fImmediateCommands.mAddLast(handle);
    mPutOnActiveList(part);
    return true;
}

bool tSoundChannel::mAddDeferredCommand(int32_t handle)
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return false;
    fDeferredCommands.mAddLast(handle);
    mPutOnActiveList(part);
    return true;
}

// --- special loops ---

bool tSoundChannel::mPlaySpecialLoop(int32_t start, int32_t from, int32_t to, int32_t end)
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return false;
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelSource, __LINE__, "mmPlaySpecialLoop not supported in active mode!");
        return true;
    }
    // The loop plays the same entries again, so they must be retained, and it moves the place to
    // attach from, so the channel must not be playing.
    if (!mIsRetained() || !mIsStreaming() || fStatus != kStopped) {
        SoundTrace(kSoundChannelSource, __LINE__,
                   "Only streaming stopped retained selection channels can special loop!");
        return false;
    }
    // The arguments count from the head of the queue and are stored as running numbers: with a
    // base of 4, start 1 becomes 5. They must be set before mRewind, which moves the next
    // attachment to the start of the loop. As the channel is retained, that rewind keeps the
    // attachments but flushes pending commands.
    fSpecialLoop = true;
    fSpecialLoopStart = fBaseAttachNum + start;
    fSpecialLoopFrom = fBaseAttachNum + from;
    fSpecialLoopTo = fBaseAttachNum + to;
    fSpecialLoopEnd = fBaseAttachNum + end;
    fNextAttachmentHandle = fAttachments.mGetHead();
    mRewind(false);
    return true;
}

bool tSoundChannel::mEndSpecialLoop()
{
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return false;
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelSource, __LINE__, "mEndSpecialLoop not supported in active mode!");
        return true;
    }
    // Tells whether a loop was on. The bounds are left in place; only the flag is dropped.
    const bool was = fSpecialLoop;
    fSpecialLoop = false;
    return was;
}

// --- attachments ---

void tSoundChannel::mRemoveAttachment(tSoundChannelCommand* command)
{
    tgSoundPart* part = tgSoundPart::Current();
    // Read before the command is taken off the list and given back.
    const int32_t handle = command->mGetHandle();
    fAttachments.mRemove(command);
    if (tSoundSelection* selection = SelectionOf(command)) {
        // The wish to delete has to be set before mFinished, the last call made on the selection
        // here.
        if (mIsDeleteSelectionsWhenDone())
            selection->mSetDeleteWhenDone();
        selection->mFinished();
    }
    if (part != nullptr)
        part->mGiveBackCommand(handle);
    // One down and one up keeps the sum the same, so the remaining entries keep their numbers: a
    // base of 2 with 3 queued becomes 3 with 2, and the next new one is still number 5.
    --fTotalAttach;
    ++fBaseAttachNum;
}

// Starts the numbers again from 0. The callers do this only once the queue is empty, as entries
// still in it would lose the numbers that delayed commands refer to.
void tSoundChannel::mResetNumbering()
{
    fBaseAttachNum = 0;
    fTotalAttach = 0;
    fTotalBytesLeftToPlay = 0;
    fNumberAttaching = 0;
    fNextAttachmentHandle = kNoHandle;
    fSpecialLoop = false;
    fSpecialLoopStart = 0;
    fSpecialLoopFrom = -1;
    fSpecialLoopTo = -2;
    fSpecialLoopEnd = -3;
}

void tSoundChannel::mLockInData()
{
    tgSoundPart* part = tgSoundPart::Current();
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelSource, __LINE__, "mLockInData not supported in active mode!");
        return;
    }
    // Drops a next handle that is no longer in the queue, so the walk below does not start from a
    // stale one.
    mCheckNextAttachment();
    int32_t total = 0;
    bool seen = false;
    for (tSoundChannelCommand* command = CommandOf(part, fNextAttachmentHandle); command != nullptr;) {
        ReportStrangeEntry(command);
        if (tSoundSelection* selection = SelectionOf(command)) {
            // Each selection is locked just while it is measured; no lock is held when the method
            // returns.
            selection->mLock();
            total += selection->mGetBytesLeftToRead();
            selection->mUnlock();
            seen = true;
        }
        // With 30000, 20000 and 50000 bytes left, the sum reaches 50000 at the second selection
        // and the third is not touched.
        if (seen && total >= kLockInBytes)
            break;
        const int32_t next = fAttachments.mGetNext(command);
        command = next != kNoHandle ? CommandOf(part, next) : nullptr;
    }
}

bool tSoundChannel::mCheckNextAttachment()
{
    if (fNextAttachmentHandle == kNoHandle)
        return false;
    // Walks the queue from the head, so the cost grows with its length.
    for (int32_t handle = fAttachments.mGetHead(); handle != kNoHandle; handle = fAttachments.mGetNext(handle)) {
        if (handle == fNextAttachmentHandle)
            return true;
    }
    SoundTrace(kSoundChannelSource, __LINE__, "f'ed up  here!");
    // A handle that has left the queue may already serve another command, so it is forgotten and
    // not followed.
    fNextAttachmentHandle = kNoHandle;
    return false;
}

// This and the next two getters look at the head and leave it on its list; an empty list gives
// null.
tSoundChannelCommand* tSoundChannel::mGetFirstDeferredCommand()
{
    return static_cast<tSoundChannelCommand*>(fDeferredCommands.mGetHeadMember());
}

tSoundChannelCommand* tSoundChannel::mGetFirstImmediateCommand()
{
    return static_cast<tSoundChannelCommand*>(fImmediateCommands.mGetHeadMember());
}

tSoundChannelCommand* tSoundChannel::mGetFirstDelayedCommand()
{
    return static_cast<tSoundChannelCommand*>(fDelayedCommands.mGetHeadMember());
}

tSoundChannelCommand* tSoundChannel::mGetFirstAttachment()
{
    auto* command = static_cast<tSoundChannelCommand*>(fAttachments.mGetHeadMember());
    if (command != nullptr)
        ReportStrangeEntry(command);
    return command;
}

tSoundSelection* tSoundChannel::mGetSelectionToAttach()
{
    tgSoundPart* part = tgSoundPart::Current();
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelSource, __LINE__, "mGetSelectionToAttach not supported in active mode!");
        return nullptr;
    }
    // Null also when the next entry is an end marker or when nothing is waiting.
    return SelectionOf(CommandOf(part, fNextAttachmentHandle));
}

tSoundSelection* tSoundChannel::mGetLastSelectionToAttach()
{
    tgSoundPart* part = tgSoundPart::Current();
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelSource, __LINE__, "mGetLastSelectionToAttach not supported in active mode!");
        return nullptr;
    }
    if (fTotalAttach == 0)
        return nullptr;
    // A loop that ends at or after the base gives the place within the queue: base 2 and "to" 4
    // make 2, the third entry. Otherwise the last attachment is meant, which is also the case for
    // the -2 of no loop.
    const int32_t position = fSpecialLoopTo < fBaseAttachNum ? fTotalAttach - 1 : fSpecialLoopTo - fBaseAttachNum;
    int32_t handle = fAttachments.mGetHead();
    for (int32_t step = 0; step < position && handle != kNoHandle; ++step)
        handle = fAttachments.mGetNext(handle);
    return SelectionOf(CommandOf(part, handle));
}

tSoundChannelCommand* tSoundChannel::mGetFirstPlayingCommand()
{
    tgSoundPart* part = tgSoundPart::Current();
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelSource, __LINE__, "mGetFirstPlayingCommand not supported in active mode!");
        return nullptr;
    }
    if (fTotalAttach == 0)
        return nullptr;
    int32_t count = fTotalAttach;
    int32_t handle = fAttachments.mGetHead();
    // Entries before the loop are not played, so they are stepped over and taken off the count:
    // with five entries from base 0 and a loop start of 2, three remain.
    if (fBaseAttachNum < fSpecialLoopStart) {
        for (int32_t skip = fSpecialLoopStart - fBaseAttachNum; skip > 0 && handle != kNoHandle; --skip) {
            handle = fAttachments.mGetNext(handle);
            --count;
        }
    }
    const int32_t last = fBaseAttachNum + fTotalAttach - 1;
    // Entries behind the loop's end are cut from the count in the same way: with a last number of
    // 4 and an end of 3, the three become two. The middle test fails for the -3 of no loop, so
    // nothing is cut then.
    if (fBaseAttachNum <= fSpecialLoopEnd && fSpecialLoopStart <= fSpecialLoopEnd && fSpecialLoopEnd < last)
        count -= last - fSpecialLoopEnd;
    tSoundSelection* seen = nullptr;
    while (count > 0 && handle != kNoHandle) {
        if (tSoundSelection* selection = SelectionOf(CommandOf(part, handle)))
            seen = selection;
        // seen keeps the latest selection across entries that have none. An end marker behind a
        // played-out selection is therefore skipped, while one ahead of any selection is itself
        // the answer.
        if (seen == nullptr || seen->mGetBytesLeftToPlay() != 0)
            break;
        handle = fAttachments.mGetNext(handle);
        --count;
    }
    // Everything in range has been played.
    if (count <= 0)
        return nullptr;
    return CommandOf(part, handle);
}

int32_t tSoundChannel::mGetTotalBytesLeftToPlay()
{
    tgSoundPart* part = tgSoundPart::Current();
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelSource, __LINE__, "mGetTotalBytesLeftToPlay not currently supported in active mode!");
        return 0;
    }
    // The sum is still made and returned. It covers what is queued, and only a stream that drops
    // its entries as they finish has that equal to what is left to hear.
    if (!mIsStreaming() || mIsRetained())
        SoundTrace(
            kSoundChannelSource, __LINE__,
            "Getting Total bytes left to play for either a retained or static channel -- results will be wrong!");
    int32_t total = 0;
    for (int32_t handle = fAttachments.mGetHead(); handle != kNoHandle; handle = fAttachments.mGetNext(handle)) {
        tSoundChannelCommand* command = CommandOf(part, handle);
        if (command == nullptr)
            break;
        ReportStrangeEntry(command);
        if (tSoundSelection* selection = SelectionOf(command))
            total += selection->mGetBytesLeftToPlay();
    }
    return total;
}

double tSoundChannel::mGetSecondsLeftToPlay()
{
    // Guards the division for a format without a rate.
    if (fBytesPerSec <= 0)
        return 0.0;
    // 66150 bytes at 44100 a second are 1.5 seconds.
    return static_cast<double>(mGetTotalBytesLeftToPlay()) / static_cast<double>(fBytesPerSec);
}

double tSoundChannel::mGetMillisecondsLeftToPlay()
{
    return mGetSecondsLeftToPlay() * 1000.0;
}

// --- housekeeping ---

void tSoundChannel::mFlushPendingCommands()
{
    mFlush(false);
}

void tSoundChannel::mFlushAllPendingCommands()
{
    mFlush(true);
}

// Empties the delayed and immediate lists without carrying the commands out, after the deferred
// ones have been run. With all false, each list is emptied only up to and including its first end
// marker, so what was queued for a later sound stays.
void tSoundChannel::mFlush(bool all)
{
    mRunDeferredCommands();
    tgSoundPart* part = tgSoundPart::Current();
    if (part == nullptr)
        return;
    for (tSoundCommandList* list : {&fDelayedCommands, &fImmediateCommands}) {
        // A full flush in active mode passes over the delayed list, which mAddDelayedCommand does
        // not fill in that mode.
        if (all && list == &fDelayedCommands && mIsActiveMode(part))
            continue;
        while (auto* command = static_cast<tSoundChannelCommand*>(list->mGetHeadMember())) {
            // Kind and handle are read while the command is still claimed, as they are needed
            // after it has left the list.
            const int32_t kind = command->mGetCommandType();
            const int32_t handle = command->mGetHandle();
            // Taken off before the callback below runs, so a callback that queues or flushes again
            // does not meet the same command.
            list->mRemove(command);
            // A change of the finish callback takes effect even when flushed, so that a dropped
            // play further down the list is reported to the right function.
            if (kind == kSetFinishCallback) {
                fFinishSoundCallback = command->mGetFinishCallback();
                fUserData = command->mGetFinishUserData();
            } else if (kind == kPlay && fFinishSoundCallback != nullptr) {
                mInCallback(part, [this] { fFinishSoundCallback(fUserData, 1); });
            }
            part->mGiveBackCommand(handle);
            // Leaves this list alone; the loop outside goes on to the next one.
            if (kind == kEndOfAttachments && !all)
                break;
        }
    }
}

void tSoundChannel::mClearAttachments()
{
    if (mIsActiveMode(tgSoundPart::Current())) {
        SoundTrace(kSoundChannelSource, __LINE__, "mClearAttachments not supported in active mode!");
        return;
    }
    mClear(false);
}

void tSoundChannel::mClearAllAttachments()
{
    if (mIsActiveMode(tgSoundPart::Current())) {
        SoundTrace(kSoundChannelSource, __LINE__, "mClearAllAttachments not supported in active mode!");
        return;
    }
    mClear(true);
}

// Removes attachments from the head: the whole queue, or with all false up to and including the
// first end marker. With A, marker, B queued from base 0, B is left as number 2 and becomes the
// next to attach.
void tSoundChannel::mClear(bool all)
{
    while (tSoundChannelCommand* command = mGetFirstAttachment()) {
        // Read first, because mRemoveAttachment gives the command back to the pool.
        const int32_t kind = command->mGetCommandType();
        mRemoveAttachment(command);
        // With no attachment left, the delayed commands have nothing to wait for, so they are
        // moved on to be run.
        if (fAttachments.mIsEmpty())
            mMoveDelayedToImmediate();
        if (kind == kEndOfAttachments && !all)
            break;
    }
    if (all || fAttachments.mIsEmpty()) {
        mResetNumbering();
    } else {
        // The entries that stay keep their numbers, and attaching begins again at the new head.
        fNumberAttaching = fBaseAttachNum;
        fNextAttachmentHandle = fAttachments.mGetHead();
    }
}

void tSoundChannel::mMoveDelayedToImmediate()
{
    // Moved from head to tail one at a time, so the commands keep their order and run behind
    // immediate ones already waiting.
    for (int32_t handle = fDelayedCommands.mGetHead(); handle != kNoHandle; handle = fDelayedCommands.mGetHead()) {
        fDelayedCommands.mRemove(handle);
        fImmediateCommands.mAddLast(handle);
    }
}

void tSoundChannel::mFinishStop()
{
    mFinish(false);
}

void tSoundChannel::mFinishStopAll()
{
    mFinish(true);
}

void tSoundChannel::mFinish(bool all)
{
    // Commands are flushed before attachments are cleared. In the other order, delayed commands
    // moved to the immediate list by the clearing would be flushed with the rest and never run.
    if (all)
        mFlushAllPendingCommands();
    else
        mFlushPendingCommands();
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return;
    if (!mIsActiveMode(part)) {
        if (all)
            mClearAllAttachments();
        else
            mClearAttachments();
        // mClear resets the loop only when the queue ends up empty, so it is done here as well for
        // the entries that may remain.
        fSpecialLoop = false;
        fSpecialLoopStart = 0;
        fSpecialLoopFrom = -1;
        fSpecialLoopTo = -2;
        fSpecialLoopEnd = -3;
        fStartPosition = 0;
        fAmountThatCanBeAdded = fFormat.mGetBufferLength();
    }
    fStartPlayPosition = 0;
    fLastPlayPosition = 0;
    // mRelease comes back here through mFinishStopAll. It raises the mode before that, so this
    // branch relies on kReleasePending ranking above kClearPending to be entered just once.
    if (fUpdateMode == kClearPending) {
        if (mIsAutoRelease())
            mRelease();
        else
            fUpdateMode = kNothingPending;
    }
}

// Goes back to the start of the sound. keepQueue true keeps pending commands and attachments; with
// false the commands are flushed, and a channel that is not retained loses attachments too.
void tSoundChannel::mRewind(bool keepQueue)
{
    if (!keepQueue)
        mFlushPendingCommands();
    fStartPlayPosition = 0;
    fLastPlayPosition = 0;
    tgSoundPart* part = tgSoundPart::Current();
    if (mIsActiveMode(part)) {
        // A stream in active mode has no queue to go back over, so its buffer is filled afresh.
        if (mIsStreaming())
            mFillActiveBuffer(false);
    } else {
        fStartPosition = 0;
        fAmountPlayed = 0;
        if (!mIsRetained() && !keepQueue) {
            mClearAttachments();
            fAmountThatCanBeAdded = fFormat.mGetBufferLength();
        } else {
            // The kept entries are to be attached again from the head. The bytes left are summed
            // anew, after each selection's amounts are set to 0, so that each counts in full.
            fNumberAttaching = fBaseAttachNum;
            fNextAttachmentHandle = fAttachments.mGetHead();
            fTotalBytesLeftToPlay = 0;
            for (int32_t handle = fAttachments.mGetHead(); handle != kNoHandle;
                 handle = fAttachments.mGetNext(handle)) {
                tSoundChannelCommand* command = CommandOf(part, handle);
                if (command == nullptr)
                    break;
                ReportStrangeEntry(command);
                if (tSoundSelection* selection = SelectionOf(command)) {
                    selection->mSetAmountPlayed(0);
                    selection->mSetAmountRead(0);
                    fTotalBytesLeftToPlay += selection->mGetBytesLeftToPlay();
                }
            }
            fAmountThatCanBeAdded = fFormat.mGetBufferLength();
            // With a loop, attaching begins at its start and not at the head: base 4 and start 6
            // mean two steps, and the number is set to match.
            if (fSpecialLoop) {
                for (int32_t step = fSpecialLoopStart - fBaseAttachNum; step > 0 && fNextAttachmentHandle != kNoHandle;
                     --step)
                    fNextAttachmentHandle = fAttachments.mGetNext(fNextAttachmentHandle);
                fNumberAttaching = fSpecialLoopStart;
            }
        }
    }
    // Only a rewind that was pending is settled here. A stronger mode stays in place for whoever
    // asked for it.
    if (fUpdateMode == kRewindPending) {
        if (mIsAutoRelease())
            mRelease();
        else
            fUpdateMode = kNothingPending;
    }
}

void tSoundChannel::mRelease()
{
    // Asked for before the stop, so that the stop and the clearing already run with the release
    // pending.
    mRequestUpdateMode(kReleasePending);
    mStop();
    mFinishStopAll();
    // If the release is still pending after the stop, the active list keeps the channel in view of
    // the service pass.
    if (fUpdateMode == kReleasePending)
        mPutOnActiveList(tgSoundPart::Current());
}

bool tSoundChannel::mFree()
{
    mRelease();
    return true;
}

bool tSoundChannel::mAddGetNextAttachmentFunction(tGetNextAttachmentFunction function, intptr_t userData,
                                                  double milliseconds)
{
    tgSoundPart* part = tgSoundPart::Current();
    if (mIsActiveMode(part)) {
        SoundTrace(kSoundChannelSource, __LINE__, "Can't do AddGetNextAttachmentFunction in active mode!");
        return true;
    }
    // A static channel may still pass null, which clears the function.
    if (mIsStatic() && function != nullptr) {
        SoundTrace(kSoundChannelSource, __LINE__, "Only streaming sounds can have a getNextAttachment Function!");
        return false;
    }
    fGetNextAttachmentFunction = function;
    fGetNextAttachmentUserData = userData;
    fGetNextAttachmentThreshold = milliseconds;
    return true;
}

void tSoundChannel::mDump()
{
    SoundTrace(kSoundChannelSource, __LINE__, "tSoundChannel: Channel %ld Status =%ld, UpdateMode=%ld, ",
               static_cast<long>(mGetHandle()), static_cast<long>(fStatus), static_cast<long>(fUpdateMode));
    fFormat.mDump();
    fAttributes.mDump();
    SoundTrace(kSoundChannelSource, __LINE__,
               "   Priority %ld BytesPerSec =%ld, BytesPerSample=%ld,fNumberAttaching=%ld,fAmountPlayed=%ld ",
               static_cast<long>(fPriority), static_cast<long>(fBytesPerSec), static_cast<long>(fBytesPerSample),
               static_cast<long>(fNumberAttaching), static_cast<long>(fAmountPlayed));
    SoundTrace(kSoundChannelSource, __LINE__, "   BaseAttachNum %ld TotalAttach =%ld, NextAttachmentHandle=%ld, ",
               static_cast<long>(fBaseAttachNum), static_cast<long>(fTotalAttach),
               static_cast<long>(fNextAttachmentHandle));
    SoundTrace(
        kSoundChannelSource, __LINE__,
        "   TotalBytesLeftToPlay %ld UserData =%ld, finsihSoundCallback=%ld, previousTime=%f END Channel DUMP \n",
        static_cast<long>(fTotalBytesLeftToPlay), static_cast<long>(fUserData),
        static_cast<long>(reinterpret_cast<intptr_t>(fFinishSoundCallback)), fPreviousTime);
    tListMemberWithHandle::mDump();
}

// The list links handles, not pointers, and looks each one up in the part's table. kNoHandle, the
// end of the list, and a missing part both give null.
tSoundChannelList::tMember* tSoundChannelList::mGetMember(int32_t handle) const
{
    if (handle == kNoHandle)
        return nullptr;
    tgSoundPart* part = tgSoundPart::CurrentOrSay();
    if (part == nullptr)
        return nullptr;
    return part->mGetSoundChannel(handle);
}
