#pragma once
// The object directory of one switch: the local object table (the handlers reached on
// this switch, by object ID) and the name table (each unique name with its address).
// It hands out object IDs and addresses, publishes and closes names, keeps a message
// cache at a temporary address for every name whose owner is gone or not yet known,
// and delivers the packets addressed to this switch. The switch is object 0, the
// directory object 1. Finding a name is left to the derived forms.
//
// Name entries are never removed; a name's address object is what every finder holds,
// changed in place when the name moves. A packet still addressed to a name's place on a
// lost switch is sent on to wherever the name is now (FollowClosedAddress). Message caches stay in the local table until
// the directory is destroyed, which deletes them.
//
// Locks: one per table (recursive). Where both are needed, the name table's is taken
// first, always. No table lock is held while a handler is called, except that a
// cache's hand-over (which only queues packets) runs under the name table's lock.
// A delivery counts itself in as a packet of the handler under the local table's lock
// and out after ReceivePacket: a deletion requested meanwhile is carried out by the
// delivery, so a handler may delete itself from inside ReceivePacket.
// A packet for an object that is not there is reported and dropped.
#include "common/DataStore/Buffer.h"
#include "common/Thread/Optex.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"
#include "switch/DataHandler.h"
#include "switch/Origin.h"
#include "switch/Packet.h"
#include "switch/UniqueName.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nSwitch {

class tObjectDirectory : public tDataHandler, public tRefCount {
public:
    // One name and the address that its finders hold.
    struct tNameInfo {
        explicit tNameInfo(const tUniqueName& name);

        // Enters the directory of that switch as one to tell about changes.
        void AddSwitchAddress(int32_t switchID, const tAddress& directory);
        void RemoveSwitchAddress(int32_t switchID);
        std::map<int32_t, tAddress> GetSwitchAddresses() const;

        tUniqueName fName;
        tRefPtr<tAddress> fAddress;

    private:
        mutable tOptex fLock;
        std::map<int32_t, tAddress> fRemoteDirectories;
    };

    // Registers the switch as object 0 and the directory as object 1.
    explicit tObjectDirectory(tDataHandler* theSwitch);
    ~tObjectDirectory() override;

    // The base takes no messages (reported).
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin) override;

    virtual void SetLocalSwitchID(int32_t switchID);
    virtual void SetCentralDirectoryID(const tRefPtr<tAddress>& address);
    virtual void ClearCentralDirectory();
    virtual tRefPtr<tAddress> RegisterLocalObject(tDataHandler* handler);
    // existing: the address to copy, or null for a new one of this switch.
    virtual tRefPtr<tAddress> AddName(const tUniqueName& name, tDataHandler* handler, bool temporary,
                                      const tAddress* existing);
    virtual void PublishHandler(const tUniqueName& name, tDataHandler* handler);
    virtual void DeliverPacket(const tRefPtr<tPacket>& packet);
    virtual void DeliverLocally(const tAddress& destination, uint32_t messageID, const nDataStore::tBuffer* data,
                                const tOrigin& origin);
    virtual void HoldPackets();
    virtual void ReleaseHeldPackets();
    virtual tRefPtr<tAddress> FindName(const tUniqueName& name, const tAddress* asking) = 0;
    // Closes every name on that switch, once per switch: later calls change nothing.
    virtual void SwitchClosed(int32_t switchID);
    // Where the name that had this address on a lost switch is now (its message cache
    // or its next owner), closing that switch's names first when the loss has not been
    // handled yet; null when no name had the address.
    virtual tRefPtr<tAddress> FollowClosedAddress(const tAddress& gone);
    virtual void ObjectClosed(tDataHandler* handler);
    virtual tRefPtr<tAddress> GetCentralDirectoryID() const;
    virtual int32_t AddLocalObject(tDataHandler* handler);
    virtual tRefPtr<tAddress> PublishName(const tUniqueName& name, const tAddress& address);
    virtual void CloseName(tNameInfo& entry);
    // The previous address was temporary: the cache there hands its messages over and
    // the entry's address takes the new values (under the name table's lock).
    virtual void NameReplaced(const tAddress& previous, tNameInfo& entry, const tAddress& address);
    virtual tNameInfo* FindNameInfo(const tUniqueName& name);
    virtual bool RemoveLocalAddress(const tAddress& address);
    virtual void FlushHeldPackets();

    int32_t GetLocalSwitchID() const { return fLocalSwitchID.load(std::memory_order_acquire); }
    tRefPtr<tAddress> GetOwnAddress() const { return fOwnAddress; }
    // The handler at that object ID, or null.
    tDataHandler* GetLocalObject(int32_t objectID) const;
    std::size_t LocalObjectCount() const;
    std::size_t LocalAddressCount() const;
    std::size_t HeldPacketCount() const;
    // The names in table order.
    std::vector<std::string> GetNames() const;

protected:
    // Name table lock first, then the local table's.
    tOptex& NameTableLock() const { return fNameLock; }
    bool IsLocalSwitch(int32_t switchID) const
    {
        return switchID == tAddress::kLocalSwitch || switchID == GetLocalSwitchID();
    }

private:
    tRefPtr<tAddress> fOwnAddress;
    std::atomic<int32_t> fLocalSwitchID{tAddress::kLocalSwitch};
    mutable tOptex fCentralLock;
    tRefPtr<tAddress> pCentralID;

    mutable tOptex fNameLock;
    // Sorted by key, compared as unsigned bytes with a prefix first (the order of
    // tUniqueName): looked up by binary search over one block; names are added rarely.
    using tNameTable = std::vector<std::pair<std::string, std::unique_ptr<tNameInfo>>>;
    tNameTable::iterator LowerBound(std::string_view key);
    tNameTable fNames;
    // Under the name table's lock: the switches closed, and the names that were on them
    // by their former (switch, object) IDs.
    std::set<int32_t> fClosedSwitches;
    std::map<std::pair<int32_t, int32_t>, tNameInfo*> fClosedNames;

    mutable tOptex fAddressListLock;
    std::vector<tRefPtr<tAddress>> fLocalAddresses;

    mutable tOptex fLocalLock;
    // Not owned, except the message caches, deleted with the directory.
    std::vector<tDataHandler*> pLocalObjectHandlers;

    std::atomic<bool> fHolding{false};
    mutable tOptex fHeldLock;
    std::vector<tRefPtr<tPacket>> fHeldPackets;
};

}  // namespace nSwitch
