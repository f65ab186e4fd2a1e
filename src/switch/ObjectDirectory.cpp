/*
 * Gives the objects of one switch their IDs, ties names to addresses that finders share, and
 * brings packets to handlers. Registering puts a handler into the table and its address on a list;
 * publishing moves the address values into a name entry, which is changed in place from then on.
 * When a named handler closes, a message cache takes over the name until the next owner is
 * published. DeliverLocally builds a packet and either holds it or passes it to DeliverPacket,
 * which looks the handler up under the table's lock but calls it outside.
 */
#include "switch/ObjectDirectory.h"

#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/MessageCache.h"
#include "switch/SwitchThreadState.h"

#include <algorithm>

namespace nSwitch {

namespace {

// A failed validation prints this source name with one of the numbers below, as in
// "ObjectDirectory(413)". The drop tests match that text, so the numbers do not follow the
// position of the checks in this source.
constexpr const char* kDirectorySource = "ObjectDirectory";
constexpr int kMoveNameLine = 171;
constexpr int kCentralIDLine = 194;
constexpr int kNewObjectIDLine = 233;
constexpr int kPublishObjectLine = 322;
constexpr int kMessageCacheLine = 358;
constexpr int kDeliverLocallyLine = 385;
constexpr int kDeliverSwitchLine = 407;
constexpr int kDeliverObjectLine = 413;
constexpr int kDeliverHandlerLine = 417;
constexpr int kCloseNameInfoLine = 575;
constexpr int kHandleMessageLine = 639;

}  // namespace

tObjectDirectory::tNameInfo::tNameInfo(const tUniqueName& name)
    : fName(name),
      fAddress(new tAddress),
      fLock(tSwitchThreadState::Instance()->GetValue())
{
}

void tObjectDirectory::tNameInfo::AddSwitchAddress(int32_t switchID, const tAddress& directory)
{
    tOptexLock lock(&fLock);
    // try_emplace does nothing when the key exists, so without this erase a second call for switch
    // 3 would keep the first address.
    fRemoteDirectories.erase(switchID);
    fRemoteDirectories.try_emplace(switchID, directory);
}

void tObjectDirectory::tNameInfo::RemoveSwitchAddress(int32_t switchID)
{
    tOptexLock lock(&fLock);
    fRemoteDirectories.erase(switchID);
}

std::map<int32_t, tAddress> tObjectDirectory::tNameInfo::GetSwitchAddresses() const
{
    tOptexLock lock(&fLock);
    return fRemoteDirectories;
}

// fCentralLock is declared before the other locks and so is ready first, which lets them take over
// its spin count. The table starts empty and AddLocalObject takes the first free index, so the
// order of the two registrations makes the switch object 0 and the directory object 1.
tObjectDirectory::tObjectDirectory(tDataHandler* theSwitch)
    : fCentralLock(tSwitchThreadState::Instance()->GetValue()),
      fNameLock(fCentralLock.GetSpinCount()),
      fAddressListLock(fCentralLock.GetSpinCount()),
      fLocalLock(fCentralLock.GetSpinCount()),
      fHeldLock(fCentralLock.GetSpinCount())
{
    tObjectDirectory::RegisterLocalObject(theSwitch);
    fOwnAddress = tObjectDirectory::RegisterLocalObject(this);
}

// Takes itself out while the names are still there for ObjectClosed to search, then drops the name
// entries and last the caches. The caches are collected under the local lock but detached and
// deleted after it is released.
tObjectDirectory::~tObjectDirectory()
{
    tObjectDirectory::ObjectClosed(this);
    {
        tOptexLock names(&fNameLock);
        fNames.clear();
    }
    std::vector<tMessageCache*> caches;
    {
        tOptexLock local(&fLocalLock);
        for (tDataHandler*& handler : pLocalObjectHandlers) {
            if (auto* cache = dynamic_cast<tMessageCache*>(handler)) {
                caches.push_back(cache);
                handler = nullptr;
            }
        }
    }
    // A cache with packets still queued is deleted by the job of its last one.
    for (tMessageCache* cache : caches) {
        cache->ClearRegistered();
        if (cache->DetachForDelete())
            delete cache;
    }
}

void tObjectDirectory::HandleMessage(uint32_t, const nDataStore::tBuffer*, const tOrigin&)
{
    QV_VALIDATE_TEXT_AT(false, "false", kDirectorySource, kHandleMessageLine);
}

// Changes the shared address objects in place. When the ID goes from -1 to 7, a name at -1 becomes
// 7 and a name on switch 3 keeps its 3. The list needs no such test, since RegisterLocalObject
// puts only addresses of this switch on it.
void tObjectDirectory::SetLocalSwitchID(int32_t switchID)
{
    const int32_t previous = fLocalSwitchID.exchange(switchID, std::memory_order_acq_rel);
    {
        tOptexLock names(&fNameLock);
        for (auto& [key, info] : fNames) {
            QV_VALIDATE_TEXT_AT(info != nullptr, "pNameInfo", kDirectorySource, kMoveNameLine);
            if (info != nullptr && info->fAddress->GetSwitchID() == previous)
                info->fAddress->SetSwitchID(switchID);
        }
    }
    tOptexLock list(&fAddressListLock);
    for (const tRefPtr<tAddress>& address : fLocalAddresses)
        address->SetSwitchID(switchID);
}

void tObjectDirectory::SetCentralDirectoryID(const tRefPtr<tAddress>& address)
{
    QV_VALIDATE_TEXT_AT(address.IsValid(), "pCentralID.IsValid()", kDirectorySource, kCentralIDLine);
    tOptexLock lock(&fCentralLock);
    pCentralID = address;
}

void tObjectDirectory::ClearCentralDirectory()
{
    {
        tOptexLock lock(&fCentralLock);
        pCentralID.Reset();
    }
    SetLocalSwitchID(tAddress::kLocalSwitch);
}

tRefPtr<tAddress> tObjectDirectory::GetCentralDirectoryID() const
{
    tOptexLock lock(&fCentralLock);
    return pCentralID;
}

// Takes the lowest empty entry before growing the table, so IDs are reused: with objects 0 to 4
// and entry 3 emptied, the next handler becomes 3 and the one after it 5.
int32_t tObjectDirectory::AddLocalObject(tDataHandler* handler)
{
    tOptexLock local(&fLocalLock);
    std::size_t index = 0;
    while (index < pLocalObjectHandlers.size() && pLocalObjectHandlers[index] != nullptr)
        ++index;
    if (index == pLocalObjectHandlers.size())
        pLocalObjectHandlers.push_back(handler);
    else
        pLocalObjectHandlers[index] = handler;
    const auto newObjectID = static_cast<int32_t>(index);
    QV_VALIDATE_TEXT_AT(newObjectID > tAddress::kInvalidObject &&
                            static_cast<std::size_t>(newObjectID) < pLocalObjectHandlers.size(),
                        "newObjectID > tAddress::kInvalidObject && newObjectID < pLocalObjectHandlers->size()",
                        kDirectorySource, kNewObjectIDLine);
    return newObjectID;
}

// The handler and the list share one address object, so both see a new switch ID. The handler
// enters the table first, so a packet can reach it before this call returns.
tRefPtr<tAddress> tObjectDirectory::RegisterLocalObject(tDataHandler* handler)
{
    tRefPtr<tAddress> address(new tAddress(GetLocalSwitchID(), AddLocalObject(handler), false));
    if (handler != nullptr)
        handler->SetRegistered(address);
    tOptexLock list(&fAddressListLock);
    fLocalAddresses.push_back(address);
    return address;
}

// With an existing address, handler and temporary are ignored and no object ID is given out.
// Without one, the handler must enter the local table first, because PublishName looks it up by
// its ID.
tRefPtr<tAddress> tObjectDirectory::AddName(const tUniqueName& name, tDataHandler* handler, bool temporary,
                                            const tAddress* existing)
{
    const tAddress address =
        existing != nullptr ? tAddress(*existing) : tAddress(GetLocalSwitchID(), AddLocalObject(handler), temporary);
    tRefPtr<tAddress> result = PublishName(name, address);
    nLog::InfoStream << name << (address.IsTemporary() ? " is temporarily under " : " assigned under ") << address
                     << nLog::EndMessage;
    return result;
}

void tObjectDirectory::PublishHandler(const tUniqueName& name, tDataHandler* handler)
{
    if (handler == nullptr)
        return;
    // This reference keeps the address alive after RemoveLocalAddress has dropped the list's own,
    // as AddName still reads it. When it is null, AddName gives the handler a new object ID
    // instead.
    const tRefPtr<tAddress> current = handler->GetAddress();
    if (current.IsValid())
        RemoveLocalAddress(*current);
    const tRefPtr<tAddress> published = AddName(name, handler, false, current.Get());
    nLog::InfoStream << name << " is made public under " << *published << nLog::EndMessage;
}

// Creates or moves the entry for a name, inserting at the lower bound so that the table stays
// sorted for the binary search. A permanent address is simply overwritten; a temporary one is
// expected to have a cache with messages to hand over and goes through NameReplaced.
tRefPtr<tAddress> tObjectDirectory::PublishName(const tUniqueName& name, const tAddress& address)
{
    tOptexLock names(&fNameLock);
    std::string key = name.GetBytes();
    auto at = LowerBound(key);
    const bool isNew = at == fNames.end() || at->first != key;
    if (isNew)
        at = fNames.emplace(at, std::move(key), std::make_unique<tNameInfo>(name));
    tNameInfo& entry = *at->second;
    if (IsLocalSwitch(address.GetSwitchID())) {
        tDataHandler* object = GetLocalObject(address.GetObjectID());
        QV_VALIDATE_AT(object, kDirectorySource, kPublishObjectLine);
        if (object != nullptr)
            object->SetRegistered(entry.fAddress);
    }
    const tAddress previous(*entry.fAddress);
    if (!isNew && previous.IsTemporary())
        NameReplaced(previous, entry, address);
    else
        entry.fAddress->CopyFrom(address);
    return entry.fAddress;
}

// The cache is sought at the previous address, so that must be a copy made before the entry
// changes. SetForward gets the entry's address and its new values; without a cache the miss is
// reported and the values are copied here.
void tObjectDirectory::NameReplaced(const tAddress& previous, tNameInfo& entry, const tAddress& address)
{
    if (address.IsTemporary())
        nLog::GeneralStream << nLog::Warning << previous << " was replaced by " << address << " and it is temp? "
                            << nLog::EndMessage;
    tMessageCache* messageCache = nullptr;
    if (IsLocalSwitch(previous.GetSwitchID()))
        messageCache = dynamic_cast<tMessageCache*>(GetLocalObject(previous.GetObjectID()));
    QV_VALIDATE_AT(messageCache, kDirectorySource, kMessageCacheLine);
    if (messageCache != nullptr)
        messageCache->SetForward(entry.fAddress, address);
    else
        entry.fAddress->CopyFrom(address);
}

// Passing no existing address makes AddName give the cache an object ID of its own, which
// PublishName writes into the entry. Finders that hold the address send to the cache from then on.
void tObjectDirectory::CloseName(tNameInfo& entry)
{
    auto* cache = new tMessageCache;
    cache->SetUniqueName(entry.fName);
    AddName(entry.fName, cache, true, nullptr);
    nLog::InfoStream << entry.fName << " closed" << nLog::EndMessage;
}

void tObjectDirectory::ObjectClosed(tDataHandler* handler)
{
    if (handler == nullptr)
        return;
    handler->ClearRegistered();
    // Both locks are held over the search and the change. CloseName takes them again further down,
    // which works because they are recursive.
    tOptexLock names(&fNameLock);
    tOptexLock local(&fLocalLock);
    // An index rather than a pointer into the table: the cache added by CloseName can grow the
    // vector and move its storage.
    std::size_t index = 0;
    while (index < pLocalObjectHandlers.size() && pLocalObjectHandlers[index] != handler)
        ++index;
    if (index == pLocalObjectHandlers.size()) {
        nLog::GeneralStream << nLog::Warning << "tObjectDirectory::ObjectClosed called for " << handler->GetUniqueName()
                            << "(" << static_cast<const void*>(handler) << ") but it is not in the local object list"
                            << nLog::EndMessage;
        return;
    }
    const auto objectID = static_cast<int32_t>(index);
    tNameInfo* match = nullptr;
    for (auto& [key, info] : fNames) {
        QV_VALIDATE_TEXT_AT(info != nullptr, "pNameInfo", kDirectorySource, kCloseNameInfoLine);
        if (info == nullptr)
            continue;
        const tAddress current(*info->fAddress);
        if (IsLocalSwitch(current.GetSwitchID()) && current.GetObjectID() == objectID) {
            match = info.get();
            break;
        }
    }
    if (match != nullptr) {
        // The entry is emptied after the name has its cache: the cache gets an object
        // ID of its own, so nothing meant for the closed handler reaches it by number.
        CloseName(*match);
        pLocalObjectHandlers[index] = nullptr;
        return;
    }
    pLocalObjectHandlers[index] = nullptr;
    // The warning also comes for a handler whose name has meanwhile passed to another one:
    // publishing took its address off the list, and the name entry now shows the new owner's ID.
    if (!RemoveLocalAddress(tAddress(GetLocalSwitchID(), objectID)))
        nLog::GeneralStream << nLog::Warning << "tObjectDirectory::ObjectClosed called for " << handler->GetUniqueName()
                            << "(" << static_cast<const void*>(handler) << ") but it is not in any of the local caches"
                            << nLog::EndMessage;
}

// The names of the lost switch are collected first and closed after the walk. A name at switch 3,
// object 12 is noted under {3, 12} before CloseName overwrites these values; names elsewhere only
// forget that switch's directory.
void tObjectDirectory::SwitchClosed(int32_t switchID)
{
    tOptexLock names(&fNameLock);
    if (!fClosedSwitches.insert(switchID).second)
        return;
    std::vector<tNameInfo*> closed;
    for (auto& [key, info] : fNames) {
        if (info == nullptr)
            continue;
        int32_t nameSwitch;
        int32_t nameObject;
        info->fAddress->GetIDs(nameSwitch, nameObject);
        if (nameSwitch == switchID) {
            closed.push_back(info.get());
            // Stores the entry, not its present address, so later owners of the name are found
            // too. The pointer stays good when the table grows, as each entry has its own
            // allocation.
            fClosedNames[{nameSwitch, nameObject}] = info.get();
        } else {
            info->RemoveSwitchAddress(switchID);
        }
    }
    for (tNameInfo* entry : closed)
        CloseName(*entry);
}

// The name lock is held over both steps, so the lookup sees what SwitchClosed has recorded. The
// result is the entry's shared address, which keeps following the name.
tRefPtr<tAddress> tObjectDirectory::FollowClosedAddress(const tAddress& gone)
{
    int32_t switchID;
    int32_t objectID;
    gone.GetIDs(switchID, objectID);
    if (IsLocalSwitch(switchID))
        return {};
    tOptexLock names(&fNameLock);
    SwitchClosed(switchID);
    const auto at = fClosedNames.find({switchID, objectID});
    return at != fClosedNames.end() ? at->second->fAddress : tRefPtr<tAddress>();
}

tObjectDirectory::tNameTable::iterator tObjectDirectory::LowerBound(std::string_view key)
{
    return std::lower_bound(fNames.begin(), fNames.end(), key,
                            [](const auto& entry, std::string_view wanted) { return entry.first < wanted; });
}

// The pointer can be used after the lock is released: a growing table moves only the unique_ptr,
// not the entry, and entries stay until the directory is destroyed.
tObjectDirectory::tNameInfo* tObjectDirectory::FindNameInfo(const tUniqueName& name)
{
    return name.VisitBytes([this](std::string_view key) -> tNameInfo* {
        tOptexLock names(&fNameLock);
        const auto at = LowerBound(key);
        return at != fNames.end() && at->first == key ? at->second.get() : nullptr;
    });
}

bool tObjectDirectory::RemoveLocalAddress(const tAddress& address)
{
    tRefPtr<tAddress> removed;  // released after the lock
    tOptexLock list(&fAddressListLock);
    for (auto at = fLocalAddresses.begin(); at != fLocalAddresses.end(); ++at) {
        if (**at == address) {
            removed = *at;
            fLocalAddresses.erase(at);
            return true;
        }
    }
    return false;
}

void tObjectDirectory::DeliverLocally(const tAddress& destination, uint32_t messageID, const nDataStore::tBuffer* data,
                                      const tOrigin& origin)
{
    QV_VALIDATE_TEXT_AT(IsLocalSwitch(destination.GetSwitchID()),
                        "dest.GetSwitchID() == fLocalSwitchID || dest.GetSwitchID() == tAddress::kLocalSwitch",
                        kDirectorySource, kDeliverLocallyLine);
    tRefPtr<tPacket> packet(new tPacket(destination, messageID, data, origin));
    // Object 0, the switch itself, is never held back. This first look at the flag spares the lock
    // when nothing is being held.
    if (fHolding.load(std::memory_order_acquire) && packet->fAddress.GetObjectID() != 0) {
        tOptexLock held(&fHeldLock);
        // Checked again under the list's lock: a release in between flushes after it.
        if (fHolding.load(std::memory_order_acquire)) {
            fHeldPackets.push_back(packet);
            return;
        }
    }
    DeliverPacket(packet);
}

// A failed validation reports and goes on, so each bad case also returns. In a table of three
// entries, ID 1000 fails the range check, and ID 2 with an emptied entry fails the handler check.
// When BeginDelivery returns false, the packet is dropped without a report.
void tObjectDirectory::DeliverPacket(const tRefPtr<tPacket>& packet)
{
    if (!packet.IsValid())
        return;
    QV_VALIDATE_TEXT_AT(IsLocalSwitch(packet->fAddress.GetSwitchID()),
                        "packet->fAddress.GetSwitchID() == fLocalSwitchID || packet->fAddress.GetSwitchID() == "
                        "tAddress::kLocalSwitch",
                        kDirectorySource, kDeliverSwitchLine);
    const int32_t objectID = packet->fAddress.GetObjectID();
    bool inTable = false;
    tDataHandler* dataHandler = nullptr;
    bool counted = false;
    {
        tOptexLock local(&fLocalLock);
        inTable = objectID >= 0 && static_cast<std::size_t>(objectID) < pLocalObjectHandlers.size();
        if (inTable)
            dataHandler = pLocalObjectHandlers[static_cast<std::size_t>(objectID)];
        // Counted in while the table still holds it: a deletion asked meanwhile is
        // deferred to the end of this call instead of freeing the handler under it.
        if (dataHandler != nullptr)
            counted = dataHandler->BeginDelivery(packet->fMessageID);
    }
    QV_VALIDATE_TEXT_AT(inTable, "packet->fAddress.GetObjectID() < pLocalObjectHandlers->size()", kDirectorySource,
                        kDeliverObjectLine);
    if (!inTable)
        return;
    QV_VALIDATE_AT(dataHandler, kDirectorySource, kDeliverHandlerLine);
    if (!counted)
        return;
    // Being a destructor, this counts the delivery out however ReceivePacket ends, even by an
    // exception. After it the handler may be gone and must not be touched.
    struct tEndDelivery {
        tDataHandler* fHandler;
        ~tEndDelivery()
        {
            if (fHandler->EndPacket())
                delete fHandler;
        }
    } end{dataHandler};
    dataHandler->ReceivePacket(packet);
}

void tObjectDirectory::HoldPackets()
{
    fHolding.store(true, std::memory_order_release);
}

// The first flush works while new packets are still being held. The flag is cleared under the held
// lock, so a DeliverLocally that saw it set has either queued its packet in time for the second
// flush, or finds it cleared and delivers the packet itself.
void tObjectDirectory::ReleaseHeldPackets()
{
    FlushHeldPackets();
    {
        tOptexLock held(&fHeldLock);
        fHolding.store(false, std::memory_order_release);
    }
    FlushHeldPackets();
}

// The lock is recursive and stays held, so a handler that sends on this thread can still add to
// the list. Each packet is taken off before its delivery, and the loop asks for emptiness anew
// because the list may have grown.
void tObjectDirectory::FlushHeldPackets()
{
    tOptexLock held(&fHeldLock);
    // Delivered one by one in arrival order; a delivery may hold more packets.
    while (!fHeldPackets.empty()) {
        const tRefPtr<tPacket> packet = fHeldPackets.front();
        fHeldPackets.erase(fHeldPackets.begin());
        DeliverPacket(packet);
    }
}

// Unlike a delivery, the returned pointer is not counted in, so it does not keep the handler from
// being deleted once the lock is released.
tDataHandler* tObjectDirectory::GetLocalObject(int32_t objectID) const
{
    tOptexLock local(&fLocalLock);
    if (objectID < 0 || static_cast<std::size_t>(objectID) >= pLocalObjectHandlers.size())
        return nullptr;
    return pLocalObjectHandlers[static_cast<std::size_t>(objectID)];
}

// Emptied entries count too: closing object 3 in a table of five leaves the result at 5.
std::size_t tObjectDirectory::LocalObjectCount() const
{
    tOptexLock local(&fLocalLock);
    return pLocalObjectHandlers.size();
}

std::size_t tObjectDirectory::LocalAddressCount() const
{
    tOptexLock list(&fAddressListLock);
    return fLocalAddresses.size();
}

std::size_t tObjectDirectory::HeldPacketCount() const
{
    tOptexLock held(&fHeldLock);
    return fHeldPackets.size();
}

std::vector<std::string> tObjectDirectory::GetNames() const
{
    tOptexLock names(&fNameLock);
    std::vector<std::string> result;
    for (const auto& [key, info] : fNames)
        result.push_back(key);
    return result;
}

}  // namespace nSwitch
