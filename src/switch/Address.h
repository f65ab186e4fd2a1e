#pragma once
// The address of a switch object: the switch's number and the object's number in that
// switch's local object table. A temporary address stands for a name whose owner is not
// (or no longer) known: what is sent to it waits in a message cache.
//
// Addresses are shared: holders keep them in tRefPtr handles, and the object directory
// changes a name's address in place, so every holder follows the name. Holders may
// register status callbacks; each change of the temporary flag queues one notice per
// registered callback on the thread pool, so callbacks run later as pool work, in the
// order of the changes, each with the flag of its change. A callback removed before its
// notice runs is not called, and removing a callback waits for a running call of it.
// An address with callbacks lives in tRefPtr handles (each queued notice holds one).
//
// Every member takes the address's own recursive lock. Comparisons and copies read the
// other address under its lock first, then take their own: one lock at a time.
//
// Body: i32 switch ID, i32 object ID, little-endian. The temporary flag is never
// written; writing a temporary address is reported and writes the two IDs all the same.
#include "common/DataStore/Streamable.h"
#include "common/Thread/Callback.h"
#include "common/Thread/Optex.h"
#include "common/Thread/RefCount.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <ostream>
#include <vector>

namespace nSwitch {

class tAddress : public nDataStore::tStreamable, public tRefCount {
    QV_CLASS_KEY(tAddress, ".?AVtAddress@nSwitch@@")

public:
    static constexpr int32_t kInvalidSwitch = -2;
    static constexpr int32_t kLocalSwitch = -1;
    static constexpr int32_t kInvalidObject = -1;

    struct tStatusChangeInfo;
    using tStatusCallback = tCallback<tStatusChangeInfo>;

    // What a status callback receives.
    struct tStatusChangeInfo {
        tRefPtr<tAddress> fAddress;
        uint32_t fTemporary = 0;  // 1 when the address was temporary at the change
        tStatusCallback* fCallback = nullptr;
    };

    tAddress();
    tAddress(int32_t switchID, int32_t objectID, bool temporary = false);
    // The other's IDs and flag; no callbacks.
    tAddress(const tAddress& other);
    tAddress& operator=(const tAddress& other);
    ~tAddress() override;

    int32_t GetSwitchID() const;
    int32_t GetObjectID() const;
    // Both IDs, read in one step.
    void GetIDs(int32_t& switchID, int32_t& objectID) const;
    bool IsTemporary() const;
    // Switch not -2 and object not -1.
    bool IsValid() const;

    // Values below -1 (switch) or 0 (object) are reported and stored all the same.
    void SetSwitchID(int32_t switchID);
    void SetObjectID(int32_t objectID);
    // A change notifies every registered callback.
    void SetTemporary(bool temporary);
    // The other's IDs, then its flag through SetTemporary.
    void CopyFrom(const tAddress& other);

    // Same switch and object IDs; the flag is not compared.
    bool operator==(const tAddress& other) const;
    // By signed switch ID, then by signed object ID.
    bool operator<(const tAddress& other) const;

    // The first free slot's index (lowest first), or a new one at the end. With
    // notifyNow a notice for this callback is queued at once. The callback is not owned.
    uint32_t AddNotifyCallback(tStatusCallback* callback, bool notifyNow);
    // An ID out of range or already free is reported and changes nothing.
    void RemoveNotifyCallback(uint32_t notifyID);
    // Queues a notice for that callback, or for every registered one when null.
    void NotifyStatusChange(tStatusCallback* callback);

    void WriteBody(nDataStore::tOutput& output) const override;
    // Reads the two IDs and clears the temporary flag (notifying) with them.
    void ReadBody(nDataStore::tInput& input) override;

    // "T0:5" for a temporary address, else "-1:2".
    friend std::ostream& operator<<(std::ostream& out, const tAddress& address);

private:
    class tStatusJob;
    struct tSlot {
        tStatusCallback* fCallback = nullptr;
        uint64_t fGeneration = 0;
    };
    struct tNotice {
        uint32_t fSlot;
        uint64_t fGeneration;
        uint32_t fTemporary;
    };
    struct tValues {
        int32_t fSwitchID;
        int32_t fObjectID;
        bool fTemporary;
    };

    tValues Values() const;
    // Under the lock: notices for the callback (every one when null); their count.
    uint32_t AddNotices(tStatusCallback* callback);
    // Outside the lock: one pool job per notice added.
    void QueueNotices(uint32_t count);
    // The pool job's work: the oldest notice, to its callback when still registered.
    void RunStatusCallback();

    mutable tOptex fLock;
    int32_t fSwitchID = kInvalidSwitch;
    int32_t fObjectID = kInvalidObject;
    bool fTempAddress = false;
    std::vector<tSlot> fNotifyCallbacks;
    uint64_t fNextGeneration = 1;
    std::deque<tNotice> fNotices;
    // Held while a callback runs; removal passes through it. A plain mutex: cheap to
    // make, and every packet carries an address.
    std::recursive_mutex fCallLock;
};

}  // namespace nSwitch
