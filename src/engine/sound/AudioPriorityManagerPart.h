#pragma once
// The engine part that limits how many channels the sounds of one class use at once.
// Before a sound starts it is admitted into all its classes (up to 4, named by their
// class-table index): a class with room takes it, a full one may fade out its
// last-ranked sound to make room, as its rule allows, and a class inside its start
// interval refuses. Admitted sounds are tracked, in a pool of 256 records, until they
// end. What the part knows of a playing instance it asks, by tracking number, through
// tSoundInstanceQueries (by default the sound-file manager's).
//
// Every public operation on the tables runs under the sound part's control lock.
#include "Vantor/Base/List/IndexedArray.h"
#include "Vantor/Base/Part/Part.h"
#include "engine/sound/AudioFileClass.h"

#include <array>
#include <cstdint>

// What the priorities need of the playing instances, by tracking number.
class tSoundInstanceQueries {
public:
    virtual ~tSoundInstanceQueries() = default;
    // The cached priority of the instance's link 0 (0 without a reserved entry,
    // -99999999 without a group).
    virtual int32_t mGetInstancePriority(int32_t trackingNumber) = 0;
    // The highest channel status of its links, -1 when none.
    virtual int32_t mGetInstanceStatus(int32_t trackingNumber) = 0;
    virtual bool mIsTrackingNumberValid(int32_t trackingNumber) = 0;
    // All links.
    virtual void mFadeOutAndRewindInstance(int32_t trackingNumber, double milliseconds) = 0;
    virtual void mStopInstance(int32_t trackingNumber) = 0;
};

// One admitted sound: its tracking number, channel count and classes. Free while it has
// no class. The part's pool holds these records by value, so nothing derives from them.
class tClassTrackingInfo final {
public:
    static constexpr int32_t kMaxClasses = 4;
    // The channel status of an instance that waits for data.
    static constexpr int32_t kWaitingStatus = 16;

    tClassTrackingInfo() = default;
    virtual ~tClassTrackingInfo() = default;

    void mSetPart(tAudioPriorityManagerPart* part) { fPart = part; }
    // Records the classes that exist (at most 4) and joins their active lists, ranked by
    // the admission's priority: the instance has no reserved entry yet, so its own
    // priority would read 0 and put it behind its equals.
    virtual void mInit(uint32_t handle, int32_t trackingNumber, int32_t channels, int32_t priority, int32_t classCount,
                       const int32_t* classes);
    // The instance's priority; while it joins its classes, the admission's.
    virtual int32_t mGetPriority();
    virtual int32_t mGetChannels() const { return fChannels; }
    // Leaves the active lists of the classes that still exist; the record is free.
    virtual void mDetach();
    virtual bool mIsFree() const { return fClassCount == 0; }
    // Fades the instance out and rewinds it over 500 ms.
    virtual void mFadeOut();
    // False (the instance stopped) when it waits for data, else whether its tracking
    // number is still valid.
    // queries: the part's, looked up once for the pass.
    virtual bool mIsAlive(tSoundInstanceQueries* queries)
    {
        if (queries == nullptr)
            return false;
        if (queries->mGetInstanceStatus(fTrackingNumber) == kWaitingStatus) {
            queries->mStopInstance(fTrackingNumber);
            return false;
        }
        return queries->mIsTrackingNumberValid(fTrackingNumber);
    }

    // Free without leaving any list (their classes are gone).
    void mClearClasses() { fClassCount = 0; }
    int32_t mGetTrackingNumber() const { return fTrackingNumber; }
    uint32_t mGetHandle() const { return fHandle; }
    int32_t mGetClassCount() const { return fClassCount; }

private:
    uint32_t fHandle = 0;
    int32_t fTrackingNumber = 0;
    int32_t fChannels = 0;
    int32_t fAdmissionPriority = 0;
    bool fJoining = false;
    std::array<int32_t, kMaxClasses> fClasses{};
    int32_t fClassCount = 0;
    tAudioPriorityManagerPart* fPart = nullptr;
};

class tAudioPriorityManagerPart : public tPart {
public:
    static constexpr int32_t kPoolSize = 256;

    tAudioPriorityManagerPart();
    ~tAudioPriorityManagerPart() override;

    bool mWantsToRun() override { return true; }
    // Ready once the sound part has started.
    bool mReadyToStart() override;
    void mStart() override;
    void mStop() override;
    // Admits the sound into every class that exists, or refuses it (victims faded before
    // a refusal stay faded). On success the tracking handle and the delay in
    // milliseconds before the sound may start.
    virtual bool mAdmitSound(int32_t trackingNumber, int32_t channels, int32_t priority, int32_t classCount,
                             const int32_t* classes, uint32_t& trackingHandle, int32_t& delayMilliseconds);
    virtual void mReleaseTracking(uint32_t trackingHandle);
    // The class's index (an existing one reconfigured, its active list emptied), or -1.
    virtual int32_t mAddOrUpdateClass(int32_t number, int32_t maxChannels, int32_t rule, double startInterval);
    virtual int32_t mCreateClass();
    virtual void mRemoveClassByNumber(int32_t number);
    virtual tAudioFileClass* mGetClassAt(int32_t index);
    virtual int32_t mFindClass(int32_t number);
    virtual bool mRemoveClassAt(int32_t index);
    virtual void mConfigureClass(int32_t index, int32_t number, int32_t maxChannels, int32_t rule,
                                 double startInterval);
    virtual tAudioFileClass* mGetClassByNumber(int32_t number);
    virtual tClassTrackingInfo* mGetTrackingInfo(uint32_t trackingHandle);
    virtual bool mRanksAtLeast(uint32_t first, uint32_t second);
    virtual bool mMayReplace(int32_t newPriority, int32_t oldPriority, int32_t rule);
    virtual void mRemoveAllClasses();

    // The queries asked of the instances; null: the sound-file manager's.
    void mSetInstanceQueries(tSoundInstanceQueries* queries);
    // The set queries, else the sound-file manager's, else null.
    tSoundInstanceQueries* mGetInstanceQueries();
    int32_t mGetClassCount();
    int32_t mGetClassCapacity();
    int32_t mGetTrackedCount();

    static tAudioPriorityManagerPart* Instance() { return mFindKind<tAudioPriorityManagerPart>(fInstanceCache); }
    static bool IsAvailable() { return mProbe<tAudioPriorityManagerPart>(fInstanceCache); }

private:
    // The index of a free pool record, or -1.
    int32_t mTakeFreeRecord();
    void mDropEndedSounds();
    // Forgets a tracked handle (and its slot's mark); an untracked one changes nothing.
    void mForgetTracking(uint32_t handle);
    void mClearTracking();
    void mFreeClassTable();

    tAudioFileClass** fClasses = nullptr;
    int32_t fClassCount = 0;
    int32_t fClassCapacity = 0;
    tSafeArray<tClassTrackingInfo> fTracking;
    std::array<tClassTrackingInfo, kPoolSize> fPool;
    // One bit per slot of fTracking that holds a record, so the drop pass walks only those.
    std::array<uint64_t, kPoolSize / 64> fTrackedSlots{};
    // The record each marked slot holds.
    std::array<tClassTrackingInfo*, kPoolSize> fTrackedRecords{};
    int32_t fPoolCursor = 0;
    tSoundInstanceQueries* fQueries = nullptr;
    static inline constinit tPart* fInstanceCache = nullptr;
};
