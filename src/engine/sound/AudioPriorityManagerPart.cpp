/*
 * Decides whether a sound may start, by asking each of its classes, and keeps a record of it until
 * it ends. mAdmitSound drives the flow: ended sounds are dropped, the classes are asked, a pool
 * record gets a handle, and the record joins the class lists. Records name classes by table index,
 * so a class keeps its index when the table grows. fTracking, fTrackedSlots and fTrackedRecords
 * describe the same handles and must change together. Methods call one another while holding the
 * tables lock, so its holder must be able to take it again.
 */
#include "engine/sound/AudioPriorityManagerPart.h"

#include "engine/sound/SoundManagerParts.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundTablesLock.h"
#include "engine/sound/SoundTrace.h"

#include <algorithm>
#include <bit>
#include <new>

namespace {

constexpr const char* kAudioPriorityManagerPartSource = "taudiopriority";
constexpr int32_t kClassTableStep = 8;
// The same value the queries give for an instance without a group, so a record that cannot be
// asked about ranks like one of those.
constexpr int32_t kNoGroupPriority = -99999999;
constexpr double kFadeMilliseconds = 500.0;

double AudioPriorityManagerPartSoundPartTime()
{
    // Without a current sound part the time reads 0.
    tgSoundPart* part = tgSoundPart::Current();
    return part != nullptr ? part->mGetCurrentTime() : 0.0;
}

}  // namespace

// Classes that do not exist are skipped without using up a place: for indexes 2, 9 and 5 with
// nothing at 9, fClasses holds 2 and 5 and the count is 2. If none exists the count stays 0, which
// the caller reads as a refusal.
void tClassTrackingInfo::mInit(uint32_t handle, int32_t trackingNumber, int32_t channels, int32_t priority,
                               int32_t classCount, const int32_t* classes)
{
    fHandle = handle;
    fTrackingNumber = trackingNumber;
    fChannels = channels;
    fAdmissionPriority = priority;
    // Set before the first class is joined, since a class may ask for this record's rank while
    // inserting it.
    fJoining = true;
    fClassCount = 0;
    for (int32_t i = 0; i < classCount && fClassCount < kMaxClasses; ++i) {
        tAudioFileClass* audioClass = fPart->mGetClassAt(classes[i]);
        if (audioClass == nullptr)
            continue;
        fClasses[static_cast<size_t>(fClassCount++)] = classes[i];
        audioClass->mAddActiveSound(fHandle);
    }
    fJoining = false;
}

int32_t tClassTrackingInfo::mGetPriority()
{
    if (fJoining)
        return fAdmissionPriority;
    // Asked at each call and not stored, so the rank follows the instance's priority after
    // admission.
    tSoundInstanceQueries* queries = fPart->mGetInstanceQueries();
    return queries != nullptr ? queries->mGetInstancePriority(fTrackingNumber) : kNoGroupPriority;
}

// Classes are looked up again by index because they may have been removed since the sound joined.
// A second call does nothing, as the count is already 0.
void tClassTrackingInfo::mDetach()
{
    for (int32_t i = 0; i < fClassCount; ++i) {
        if (tAudioFileClass* audioClass = fPart->mGetClassAt(fClasses[static_cast<size_t>(i)]))
            audioClass->mRemoveActiveSound(fHandle);
    }
    fClassCount = 0;
}

// Only starts the fade. The record stays tracked and in its classes until it is released or
// dropped.
void tClassTrackingInfo::mFadeOut()
{
    if (tSoundInstanceQueries* queries = fPart->mGetInstanceQueries())
        queries->mFadeOutAndRewindInstance(fTrackingNumber, kFadeMilliseconds);
}

tAudioPriorityManagerPart::tAudioPriorityManagerPart()
{
    // The tracked records are elements of fPool, so the handle array must not delete them.
    fTracking.mSetOwnsObjects(false);
    for (tClassTrackingInfo& record : fPool)
        record.mSetPart(this);
}

tAudioPriorityManagerPart::~tAudioPriorityManagerPart()
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    // Without a table the capacity is 0 and the loop does not run.
    for (int32_t index = 0; index < fClassCapacity; ++index)
        delete fClasses[index];
    mFreeClassTable();
    mClearTracking();
}

bool tAudioPriorityManagerPart::mReadyToStart()
{
    return tSoundPart::IsAvailable();
}

// Starts from empty tables, so classes added before the start are gone and must be added again.
void tAudioPriorityManagerPart::mStart()
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    mRemoveAllClasses();
}

void tAudioPriorityManagerPart::mStop()
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    mRemoveAllClasses();
}

void tAudioPriorityManagerPart::mSetInstanceQueries(tSoundInstanceQueries* queries)
{
    // The pointer is borrowed: this part does not delete it, and it must stay valid until another
    // one or null is set.
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    fQueries = queries;
}

tSoundInstanceQueries* tAudioPriorityManagerPart::mGetInstanceQueries()
{
    if (fQueries != nullptr)
        return fQueries;
    // The cast gives null when the manager does not implement the queries, so callers have to
    // check the result.
    return tBasicSoundFileManager::IsAvailable()
               ? dynamic_cast<tSoundInstanceQueries*>(tBasicSoundFileManager::Instance())
               : nullptr;
}

// Searches onward from the record after the last one taken, wrapping once around the pool. With
// the cursor at 255, record 255 in use and record 0 free, it returns 0 and sets the cursor to 1.
// The record is not reserved: it counts as free until mInit gives it a class.
int32_t tAudioPriorityManagerPart::mTakeFreeRecord()
{
    if (fPoolCursor >= kPoolSize)
        fPoolCursor = 0;
    for (int32_t step = 0; step < kPoolSize; ++step) {
        const int32_t index = (fPoolCursor + step) % kPoolSize;
        if (fPool[static_cast<size_t>(index)].mIsFree()) {
            fPoolCursor = index + 1;
            return index;
        }
    }
    return -1;
}

// Without queries mIsAlive is false for every record, so the pass then drops all tracked sounds.
void tAudioPriorityManagerPart::mDropEndedSounds()
{
    // The tracked slots in slot order, as a walk of the handle array would visit them,
    // asked through the queries looked up once for the pass.
    tSoundInstanceQueries* const queries = mGetInstanceQueries();
    for (size_t word = 0; word < fTrackedSlots.size(); ++word) {
        tClassTrackingInfo* const* records = &fTrackedRecords[word * 64];
        // Visits the set bits from lowest to highest. After bit 5 the mask keeps bits 6 to 63, and
        // after bit 63 it is 0, which ends the loop.
        for (uint64_t slots = fTrackedSlots[word]; slots != 0;) {
            const int bit = std::countr_zero(slots);
            tClassTrackingInfo* record = records[bit];
            // Taken before the queries: a slot released and refilled meanwhile keeps its new record.
            const uint32_t handle = record != nullptr ? record->mGetHandle() : 0;
            // Both steps are needed: mDetach returns the record to the pool, and mForgetTracking
            // retires the handle, which would otherwise still lead to a record given to another
            // sound. If a query already released the sound, both find nothing to do.
            if (record != nullptr && !record->mIsAlive(queries)) {
                record->mDetach();
                mForgetTracking(handle);
            }
            // The marks above this slot, reread: a query may have released sounds of this word.
            slots = fTrackedSlots[word] & (~uint64_t{1} << bit);
        }
    }
}

void tAudioPriorityManagerPart::mForgetTracking(uint32_t handle)
{
    // Without this check an old handle could clear the mark of a newer sound that now uses the
    // same slot.
    if (fTracking.mGet(handle) == nullptr)
        return;
    fTracking.mForget(handle);
    const auto index = static_cast<size_t>(tSafeArray<tClassTrackingInfo>::mGetIndex(handle));
    if (index < kPoolSize) {
        // Slot 70, for example, is bit 6 of word 1.
        fTrackedSlots[index / 64] &= ~(uint64_t{1} << (index % 64));
        fTrackedRecords[index] = nullptr;
    }
}

// Leaves the pool records as they are. mRemoveAllClasses frees those itself.
void tAudioPriorityManagerPart::mClearTracking()
{
    fTracking.mClear();
    fTrackedSlots.fill(0);
    fTrackedRecords.fill(nullptr);
}

bool tAudioPriorityManagerPart::mAdmitSound(int32_t trackingNumber, int32_t channels, int32_t priority,
                                            int32_t classCount, const int32_t* classes, uint32_t& trackingHandle,
                                            int32_t& delayMilliseconds)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    // A sound without classes passes the loop below but is refused at the end, because its record
    // stays free.
    if (classes == nullptr)
        classCount = 0;
    // Must come before the classes are asked, so that sounds already over no longer take up their
    // channels.
    mDropEndedSounds();
    // Read once, so that all classes judge the sound by the same moment.
    const double now = AudioPriorityManagerPartSoundPartTime();
    int32_t delay = 0;
    for (int32_t i = 0; i < classCount; ++i) {
        tAudioFileClass* audioClass = mGetClassAt(classes[i]);
        if (audioClass == nullptr)
            continue;
        int32_t classDelay = 0;
        // A refusal returns before any record or handle is taken, so there is none to give back.
        if (!audioClass->mAdmit(priority, channels, now, classDelay))
            return false;
        // The sound waits for its slowest class: delays of 0, 200 and 50 give 200.
        delay = std::max(delay, classDelay);
    }
    const int32_t index = mTakeFreeRecord();
    if (index == -1) {
        SoundTrace(kAudioPriorityManagerPartSource, __LINE__,
                   "Could not get an available class tracking info for priority");
        return false;
    }
    tClassTrackingInfo& record = fPool[static_cast<size_t>(index)];
    // A handle of 0 means the array took nothing. The record has no class yet and so is still
    // free.
    const uint32_t handle = fTracking.mAdd(&record);
    if (handle == 0)
        return false;
    // The array holds at most the pool's records, so its slots stay below the pool size.
    const auto slot = static_cast<size_t>(tSafeArray<tClassTrackingInfo>::mGetIndex(handle));
    if (slot < kPoolSize) {
        fTrackedSlots[slot / 64] |= uint64_t{1} << (slot % 64);
        fTrackedRecords[slot] = &record;
    }
    // Start times are moved here only once every class has agreed and a handle exists. All classes
    // use the common delay, not their own, since the sound starts once for all of them.
    for (int32_t i = 0; i < classCount; ++i) {
        if (tAudioFileClass* audioClass = mGetClassAt(classes[i]))
            audioClass->mSetNextStartTime(now + delay * 1000.0 + audioClass->mGetStartInterval());
    }
    // The handle has to be tracked by now, because mRanksAtLeast finds a record only through
    // fTracking and gives false for an unknown handle.
    record.mInit(handle, trackingNumber, channels, priority, classCount, classes);
    // No class exists at the given indexes, so the handle is withdrawn.
    if (record.mIsFree()) {
        mForgetTracking(handle);
        return false;
    }
    trackingHandle = handle;
    delayMilliseconds = delay;
    return true;
}

void tAudioPriorityManagerPart::mReleaseTracking(uint32_t trackingHandle)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    tClassTrackingInfo* record = fTracking.mGet(trackingHandle);
    // An unknown or already released handle is ignored, so releasing twice does no harm.
    if (record == nullptr)
        return;
    record->mDetach();
    mForgetTracking(trackingHandle);
}

int32_t tAudioPriorityManagerPart::mAddOrUpdateClass(int32_t number, int32_t maxChannels, int32_t rule,
                                                     double startInterval)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    // Number and index differ: the number is the caller's name for a class, the index its place in
    // the table, which is what mAdmitSound expects.
    int32_t index = mFindClass(number);
    if (index == -1)
        index = mCreateClass();
    if (index != -1)
        mConfigureClass(index, number, maxChannels, rule, startInterval);
    return index;
}

int32_t tAudioPriorityManagerPart::mCreateClass()
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    int32_t index = -1;
    // A count equal to the capacity means there are no gaps, so the first new slot is the old
    // capacity: a full table of 8 grows to 16 and the new class gets index 8.
    if (fClassCount >= fClassCapacity) {
        const int32_t capacity = fClassCapacity + kClassTableStep;
        // The empty parentheses set every new slot to null, which the rest of the code reads as
        // unused.
        auto** grown = new (std::nothrow) tAudioFileClass*[static_cast<size_t>(capacity)]();
        if (grown == nullptr) {
            SoundTrace(kAudioPriorityManagerPartSource, __LINE__, "Having trouble creating memory!\n");
            return -1;
        }
        std::copy(fClasses, fClasses + fClassCapacity, grown);
        delete[] fClasses;
        fClasses = grown;
        index = fClassCapacity;
        fClassCapacity = capacity;
    } else if (fClasses[fClassCount] == nullptr) {
        index = fClassCount;
    } else {
        // A gap must exist here: slot fClassCount is taken, so at most fClassCount - 1 classes lie
        // below it. With classes at 0 and 2 the count is 2, slot 2 is taken, and the scan stops at
        // 1.
        for (index = 0; index < fClassCount && fClasses[index] != nullptr; ++index) {}
    }
    auto* audioClass = new (std::nothrow) tAudioFileClass(this);
    // A table grown just above is kept. The count has not changed, so the next call uses the empty
    // slot.
    if (audioClass == nullptr) {
        SoundTrace(kAudioPriorityManagerPartSource, __LINE__, "Having trouble creating memory!\n");
        return -1;
    }
    audioClass->mSetClassIndex(index);
    fClasses[index] = audioClass;
    ++fClassCount;
    // Only sounds with a class are tracked: the handle array takes room for the whole
    // pool here, with the classes, instead of growing while sounds are admitted. Slots
    // are taken as they would be in a smaller array, and each new one starts afresh.
    fTracking.mGrow(kPoolSize);
    return index;
}

void tAudioPriorityManagerPart::mRemoveClassByNumber(int32_t number)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    // An unknown number gives index -1, which mRemoveClassAt turns down without a change.
    mRemoveClassAt(mFindClass(number));
}

tAudioFileClass* tAudioPriorityManagerPart::mGetClassAt(int32_t index)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    // Checked against the capacity, not the count, because removals leave gaps: with classes at 0
    // and 2 the count is 2, yet index 2 is valid.
    return index >= 0 && index < fClassCapacity ? fClasses[index] : nullptr;
}

int32_t tAudioPriorityManagerPart::mFindClass(int32_t number)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    for (int32_t index = 0; index < fClassCapacity; ++index) {
        if (fClasses[index] != nullptr && fClasses[index]->mGetClassNumber() == number)
            return index;
    }
    return -1;
}

bool tAudioPriorityManagerPart::mRemoveClassAt(int32_t index)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    if (index < 0 || index >= fClassCapacity)
        return false;
    // An empty slot inside the table counts as removed. Only an index outside it gives false.
    if (fClasses[index] == nullptr)
        return true;
    delete fClasses[index];
    fClasses[index] = nullptr;
    // Removing the last class frees the table and sets the capacity to 0, so a loop over the table
    // must reread both.
    if (--fClassCount == 0)
        mFreeClassTable();
    return true;
}

// Frees only the array of pointers. The classes themselves must be deleted first.
void tAudioPriorityManagerPart::mFreeClassTable()
{
    delete[] fClasses;
    fClasses = nullptr;
    fClassCount = 0;
    fClassCapacity = 0;
}

void tAudioPriorityManagerPart::mConfigureClass(int32_t index, int32_t number, int32_t maxChannels, int32_t rule,
                                                double startInterval)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    if (tAudioFileClass* audioClass = mGetClassAt(index))
        audioClass->mConfigure(number, maxChannels, rule, startInterval);
}

tAudioFileClass* tAudioPriorityManagerPart::mGetClassByNumber(int32_t number)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    return mGetClassAt(mFindClass(number));
}

tClassTrackingInfo* tAudioPriorityManagerPart::mGetTrackingInfo(uint32_t trackingHandle)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    // The result points into the pool, and the same record may describe another sound once this
    // one is released.
    return fTracking.mGet(trackingHandle);
}

bool tAudioPriorityManagerPart::mRanksAtLeast(uint32_t first, uint32_t second)
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    tClassTrackingInfo* a = fTracking.mGet(first);
    tClassTrackingInfo* b = fTracking.mGet(second);
    // Equal priorities rank at least as high in both directions. If either handle is unknown the
    // answer is false.
    return a != nullptr && b != nullptr && a->mGetPriority() >= b->mGetPriority();
}

// With old and new priority both 5, only kLowerOrEqual allows the replacement. With a new priority
// of 6, every rule but kNever does.
bool tAudioPriorityManagerPart::mMayReplace(int32_t newPriority, int32_t oldPriority, int32_t rule)
{
    if (rule == tAudioFileClass::kNever)
        return false;
    if (rule == tAudioFileClass::kLowerOrEqual)
        return newPriority >= oldPriority;
    return newPriority > oldPriority;
}

void tAudioPriorityManagerPart::mRemoveAllClasses()
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    // The table pointer is tested on each turn because removing the last class frees the table
    // inside the loop.
    for (int32_t index = 0; index < fClassCapacity && fClasses != nullptr; ++index) {
        if (fClasses[index] != nullptr)
            mRemoveClassAt(index);
    }
    mClearTracking();
    // The records' classes are gone: every record is free again.
    for (tClassTrackingInfo& record : fPool)
        record.mClearClasses();
}

int32_t tAudioPriorityManagerPart::mGetClassCount()
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    return fClassCount;
}

int32_t tAudioPriorityManagerPart::mGetClassCapacity()
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    // Counts gaps as well: three classes in a fresh table give 8.
    return fClassCapacity;
}

int32_t tAudioPriorityManagerPart::mGetTrackedCount()
{
    tSoundTablesLock lock(kAudioPriorityManagerPartSource, __LINE__);
    // Sounds that have ended stay in this count until they are released or the next admission
    // drops them.
    return fTracking.mGetCount();
}
