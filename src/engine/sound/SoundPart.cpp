/*
 * Keeps the sound channels, the pool of commands for them and the sample memory manager, and moves
 * the active channels on in two kinds of pass. mServiceChannels is the full pass: it takes the
 * control lock anew for each channel, updates it and may delete it. mInterruptService is the short
 * pass: it only tries for the lock, sets fInterruptMode, during which the pool and the table
 * refuse to grow, and gives up early when it is in the way. mStart must come before mInitialize,
 * and after mShutdown the part needs mStart again.
 */
#include "engine/sound/SoundPart.h"

#include "Vantor/Base/Clock/ClockPart.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundInitInfo.h"
#include "engine/sound/SoundMemoryBlocks.h"

#include <algorithm>
#include <new>

namespace {

constexpr const char* kSoundPartSource = "tgSound";

// Atomic because SoundMemoryBlockManager() reads it without the control lock. It does not own the
// manager; fMemoryBlockManager does.
std::atomic<tSoundMemoryBlockManager*> gMemoryBlockManager{nullptr};

}  // namespace

tgSoundPart::tgSoundPart()
{
    SetSoundMemoryBlockManager(nullptr);
    std::lock_guard<std::mutex> hold(CurrentLock());
    fCurrent.store(this);
}

tgSoundPart::~tgSoundPart()
{
    {
        std::lock_guard<std::mutex> hold(CurrentLock());
        // The exchange writes the value it found into its first argument, so it needs a local copy
        // of this. The pointer is cleared only if this part is still the current one; a part made
        // later stays in place.
        tgSoundPart* self = this;
        fCurrent.compare_exchange_strong(self, nullptr);
    }
    // The channels (if any are left) stay as they are; the list only forgets them.
    fActiveChannels.mInit();
}

std::mutex& tgSoundPart::CurrentLock()
{
    // Built on first use, so it is ready even for a part made during static initialisation.
    static std::mutex lock;
    return lock;
}

tgSoundPart* tgSoundPart::SayNoPart()
{
    // Hands back the null so that a caller can trace and return in one expression.
    SoundTrace(kSoundPartSource, __LINE__, "No sound part!");
    return nullptr;
}

bool tgSoundPart::mReadyToStart()
{
    return MemoryPartIsAvailable() && tClockPart::IsAvailable() && tDebugPart::IsAvailable();
}

void tgSoundPart::mStart()
{
    // Under the lock: a reader thread may already run passes on the part.
    mTakeControl(kSoundPartSource, __LINE__, false, 0);
    fStatus = 1;
    // fInitialized is 4 after mStart, 1 after mInitialize and 8 after mShutdown. mInitialize goes
    // on only from 4, so neither a second call nor a call after mShutdown gets through without a
    // new mStart.
    fInitialized = 4;
    mUpdateCurrentTime();
    // 150000 back is more than the 100000 that mInterruptService wants between passes, so the
    // first one need not wait.
    fLastServiceTime.store(fCurrentTime - 150000.0);
    mReleaseControl();
}

bool tgSoundPart::mInitialize(const tSoundInitInfo* info)
{
    if (info == nullptr) {
        SoundTrace(kSoundPartSource, __LINE__, "Yo -- bad info!");
        return false;
    }
    if (fInitialized != 4)
        return false;
    mTakeControl(kSoundPartSource, __LINE__, false, 0);
    // Must be off before the pool and the table are set up below, since both refuse to grow while
    // it is on.
    fInterruptMode.store(false);
    // A refused chunk does not make mInitialize fail: the manager exists all the same and answers
    // allocations with 0.
    fMemoryBlockManager =
        std::make_unique<tSoundMemoryBlockManager>(info->mGetSoundMemoryBlockCount(), info->mGetSoundMemoryBlockSize());
    fRecordingChannelHandle = -1;
    // The time is read again right after the change of clock, so that fLastPeriodicCallbackTime
    // below is on the same clock as later passes.
    fSoundPartGetTimeFunction.store(&GetClockPartTime);
    mUpdateCurrentTime();
    // The results of both calls are not looked at: the finders for commands and channel handles
    // try the same growth again when the size is still 0.
    mSetMaxNumberOfSoundChannelCommands(kFirstCommandBlock);
    mSetMaxNumberOfSoundChannels(kFirstChannelTable);
    fNextSoundChannelCommandToTry = 0;
    fActualNumberOfSoundChannels = 0;
    fMode = info->mGetMode();
    fGlobalPan = 0;
    fGlobalVolume = 100;
    fGlobalFrequency = 1.0f;
    fVolumePercent = 1.0;
    fPeriodicCallback = nullptr;
    fPeriodicCallbackUserData = 0;
    fLastPeriodicCallbackTime = fCurrentTime;
    fPeriodicCallbackInterval = 500000.0;
    fActiveChannels.mInit();
    f3DListenerProfile.mReset();
    fInitialized = 1;
    fStatus = 2;
    mReleaseControl();
    return true;
}

void tgSoundPart::mShutdown()
{
    mTakeControl(kSoundPartSource, __LINE__, false, 0);
    // A repeated shutdown skips the teardown of channels and commands; the steps after this block
    // do no harm when run twice.
    if (fInitialized != 8) {
        fInitialized = 8;
        if (fActualNumberOfSoundChannels > 0) {
            // Channels go before the table and the command pool are emptied, and the sample memory
            // goes last.
            mReleaseEveryChannel();
            if (fActualNumberOfSoundChannels > 0)
                SoundTrace(kSoundPartSource, __LINE__, "trouble");
        }
        fSoundChannels.clear();
        fMaxNumberOfSoundChannels = 0;
        fActualNumberOfSoundChannels = 0;
        fActiveChannels.mInit();
        mFreeCommandPool();
        fPeriodicCallback = nullptr;
        fPeriodicCallbackUserData = 0;
        fLastPeriodicCallbackTime = fCurrentTime;
        fPeriodicCallbackInterval = 500000.0;
    }
    fInitialized = 8;
    fMemoryBlockManager.reset();
    SetSoundMemoryBlockManager(nullptr);
    mReleaseControl();
}

// --- the control lock and the read lock ---

bool tgSoundPart::mIsInsideCallbackOnHolder() const
{
    // The thread id alone is not enough: mReleaseControl leaves fHolderThread at the last holder,
    // so it means something only while a callback is running.
    return fCallbackDepth.load() > 0 && fHolderThread.load() == std::this_thread::get_id();
}

// With tryOnly the answer may be false and nothing is held; without it the call waits as long as
// it takes and returns true. Each true needs one mReleaseControl.
bool tgSoundPart::mTakeControl(const char* source, int32_t line, bool tryOnly, int32_t callbackSafe)
{
    // The pointer is kept in the holder record and may be printed with %s, so it must not be null.
    if (source == nullptr)
        source = "";
    if (tryOnly) {
        // A try has no counting path for the owning thread: inside a callback or an interrupt pass
        // it simply fails.
        if (fInterruptMode.load() || fCallbackDepth.load() > 0)
            return false;
        if (!fControlLock.mTryLock())
            return false;
    } else {
        // A further blocking take on the owning thread only counts.
        if (fControlOwner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
            // The first take leaves the depth at 0 and the second makes it 1, so the first release
            // only counts down and the second unlocks. The relaxed load is enough, as a thread can
            // find its own id here only if it stored it itself.
            ++fControlDepth;
            return true;
        }
        // Nothing is counted on this way in. The matching mReleaseControl must therefore come
        // while fCallbackDepth is still above 0, where it leaves the lock alone.
        if (callbackSafe == 1 && mIsInsideCallbackOnHolder()) {
            if (!fControlLock.mIsHeld())
                SoundTrace(kSoundPartSource, __LINE__, "callback mode without control -- ouch!");
            return true;
        }
        int64_t failed = 0;
        const char* heldBy = "";
        int32_t heldAt = 0;
        while (!fControlLock.mTryLock()) {
            ++failed;
            fControlWaitTries.fetch_add(1);
            // Makes a running interrupt pass stop after its current channel and let go of the
            // lock.
            fSomeoneIsWaitingForControl.store(true);
            // Noted once, at exactly this try, so the warning names the holder of that moment even
            // if the lock changes hands before this thread gets it.
            if (failed == kLockWarningTries) {
                heldBy = fHolderSource.load();
                heldAt = fHolderLine.load();
            }
            std::this_thread::yield();
        }
        // Another thread that is still waiting raises the flag again at its next failed try.
        fSomeoneIsWaitingForControl.store(false, std::memory_order_release);
        if (failed >= kLockWarningTries)
            SoundTraceDeferred(kSoundPartSource, __LINE__, "Warning -- Lock up controlled by %s %ld asking is %s %ld",
                               heldBy, static_cast<long>(heldAt), source, static_cast<long>(line));
    }
    // Plain release stores (no full fence): the holder record is a note for the warning
    // and for the callback shortcut, which only the holding thread acts on.
    fHolderSource.store(source, std::memory_order_release);
    fHolderLine.store(line, std::memory_order_release);
    fHolderThread.store(std::this_thread::get_id(), std::memory_order_release);
    fControlOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    fControlDepth = 0;
    return true;
}

void tgSoundPart::mReleaseControl()
{
    const bool owner = fControlOwner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    if (owner && fControlDepth > 0) {
        --fControlDepth;
        return;
    }
    // During a callback the lock stays with the pass that started it; a release here must not open
    // it under that pass.
    if (fCallbackDepth.load() == 0) {
        // The owner is cleared before the unlock. The other way round, this store could wipe the
        // id of a thread that had just taken the lock.
        fControlOwner.store(std::thread::id(), std::memory_order_relaxed);
        fControlLock.mUnlock();
    }
}

void tgSoundPart::mTakeReadLock()
{
    for (;;) {
        {
            // The test and the count have to be one step, or the last reader could unlock between
            // them. The guard ends before the yield, so a releasing reader can get in.
            std::lock_guard<std::mutex> guard(fReadLockGuard);
            if (fReadLock.mIsHeld()) {
                // Readers share one lock: the first holds it with a depth of 0, and each further
                // one adds 1.
                ++fReadLockDepth;
                break;
            }
            if (fReadLock.mTryLock())
                break;
        }
        std::this_thread::yield();
    }
    // The read lock is taken first and the mode looked at second, while mInterruptService sets the
    // mode first and looks at the read lock second. Turning either order round would let a reader
    // and a pass overlap.
    while (fInterruptMode.load())
        std::this_thread::yield();
}

void tgSoundPart::mReleaseReadLock()
{
    std::lock_guard<std::mutex> guard(fReadLockGuard);
    if (fReadLockDepth > 0)
        --fReadLockDepth;
    else
        fReadLock.mUnlock();
}

void tgSoundPart::mUpdateCurrentTime()
{
    // Loaded once, so that the null test and the call see the same function.
    const tSoundPartGetTimeFunction function = fSoundPartGetTimeFunction.load();
    fCurrentTime = function != nullptr ? function() : 0.0;
}

// --- the command pool ---

tSoundChannelCommand* tgSoundPart::mCommandAt(int32_t index)
{
    if (index < 0 || index >= fMaxNumberOfSoundChannelCommands || fSoundChannelCommands.empty())
        return nullptr;
    // The first block starts at index 0, so its commands are found without a search.
    if (index < fFirstCommandBlockSize)
        return &fSoundChannelCommands.front()[static_cast<size_t>(index)];
    // Finds the first block that starts beyond index; the one before it holds the command. With
    // starts 0, 100 and 150, index 120 finds 150, steps back to the block at 100 and takes its
    // entry 20.
    const auto after = std::upper_bound(fCommandBlockStarts.begin(), fCommandBlockStarts.end(), index);
    const auto block = static_cast<size_t>(after - fCommandBlockStarts.begin() - 1);
    return &fSoundChannelCommands[block][static_cast<size_t>(index - fCommandBlockStarts[block])];
}

bool tgSoundPart::mAddCommandBlock(int32_t count)
{
    // Each block is an allocation of its own that never moves, so pointers to commands stay good
    // when the pool grows.
    std::unique_ptr<tSoundChannelCommand[]> block(new (std::nothrow) tSoundChannelCommand[static_cast<size_t>(count)]);
    if (block == nullptr)
        return false;
    for (int32_t i = 0; i < count; ++i)
        block[static_cast<size_t>(i)].mSetHandle(fMaxNumberOfSoundChannelCommands + i);
    // Both vectors get their room before either changes: the two push_backs below then cannot
    // throw, and blocks and starts stay equal in number.
    try {
        fSoundChannelCommands.reserve(fSoundChannelCommands.size() + 1);
        fCommandBlockStarts.reserve(fCommandBlockStarts.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (fSoundChannelCommands.empty())
        fFirstCommandBlockSize = count;
    fSoundChannelCommands.push_back(std::move(block));
    fCommandBlockStarts.push_back(fMaxNumberOfSoundChannelCommands);
    // Raised last: until then mCommandAt refuses the new indexes.
    fMaxNumberOfSoundChannelCommands += count;
    return true;
}

void tgSoundPart::mFreeCommandPool()
{
    fSoundChannelCommands.clear();
    fCommandBlockStarts.clear();
    fFirstCommandBlockSize = 0;
    fMaxNumberOfSoundChannelCommands = 0;
    fNextSoundChannelCommandToTry = 0;
}

tSoundChannelCommand* tgSoundPart::mGetSoundChannelCommand(int32_t index)
{
    return mCommandAt(index);
}

int32_t tgSoundPart::mSetMaxNumberOfSoundChannelCommands(int32_t count)
{
    // The pool only grows. A refusal returns the unchanged size, and a failed allocation 0 or -1,
    // so a caller finds both by testing for a result not above the old size.
    if (count <= fMaxNumberOfSoundChannelCommands || fInterruptMode.load())
        return fMaxNumberOfSoundChannelCommands;
    const bool first = fSoundChannelCommands.empty();
    if (!mAddCommandBlock(count - fMaxNumberOfSoundChannelCommands)) {
        SoundTrace(kSoundPartSource, __LINE__, "Memory Troubles!");
        return first ? 0 : -1;
    }
    return fMaxNumberOfSoundChannelCommands;
}

int32_t tgSoundPart::mFindFreeSoundChannelCommand()
{
    if (fMaxNumberOfSoundChannelCommands == 0) {
        if (fInterruptMode.load())
            return -1;
        if (mSetMaxNumberOfSoundChannelCommands(kFirstCommandBlock) <= 0) {
            SoundTrace(kSoundPartSource, __LINE__, "Trouble!");
            return -1;
        }
    }
    for (;;) {
        // The index runs one past the end after the last command has been handed out, and then
        // starts again at 0.
        if (fNextSoundChannelCommandToTry >= fMaxNumberOfSoundChannelCommands || fNextSoundChannelCommandToTry < 0)
            fNextSoundChannelCommandToTry = 0;
        const int32_t start = fNextSoundChannelCommandToTry;
        int32_t index = start;
        // Goes once round the pool from where the last search ended: with 4 commands and a start
        // of 3 it tries 3, 0, 1, 2. mTryToReserve claims the command it finds.
        do {
            if (mCommandAt(index)->mTryToReserve()) {
                fNextSoundChannelCommandToTry = index + 1;
                return index;
            }
            index = (index + 1) % fMaxNumberOfSoundChannelCommands;
        } while (index != start);
        if (fInterruptMode.load())
            return -1;
        SoundTrace(kSoundPartSource, __LINE__, "We ran out of available SoundChannel commands");
        const int32_t size = fMaxNumberOfSoundChannelCommands;
        if (mSetMaxNumberOfSoundChannelCommands(size + kCommandGrowth) <= size) {
            SoundTrace(kSoundPartSource, __LINE__, "Trouble!");
            return -1;
        }
        // The old size is the index of the first new command, so the next round begins with the
        // fresh ones.
        fNextSoundChannelCommandToTry = size;
    }
}

// The kind decides how p1 and p2 are read: mostly they point to a value, but for a selection or a
// function p1 is the thing itself. The values are read here. The command at the returned index
// stays reserved until it is given back.
int32_t tgSoundPart::mAddCommand(int32_t kind, const void* p1, const void* p2)
{
    // The kind is tested first, so that a refused kind claims no command.
    if (kind < 0 || kind >= kSoundChannelCommandCount) {
        SoundTrace(kSoundPartSource, __LINE__, "Adding Command That doesn't exist!");
        return -1;
    }
    const int32_t index = mFindFreeSoundChannelCommand();
    tSoundChannelCommand* command = mGetSoundChannelCommand(index);
    // Catches a failed search as well, since index -1 has no command.
    if (command == nullptr) {
        SoundTrace(kSoundPartSource, __LINE__, "Error: Ran out of commands!");
        return -1;
    }
    command->mSetCommandType(kind);
    // A null argument is read as zero instead of being followed.
    const auto i32 = [](const void* p) { return p != nullptr ? *static_cast<const int32_t*>(p) : 0; };
    const auto ptr = [](const void* p) { return p != nullptr ? *static_cast<const intptr_t*>(p) : intptr_t{0}; };
    const auto f64 = [](const void* p) { return p != nullptr ? *static_cast<const double*>(p) : 0.0; };
    const auto vec = [](const void* p) { return p != nullptr ? *static_cast<const tVector3*>(p) : tVector3{0, 0, 0}; };
    switch (kind) {
    case kAttachSelection:
        command->mSetSelection(static_cast<tSoundSelection*>(const_cast<void*>(p1)));
        break;
    case kSetFrequency:
    case kSetPan:
    case kSetVolume:
    case kSetSoundPriority:
        // These four kinds carry their number in one shared integer field, so a reader must look
        // at the kind first.
        command->mSetVolume(i32(p1));
        break;
    // With a null p1 the kind is set but the profile in the command stays as it was.
    case kSet3DSoundProfile:
        if (p1 != nullptr)
            command->mSet3DSoundProfile(*static_cast<const t3DSoundProfile*>(p1));
        break;
    case kSetChannelAttributes:
        if (p1 != nullptr)
            command->mSetChannelAttributes(*static_cast<const tChannelAttributes*>(p1));
        break;
    case kSetFinishCallback:
    case kCallFinishCallbackTrue:
    case kCallFinishCallbackFalse:
        // p1 is the function itself, while p2 points to the user data.
        command->mSetFinishCallback(reinterpret_cast<tSoundFinishCallback>(const_cast<void*>(p1)));
        command->mSetFinishUserData(ptr(p2));
        break;
    case kSet3DSoundPosition:
    case kSet3DSoundOrientation:
    case kSet3DSoundVelocity:
        command->mSet3DSoundPosition(vec(p1));
        break;
    case kSet3DSoundCone:
        // The angle is read as a float, not as a double like the other fractional arguments; the
        // level behind p2 is an int32_t.
        command->mSet3DSoundConeAngleForNoAttenuation(p1 != nullptr ? *static_cast<const float*>(p1) : 0.0f);
        command->mSet3DSoundConeAttenuationLevel(i32(p2));
        break;
    case kSet3DSoundReferenceDistance:
    case kSetMillisecondsBetweenUpdates:
    case kDelayImmediateCommandsUntilThisTime:
        command->mSet3DSoundReferenceDistance(f64(p1));
        break;
    case kSetUpdateSoundPositionFunction:
        command->mSetUpdateSoundPositionFunction(reinterpret_cast<tUpdateSoundPositionFunction>(const_cast<void*>(p1)));
        command->mSetUpdateSoundPositionUserData(ptr(p2));
        break;
    case kFadeVolume:
        command->mSetTimeToTake(f64(p1));
        command->mSetFadeVolume(i32(p2));
        break;
    case kEndOfAttachments:
        command->mSetSelection(nullptr);
        break;
    default:
        command->mSetVolume(0);
        break;
    }
    return index;
}

void tgSoundPart::mGiveBackCommand(int32_t index)
{
    if (tSoundChannelCommand* command = mGetSoundChannelCommand(index)) {
        // Cleared while still reserved: once it is available, another taker could fill it and lose
        // its contents to a late clear.
        command->mClearCommand();
        command->mMakeAvailable();
    }
}

int32_t tgSoundPart::mCountFreeCommands()
{
    int32_t free = 0;
    for (int32_t i = 0; i < fMaxNumberOfSoundChannelCommands; ++i)
        free += mCommandAt(i)->mIsReserved() ? 0 : 1;
    return free;
}

// --- the channel table ---

tSoundChannel* tgSoundPart::mGetSoundChannel(int32_t handle)
{
    // Null stands for a handle out of range as well as for a slot without a channel.
    if (handle < 0 || handle >= fMaxNumberOfSoundChannels || fSoundChannels.empty())
        return nullptr;
    return fSoundChannels[static_cast<size_t>(handle)];
}

int32_t tgSoundPart::mSetMaxNumberOfSoundChannels(int32_t count)
{
    if (count <= fMaxNumberOfSoundChannels || fInterruptMode.load())
        return fMaxNumberOfSoundChannels;
    const bool first = fSoundChannels.empty();
    try {
        // New slots start as null, which marks them free. If the memory is refused, resize leaves
        // the table as it was.
        fSoundChannels.resize(static_cast<size_t>(count), nullptr);
    } catch (const std::bad_alloc&) {
        SoundTrace(kSoundPartSource, __LINE__, "Memory Troubles!");
        return first ? 0 : -1;
    }
    fMaxNumberOfSoundChannels = count;
    return count;
}

int32_t tgSoundPart::mFindFreeSoundChannelHandle()
{
    if (fMaxNumberOfSoundChannels == 0) {
        if (fInterruptMode.load())
            return -1;
        if (mSetMaxNumberOfSoundChannels(kFirstChannelTable) <= 0) {
            SoundTrace(kSoundPartSource, __LINE__, "Trouble!");
            return -1;
        }
    }
    if (fActualNumberOfSoundChannels >= fMaxNumberOfSoundChannels) {
        if (fInterruptMode.load())
            return -1;
        const int32_t size = fMaxNumberOfSoundChannels;
        if (mSetMaxNumberOfSoundChannels(size + kChannelGrowth) <= size) {
            SoundTrace(kSoundPartSource, __LINE__, "Trouble!");
            return -1;
        }
    }
    // Without gaps, n channels fill slots 0 to n-1 and slot n is free. If slot n is taken, at most
    // n-1 channels lie below it, so the search must find a gap: with channels at 0 and 2, slot 2
    // is taken and 1 is returned.
    if (fSoundChannels[static_cast<size_t>(fActualNumberOfSoundChannels)] == nullptr)
        return fActualNumberOfSoundChannels;
    for (int32_t handle = 0; handle < fActualNumberOfSoundChannels; ++handle) {
        if (fSoundChannels[static_cast<size_t>(handle)] == nullptr)
            return handle;
    }
    return -1;
}

bool tgSoundPart::mRegisterSoundChannel(tSoundChannel* channel, int32_t handle)
{
    if (channel == nullptr || handle < 0 || handle >= fMaxNumberOfSoundChannels ||
        fSoundChannels[static_cast<size_t>(handle)] != nullptr) {
        SoundTrace(kSoundPartSource, __LINE__, "trouble!");
        return false;
    }
    // Only this step takes the slot; the finder reserves nothing, so both belong under one hold of
    // the control lock.
    fSoundChannels[static_cast<size_t>(handle)] = channel;
    channel->mSetChannelHandle(handle);
    ++fActualNumberOfSoundChannels;
    return true;
}

bool tgSoundPart::mUnregisterSoundChannel(int32_t handle)
{
    if (mGetSoundChannel(handle) == nullptr)
        return false;
    // Off the active list first: the list's links live in the channel.
    fActiveChannels.mRemove(handle);
    fSoundChannels[static_cast<size_t>(handle)] = nullptr;
    --fActualNumberOfSoundChannels;
    return true;
}

void tgSoundPart::mDeleteChannel(int32_t handle)
{
    tSoundChannel* channel = mGetSoundChannel(handle);
    if (channel == nullptr)
        return;
    // Comes before the delete, because taking the channel off the active list still uses its
    // links.
    mUnregisterSoundChannel(handle);
    delete channel;
}

// --- the passes ---

void tgSoundPart::mServiceChannels()
{
    if (fInterruptMode.load())
        return;
    mTakeControl(kSoundPartSource, __LINE__, false, 1);
    FlushAsynchErrors();
    mUpdateCurrentTime();
    if (fPeriodicCallback != nullptr && fCurrentTime > fLastPeriodicCallbackTime + fPeriodicCallbackInterval * 1000.0) {
        // Set before the call, so a pass started from inside the callback does not find it due
        // again at once.
        fLastPeriodicCallbackTime = fCurrentTime;
        mEnterCallback();
        // An exception ends here, so that mLeaveCallback and the release of control are still
        // reached.
        try {
            fPeriodicCallback(fPeriodicCallbackUserData);
        } catch (...) {
        }
        mLeaveCallback();
    }
    // Counted once at the start: channels that stay active are put back at the end, and with A, B
    // and C the pass stops after C instead of coming to A again.
    const int32_t turns = fActiveChannels.mGetCount();
    const double passTime = fCurrentTime;
    // Control is let go before the first channel and after each one, so other threads can get in
    // between; that is why every turn reads the head of the list anew.
    mReleaseControl();
    for (int32_t turn = 0; turn < turns; ++turn) {
        mTakeControl(kSoundPartSource, __LINE__, false, 1);
        // An exception costs only this channel its turn; it was taken off the list before its
        // update and is not put back.
        try {
            const int32_t handle = fActiveChannels.mGetHead();
            tSoundChannel* channel = mGetSoundChannel(handle);
            if (handle == -1) {
            } else if (channel == nullptr) {
                SoundTrace(kSoundPartSource, __LINE__, "Trouble %ld-- shouldn't be active,%ld",
                           static_cast<long>(handle), static_cast<long>(fActiveChannels.mGetCount()));
                // The links of a handle without a channel cannot be followed.
                fActiveChannels.mInit();
                SoundTrace(kSoundPartSource, __LINE__, " REMOVE -- %ld",
                           static_cast<long>(fActiveChannels.mGetCount()));
            } else {
                // The channel is the list's member at its handle; it stays registered
                // through its update (deletion waits for a pass outside callbacks).
                fActiveChannels.mRemove(channel);
                if (channel->mGetUpdateMode() == tSoundChannel::kReleasePending) {
                    if (fCallbackDepth.load() == 0)
                        mDeleteChannel(handle);
                } else if (channel->mUpdate(fCurrentTime)) {
                    fActiveChannels.mAddLast(channel);
                }
            }
        } catch (...) {
        }
        mReleaseControl();
    }
    // The time kept from the start of the pass is used, since fCurrentTime may have changed while
    // control was free.
    fLastServiceTime.store(passTime);
}

void tgSoundPart::mInterruptService()
{
    if (fReadLock.mIsHeld())
        return;
    if (!tClockPart::IsAvailable()) {
        SoundTraceDeferred(kSoundPartSource, __LINE__, "No clock part!");
        return;
    }
    const double now = tClockPart::Instance()->mGetTime();
    // With the last service at 1000000, a call at 1050000 returns here and one at 1100000 goes on.
    if (now - fLastServiceTime.load() < 100000.0)
        return;
    // Stamped before the try, so a pass that fails to get control also waits for the next
    // interval.
    fLastServiceTime.store(now);
    if (!mTakeControl(kSoundPartSource, __LINE__, true, 1))
        return;
    fInterruptMode.store(true);
    const auto leave = [this] {
        // The mode goes off before control is released, or the next holder could still find the
        // pool and the table refusing to grow.
        fInterruptMode.store(false);
        mReleaseControl();
    };
    // Looked at again now that the mode is on: a reader may have come in since the first test, and
    // later ones wait in mTakeReadLock.
    if (fReadLock.mIsHeld()) {
        leave();
        return;
    }
    int32_t handle = fActiveChannels.mGetHead();
    mUpdateCurrentTime();
    double last = now;
    while (handle != -1) {
        tSoundChannel* channel = mGetSoundChannel(handle);
        // Read before the tick, because removing the channel gives up its links.
        const int32_t next = fActiveChannels.mGetNext(handle);
        if (channel != nullptr && !channel->mServiceTick(now))
            fActiveChannels.mRemove(handle);
        handle = next;
        if (mSomeoneIsWaitingForControl()) {
            SoundTraceDeferred(kSoundPartSource, __LINE__, "Someone is waiting for control!");
            leave();
            return;
        }
        const double now2 = tClockPart::Instance()->mGetTime();
        // The limit for the whole walk is 10000 clock units from now; channels not reached are
        // left for a later pass.
        if (now2 - now > 10000.0) {
            SoundTraceDeferred(kSoundPartSource, __LINE__, "Giving up at 1 %f %f", now2 - now, now2 - last);
            leave();
            return;
        }
        last = now2;
    }
    // Reached only when the walk came to the end of the list; a pass that gave up pumps no reads.
    PumpAsynchReads();
    leave();
}

bool tgSoundPart::mSetPeriodicCallback(tSoundPeriodicCallback function, intptr_t userData, double seconds)
{
    if (fInitialized != 1)
        return false;
    mTakeControl(kSoundPartSource, __LINE__, false, 1);
    fPeriodicCallback = function;
    fPeriodicCallbackUserData = userData;
    // Kept in thousandths of the argument and multiplied by 1000 again in mServiceChannels: 0.5
    // becomes 500 here and 500000 clock units there. The time of the last call is left alone, so
    // the new interval counts from it.
    fPeriodicCallbackInterval = seconds * 1000.0;
    mReleaseControl();
    return true;
}

void tgSoundPart::mDump()
{
    // Addresses are printed as long, so where long has 32 bits only their low half appears.
    SoundTrace(kSoundPartSource, __LINE__,
               "tgSoundPart Dump: fSoundChannelCommands = %ld,fMaxNumberOfSoundChannelCommands=%ld,"
               "fNextSoundChannelCommandToTry=%ld",
               static_cast<long>(reinterpret_cast<intptr_t>(
                   fSoundChannelCommands.empty() ? nullptr : fSoundChannelCommands.front().get())),
               static_cast<long>(fMaxNumberOfSoundChannelCommands), static_cast<long>(fNextSoundChannelCommandToTry));
    SoundTrace(kSoundPartSource, __LINE__,
               " fSoundChannels = %ld,fMaxNumberOfSoundChannels=%ld,fActualNumberOfSoundChannels=%ld",
               static_cast<long>(reinterpret_cast<intptr_t>(fSoundChannels.empty() ? nullptr : fSoundChannels.data())),
               static_cast<long>(fMaxNumberOfSoundChannels), static_cast<long>(fActualNumberOfSoundChannels));
    SoundTrace(kSoundPartSource, __LINE__, " fStatus = %ld,fInitialized=%ld", static_cast<long>(fStatus),
               static_cast<long>(fInitialized));
    SoundTrace(kSoundPartSource, __LINE__, " ActiveChannels:");
    SoundTrace(kSoundPartSource, __LINE__, " 3DListenerProfile:");
    f3DListenerProfile.mDump();
    SoundTrace(kSoundPartSource, __LINE__, "  GlobalPan=%ld, GlobalVolume=%ld, VolumePercent=%f,Freq=%f",
               static_cast<long>(fGlobalPan), static_cast<long>(fGlobalVolume), fVolumePercent,
               static_cast<double>(fGlobalFrequency));
    SoundTrace(kSoundPartSource, __LINE__,
               "  RecordingChannelHandle=%ld, InterruptMode=%ld,fCurrentTime=%f,fSoundPartGetTimeFunction=%ld END",
               static_cast<long>(fRecordingChannelHandle), fInterruptMode.load() ? 1L : 0L, fCurrentTime,
               static_cast<long>(reinterpret_cast<intptr_t>(fSoundPartGetTimeFunction.load())));
}

tSoundMemoryBlockManager* SoundMemoryBlockManager()
{
    // Null before mInitialize and after mShutdown, so a caller has to test it.
    return gMemoryBlockManager.load();
}

void SetSoundMemoryBlockManager(tSoundMemoryBlockManager* manager)
{
    gMemoryBlockManager.store(manager);
}
