#pragma once
// Base of every object that receives switch messages. Each delivered packet becomes its
// own job on the thread pool; the handler counts the packets accepted and not finished,
// so that a deletion requested meanwhile is carried out by the job that finishes the
// last one. It carries the handler's unique name and address.
//
// A packet job settles its packet and the count whatever happens: an exception of the
// library's family out of HandleMessage is reported and the job goes on; any other
// passes on to the pool after the packet is settled.
//
// Lock: the handler's own, for RequestDelete, BeginPacket, BeginDelivery and EndPacket;
// HandleMessage runs without it, and no switch call is made under it.
#include "common/DataStore/Buffer.h"
#include "common/Thread/Optex.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/Origin.h"
#include "switch/Packet.h"
#include "switch/UniqueName.h"

#include <atomic>
#include <cstdint>

namespace nSwitch {

class tDataHandler {
public:
    tDataHandler();

    // True: idle, the caller deletes the handler now. False: packets are in work; the
    // handler leaves the switch's tables at once and the job of its last packet deletes
    // it. The flag (may be null) reads false from now on and true once it is deleted.
    virtual bool RequestDelete(std::atomic<bool>* deleted);
    // Counts a packet in unless a deletion is requested.
    virtual bool BeginPacket();
    // Reserved for derived handlers: false.
    virtual bool IsBusy() const;
    // Counts a packet out; true when it was the last of a handler waiting for deletion.
    virtual bool EndPacket();
    // Whether the factory publishes the name after registering the handler.
    virtual bool IsReady();
    // Set-up hook run by the factory before registration.
    virtual void RegisterCreators();
    // The handler's work; data is null for a message without payload.
    virtual void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin) = 0;
    // Called by the directory for every packet addressed to the handler: queues a job.
    virtual void ReceivePacket(const tRefPtr<tPacket>& packet);
    // Publishes the name with the switch; a copy of the address handle.
    virtual tRefPtr<tAddress> Register();
    virtual tUniqueName GetUniqueName() const;
    virtual tRefPtr<tAddress> GetAddress() const;
    virtual ~tDataHandler();

    // For the directory, under its local table's lock: counts a delivery in as a packet
    // in work, so that the handler outlives the call of ReceivePacket made after that
    // lock is released; refused (logged, the packet dropped) once a deletion is
    // requested. Non-virtual and confined to this part: a handler whose deletion was
    // granted may be in its destructor already, held there by that same lock. The
    // caller ends it with EndPacket and deletes the handler when that answers true.
    bool BeginDelivery(uint32_t messageID);

    // For an owner that has taken the handler out of the switch's tables already: marks
    // the deletion as requested; true when it is idle (the caller deletes it now),
    // false when the job of its last packet will.
    bool DetachForDelete();

    void SetUniqueName(const tUniqueName& name);
    void SetRegistered(const tRefPtr<tAddress>& address);
    void ClearRegistered();
    // Replaces the address of a registered handler (reported for another).
    void UpdateAddress(const tRefPtr<tAddress>& address);

    bool IsRegistered() const { return fRegistered.load(std::memory_order_acquire); }
    bool IsDeleteRequested() const { return fDeleteRequested.load(std::memory_order_acquire); }
    int32_t GetWorkingOnPacketCount() const { return fWorkingOnPacketCount.load(std::memory_order_acquire); }

    tDataHandler(const tDataHandler&) = delete;
    tDataHandler& operator=(const tDataHandler&) = delete;

private:
    class tPacketJob;

    // The packet job's work.
    void RunPacket(const tRefPtr<tPacket>& packet);
    void LogRefusedPacket(uint32_t messageID) const;

    mutable tOptex fLock;
    std::atomic<int32_t> fWorkingOnPacketCount{0};
    std::atomic<bool> fDeleteRequested{false};
    std::atomic<bool> fRegistered{true};
    tUniqueName fUniqueName;
    // The address handle has a lock of its own: the directory sets it under its tables.
    mutable tOptex fAddressLock;
    tRefPtr<tAddress> fAddress;
    std::atomic<bool>* fDeletedFlag = nullptr;
};

}  // namespace nSwitch
