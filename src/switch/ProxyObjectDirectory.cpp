/*
 * Answers name lookups on a switch other than the central one, from a local table filled by asking
 * the central directory. An unknown name gets the address of a message cache at once while the
 * question goes out; the answer arrives in HandleMessage, which publishes the real address.
 * Questions wait in fPendingNames until the central directory's address and this switch's ID are
 * both known, and the setter of either one tries to send them. Names added or closed here are
 * reported the other way.
 */
#include "switch/ProxyObjectDirectory.h"

#include "common/DataStore/Input.h"
#include "common/Debug/Exception.h"
#include "common/Log/LogStream.h"
#include "switch/MessageCache.h"
#include "switch/NameRecords.h"
#include "switch/RecordBuffer.h"
#include "switch/SwitchAccess.h"

#include <string>
#include <utility>

namespace nSwitch {

namespace {

tUniqueName NameFromKey(const std::string& key)
{
    tUniqueName name;
    name.SetBytes(key);
    return name;
}

}  // namespace

tProxyObjectDirectory::tProxyObjectDirectory(tDataHandler* theSwitch) : tObjectDirectory(theSwitch) {}

// Both are needed: the question goes to the central address, and the answer comes back to this
// directory's own address, which takes a real switch ID.
bool tProxyObjectDirectory::CanAsk() const
{
    return GetCentralDirectoryID().IsValid() && GetLocalSwitchID() != tAddress::kLocalSwitch;
}

void tProxyObjectDirectory::EnterTemporary(const tUniqueName& name)
{
    auto* cache = new tMessageCache;
    cache->SetUniqueName(name);
    AddName(name, cache, true, nullptr);
}

void tProxyObjectDirectory::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin)
{
    // Link 0 leads to the central switch, so a server on link 2, for example, does not qualify.
    const bool trusted =
        origin.fKind == tOrigin::kLocal || (origin.fKind == tOrigin::kServer && origin.fLinkSwitchID == 0);
    // Only the codes in this range are restricted by sender; others go on to the base class with
    // their origin.
    if (messageID >= kFindUniqueNameResponseCode && messageID <= kUniqueNameClosedCode && !trusted) {
        nLog::GeneralStream << nLog::Warning << "Directory message from " << origin << " to object 1 code " << messageID
                            << " refused: only the central directory sends it" << nLog::EndMessage;
        return;
    }
    try {
        switch (messageID) {
        case kFindUniqueNameResponseCode: {
            const auto record = ReadRecord<tFindUniqueName::tResponse>(data);
            PublishName(record.fName, record.fAddress);
            nLog::InfoStream << record.fName << " found under SwitchID: " << record.fAddress.GetSwitchID()
                             << " and ObjectID: " << record.fAddress.GetObjectID() << nLog::EndMessage;
            return;
        }
        case kUniqueNameReplacedCode: {
            const auto record = ReadRecord<tUniqueNameReplaced>(data);
            PublishName(record.fName, record.fAddress);
            nLog::InfoStream << record.fName << " replaced with SwitchID: " << record.fAddress.GetSwitchID()
                             << " and ObjectID: " << record.fAddress.GetObjectID() << nLog::EndMessage;
            return;
        }
        case kUniqueNameClosedCode: {
            const auto record = ReadRecord<tUniqueNameClosed>(data);
            // A closed name is not removed but goes back to a message cache, so packets for it can
            // be held again.
            EnterTemporary(record.fName);
            nLog::InfoStream << record.fName << " closed" << nLog::EndMessage;
            return;
        }
        default:
            tObjectDirectory::HandleMessage(messageID, data, origin);
            return;
        }
    } catch (const nException::tBaseException&) {
        nLog::GeneralStream << nLog::Warning << "Directory message from " << origin << " to object 1 code " << messageID
                            << " refused: the record does not read" << nLog::EndMessage;
    }
}

void tProxyObjectDirectory::SetLocalSwitchID(int32_t switchID)
{
    // The base class must store the ID first, because AskPendingNames reads it to decide whether
    // it can ask.
    tObjectDirectory::SetLocalSwitchID(switchID);
    AskPendingNames();
}

void tProxyObjectDirectory::SetCentralDirectoryID(const tRefPtr<tAddress>& address)
{
    tObjectDirectory::SetCentralDirectoryID(address);
    if (address) {
        tOptexLock names(&NameTableLock());
        for (const std::string& key : GetNames()) {
            tNameInfo* entry = FindNameInfo(NameFromKey(key));
            // Only real objects of this switch are announced; temporary entries have nothing to
            // offer yet, and names on other switches are not this one's to publish.
            if (entry == nullptr || entry->fAddress->IsTemporary() || !IsLocalSwitch(entry->fAddress->GetSwitchID()))
                continue;
            tSwitchAccess::Get().Send(*address, kPublishUniqueNameCode,
                                      tPublishUniqueName(entry->fName, *entry->fAddress));
            nLog::InfoStream << "Central Directory informed of " << entry->fName << " going public" << nLog::EndMessage;
        }
    }
    AskPendingNames();
}

// Without the central directory, addresses on other switches can no longer be relied on. Those
// names go back to message caches and are asked for again, while names on this switch keep their
// entries.
void tProxyObjectDirectory::ClearCentralDirectory()
{
    tOptexLock names(&NameTableLock());
    tObjectDirectory::ClearCentralDirectory();
    for (const std::string& key : GetNames()) {
        const tUniqueName name = NameFromKey(key);
        tNameInfo* entry = FindNameInfo(name);
        if (entry == nullptr || entry->fAddress->GetSwitchID() == GetLocalSwitchID())
            continue;
        EnterTemporary(name);
        // With no central directory known, this puts the name in the waiting list until the next
        // one is set.
        AskCentral(name);
    }
}

tRefPtr<tAddress> tProxyObjectDirectory::AddName(const tUniqueName& name, tDataHandler* handler, bool temporary,
                                                 const tAddress* existing)
{
    tRefPtr<tAddress> address = tObjectDirectory::AddName(name, handler, temporary, existing);
    const tRefPtr<tAddress> central = GetCentralDirectoryID();
    if (!temporary && central && address) {
        tSwitchAccess::Get().Send(*central, kPublishUniqueNameCode, tPublishUniqueName(name, *address));
        nLog::InfoStream << "Central Directory informed of " << name << " going public" << nLog::EndMessage;
    }
    return address;
}

tRefPtr<tAddress> tProxyObjectDirectory::FindName(const tUniqueName& name, const tAddress*)
{
    // Held from the lookup to the new entry, so that two callers looking for the same unknown name
    // do not both enter it.
    tOptexLock names(&NameTableLock());
    if (tNameInfo* info = FindNameInfo(name))
        return info->fAddress;
    EnterTemporary(name);
    AskCentral(name);
    tNameInfo* info = FindNameInfo(name);
    return info != nullptr ? info->fAddress : tRefPtr<tAddress>();
}

void tProxyObjectDirectory::AskCentral(const tUniqueName& name)
{
    const tRefPtr<tAddress> central = GetCentralDirectoryID();
    // The same condition as CanAsk, turned round: the name is kept instead of being sent with no
    // destination or no usable return address.
    if (!central || GetLocalSwitchID() == tAddress::kLocalSwitch) {
        std::scoped_lock lock(fPendingLock);
        fPendingNames.push_back(name);
        return;
    }
    tFindUniqueName request(GetOwnAddress(), kFindUniqueNameResponseCode);
    request.fName = name;
    tSwitchAccess::Get().Send(*central, kFindUniqueNameCode, request);
}

void tProxyObjectDirectory::AskPendingNames()
{
    if (!CanAsk())
        return;
    std::vector<tUniqueName> pending;
    {
        std::scoped_lock lock(fPendingLock);
        // Emptied under the lock but asked for outside it, since AskCentral takes the same lock
        // when it has to put a name back.
        pending.swap(fPendingNames);
    }
    for (const tUniqueName& name : pending)
        AskCentral(name);
}

std::size_t tProxyObjectDirectory::PendingNameCount() const
{
    std::scoped_lock lock(fPendingLock);
    return fPendingNames.size();
}

void tProxyObjectDirectory::CloseName(tNameInfo& entry)
{
    // Copied before the base class closes the entry, so that the message names the address that
    // was in use.
    const tAddress closing(*entry.fAddress);
    tObjectDirectory::CloseName(entry);
    const tRefPtr<tAddress> central = GetCentralDirectoryID();
    if (!central)
        return;
    tSwitchAccess::Get().Send(*central, kUnPublishUniqueNameCode,
                              tUnPublishUniqueName(entry.fName, closing, *GetOwnAddress()));
    nLog::InfoStream << "Central Directory informed of " << entry.fName << " closing" << nLog::EndMessage;
}

}  // namespace nSwitch
