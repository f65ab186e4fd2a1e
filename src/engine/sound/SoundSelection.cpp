/*
 * Gives playback the address of a run's next unread bytes and brings those bytes back when their
 * block has been purged. mLock drives this: it tries the block, asks mRestoreData for help and
 * then tries once more. For a file selection the restore either reads at once or, in interrupt
 * mode, queues a read that FileSelectionReadDone completes later. The atomic fAreWeReading ties
 * the two sides together: it is set before the read is queued and cleared last on completion.
 * mRelease waits on it before the block is freed.
 */
#include "engine/sound/SoundSelection.h"

#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundFileIO.h"
#include "engine/sound/SoundMemoryBlocks.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundTrace.h"

#include <new>
#include <thread>

namespace {

constexpr const char* kSoundSelectionSource = "tgSound";

// Makes an address fit the %ld trace formats; the result is for reading in a trace, not for
// turning back into a pointer.
long AsLong(const void* address)
{
    return static_cast<long>(reinterpret_cast<intptr_t>(address));
}

}  // namespace

tSoundSelection::tSoundSelection()
{
    tSoundSelection::mRelease();
}

// The default constructor runs first because its release clears the handle. Handle 0 stands for no
// block, so it is not marked valid.
tSoundSelection::tSoundSelection(uint32_t memoryHandle) : tSoundSelection()
{
    fMemoryHandle = memoryHandle;
    fMemoryHandleValid = memoryHandle != 0 ? 1 : 0;
}

tSoundSelection::tSoundSelection(uint32_t memoryHandle, tSoundDonePlaying donePlaying, int32_t userData)
    : tSoundSelection(memoryHandle)
{
    // Stored after the delegated constructors have run, since the release among them clears both
    // fields.
    fDonePlaying = donePlaying;
    fUserData = userData;
}

// The queue is consulted only while the mark is set, so a selection that never queued a read does
// not touch it.
void tSoundSelection::mWaitForRead()
{
    while (fAreWeReading.load()) {
        // A read that the queue no longer holds has either completed (the mark is clear
        // now) or been withdrawn with its file and will never call back.
        if (!gAsynchReadQueue->mHolds(this)) {
            fAreWeReading.store(0);
            break;
        }
        std::this_thread::yield();
    }
}

void tSoundSelection::mRelease()
{
    // Has to come before the free: a read still in the queue would otherwise write into a block
    // that is no longer this selection's.
    mWaitForRead();
    tSoundMemoryBlockManager* manager = SoundMemoryBlockManager();
    if (manager == nullptr) {
        SoundTrace(kSoundSelectionSource, __LINE__, "No sound memory block manager!");
        return;
    }
    manager->mFree(fMemoryHandle);
    fMemoryHandle = 0;
    fAmountRead = 0;
    fSoundLengthInBytes = 0;
    fAmountPlayed = 0;
    fUserData = 0;
    fDonePlaying = nullptr;
    fLockedData = nullptr;
    fDeleteWhenDone = 0;
    fSoundPartHasNoMoreUseForThis = 1;
}

void tSoundSelection::mFinished()
{
    // With both counters at the end, nothing is left to read or to play by the time the callback
    // runs.
    fAmountRead = fSoundLengthInBytes;
    fAmountPlayed = fSoundLengthInBytes;
    mSetFlag(1);
    if (fDonePlaying != nullptr)
        fDonePlaying(fUserData);
    if (fLockCount > 0)
        mUnlock();
    // Tested after the callback, which can therefore still set or clear the mark. The delete must
    // stay last, as no member may be touched after it, and it requires an object made with new.
    if (fDeleteWhenDone == 1)
        delete this;
}

// The stored length is the end position, not the size of the range. Start 1000 and length 500 give
// an end of 1500 with both counters at 1000, so 500 bytes are left. Start -100 and length 500 give
// an end of 400 with the counters at 0: the part before the first byte is dropped.
int32_t tSoundSelection::mSetRange(int32_t start, int32_t length)
{
    fSoundLengthInBytes = start + length;
    const int32_t at = start < 0 ? 0 : start;
    fAmountRead = at;
    fAmountPlayed = at;
    return at;
}

uint8_t* tSoundSelection::mLock()
{
    tSoundMemoryBlockManager* manager = SoundMemoryBlockManager();
    if (manager == nullptr) {
        SoundTrace(kSoundSelectionSource, __LINE__, "lock failed due to no manager!");
        return nullptr;
    }
    if (fLockCount > 0) {
        ++fLockCount;
        return fLockedData;
    }
    // The block of a read still under way holds no bytes yet.
    if (fAreWeReading.load())
        return nullptr;
    // fLockedData keeps the start of the block, while the caller gets the read position: with 4096
    // bytes already read, the result is the start plus 4096.
    fLockedData = static_cast<uint8_t*>(manager->mLock(fMemoryHandle));
    if (fLockedData != nullptr)
        return fLockedData + fAmountRead;
    // Does nothing for a plain selection, which then ends with null. A file selection may come
    // back with a filled block, with a read queued, or with neither.
    mRestoreData();
    if (fAreWeReading.load() || !manager->mIsValidHandle(fMemoryHandle))
        return nullptr;
    // A second lock is needed because a restore that read at once has unlocked the block again.
    fLockedData = static_cast<uint8_t*>(manager->mLock(fMemoryHandle));
    if (fLockedData != nullptr)
        return fLockedData + fAmountRead;
    SoundTrace(kSoundSelectionSource, __LINE__, "lock failed waiting on asynch read if this isn't zero: %ld!",
               static_cast<long>(fMemoryHandle));
    return nullptr;
}

void tSoundSelection::mUnlock()
{
    tSoundMemoryBlockManager* manager = SoundMemoryBlockManager();
    // While a queued read is filling the block the handle is marked not valid, so an unlock in
    // that time leaves the block locked for the read.
    if (manager != nullptr && fMemoryHandleValid) {
        fLockCount = 0;
        manager->mUnlock(fMemoryHandle);
    }
}

// Pulls the counter back to the end first, so the answer is never negative: a length of 1000 with
// 1024 read stores 1000 and returns 0.
int32_t tSoundSelection::mGetBytesLeftToRead()
{
    if (fAmountRead > fSoundLengthInBytes)
        fAmountRead = fSoundLengthInBytes;
    return fSoundLengthInBytes - fAmountRead;
}

// Clamps in the same way, where mGetRawBytesLeftToPlay would return -24 for 1024 bytes played of
// 1000.
int32_t tSoundSelection::mGetBytesLeftToPlay()
{
    if (fAmountPlayed > fSoundLengthInBytes)
        fAmountPlayed = fSoundLengthInBytes;
    return fSoundLengthInBytes - fAmountPlayed;
}

void tSoundSelection::mCallDonePlaying()
{
    if (fDonePlaying != nullptr)
        fDonePlaying(fUserData);
}

// Copies the handle, not the bytes, so both selections name the same block. The lock state and the
// delete mark are left to the caller.
void tSoundSelection::mCopyInto(tSoundSelection& other) const
{
    other.fMemoryHandle = fMemoryHandle;
    other.fAmountPlayed = fAmountPlayed;
    other.fAmountRead = fAmountRead;
    other.fSoundLengthInBytes = fSoundLengthInBytes;
    other.fUserData = fUserData;
    other.fDonePlaying = fDonePlaying;
    other.fSoundPartHasNoMoreUseForThis = fSoundPartHasNoMoreUseForThis;
    other.fMemoryHandleValid = fMemoryHandleValid;
    other.fAreWeReading.store(fAreWeReading.load());
}

// Returns null when memory runs out. Otherwise the caller owns the new object, which has its own
// counters and can be played from its own position.
tSoundSelection* tSoundSelection::mClone() const
{
    auto* clone = new (std::nothrow) tSoundSelection();
    if (clone == nullptr)
        return nullptr;
    mCopyInto(*clone);
    clone->fLockedData = fLockedData;
    clone->fDeleteWhenDone = fDeleteWhenDone;
    clone->fLockCount = 0;
    return clone;
}

void tSoundSelection::mDump() const
{
    SoundTrace(kSoundSelectionSource, __LINE__, "fMemoryHandle=%ld, fAmountRead=%ld, fSoundPartHasNoMoreUseForThis=%ld",
               static_cast<long>(fMemoryHandle), static_cast<long>(fAmountRead),
               static_cast<long>(fSoundPartHasNoMoreUseForThis));
    SoundTrace(kSoundSelectionSource, __LINE__,
               "    fSoundLengthInBytes=%ld, fUserData=%ld, fAmountPlayed=%ld, fDonePlaying=%ld",
               static_cast<long>(fSoundLengthInBytes), static_cast<long>(fUserData), static_cast<long>(fAmountPlayed),
               static_cast<long>(reinterpret_cast<intptr_t>(fDonePlaying)));
    SoundTrace(kSoundSelectionSource, __LINE__, "    fAreWeReading=%ld, fMemoryHandleValid=%ld",
               static_cast<long>(fAreWeReading.load()), static_cast<long>(fMemoryHandleValid));
}

// Returns no result. mLock learns the outcome from the reading mark and from whether the handle is
// valid, so the failed reads below set the handle back to 0.
void tBasicFileSoundSelection::mRestoreData()
{
    if (fAreWeReading.load()) {
        SoundTrace(kSoundSelectionSource, __LINE__, "We are reading!");
        return;
    }
    tSoundMemoryBlockManager* manager = SoundMemoryBlockManager();
    if (manager == nullptr) {
        SoundTrace(kSoundSelectionSource, __LINE__, "No sound memory block manager!");
        return;
    }
    // Allocating over a handle that is still valid would lose the only reference to its block.
    if (manager->mIsValidHandle(fMemoryHandle)) {
        SoundTrace(kSoundSelectionSource, __LINE__, "You've got a valid handle!");
        return;
    }
    if (fBasicFile == nullptr) {
        SoundTrace(kSoundSelectionSource, __LINE__, "Restoring a block with a bad file!");
        return;
    }
    fMemoryHandle = manager->mAllocate(fSoundLengthInBytes, nullptr, 0);
    // A failed allocation is tried once more. If that fails too, the null lock below ends the
    // restore.
    if (fMemoryHandle == 0) {
        SoundTrace(kSoundSelectionSource, __LINE__, "Null handle -- %ld", static_cast<long>(fMemoryHandle));
        fMemoryHandle = manager->mAllocate(fSoundLengthInBytes, nullptr, 0);
    }
    // The block stays locked while it is being filled, so it cannot be purged under the read.
    fLockedData = static_cast<uint8_t*>(manager->mLock(fMemoryHandle));
    if (fLockedData == nullptr) {
        SoundTrace(kSoundSelectionSource, __LINE__, "Null data Ptr -- %ld", static_cast<long>(fMemoryHandle));
        return;
    }
    tgSoundPart* part = tgSoundPart::Current();
    if (part == nullptr) {
        SoundTrace(kSoundSelectionSource, __LINE__, "No sound part!");
        return;
    }
    const auto length = static_cast<uint32_t>(fSoundLengthInBytes);
    // A negative start means the first byte of the file; the default of -1 therefore reads from 0.
    // The length is not shortened for it.
    const auto start = static_cast<uint32_t>(fStartByte < 0 ? 0 : fStartByte);
    // A read that throws is handled like one that fails: the block is unlocked and freed and the
    // handle becomes 0.
    try {
        if (part->mIsInInterruptMode()) {
            // Set before the read is queued, because the completion may run before mAsynchReadAt
            // returns. Setting the mark afterwards could overwrite the cleared one and leave the
            // selection reading for ever.
            mReadStarted();
            if (!fBasicFile->mAsynchReadAt(fLockedData, length, start, &FileSelectionReadDone, this)) {
                // A refused read never calls back, so the mark and the block are undone here.
                manager->mUnlock(fMemoryHandle);
                manager->mFree(fMemoryHandle);
                fMemoryHandle = 0;
                mClearReading();
                SoundTrace(kSoundSelectionSource, __LINE__, "Trouble reading a file!");
            }
            // Leaves the block locked, as the queued read has yet to write into it.
            return;
        }
        const uint32_t read = fBasicFile->mReadAt(fLockedData, length, start);
        manager->mUnlock(fMemoryHandle);
        // Only a count of 0 is treated as failure on this path.
        if (read == 0) {
            manager->mFree(fMemoryHandle);
            fMemoryHandle = 0;
            SoundTrace(kSoundSelectionSource, __LINE__, "Trouble reading a file!");
            return;
        }
        // The block holds the bytes now, so that unlocking it lets it be purged again.
        mValidateMemoryHandle();
    } catch (...) {
        manager->mUnlock(fMemoryHandle);
        manager->mFree(fMemoryHandle);
        fMemoryHandle = 0;
        SoundTrace(kSoundSelectionSource, __LINE__, "Trouble reading a file!");
    }
}

// The clone uses the same file object, which must therefore outlive both selections. It does not
// take over the locked address or the delete mark.
tSoundSelection* tBasicFileSoundSelection::mClone() const
{
    auto* clone = new (std::nothrow) tBasicFileSoundSelection();
    if (clone == nullptr)
        return nullptr;
    mCopyInto(*clone);
    clone->fBasicFile = fBasicFile;
    clone->fReadAsynch = fReadAsynch;
    clone->fStartByte = fStartByte;
    return clone;
}

void tBasicFileSoundSelection::mDump() const
{
    tSoundSelection::mDump();
    SoundTrace(kSoundSelectionSource, __LINE__, "fBasicFile=%ld, fReadAsynch=%ld, fStartByte=%ld", AsLong(fBasicFile),
               static_cast<long>(fReadAsynch), static_cast<long>(fStartByte));
}

int32_t tBasicFileSoundSelection::mSetFileSelectionWithCallback(tSoundFileIOBase* file, uint8_t readAsynch,
                                                                int32_t startByte, int32_t length,
                                                                tSoundDonePlaying donePlaying, int32_t userData)
{
    // Has to precede the assignments: it waits for a pending read into the old block, frees that
    // block and clears the length, the callback and the user data.
    tSoundSelection::mRelease();
    fSoundLengthInBytes = length < 0 ? 0 : length;
    fBasicFile = file;
    fReadAsynch = readAsynch;
    fStartByte = startByte;
    fDonePlaying = donePlaying;
    fUserData = userData;
    // The first lock has no block to find, so it is what loads the bytes through mRestoreData. In
    // interrupt mode the read is only queued, so 0 can also mean that the bytes are still on their
    // way.
    if (mLock() == nullptr)
        return 0;
    // The lock served only to load. Once it is given back the block may be purged, and a later
    // mLock reads the bytes again.
    mUnlock();
    return 1;
}

// Takes the same steps as the version with a callback, but leaves callback and user data as the
// release left them.
int32_t tBasicFileSoundSelection::mSetFileSelection(tSoundFileIOBase* file, uint8_t readAsynch, int32_t startByte,
                                                    int32_t length)
{
    tSoundSelection::mRelease();
    fSoundLengthInBytes = length < 0 ? 0 : length;
    fBasicFile = file;
    fReadAsynch = readAsynch;
    fStartByte = startByte;
    if (mLock() == nullptr)
        return 0;
    mUnlock();
    return 1;
}

void FileSelectionReadDone(void* context, uint32_t bytesRead)
{
    auto* selection = static_cast<tSoundSelection*>(context);
    if (selection == nullptr)
        return;
    // The selection is set straight before the mark clears: its owner waits on the mark.
    if (static_cast<int64_t>(bytesRead) != selection->mGetSoundLengthInBytes()) {
        SoundTraceDeferred(kSoundSelectionSource, __LINE__, "Trouble reading a file");
        // Cuts the run to what arrived and counts it as already read. If 1000 of 4096 bytes came,
        // length and amount read both become 1000, so none are left to read.
        selection->mSetSoundLengthInBytes(static_cast<int32_t>(bytesRead));
        selection->mSetAmountRead(static_cast<int32_t>(bytesRead));
        // Goes to the manager directly because the selection's own mUnlock does nothing until the
        // handle is marked valid again.
        if (tSoundMemoryBlockManager* manager = SoundMemoryBlockManager())
            manager->mUnlock(selection->mGetMemoryHandle());
    }
    // Must be the last use of the selection: once the mark is clear, a waiting owner may release
    // or delete it.
    selection->mReadDone();
}
