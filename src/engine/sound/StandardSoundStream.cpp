// The platform channel's refill: play-cursor bookkeeping, the locked regions, the ring
// refilled from the attachments (special loops included), the two halves of active mode
// and the crediting of played bytes.
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundSelection.h"
#include "engine/sound/SoundTrace.h"
#include "engine/sound/StandardSoundChannel.h"

#include <algorithm>
#include <cstring>

using namespace nPlatform;

namespace {

constexpr const char* kStandardSoundStreamSource = "twSound";
// Sizes above this are treated as corrupt. The sizes are unsigned, so one that dropped below zero
// would wrap to about four thousand million and be caught too.
constexpr uint32_t kBigTrouble = 10000000;
// Failed refills in a row, without one that got data, before a selection is given up.
constexpr int32_t kStarvedUpdates = 50;

// One flag for the whole process, with no lock of its own; it relies on the sound part's control
// lock.
bool gInStreamUpdate = false;

// The stream-update flag, set for the life of one stream update.
class tStreamUpdate {
public:
    // The destructor clears the flag on every way out of an update. It does not count nesting: an
    // inner object would clear the flag while the outer update still ran.
    tStreamUpdate() { gInStreamUpdate = true; }
    ~tStreamUpdate() { gInStreamUpdate = false; }
    tStreamUpdate(const tStreamUpdate&) = delete;
    tStreamUpdate& operator=(const tStreamUpdate&) = delete;
};

// A selection of active mode, marked in use and locked; its data or null.
uint8_t* TakeSelection(tSoundSelection* selection)
{
    // The flag is set before the lock is tried, so it stays at 0 when the lock gives null; a
    // caller that wants it back at 1 has to call GiveBackSelection.
    selection->mSetFlag(0);
    return selection->mLock();
}

// Undoes TakeSelection in reverse order, unlocking before the flag goes back to 1. Null is
// accepted, so callers can pass an absent second selection.
void GiveBackSelection(tSoundSelection* selection)
{
    if (selection == nullptr)
        return;
    selection->mUnlock();
    selection->mSetFlag(1);
}

}  // namespace

bool twStandardSoundChannel::InStreamUpdate()
{
    return gInStreamUpdate;
}

void twStandardSoundChannel::ClearStreamUpdate()
{
    gInStreamUpdate = false;
}

// Turns the movement of the play cursor into bytes that may be written and bytes to be credited as
// played. Calls closer together than kPollInterval succeed without asking the device, so true does
// not mean the figures are fresh. A static channel is not polled at all.
bool twStandardSoundChannel::mUpdatePlayPosition(double time)
{
    if (!fDSBuffer)
        return false;
    if (!mIsStreaming())
        return true;
    if (time - fLastPlayCursorPollTime < kPollInterval)
        return true;
    fLastPlayCursorPollTime = time;
    uint32_t cursor = 0;
    if (fDSBuffer->GetCurrentPosition(cursor) != kSoundOk) {
        // With nothing addable, the update in progress writes no new data, even though
        // mUpdateStream does not look at the result.
        fAmountThatCanBeAdded = 0;
        return false;
    }
    // Rounds down to a multiple of 4, so 1003 becomes 1000 and positions do not split a 16-bit
    // stereo frame.
    const auto now = static_cast<int32_t>(cursor & ~3u);
    const int32_t old = fLastPlayPosition;
    fLastPlayPosition = now;
    if (now == old)
        return true;
    // A smaller position means the cursor has wrapped. In a buffer of 65000 bytes, going from
    // 64000 to 1000 gives 1000 - 64000 + 65000 = 2000 bytes played. Polls must come more often
    // than once a lap, because a full lap looks like no movement.
    const int32_t played = now - old + (now < old ? mGetBufferLength() : 0);
    // The writable amount cannot exceed the ring, while the played amount keeps adding up until
    // mAccountPlayedBytes hands it out.
    fAmountThatCanBeAdded = std::min(fAmountThatCanBeAdded + played, mGetBufferLength());
    fAmountPlayed += played;
    return true;
}

// Locks a stretch of the ring, which comes back in two parts when it runs over the buffer's end.
// On failure the region fields are left as they were.
bool twStandardSoundChannel::mTakeLock(uint32_t offset, uint32_t bytes)
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    if (!fDSBuffer || fDSBuffer->Lock(offset, bytes, &part1, &size1, &part2, &size2, 0) != kSoundOk || part1 == nullptr)
        return false;
    // The start fields keep what the lock returned, for the unlock; the current fields move
    // forward as data is written.
    fStartBufPosition1 = part1;
    fStartBufPosition2 = part2;
    fStartBufSize1 = size1;
    fStartBufSize2 = size2;
    fCurrentBufPosition1 = static_cast<uint8_t*>(part1);
    fCurrentBufPosition2 = static_cast<uint8_t*>(part2);
    fCurrentBufSize1 = size1;
    fCurrentBufSize2 = size2;
    if (fCurrentBufSize1 > kBigTrouble)
        SoundTrace(kStandardSoundStreamSource, __LINE__, "Big Trouble,fCurrentBufSize1 = %ld",
                   static_cast<long>(fCurrentBufSize1));
    return true;
}

// Covers everything from the write position on, including bytes that hold silence from an earlier
// update, so real data replaces that silence.
bool twStandardSoundChannel::mLockFreeRegion()
{
    if (fAmountThatCanBeAdded <= 0)
        return false;
    return mTakeLock(static_cast<uint32_t>(fStartPosition), static_cast<uint32_t>(fAmountThatCanBeAdded));
}

// Locks just the part of the writable stretch that is not silent yet. With a length of 65000, a
// write position of 60000, 20000 bytes addable and silence up to 70000, it locks 10000 bytes at
// offset 5000. The filled-to mark may lie past the buffer's end, so it is folded back first.
bool twStandardSoundChannel::mLockUnfilledRegion()
{
    const int32_t length = mGetBufferLength();
    const int32_t offset = fFilledTo >= length ? fFilledTo - length : fFilledTo;
    const int32_t bytes = fAmountThatCanBeAdded - (fFilledTo - fStartPosition);
    if (bytes < 1 || offset < 0)
        return false;
    return mTakeLock(static_cast<uint32_t>(offset), static_cast<uint32_t>(bytes));
}

// Copies into the region already locked and moves the write position with it. The caller must keep
// bytes within fAmountThatCanBeAdded, as mRefill does; the single subtraction at the buffer's end
// also relies on that.
bool twStandardSoundChannel::mWriteData(const uint8_t* source, int32_t bytes)
{
    if (source == nullptr || bytes <= 0)
        return false;
    if (static_cast<uint32_t>(bytes) > kBigTrouble) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "Big Trouble,fCurrentBufSize1 = %ld, size is %ld",
                   static_cast<long>(fCurrentBufSize1), static_cast<long>(bytes));
        mDump();
        return false;
    }
    if (fCurrentBufSize1 > kBigTrouble) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "Big Trouble,fCurrentBufSize1 = %ld",
                   static_cast<long>(fCurrentBufSize1));
        fCurrentBufSize1 = 0;
    }
    fStartPosition += bytes;
    fAmountThatCanBeAdded -= bytes;
    if (fStartPosition >= mGetBufferLength())
        fStartPosition -= mGetBufferLength();
    // Written up to the write position, in the same frame of reference as it.
    fFilledTo = fStartPosition;
    uint32_t left = static_cast<uint32_t>(bytes);
    if (fCurrentBufPosition1 != nullptr) {
        // A copy may span both parts: with 1000 bytes left in the first, 3000 bytes go in as 1000
        // and then 2000. A part that is full gets a null pointer, which sends the next write on to
        // the second.
        const uint32_t first = std::min(left, fCurrentBufSize1);
        std::memcpy(fCurrentBufPosition1, source, first);
        source += first;
        left -= first;
        if (first == fCurrentBufSize1) {
            fCurrentBufPosition1 = nullptr;
            fCurrentBufSize1 = 0;
        } else {
            fCurrentBufPosition1 += first;
            fCurrentBufSize1 -= first;
        }
    }
    if (left > 0 && fCurrentBufPosition2 != nullptr) {
        const uint32_t second = std::min(left, fCurrentBufSize2);
        std::memcpy(fCurrentBufPosition2, source, second);
        if (second == fCurrentBufSize2) {
            fCurrentBufPosition2 = nullptr;
            fCurrentBufSize2 = 0;
        } else {
            fCurrentBufPosition2 += second;
            fCurrentBufSize2 -= second;
        }
    }
    return true;
}

// Silences what is left of the locked region. The write position and the addable amount stay put,
// so the silent stretch still counts as free and later data can overwrite it.
void twStandardSoundChannel::mFillSilence()
{
    // Not folded at the buffer's end: the distance to the write position must remain the number of
    // silent bytes. mLockUnfilledRegion does the folding.
    fFilledTo = fStartPosition + fAmountThatCanBeAdded;
    if (fCurrentBufSize1 > kBigTrouble) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "Big Trouble,fCurrentBufSize1 = %ld",
                   static_cast<long>(fCurrentBufSize1));
        mDump();
        fCurrentBufSize1 = 0;
    }
    // The silent byte depends on the sample width: 8-bit PCM rests at 128, 16-bit at 0.
    const uint8_t silence = GetSilenceData(mGetBitsPerSample());
    if (fCurrentBufPosition1 != nullptr && fCurrentBufSize1 > 0)
        std::memset(fCurrentBufPosition1, silence, fCurrentBufSize1);
    if (fCurrentBufPosition2 != nullptr && fCurrentBufSize2 > 0)
        std::memset(fCurrentBufPosition2, silence, fCurrentBufSize2);
    fCurrentBufPosition1 = fCurrentBufPosition2 = nullptr;
    fCurrentBufSize1 = fCurrentBufSize2 = 0;
}

bool twStandardSoundChannel::mUnlockBuffer()
{
    if (!fDSBuffer) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "fDSBuffer was NULL");
        return true;
    }
    // The unlock needs the addresses and sizes the lock gave, not the current ones, which have
    // moved on. A null start means no region is held.
    if (fStartBufPosition1 != nullptr)
        fDSBuffer->Unlock(fStartBufPosition1, fStartBufSize1, fStartBufPosition2, fStartBufSize2);
    mClearRegion();
    return true;
}

// Moves the attach position one step, or back to the start of a special loop, and keeps
// fNumberAttaching in step with the handle. Null means there is nothing more to read.
tSoundSelection* twStandardSoundChannel::mFollowingSelection(int32_t& left)
{
    auto forward = [&]() -> tSoundSelection* {
        ++fNumberAttaching;
        fNextAttachmentHandle = fAttachments.mGetNext(fNextAttachmentHandle);
        tSoundSelection* next = fNextAttachmentHandle != kNoHandle ? mGetSelectionToAttach() : nullptr;
        left = next != nullptr ? next->mGetBytesLeftToRead() : 0;
        return next;
    };
    left = 0;
    if (fSpecialLoop) {
        if (fNumberAttaching != fSpecialLoopTo)
            return forward();
        // At the loop's last attachment, every selection on the way back is rewound so that it has
        // bytes to read again. With a loop from 2 to 4, the walk rewinds 4, 3 and 2 and goes on
        // with 2.
        if (tSoundSelection* current = mGetSelectionToAttach())
            current->mRewind();
        while (fNumberAttaching > fSpecialLoopFrom && fNextAttachmentHandle != kNoHandle) {
            --fNumberAttaching;
            fNextAttachmentHandle = fAttachments.mGetPrev(fNextAttachmentHandle);
            if (tSoundSelection* back = mAttachmentSelection(fNextAttachmentHandle))
                back->mRewind();
        }
        tSoundSelection* next = mGetSelectionToAttach();
        left = next != nullptr ? next->mGetBytesLeftToRead() : 0;
        if (left < 0)
            SoundTrace(kStandardSoundStreamSource, __LINE__, "Sound Trouble2 amountLeftToRead = %ld\n",
                       static_cast<long>(left));
        return next;
    }
    // Once the loop is switched off, reading ends at fSpecialLoopEnd. A static channel has one
    // sound, so nothing follows it.
    if (fNumberAttaching == fSpecialLoopEnd || mIsStatic()) {
        fNextAttachmentHandle = kNoHandle;
        return nullptr;
    }
    return forward();
}

tSoundSelection* twStandardSoundChannel::mAdvanceAttachment(int32_t& left)
{
    // Selections without bytes are stepped over; a loop of them all empty ends the walk.
    tSoundSelection* selection = nullptr;
    // Three attachments allow 8 steps. Without a limit, a special loop of empty selections would
    // go round forever, since it does not reach a null selection by itself.
    for (int32_t steps = 2 * fAttachments.mGetCount() + 2; steps > 0; --steps) {
        selection = mFollowingSelection(left);
        if (selection == nullptr || left != 0)
            return selection;
    }
    left = 0;
    return nullptr;
}

// Copies selections into the region until the space or the data runs out. The caller must have
// locked the free region; every return here unlocks it.
bool twStandardSoundChannel::mRefill(tSoundSelection* selection, int32_t left)
{
    while (fAmountThatCanBeAdded > 0 && selection != nullptr) {
        const uint8_t* data = selection->mLock();
        if (data == nullptr) {
            SoundTrace(kStandardSoundStreamSource, __LINE__, "Null ptr selection =%ld",
                       static_cast<long>(reinterpret_cast<intptr_t>(selection)));
            // A selection without data yet is covered with silence and tried again at the same
            // place next update. At the 50th miss in a row its remaining bytes are counted as
            // read, which lets a later update step past it.
            mFillSilence();
            if (++fStarveCount == kStarvedUpdates) {
                SoundTrace(kStandardSoundStreamSource, __LINE__, "Null ptr Problem!");
                selection->mAddToAmountRead(left);
            }
            mUnlockBuffer();
            return true;
        }
        fStarveCount = 0;
        // With 30000 bytes left and 20000 addable, 20000 are written and the selection stays
        // current with 10000 to go. No offset is added to the pointer, so mLock has to answer the
        // selection's read position.
        const int32_t bytes = std::min(left, fAmountThatCanBeAdded);
        selection->mAddToAmountRead(bytes);
        const bool written = mWriteData(data, bytes);
        selection->mUnlock();
        if (!written) {
            mUnlockBuffer();
            return false;
        }
        left -= bytes;
        if (left <= 0)
            selection = mAdvanceAttachment(left);
        // A waiting channel starts as soon as its first data has been written.
        if (fStatus == kWaiting)
            mPlay();
    }
    // Silence over the rest of the region keeps old samples in the ring from being heard again.
    mFillSilence();
    if (mIsStatic())
        fAmountThatCanBeAdded = 0;
    mUnlockBuffer();
    return true;
}

// Polls the cursor first, since every decision after it rests on the addable amount; then it finds
// a selection with bytes left and either refills, silences or stops. Active mode leaves before the
// flag object is made, so the two updates do not nest their flags.
bool twStandardSoundChannel::mUpdateStream(double time)
{
    if (mIsActiveMode(tgSoundPart::Current()))
        return mUpdateActiveStream(time);
    if (!fDSBuffer) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "fDSBuffer was NULL");
        return true;
    }
    tStreamUpdate flag;
    mUpdatePlayPosition(time);
    const int32_t length = mGetBufferLength();
    // A static buffer ends by itself, which shows just in the device's status; the channel's own
    // state is brought into line here.
    if (mIsStatic() && fStatus == kPlaying) {
        uint32_t status = 0;
        if (fDSBuffer->GetStatus(status) == kSoundOk && (status & (kSoundStatusPlaying | kSoundStatusLooping)) == 0) {
            mStopAndRewind();
            return true;
        }
    }
    tSoundSelection* selection = mGetSelectionToAttach();
    if (selection == nullptr && !fAttachments.mIsEmpty())
        selection = mGetSelectionToAttach();
    int32_t left = selection != nullptr ? selection->mGetBytesLeftToRead() : 0;
    if (left < 0)
        SoundTrace(kStandardSoundStreamSource, __LINE__, "Sound Trouble amountLeftToRead = %ld\n",
                   static_cast<long>(left));
    if (selection != nullptr && left == 0)
        selection = mAdvanceAttachment(left);
    if (fAttachments.mIsEmpty()) {
        // The whole buffer being addable means that everything written has been played.
        if (fStatus == kPlaying && fAmountThatCanBeAdded == length) {
            if (mIsRetained())
                mStopAndRewind();
            else
                mStop();
        }
        if (mLockUnfilledRegion()) {
            mFillSilence();
            mUnlockBuffer();
        }
        return true;
    }
    // Everything is read and played out, yet the attachments are kept, so a retained sound is
    // rewound instead of merely stopped.
    if (mIsRetained() && mIsStreaming() && left == 0 && fAmountThatCanBeAdded == length &&
        (fStatus == kPlaying || fStatus == kWaiting)) {
        mStopAndRewind();
        return true;
    }
    if (fAmountThatCanBeAdded == 0)
        return true;
    // Puts off small refills: in a buffer of 65000 bytes nothing is copied until 16250 are free,
    // unless the selection has fewer than that left.
    if (mIsStreaming() && fAmountThatCanBeAdded < length / 4 && left >= length / 4)
        return true;
    if (selection != nullptr && mLockFreeRegion())
        return mRefill(selection, left);
    // All data is read but its tail may still be playing. Silence is extended once more than a
    // quarter of the buffer is free and not yet silent.
    if (selection == nullptr && fAmountThatCanBeAdded - (fFilledTo - fStartPosition) > length / 4 &&
        mLockUnfilledRegion()) {
        mFillSilence();
        if (mIsStatic())
            fAmountThatCanBeAdded = 0;
        mUnlockBuffer();
    }
    return true;
}

// Loads the whole buffer from one or two selections supplied by the fill function, after moving
// the cursor to 0. Their lengths must add up to the buffer's exactly, for example 40000 and 25000
// for 65000.
bool twStandardSoundChannel::mFillActiveBuffer(bool restore)
{
    fStartPlayPosition = 0;
    if (!fDSBuffer || fDSBuffer->SetCurrentPosition(0) != kSoundOk)
        return false;
    fLastPlayPosition = 0;
    if (fActiveModeFillFunction == nullptr)
        return false;
    tSoundSelection* second = nullptr;
    tSoundSelection* first = fActiveModeFillFunction(&fActiveModeUserData, restore ? 1 : 0, &second);
    if (first == nullptr)
        return false;
    first->mSetFlag(0);
    int32_t total = first->mGetSoundLengthInBytes();
    if (second != nullptr) {
        second->mSetFlag(0);
        total += second->mGetSoundLengthInBytes();
    }
    if (total != mGetBufferLength()) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "Major Trouble!");
        return false;
    }
    const uint8_t* firstData = TakeSelection(first);
    if (firstData == nullptr) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "Major Trouble!");
        return false;
    }
    const uint8_t* secondData = nullptr;
    if (second != nullptr && (secondData = TakeSelection(second)) == nullptr) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "Major Trouble!");
        first->mUnlock();
        return false;
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    const auto length = static_cast<uint32_t>(mGetBufferLength());
    // Starting at offset 0, the full length does not wrap, so it has to come back as one part.
    if (fDSBuffer->Lock(0, length, &part1, &size1, &part2, &size2, 0) != kSoundOk || size1 != length) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "No Lock -- Major Trouble!");
        GiveBackSelection(first);
        GiveBackSelection(second);
        return false;
    }
    const auto firstBytes = static_cast<size_t>(first->mGetSoundLengthInBytes());
    std::memcpy(part1, firstData, firstBytes);
    if (secondData != nullptr)
        std::memcpy(static_cast<uint8_t*>(part1) + firstBytes, secondData, length - firstBytes);
    fDSBuffer->Unlock(part1, size1, part2, size2);
    GiveBackSelection(first);
    GiveBackSelection(second);
    return true;
}

// Does its work just when the cursor has passed from one half to the other, and then refills the
// half it left. It must run at least once per half, or a crossing goes unseen.
bool twStandardSoundChannel::mUpdateActiveStream(double)
{
    if (!fDSBuffer) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "fDSBuffer was NULL");
        return true;
    }
    tStreamUpdate flag;
    if (mIsStatic()) {
        uint32_t status = 0;
        if (fStatus == kPlaying && fDSBuffer->GetStatus(status) == kSoundOk &&
            (status & (kSoundStatusPlaying | kSoundStatusLooping)) == 0)
            mStopAndRewind();
        return true;
    }
    uint32_t cursor = 0;
    if (fDSBuffer->GetCurrentPosition(cursor) != kSoundOk) {
        fAmountThatCanBeAdded = 0;
        return false;
    }
    const uint32_t half = static_cast<uint32_t>(mGetBufferLength()) / 2;
    const uint32_t now = cursor & ~3u;
    const auto old = static_cast<uint32_t>(fLastPlayPosition);
    if ((now < half) == (old < half))
        return true;
    // Stored at crossings alone, so played covers the bytes since the last one. With a length of
    // 64000, moving from 0 to 33000 reports 33000 and refills offset 0; reaching 1000 next reports
    // 1000 - 33000 + 64000 = 32000 and refills offset 32000.
    fLastPlayPosition = static_cast<int32_t>(now);
    int32_t played = static_cast<int32_t>(now) - static_cast<int32_t>(old);
    uint32_t target = 0;
    if (now < half) {
        played += mGetBufferLength();
        target = half;
    }
    tSoundSelection* selection =
        fActiveModeNextBlockFunction != nullptr ? fActiveModeNextBlockFunction(fActiveModeUserData, played) : nullptr;
    // A null selection from the next-block function ends the sound.
    if (selection == nullptr) {
        mStopAndRewind();
        return true;
    }
    if (selection->mGetSoundLengthInBytes() != mGetBufferLength()) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "Major Trouble!");
        return true;
    }
    const uint8_t* data = TakeSelection(selection);
    if (data == nullptr) {
        SoundTrace(kStandardSoundStreamSource, __LINE__, "Major Trouble!");
        GiveBackSelection(selection);
        return true;
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    if (half > 0 && fDSBuffer->Lock(target, half, &part1, &size1, &part2, &size2, 0) == kSoundOk && size1 == half) {
        std::memcpy(part1, data, half);
        fDSBuffer->Unlock(part1, size1, part2, size2);
    } else {
        // A lock that succeeded with the wrong size still has to be released.
        if (part1 != nullptr)
            fDSBuffer->Unlock(part1, size1, part2, size2);
        SoundTrace(kStandardSoundStreamSource, __LINE__, "No Lock -- Major Trouble!");
    }
    GiveBackSelection(selection);
    return true;
}

// Shares the played bytes out over the playing attachments in order. With 5000 played and 3000
// left in the first, that one gets 3000 and the next 2000.
void twStandardSoundChannel::mAccountPlayedBytes()
{
    if (mIsStatic())
        return;
    tSoundChannelCommand* command = mGetFirstPlayingCommand();
    // With no attachment playing, the bytes were silence and must not be charged to a sound
    // attached later.
    if (command == nullptr && fAmountPlayed > 0)
        fAmountPlayed = 0;
    while (fAmountPlayed > 0 && command != nullptr) {
        const int32_t kind = command->mGetCommandType();
        // Bytes not yet shared out stay in fAmountPlayed for the next call.
        if (kind == kEndOfAttachments)
            break;
        if (kind == kAttachSelection) {
            tSoundSelection* selection = command->mGetSelection();
            if (selection == nullptr) {
                SoundTrace(kStandardSoundStreamSource, __LINE__, "A selection was goofy!");
                break;
            }
            const int32_t left = selection->mGetBytesLeftToPlay();
            if (left >= fAmountPlayed) {
                selection->mAddToAmountPlayed(fAmountPlayed);
                fAmountPlayed = 0;
                break;
            }
            selection->mAddToAmountPlayed(left);
            fAmountPlayed -= left;
        } else {
            SoundTrace(kStandardSoundStreamSource, __LINE__,
                       "Big trouble -- command of this type %ld on attachment list", static_cast<long>(kind));
        }
        command = static_cast<tSoundChannelCommand*>(fAttachments.mGetNextMember(command));
    }
}
