/*
 * Turns a sound number into a running sound on a channel group and keeps the per-slot state until
 * the group reports the end. mPlaySound fills a slot and hands the group free functions carrying
 * the tracking number; these find the manager again and land in mOnPeriodic, mOnNextSound and
 * mOnFinished, the last of which frees the slot. The sound table, the slots and the test player's
 * state share one lock, and locked methods call each other, so the same thread must be able to
 * take that lock again. mUpdate is the regular service that moves the test player on and adapts
 * the global volume. Sounds must be defined before they can be played, and mStop empties
 * everything.
 */
#include "engine/sound/SoundFileManager.h"

#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/ChannelGroupManagerPart.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundTablesLock.h"
#include "engine/sound/SoundTrace.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr const char* kSoundFileManagerSource = "tsndmgr";
constexpr int32_t kWaitingStatus = 16;
// Compared with GetClockPartTime values, so it is the least time between starting one test sound
// and moving on to the next: a tenth of a second.
constexpr double kTestGapMicroseconds = 100000.0;

// Like the helpers below, gives null while the part cannot be bound, so callers test the pointer
// and skip the step.
tAudioPriorityManagerPart* BoundPriorities()
{
    return tAudioPriorityManagerPart::IsAvailable() ? tAudioPriorityManagerPart::Instance() : nullptr;
}

tChannelGroupManagerPart* BoundGroups()
{
    return tChannelGroupManagerPart::IsAvailable() ? tChannelGroupManagerPart::Instance() : nullptr;
}

tAudioFileInfoPart* SoundFileManagerBoundRegistry()
{
    return tAudioFileInfoPart::IsAvailable() ? tAudioFileInfoPart::Instance() : nullptr;
}

tSoundPart* SoundFileManagerBoundSoundPart()
{
    return tSoundPart::IsAvailable() ? tSoundPart::Instance() : nullptr;
}

// With no current sound part the time is 0.0, so a deadline built on it is counted from zero.
double SoundFileManagerSoundPartTime()
{
    tgSoundPart* part = tgSoundPart::Current();
    return part != nullptr ? part->mGetCurrentTime() : 0.0;
}

tBasicSoundFileManager* BoundManager()
{
    return tBasicSoundFileManager::IsAvailable() ? tBasicSoundFileManager::Instance() : nullptr;
}

// The group's callbacks carry the tracking number as their user data.
void PeriodicTrampoline(intptr_t t, int32_t)
{
    // The manager is looked up on each call instead of being carried in the user data, so a
    // callback that arrives when none is bound does nothing.
    if (tBasicSoundFileManager* manager = BoundManager())
        manager->mOnPeriodic(static_cast<int32_t>(t));
}

void FinishedTrampoline(intptr_t t, uint8_t cutOff)
{
    if (tBasicSoundFileManager* manager = BoundManager())
        manager->mOnFinished(static_cast<int32_t>(t), cutOff != 0);
}

void NextTrampoline(intptr_t t, int32_t)
{
    if (tBasicSoundFileManager* manager = BoundManager())
        manager->mOnNextSound(static_cast<int32_t>(t));
}

// The next-sound function of a chained sound.
void ChainTrampoline(int32_t t, int32_t)
{
    // Has the signature of a caller's next-sound function, so mOnNextSound treats chained and
    // caller-driven sounds alike; the user data is not needed here.
    if (tBasicSoundFileManager* manager = BoundManager())
        manager->mAdvanceChain(t);
}

// The global volume's percentage by playing channels (0 to 50).
int32_t VolumeForPlaying(int32_t playing)
{
    // Up to two channels keep full volume; from the third on each one lowers it, for instance 10
    // channels give 68.
    static constexpr std::array<int32_t, 16> kSingle = {100, 100, 100, 96, 92, 88, 84, 80,
                                                        76,  72,  68,  64, 60, 56, 52, 50};
    // The max turns a negative count into index 0, which gives 100.
    if (playing < 16)
        return kSingle[static_cast<size_t>(std::max(playing, 0))];
    static constexpr std::array<int32_t, 7> kFives = {45, 40, 35, 30, 25, 20, 15};
    // From 16 channels on one step covers five counts: 16 to 20 give 45, and 23 gives (23 - 16) /
    // 5 = 1, so 40. From 46 on the index stays at 6, which gives 15.
    return kFives[static_cast<size_t>(std::min((playing - 16) / 5, 6))];
}

// A slot's generation grows by one, skipping 0.
uint16_t NextGeneration(uint16_t& generation)
{
    // The cast wraps 65535 to 0, which the next step turns into 1. A slot of generation 0 would
    // make tracking number 0, the value for "nothing plays", look current.
    generation = static_cast<uint16_t>(generation + 1);
    if (generation == 0)
        generation = 1;
    return generation;
}

}  // namespace

tBasicSoundFileManager::tBasicSoundFileManager()
{
    // Slots count as free only when they hold kNoGroup; the zeros of the member initializer would
    // read as a group handle and make all of them busy.
    fSlotGroup.fill(kNoGroup);
    fSlotGeneration.fill(1);
}

tBasicSoundFileManager::~tBasicSoundFileManager() = default;

// The sound part is not required here, because the volume code checks for it each time and does
// without it.
bool tBasicSoundFileManager::mReadyToStart()
{
    return tAudioPriorityManagerPart::IsAvailable() && tChannelGroupManagerPart::IsAvailable() &&
           tAudioFileInfoPart::IsAvailable();
}

void tBasicSoundFileManager::mStop()
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // Must come before the table is dropped, since unloading reads each record's group and audio
    // file handles.
    mUnloadAll();
    fTableName.reset();
    fPlayInfo.reset();
    // With a capacity of 0 the range checks on sound numbers reject everything, so the null table
    // is not indexed.
    fPlayInfoCapacity = 0;
    // The groups are gone with their channels: no finished callback will free a slot.
    for (int32_t slot = 0; slot < kTrackingSlots; ++slot)
        if (fSlotGroup[static_cast<size_t>(slot)] != kNoGroup)
            mFreeTracking(static_cast<int32_t>(fSlotGeneration[static_cast<size_t>(slot)]) * 65536 + slot);
    // Ends a running test sequence too, because its range was clamped to the table that has just
    // been dropped.
    fTestActive = 0;
}

int32_t tBasicSoundFileManager::mTrackingIndex(int32_t t) const
{
    // The unsigned cast keeps the bit work well defined for numbers whose high half is 32768 or
    // more, which are negative as int32_t. For 131077 the low half gives slot 5 and the high half
    // generation 2.
    return static_cast<int32_t>(static_cast<uint32_t>(t) & 0xFFFFu);
}

int32_t tBasicSoundFileManager::mTrackingGeneration(int32_t t) const
{
    return static_cast<int32_t>((static_cast<uint32_t>(t) >> 16) & 0xFFFFu);
}

bool tBasicSoundFileManager::mIsCurrentTracking(int32_t t)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    const int32_t slot = mTrackingIndex(t);
    // The low half can reach 65535, so the slot is checked before it indexes the array. Number 3 x
    // 65536 + 5 is current while slot 5 has generation 3 and goes stale once the slot is freed.
    return slot < kTrackingSlots && mTrackingGeneration(t) == fSlotGeneration[static_cast<size_t>(slot)];
}

void tBasicSoundFileManager::mFreeTracking(int32_t t)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // Makes a second free of the same number harmless, even if another sound has taken the slot
    // since.
    if (!mIsCurrentTracking(t))
        return;
    const auto slot = static_cast<size_t>(mTrackingIndex(t));
    // Growing the generation here makes outstanding copies of the number stale at once, not only
    // when the slot is used again.
    NextGeneration(fSlotGeneration[slot]);
    fSlotGroup[slot] = kNoGroup;
    fSlotClassTracking[slot] = 0;
    fSlotPeriodic[slot] = nullptr;
    fSlotNext[slot] = nullptr;
    fSlotFinished[slot] = nullptr;
}

// Searches for a free slot from the cursor round the ring and leaves the cursor behind the one it
// takes, so a slot just freed tends to rest before it is reused.
int32_t tBasicSoundFileManager::mNewTracking(uint32_t channelGroupHandle)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    if (fTrackingCursor >= kTrackingSlots)
        fTrackingCursor = 0;
    const int32_t start = fTrackingCursor;
    while (fSlotGroup[static_cast<size_t>(fTrackingCursor)] != kNoGroup) {
        fTrackingCursor = (fTrackingCursor + 1) % kTrackingSlots;
        // Back at the starting slot, all 256 have been seen busy.
        if (fTrackingCursor == start) {
            SoundTrace(kSoundFileManagerSource, __LINE__, "we've run out of tracking numbers!");
            return 0;
        }
    }
    const auto slot = static_cast<size_t>(fTrackingCursor);
    fSlotGroup[slot] = channelGroupHandle;
    // Grown again on taking the slot: the first sound of a new manager moves slot 0 from
    // generation 1 to 2 and gets 2 x 65536 + 0 = 131072.
    const uint16_t generation = NextGeneration(fSlotGeneration[slot]);
    fSlotClassTracking[slot] = 0;
    fTrackingCursor = (fTrackingCursor + 1) % kTrackingSlots;
    return static_cast<int32_t>((static_cast<uint32_t>(generation) << 16) | static_cast<uint32_t>(slot));
}

// The caller's buffer is changed even when no format matches. The search runs from the oldest
// entry, so of two entries with the same name the first one is found.
int32_t tBasicSoundFileManager::mFindFormat(char* name)
{
    if (name == nullptr)
        return -1;
    const auto cut = [](char c) { return c == ' ' || c == '"'; };
    char* start = name;
    while (cut(*start))
        ++start;
    size_t length = std::strlen(start);
    while (length > 0 && cut(start[length - 1]))
        --length;
    // Source and destination overlap when leading characters were cut, so memcpy would not do. The
    // moved length leaves out the terminator, which is written afterwards.
    std::memmove(name, start, length);
    name[length] = '\0';
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    for (int32_t i = 0; i < fFormatCount; ++i)
        if (SameTextNoCase(fFormatEntries[static_cast<size_t>(i)].fName.c_str(), name))
            return i;
    return -1;
}

bool tBasicSoundFileManager::mAddFormat(const char* name, tAudioFileCreateFunction create,
                                        tChannelGroupSelectFunction select, int32_t, int32_t value1, int32_t value2,
                                        int32_t value3)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    if (fFormatCount >= kFormatCapacity)
        return false;
    // Entries are appended without a search for the name, and the count grows only after the
    // capacity check, so a full table of 64 stays unchanged.
    tFormatEntry& entry = fFormatEntries[static_cast<size_t>(fFormatCount++)];
    entry.fName = name != nullptr ? name : "";
    entry.fCreate = create;
    entry.fSelect = select;
    entry.fFlag = 1;
    entry.fValue1 = value1;
    entry.fValue2 = value2;
    entry.fValue3 = value3;
    return true;
}

// Writes record n, growing the table first when n lies past its end. A negative n or a failed
// allocation gives false and leaves the old table as it was.
bool tBasicSoundFileManager::mDefineSound(int32_t n, uint32_t audioFileHandle, uint32_t channelGroupHandle,
                                          int32_t formatIndex, const char* setList, const char* variantList,
                                          const char* text, int32_t frequencyMin, int32_t frequencyMax,
                                          int32_t volumeMin, int32_t volumeMax, double optionValue1,
                                          double optionValue2, bool kindD, bool is3D, int32_t chainOffset)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    if (n < 0)
        return false;
    if (n >= fPlayInfoCapacity) {
        // Counted in 64 bits so that adding steps cannot overflow. Defining sound 5000 in an empty
        // table goes through 2048 and 4096 to 6144 records.
        int64_t capacity = static_cast<int64_t>(fPlayInfoCapacity) + kTableStep;
        while (capacity <= n)
            capacity += kTableStep;
        std::unique_ptr<tAFPlayInfo[]> grown(new (std::nothrow) tAFPlayInfo[static_cast<size_t>(capacity)]);
        if (!grown)
            return false;
        // The old records are copied before the old array is released by the move below. Pointers
        // obtained earlier from mGetPlayInfo are invalid after this.
        std::copy(fPlayInfo.get(), fPlayInfo.get() + fPlayInfoCapacity, grown.get());
        fPlayInfo = std::move(grown);
        fPlayInfoCapacity = static_cast<int32_t>(capacity);
    }
    fPlayInfo[static_cast<size_t>(n)].mInit(formatIndex, setList, variantList, text, frequencyMin, frequencyMax,
                                            volumeMin, volumeMax, optionValue1, optionValue2, audioFileHandle,
                                            channelGroupHandle, kindD, is3D, chainOffset);
    return true;
}

void tBasicSoundFileManager::mSetChainNext(int32_t n, int32_t m)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // The link is stored as a distance, so m equal to n gives 0, which means no chain. m itself is
    // not checked here; mAdvanceChain checks the target when it gets there.
    if (n >= 0 && n < fPlayInfoCapacity)
        fPlayInfo[static_cast<size_t>(n)].mSetChainOffset(m - n);
}

// The class tracking must be given back first, because mFreeTracking zeroes the slot's copy of it.
void tBasicSoundFileManager::mRefusePlay(int32_t t, int32_t slot)
{
    if (tAudioPriorityManagerPart* priorities = BoundPriorities(); priorities != nullptr)
        priorities->mReleaseTracking(fSlotClassTracking[static_cast<size_t>(slot)]);
    mFreeTracking(t);
}

int32_t tBasicSoundFileManager::mPlaySound(int32_t n, int32_t userData, double delayMilliseconds, int32_t priority,
                                           int32_t volume, int32_t frequency, int32_t pan,
                                           tSoundFinishedFunction finished, tSoundNextFunction next)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // -1 stands for "no sound" and is dropped silently, while other numbers outside the table are
    // traced.
    if (n == -1)
        return 0;
    if (n < 0 || n >= fPlayInfoCapacity) {
        SoundTrace(kSoundFileManagerSource, __LINE__, "What'cha trying to play???");
        return 0;
    }
    if (priority == kNoPriority)
        priority = 100;
    // m is the record really played; from here on n is no longer used, and the slot remembers m.
    const int32_t m = n + fPlayInfo[static_cast<size_t>(n)].mRandomVariation();
    // A variation past the table plays nothing.
    if (m >= fPlayInfoCapacity)
        return 0;
    const tAFPlayInfo& info = fPlayInfo[static_cast<size_t>(m)];
    // An unloaded or undefined record ends here, before a slot or a class place has been taken.
    if (info.mGetAudioFileHandle() == tAFPlayInfo::kNoHandle || info.mGetChannelGroupHandle() == kNoGroup)
        return 0;
    tChannelGroupManagerPart* groups = BoundGroups();
    tChannelGroup* group = groups != nullptr ? groups->mGetGroup(info.mGetChannelGroupHandle()) : nullptr;
    if (group == nullptr)
        return 0;
    // From here on the slot is taken, so each refusal below has to free it again.
    const int32_t t = mNewTracking(info.mGetChannelGroupHandle());
    if (t == 0)
        return 0;
    const int32_t s = mTrackingIndex(t);
    const auto slot = static_cast<size_t>(s);
    // User data and record number are stored before anything is registered with the group, as the
    // callbacks read them from the slot.
    fSlotUserData[slot] = userData;
    fSlotTrueNumber[slot] = m;

    int32_t admissionDelay = 0;
    // A sound without classes is traced but still played; it skips admission and so gets no
    // admission delay.
    if (info.mGetClassCount() == 0) {
        SoundTrace(kSoundFileManagerSource, __LINE__, "Playing a sound with no classes -- afHandle=%ld,trueNum=%ld!",
                   static_cast<long>(static_cast<int32_t>(info.mGetAudioFileHandle())), static_cast<long>(m));
    } else {
        tAudioPriorityManagerPart* priorities = BoundPriorities();
        // Without a priorities part a sound that has classes is refused. Only the slot is freed
        // here; a refusal after admission goes through mRefusePlay, which gives back the class
        // tracking as well.
        if (priorities == nullptr ||
            !priorities->mAdmitSound(t, group->mGetLinkDepth(), priority, info.mGetClassCount(), info.mGetClasses(),
                                     fSlotClassTracking[slot], admissionDelay)) {
            mFreeTracking(t);
            return 0;
        }
    }
    // The longer of the two delays wins, they are not added: an admission delay of 50 and a
    // requested 20 give 50 milliseconds.
    const double delay = std::max(static_cast<double>(admissionDelay), delayMilliseconds);
    if (group->mReserveRow(t) == -1) {
        mRefusePlay(t, s);
        return 0;
    }

    // A retained row keeps its attachment between plays, so the file is attached only when nothing
    // is queued; other rows get it for each play.
    if (group->mIsRetained(t, -1)) {
        if (group->mNumberOfAttachmentsQueuedUp(t, -1) == 0)
            group->mAttachAudioFileToAllRows(info.mGetAudioFileHandle());
    } else {
        groups->mAttachAudioFile(info.mGetChannelGroupHandle(), t, info.mGetAudioFileHandle());
    }
    // -1 asks for a value from the record's own range for frequency and volume, and means 0 for
    // pan. Rows with a fixed frequency or pan are left alone.
    if (!group->mIsFixedFrequency(t, -1))
        group->mSetFrequency(t, frequency == -1 ? info.mRandomFrequency() : frequency, -1, true);
    group->mSetVolume(t, volume == -1 ? info.mRandomVolume() : volume, -1, true);
    if (!group->mIsFixedPan(t, -1))
        group->mSetPan(t, pan == -1 ? 0 : pan, -1, true);
    group->mSetPriority(t, priority, -1, true);

    tSoundPeriodicFunction periodic = fDefaultPeriodicCallback;
    // The 3D callback comes before the kind D one, and either falls back to the general default
    // when it is not set. If the result is null, no periodic function is registered.
    if (info.mIs3D() && fDefaultPeriodicCallback3D != nullptr)
        periodic = fDefaultPeriodicCallback3D;
    else if (info.mIsKindD() && fDefaultPeriodicCallbackD != nullptr)
        periodic = fDefaultPeriodicCallbackD;
    fSlotPeriodic[slot] = periodic;
    if (periodic != nullptr)
        group->mSetUpdateSoundPositionFunction(t, PeriodicTrampoline, t, fPeriodicInterval, 0, true);
    fSlotFinished[slot] = finished;
    group->mSetFinishSoundCallback(t, FinishedTrampoline, t, 0, true);
    // A chained record takes the next-sound slot for itself, so the caller's next function is not
    // used for it.
    fSlotNext[slot] = info.mGetChainOffset() != 0 ? ChainTrampoline : next;
    if (fSlotNext[slot] != nullptr)
        group->mAddGetNextAttachmentFunction(t, NextTrampoline, t, fNextLeadTime, 0);
    // The clock counts microseconds, hence the factor: 50 milliseconds become 50000. The delay has
    // to be in place before mPlay is issued.
    if (delay > 0.0)
        group->mDelayImmediateCommandsUntil(t, SoundFileManagerSoundPartTime() + delay * 1000.0, -1, true);
    group->mPlay(t, -1);
    return t;
}

void tBasicSoundFileManager::mAdvanceChain(int32_t t)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    if (!mIsCurrentTracking(t))
        return;
    // The slot holds the piece attached last, so each call goes one link further along the chain.
    const int32_t m = fSlotTrueNumber[static_cast<size_t>(mTrackingIndex(t))];
    if (m < 0 || m >= fPlayInfoCapacity)
        return;
    const tAFPlayInfo& info = fPlayInfo[static_cast<size_t>(m)];
    const uint32_t handle = info.mGetChannelGroupHandle();
    tChannelGroupManagerPart* groups = BoundGroups();
    tChannelGroup* group = groups != nullptr ? groups->mGetGroup(handle) : nullptr;
    if (group == nullptr)
        return;
    // Added in 64 bits, so a large offset cannot wrap round into a valid index.
    const int64_t next = static_cast<int64_t>(m) + info.mGetChainOffset();
    if (info.mGetChainOffset() == 0 || next < 0 || next >= fPlayInfoCapacity ||
        fPlayInfo[static_cast<size_t>(next)].mGetAudioFileHandle() == tAFPlayInfo::kNoHandle) {
        // At the end of the chain the stop is held back by two seconds, so that what is already
        // queued can play out instead of being cut.
        group->mDelayImmediateCommandsUntil(t, SoundFileManagerSoundPartTime() + 2000000.0, -1, true);
        group->mStop(t, -1);
        return;
    }
    // The next piece goes to the current piece's group, but the following call takes the group
    // from the new piece's record, so the pieces of a chain need to share one channel group.
    fSlotTrueNumber[static_cast<size_t>(mTrackingIndex(t))] = static_cast<int32_t>(next);
    groups->mAttachAudioFile(handle, t, fPlayInfo[static_cast<size_t>(next)].mGetAudioFileHandle());
}

void tBasicSoundFileManager::mUnloadSet(int32_t v)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    for (int32_t n = 0; n < fPlayInfoCapacity; ++n)
        if (fPlayInfo[static_cast<size_t>(n)].mInSetList(v))
            mUnloadSound(n);
}

void tBasicSoundFileManager::mKeepVariant(int32_t v)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // The reverse of mUnloadSet: records whose variant list does not contain v are the ones that
    // go.
    for (int32_t n = 0; n < fPlayInfoCapacity; ++n)
        if (!fPlayInfo[static_cast<size_t>(n)].mInVariantList(v))
            mUnloadSound(n);
}

void tBasicSoundFileManager::mUnloadAll()
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    for (int32_t n = 0; n < fPlayInfoCapacity; ++n)
        mUnloadSound(n);
}

void tBasicSoundFileManager::mUnloadSound(int32_t n)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    if (n < 0 || n >= fPlayInfoCapacity)
        return;
    tAFPlayInfo& info = fPlayInfo[static_cast<size_t>(n)];
    // No group marks an empty record, which lets the bulk unloads run over the whole table, gaps
    // included.
    if (info.mGetChannelGroupHandle() == kNoGroup)
        return;
    if (tChannelGroupManagerPart* groups = BoundGroups())
        groups->mReleaseGroup(info.mGetChannelGroupHandle());
    if (tAudioFileInfoPart* registry = SoundFileManagerBoundRegistry())
        registry->mRemoveAudioFile(info.mGetAudioFileHandle());
    // The handles were given back above, so the record must not keep them for a later play or
    // unload.
    info = tAFPlayInfo();
}

void tBasicSoundFileManager::mApplyMasterVolume()
{
    // The channel percentage and the master scale are multiplied and cut to a whole number: 10
    // channels at scale 0.5 give 68 x 0.5 = 34.
    if (tSoundPart* part = SoundFileManagerBoundSoundPart())
        part->mSetGlobalVolume(static_cast<int32_t>(VolumeForPlaying(fPlayingCount) * fMasterScale));
}

void tBasicSoundFileManager::mUpdateMasterVolume()
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    tSoundPart* part = SoundFileManagerBoundSoundPart();
    if (part == nullptr)
        return;
    const int32_t playing = part->mGetNumberOfPlayingChannels();
    if (playing == fPlayingCount)
        return;
    // The volume no longer changes from 46 channels on, so capping the stored count at 50 does not
    // alter the result.
    fPlayingCount = std::min(playing, 50);
    mApplyMasterVolume();
}

void tBasicSoundFileManager::mSetMasterVolume(int32_t percent)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // The scale is kept apart from the channel count, so later count changes still respect it. It
    // takes effect at once with the count last seen.
    fMasterScale = percent / 100.0;
    mApplyMasterVolume();
}

void tBasicSoundFileManager::mUpdate()
{
    tgSoundPart* part = tgSoundPart::Current();
    if (part != nullptr && part->mIsInInterruptMode())
        return;
    if (mIsTestActive())
        mTestSequenceTick();
    mUpdateMasterVolume();
}

void tBasicSoundFileManager::mOnPeriodic(int32_t t)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    if (!mIsCurrentTracking(t))
        return;
    const auto slot = static_cast<size_t>(mTrackingIndex(t));
    // User data comes first here, while the next-sound function takes the tracking number first.
    // The callback runs with the lock held.
    if (fSlotPeriodic[slot] != nullptr)
        fSlotPeriodic[slot](fSlotUserData[slot], t);
}

void tBasicSoundFileManager::mOnFinished(int32_t t, bool cutOff)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // A number released already (its slot maybe reused) is not finished twice.
    if (!mIsCurrentTracking(t))
        return;
    const auto slot = static_cast<size_t>(mTrackingIndex(t));
    // The class place is given back before the caller's function runs, so a sound started from
    // inside it does not compete with the one that has just ended.
    if (tAudioPriorityManagerPart* priorities = BoundPriorities())
        priorities->mReleaseTracking(fSlotClassTracking[slot]);
    fSlotClassTracking[slot] = 0;
    // The number is still current during the callback, so it can be used in queries there. It goes
    // stale right after, and a callback that frees it itself does no harm.
    if (fSlotFinished[slot] != nullptr)
        fSlotFinished[slot](fSlotUserData[slot], t, cutOff);
    mFreeTracking(t);
}

void tBasicSoundFileManager::mOnNextSound(int32_t t)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    if (!mIsCurrentTracking(t))
        return;
    const auto slot = static_cast<size_t>(mTrackingIndex(t));
    if (fSlotNext[slot] != nullptr)
        fSlotNext[slot](t, fSlotUserData[slot]);
}

void tBasicSoundFileManager::mSetNextSoundCallback(int32_t t, tSoundNextFunction function)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // Only the slot's entry changes; nothing is registered with the group. The function is
    // therefore reached only if a next-sound callback was registered for the sound, as mPlaySound
    // does for a chain or a given function. On a chained sound it replaces the chain step.
    if (mIsCurrentTracking(t))
        fSlotNext[static_cast<size_t>(mTrackingIndex(t))] = function;
}

uint32_t tBasicSoundFileManager::mGetSlotGroup(int32_t t)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // Gives the handle stored when the slot was taken, whereas mGetSoundChannelGroup goes through
    // the record the slot points to now.
    return mIsCurrentTracking(t) ? fSlotGroup[static_cast<size_t>(mTrackingIndex(t))] : kNoGroup;
}

tChannelGroup* tBasicSoundFileManager::mGetSoundChannelGroup(int32_t t)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    if (!mIsCurrentTracking(t))
        return nullptr;
    const int32_t m = fSlotTrueNumber[static_cast<size_t>(mTrackingIndex(t))];
    tChannelGroupManagerPart* groups = BoundGroups();
    if (groups == nullptr || m < 0 || m >= fPlayInfoCapacity)
        return nullptr;
    return groups->mGetGroup(fPlayInfo[static_cast<size_t>(m)].mGetChannelGroupHandle());
}

int32_t tBasicSoundFileManager::mRandomVolumeOf(int32_t n)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // Outside the table the result is -1, the same value mPlaySound takes as "choose from the
    // record".
    return n >= 0 && n < fPlayInfoCapacity ? fPlayInfo[static_cast<size_t>(n)].mRandomVolume() : -1;
}

int32_t tBasicSoundFileManager::mRandomFrequencyOf(int32_t n)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    return n >= 0 && n < fPlayInfoCapacity ? fPlayInfo[static_cast<size_t>(n)].mRandomFrequency() : -1;
}

void tBasicSoundFileManager::mAddVariationTo(int32_t n)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    if (n >= 0 && n < fPlayInfoCapacity)
        fPlayInfo[static_cast<size_t>(n)].mAddVariation();
}

bool tBasicSoundFileManager::mAddClassTo(int32_t n, int32_t classIndex)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    return n >= 0 && n < fPlayInfoCapacity && fPlayInfo[static_cast<size_t>(n)].mAddClass(classIndex);
}

void tBasicSoundFileManager::mPlayTestSound()
{
    // Plays with the record's own volume and frequency, the default priority and no callbacks; the
    // test player polls the sound instead of waiting to be told.
    fTestTracking = mPlaySound(fTestCurrent, -1, 0.0, kNoPriority, -1, -1, -1, nullptr, nullptr);
}

void tBasicSoundFileManager::mStartTestSequence(int32_t milliseconds, int32_t first, int32_t end)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    fTestActive = 1;
    fTestMilliseconds = milliseconds;
    fTestCurrent = std::max(first, 0);
    // The end is exclusive and cut to the table, so first 10 and end 13 play 10, 11 and 12. An
    // empty range switches the test off again at once.
    fTestEnd = std::min(end, fPlayInfoCapacity);
    if (fTestCurrent >= fTestEnd) {
        fTestActive = 0;
        return;
    }
    mPlayTestSound();
    const double now = GetClockPartTime();
    fTestNextTime = now + kTestGapMicroseconds;
    // The stop time is counted from the start of the sound: 3000 milliseconds put it 3000000
    // microseconds after now.
    if (fTestTracking != 0)
        fTestStopTime = now + fTestMilliseconds * 1000.0;
    else
        SoundTrace(kSoundFileManagerSource, __LINE__, "Could not play sound #%ld", static_cast<long>(fTestCurrent));
}

void tBasicSoundFileManager::mTestSequenceTick()
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    if (fTestCurrent >= fTestEnd) {
        fTestActive = 0;
        return;
    }
    const double now = GetClockPartTime();
    // Both conditions must hold, so a very short or silent sound still keeps its place for the
    // minimum gap.
    if (!mIsSoundPlaying(fTestTracking) && now > fTestNextTime) {
        // A sound that is not playing but still waiting is stopped first, so that it is not left
        // pending when the next one starts.
        if (mGetSoundStatus(fTestTracking) == kWaitingStatus)
            mStopSound(fTestTracking);
        if (++fTestCurrent >= fTestEnd) {
            fTestActive = 0;
            return;
        }
        mPlayTestSound();
        if (fTestTracking == 0) {
            SoundTrace(kSoundFileManagerSource, __LINE__, "Could not play sound #%ld", static_cast<long>(fTestCurrent));
            mPlayTestSound();
            return;
        }
        fTestNextTime = now + kTestGapMicroseconds;
        fTestStopTime = now + fTestMilliseconds * 1000.0;
        SoundTrace(kSoundFileManagerSource, __LINE__, "Playing sound #%ld", static_cast<long>(fTestCurrent));
    } else if (now > fTestStopTime) {
        // A sound that has used up its time is faded out with a length of 0; a later tick finds it
        // no longer playing and moves on.
        mFadeOutAndRewind(fTestTracking, 0.0, -1);
        SoundTrace(kSoundFileManagerSource, __LINE__, "Stopping Sound #%ld", static_cast<long>(fTestCurrent));
    }
}

int32_t tBasicSoundFileManager::mGetPlayInfoCapacity()
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    return fPlayInfoCapacity;
}

const tAFPlayInfo* tBasicSoundFileManager::mGetPlayInfo(int32_t n)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // The pointer leads into the table itself and outlives the lock taken here; it is good only
    // until the table grows in mDefineSound or is dropped by mStop.
    return n >= 0 && n < fPlayInfoCapacity ? &fPlayInfo[static_cast<size_t>(n)] : nullptr;
}

int32_t tBasicSoundFileManager::mGetFormatCount()
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    return fFormatCount;
}

const tBasicSoundFileManager::tFormatEntry* tBasicSoundFileManager::mGetFormatEntry(int32_t index)
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // The format array has a fixed size, so unlike a sound record this pointer stays valid as more
    // formats are added.
    return index >= 0 && index < fFormatCount ? &fFormatEntries[static_cast<size_t>(index)] : nullptr;
}

int32_t tBasicSoundFileManager::mGetBusyTrackingSlots()
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    return static_cast<int32_t>(
        std::count_if(fSlotGroup.begin(), fSlotGroup.end(), [](uint32_t group) { return group != kNoGroup; }));
}

int32_t tBasicSoundFileManager::mGetPlayingCount()
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    // This is the count as of the last volume update and is capped, so 70 playing channels read as
    // 50.
    return fPlayingCount;
}

bool tBasicSoundFileManager::mIsTestActive()
{
    tSoundTablesLock lock(kSoundFileManagerSource, __LINE__);
    return fTestActive != 0;
}
