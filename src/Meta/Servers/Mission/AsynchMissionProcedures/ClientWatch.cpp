/*
 * Runs a given function at most once when the watched address reports a permanent change, and puts
 * that run off while records are held. The status callback and Release each decide under one lock
 * whether the function may run. Whichever sets fGoneRun first calls it, after dropping the lock,
 * so the function itself may take the lock through this object's other methods.
 */
#include "Meta/Servers/Mission/AsynchMissionProcedures/ClientWatch.h"

#include <utility>

namespace nAsynchMissionProcedures {

tClientWatch::tClientWatch(std::function<void()> gone) : fOnGone(std::move(gone)) {}

tClientWatch::~tClientWatch()
{
    Stop();
}

void tClientWatch::Watch(const tRefPtr<nSwitch::tAddress>& client)
{
    if (!client.IsValid())
        return;
    {
        std::scoped_lock lock(fLock);
        if (fNotifyID != kNoNotify)
            return;
    }
    const uint32_t notifyID = client->AddNotifyCallback(&fCallback, false);
    std::scoped_lock lock(fLock);
    fClient = client;
    fNotifyID = notifyID;
}

// Outside the lock: a removal waits for a running callback.
void tClientWatch::Stop()
{
    tRefPtr<nSwitch::tAddress> client;
    uint32_t notifyID = kNoNotify;
    {
        std::scoped_lock lock(fLock);
        std::swap(client, fClient);
        std::swap(notifyID, fNotifyID);
    }
    if (notifyID != kNoNotify && client.IsValid())
        client->RemoveNotifyCallback(notifyID);
}

void tClientWatch::OnStatusChange(nSwitch::tAddress::tStatusChangeInfo info)
{
    if (info.fTemporary != 1 || !info.fAddress.IsValid() || !info.fAddress->IsValid())
        return;
    {
        std::scoped_lock lock(fLock);
        fGone = true;
        if (fHolds > 0 || fGoneRun)
            return;
        fGoneRun = true;
    }
    fOnGone();
}

bool tClientWatch::Hold()
{
    std::scoped_lock lock(fLock);
    if (fGone)
        return false;
    ++fHolds;
    return true;
}

void tClientWatch::Release()
{
    {
        std::scoped_lock lock(fLock);
        if (fHolds > 0)
            --fHolds;
        // With two holds and the client gone, the first release leaves one and returns; the second
        // reaches 0 and runs the function.
        if (!fGone || fHolds > 0 || fGoneRun)
            return;
        fGoneRun = true;
    }
    fOnGone();
}

}  // namespace nAsynchMissionProcedures
