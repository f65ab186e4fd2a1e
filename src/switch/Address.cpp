/*
 * Keeps two IDs and a temporary flag under one lock, and tells registered callbacks when the flag
 * changes. A change adds its notices to fNotices in the same locked step, then QueueNotices puts
 * one tStatusJob on the pool for each. A job carries no notice of its own: RunStatusCallback takes
 * the oldest one, so jobs and notices must stay equal in number. Callbacks run with fCallLock held
 * and fLock free. Where both are needed, fCallLock comes first; waiting for it while holding fLock
 * could deadlock.
 */
#include "switch/Address.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Validate.h"
#include "switch/OwnedJob.h"
#include "switch/SwitchThreadState.h"

namespace nSwitch {

namespace {

// These go into the validation reports as source and number, as in "SwitchAddress(260)". The tests
// search the log for that exact text, so the numbers are fixed values and do not move with the
// code.
constexpr const char* kSwitchAddressSource = "SwitchAddress";
constexpr int kRemoveNotifyLine = 260;
constexpr int kSetSwitchIDLine = 271;
constexpr int kSetObjectIDLine = 282;
constexpr int kWriteTemporaryLine = 333;

}  // namespace

// One queued notice of an address, holding the address alive until it has run.
class tAddress::tStatusJob : public tOwnedJob {
public:
    explicit tStatusJob(tAddress* address) : fAddress(address) {}

protected:
    void Run() override { fAddress->RunStatusCallback(); }

private:
    tRefPtr<tAddress> fAddress;
};

tAddress::tAddress() : tStreamable(0), fLock(tSwitchThreadState::Instance()->GetValue()) {}

tAddress::tAddress(int32_t switchID, int32_t objectID, bool temporary) : tAddress()
{
    fSwitchID = switchID;
    fObjectID = objectID;
    fTempAddress = temporary;
}

tAddress::tAddress(const tAddress& other) : tAddress()
{
    SetVersion(other.GetVersion());
    // There are no callbacks yet, so CopyFrom adds no notice, and QueueNotices returns before it
    // asks for a handle on an object still being built.
    CopyFrom(other);
}

tAddress& tAddress::operator=(const tAddress& other)
{
    if (&other != this)
        CopyFrom(other);
    return *this;
}

tAddress::~tAddress() = default;

tAddress::tValues tAddress::Values() const
{
    tOptexLock lock(&fLock);
    return tValues{fSwitchID, fObjectID, fTempAddress};
}

int32_t tAddress::GetSwitchID() const
{
    tOptexLock lock(&fLock);
    return fSwitchID;
}

int32_t tAddress::GetObjectID() const
{
    tOptexLock lock(&fLock);
    return fObjectID;
}

void tAddress::GetIDs(int32_t& switchID, int32_t& objectID) const
{
    tOptexLock lock(&fLock);
    switchID = fSwitchID;
    objectID = fObjectID;
}

bool tAddress::IsTemporary() const
{
    tOptexLock lock(&fLock);
    return fTempAddress;
}

bool tAddress::IsValid() const
{
    tOptexLock lock(&fLock);
    return fSwitchID != kInvalidSwitch && fObjectID != kInvalidObject;
}

void tAddress::SetSwitchID(int32_t switchID)
{
    tOptexLock lock(&fLock);
    QV_VALIDATE_AT(switchID > kInvalidSwitch, kSwitchAddressSource, kSetSwitchIDLine);
    fSwitchID = switchID;
}

void tAddress::SetObjectID(int32_t objectID)
{
    tOptexLock lock(&fLock);
    QV_VALIDATE_AT(objectID > kInvalidObject, kSwitchAddressSource, kSetObjectIDLine);
    fObjectID = objectID;
}

void tAddress::SetTemporary(bool temporary)
{
    uint32_t notices = 0;
    {
        tOptexLock lock(&fLock);
        if (fTempAddress == temporary)
            return;
        fTempAddress = temporary;
        // Added in the same locked step as the flag, so that two threads changing it cannot leave
        // their notices in the reverse order.
        notices = AddNotices(nullptr);
    }
    QueueNotices(notices);
}

void tAddress::CopyFrom(const tAddress& other)
{
    if (&other == this)
        return;
    // A snapshot taken before the own lock. Two threads copying a to b and b to a would otherwise
    // each hold one lock and wait for the other.
    const tValues values = other.Values();
    uint32_t notices = 0;
    {
        tOptexLock lock(&fLock);
        fSwitchID = values.fSwitchID;
        fObjectID = values.fObjectID;
        if (fTempAddress != values.fTemporary) {
            fTempAddress = values.fTemporary;
            notices = AddNotices(nullptr);
        }
    }
    QueueNotices(notices);
}

bool tAddress::operator==(const tAddress& other) const
{
    const tValues theirs = other.Values();
    tOptexLock lock(&fLock);
    return fSwitchID == theirs.fSwitchID && fObjectID == theirs.fObjectID;
}

bool tAddress::operator<(const tAddress& other) const
{
    const tValues theirs = other.Values();
    tOptexLock lock(&fLock);
    if (fSwitchID != theirs.fSwitchID)
        return fSwitchID < theirs.fSwitchID;
    return fObjectID < theirs.fObjectID;
}

uint32_t tAddress::AddNotifyCallback(tStatusCallback* callback, bool notifyNow)
{
    uint32_t notifyID = 0;
    uint32_t notices = 0;
    {
        tOptexLock lock(&fLock);
        // A slot with a null callback is free. With slots 0, 1 and 2 filled and 1 removed, the
        // scan stops at 1. The vector never shrinks, so the other IDs keep their meaning.
        while (notifyID < fNotifyCallbacks.size() && fNotifyCallbacks[notifyID].fCallback != nullptr)
            ++notifyID;
        if (notifyID == fNotifyCallbacks.size())
            fNotifyCallbacks.emplace_back();
        // The new generation separates this registration from earlier ones in the same slot: a
        // notice still queued for an old one carries another number and is dropped when its job
        // runs.
        fNotifyCallbacks[notifyID] = tSlot{callback, fNextGeneration++};
        if (notifyNow && callback != nullptr) {
            fNotices.push_back(tNotice{notifyID, fNotifyCallbacks[notifyID].fGeneration, fTempAddress ? 1u : 0u});
            notices = 1;
        }
    }
    QueueNotices(notices);
    return notifyID;
}

void tAddress::RemoveNotifyCallback(uint32_t notifyID)
{
    {
        tOptexLock lock(&fLock);
        const bool known = notifyID < fNotifyCallbacks.size() && fNotifyCallbacks[notifyID].fCallback != nullptr;
        QV_VALIDATE_TEXT_AT(known, "notifyID < fNotifyCallbacks.size() && fNotifyCallbacks[ notifyID ]",
                            kSwitchAddressSource, kRemoveNotifyLine);
        if (!known)
            return;
        // An empty slot has generation 0, which no notice carries, since numbering starts at 1.
        // Notices already queued stay in line, because their jobs still come and take one each.
        fNotifyCallbacks[notifyID] = tSlot{};
    }
    // A call of it that is running now ends before the caller goes on.
    const std::lock_guard<std::recursive_mutex> wait(fCallLock);
}

void tAddress::NotifyStatusChange(tStatusCallback* callback)
{
    uint32_t notices = 0;
    {
        tOptexLock lock(&fLock);
        notices = AddNotices(callback);
    }
    QueueNotices(notices);
}

uint32_t tAddress::AddNotices(tStatusCallback* callback)
{
    uint32_t count = 0;
    // Each notice keeps the flag as it is now, so a later change does not alter what an earlier
    // notice reports.
    const uint32_t temporary = fTempAddress ? 1u : 0u;
    for (uint32_t slot = 0; slot < fNotifyCallbacks.size(); ++slot) {
        const tSlot& entry = fNotifyCallbacks[slot];
        if (entry.fCallback == nullptr || (callback != nullptr && entry.fCallback != callback))
            continue;
        fNotices.push_back(tNotice{slot, entry.fGeneration, temporary});
        ++count;
    }
    return count;
}

void tAddress::QueueNotices(uint32_t count)
{
    if (count == 0)
        return;
    // Each job holds a handle: an address with callbacks must live in handles.
    QV_VALIDATE(GetCount() > 0);
    if (GetCount() <= 0) {
        tOptexLock lock(&fLock);
        fNotices.clear();
        return;
    }
    for (uint32_t queued = 0; queued < count; ++queued) {
        try {
            tOwnedJob::Queue(new tStatusJob(this));
        } catch (...) {
            // The notices that no job will take are dropped, so that jobs and notices
            // stay paired.
            tOptexLock lock(&fLock);
            // With a count of 3 and the second Queue failing, queued is 1 and two notices go,
            // leaving one for the job already queued. The flag change itself stands.
            for (uint32_t left = queued; left < count && !fNotices.empty(); ++left)
                fNotices.pop_back();
            throw;
        }
    }
}

void tAddress::RunStatusCallback()
{
    // Taken before the notice: calls come in the order of the notices, one at a time.
    const std::lock_guard<std::recursive_mutex> calling(fCallLock);
    tNotice notice{};
    tStatusCallback* callback = nullptr;
    {
        tOptexLock lock(&fLock);
        if (fNotices.empty())
            return;
        notice = fNotices.front();
        fNotices.pop_front();
        // The slot may have been emptied or reused since the notice was added, so only an equal
        // generation yields a callback. Otherwise the job ends here, having used up its notice.
        if (notice.fSlot < fNotifyCallbacks.size() && fNotifyCallbacks[notice.fSlot].fGeneration == notice.fGeneration)
            callback = fNotifyCallbacks[notice.fSlot].fCallback;
    }
    // fLock is free during the call, so other threads can still read or change the address.
    // fCallLock is recursive, so a callback can remove itself here without waiting for its own
    // end.
    if (callback != nullptr)
        callback->Call(tStatusChangeInfo{tRefPtr<tAddress>(this), notice.fTemporary, callback});
}

void tAddress::WriteBody(nDataStore::tOutput& output) const
{
    const tValues values = Values();
    QV_VALIDATE_TEXT_AT(values.fTemporary == false, "fTempAddress == false", kSwitchAddressSource, kWriteTemporaryLine);
    output.WriteU32(values.fSwitchID);
    output.WriteU32(values.fObjectID);
}

void tAddress::ReadBody(nDataStore::tInput& input)
{
    int32_t switchID = 0;
    int32_t objectID = 0;
    // Read into locals first, so that a read that throws leaves the address as it was.
    input.BufferTransfer32(switchID);
    input.BufferTransfer32(objectID);
    // The flag is cleared with the new IDs, in one step.
    uint32_t notices = 0;
    {
        tOptexLock lock(&fLock);
        fSwitchID = switchID;
        fObjectID = objectID;
        if (fTempAddress) {
            fTempAddress = false;
            notices = AddNotices(nullptr);
        }
    }
    QueueNotices(notices);
}

std::ostream& operator<<(std::ostream& out, const tAddress& address)
{
    const tAddress::tValues values = address.Values();
    if (values.fTemporary)
        out << "T";
    return out << values.fSwitchID << ":" << values.fObjectID;
}

}  // namespace nSwitch
