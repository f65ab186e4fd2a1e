/*
 * Keeps the table of published names and answers the switches that ask for them. A message enters
 * at HandleMessage, is read into a record and checked against its origin, and only then goes on to
 * PublishName, CloseName or FindName. A lookup leaves the asking directory in the name's entry,
 * and later publishes and closings walk that list to send their notices. Name entries are read and
 * changed under NameTableLock; the counts per link have their own lock, taken inside it.
 */
#include "switch/CentralObjectDirectory.h"

#include "common/DataStore/Input.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/MessageCache.h"
#include "switch/NameRecords.h"
#include "switch/RecordBuffer.h"
#include "switch/SwitchAccess.h"

#include <string>

namespace nSwitch {

namespace {

// The leading space is part of the prefix, because names are compared from their first character.
const std::string kServerPrefix = " *~Server~* ";
// The names a client's relays and panels are published under: the prefix, then the
// account (every name the campaign client's creators give).
const std::string kClientRelayPrefixes[] = {
    "MetaViewPortHandlerNameC",
    "MetaClientMissionPanel",
    "MissionRelayNameC",
    "CharacterLogOnRelayNameC",
    "MetaClientNewsPanel",
    "MetaClientShipPanel",
    "MetaClientSupplyDockPanel",
    "MetaClientChatPanel",
    "PlayerInfoPanel",
    "PlayerRelayC",
    "MedalsPanel",
    "MessengerRelayNameC",
    "MetaClientPlayerListPanel",
    "MetaClientHelpListPanel",
    "SecurityRelayC",
};

// Whether a client may publish the name: no server name, and a client relay's name only
// under its own account.
std::string ClientNameRefusal(const std::string& name, const tOrigin& origin)
{
    if (name.starts_with(kServerPrefix))
        return "a client may not publish a server name";
    // What follows the prefix must equal the account exactly: from account "bob",
    // "PlayerRelayCbob" passes and "PlayerRelayCeve" is refused. A name with none of these
    // prefixes falls through the loop and is allowed.
    for (const std::string& prefix : kClientRelayPrefixes)
        if (name.starts_with(prefix) && name.substr(prefix.size()) != origin.fAccount)
            return "a client may publish " + prefix + " only under its own account";
    return {};
}

}  // namespace

tCentralObjectDirectory::tCentralObjectDirectory(tDataHandler* theSwitch) : tObjectDirectory(theSwitch)
{
    SetCentralDirectoryID(GetOwnAddress());
}

tRefPtr<tAddress> tCentralObjectDirectory::FindName(const tUniqueName& name, const tAddress* asking)
{
    // One lock covers the search, the insertion and the subscription, so a publish cannot slip in
    // between and miss the new subscriber.
    tOptexLock names(&NameTableLock());
    tNameInfo* info = FindNameInfo(name);
    if (info == nullptr) {
        auto* cache = new tMessageCache;
        cache->SetUniqueName(name);
        AddName(name, cache, true, nullptr);
        // Fetched again so that a new name and a known one both go on with a pointer to the entry
        // in the table.
        info = FindNameInfo(name);
        QV_VALIDATE_TEXT(info != nullptr, "result != pObjectIDCache->end()");
        if (info == nullptr)
            return {};
    }
    // A null asking address means a plain lookup: the address is returned and no subscriber is
    // entered.
    if (asking != nullptr)
        info->AddSwitchAddress(asking->GetSwitchID(), *asking);
    return info->fAddress;
}

tRefPtr<tAddress> tCentralObjectDirectory::PublishName(const tUniqueName& name, const tAddress& address)
{
    tOptexLock names(&NameTableLock());
    // The old state is copied before the base call, because that call may change the entry it
    // comes from. The previous switch is still needed for the closing notices.
    const tNameInfo* before = FindNameInfo(name);
    const bool existed = before != nullptr;
    const tAddress previous = existed ? tAddress(*before->fAddress) : tAddress();
    tRefPtr<tAddress> result = tObjectDirectory::PublishName(name, address);
    tNameInfo* entry = FindNameInfo(name);
    // A first publish sends no notices: a directory that had asked for the name would already have
    // caused an entry through FindName.
    if (!existed || entry == nullptr)
        return result;
    // Sending only queues the bytes on the links: it may run under the table's lock.
    if (address.IsTemporary()) {
        // With the name last on switch 2 and subscribers 2, 3 and 4, the closing goes to 3 and 4.
        for (const auto& [switchID, directory] : entry->GetSwitchAddresses())
            if (switchID != previous.GetSwitchID())
                tSwitchAccess::Get().Send(directory, kUniqueNameClosedCode, tUniqueNameClosed(name));
    } else {
        for (const auto& [switchID, directory] : entry->GetSwitchAddresses())
            tSwitchAccess::Get().Send(directory, kUniqueNameReplacedCode, tUniqueNameReplaced(name, address));
    }
    return result;
}

// A local sender passes with any address, while a link speaks only for its own switch: link 2
// naming an address on switch 3 gets "the address is on switch 3, not the sender's".
std::string tCentralObjectDirectory::RefusalOf(const tOrigin& origin, int32_t addressSwitch)
{
    if (origin.fKind == tOrigin::kLocal)
        return {};
    if (addressSwitch != origin.fLinkSwitchID)
        return "the address is on switch " + std::to_string(addressSwitch) + ", not the sender's";
    return {};
}

void tCentralObjectDirectory::Refuse(const tOrigin& origin, uint32_t code, const std::string& reason) const
{
    nLog::GeneralStream << nLog::Warning << "Directory message from " << origin << " to object 1 code " << code
                        << " refused: " << reason << nLog::EndMessage;
}

void tCentralObjectDirectory::HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const tOrigin& origin)
{
    // Reading a malformed body throws. Catching it here turns the bad message into a logged
    // refusal instead of an exception in the caller.
    try {
        switch (messageID) {
        case kPublishUniqueNameCode:
            OnPublish(data, origin);
            return;
        case kUnPublishUniqueNameCode:
            OnUnPublish(data, origin);
            return;
        case kFindUniqueNameCode:
            OnFind(data, origin);
            return;
        default:
            tObjectDirectory::HandleMessage(messageID, data, origin);
            return;
        }
    } catch (const nException::tBaseException&) {
        Refuse(origin, messageID, "the record does not read");
    }
}

void tCentralObjectDirectory::OnPublish(const nDataStore::tBuffer* data, const tOrigin& origin)
{
    const tPublishUniqueName record = ReadRecord<tPublishUniqueName>(data);
    if (const std::string reason = RefusalOf(origin, record.fAddress.GetSwitchID()); !reason.empty()) {
        Refuse(origin, kPublishUniqueNameCode, reason);
        return;
    }
    // The name rules bind client links only; for a server link or this process the address check
    // above is enough.
    if (origin.fKind == tOrigin::kClient) {
        if (const std::string reason = ClientNameRefusal(record.fName.GetBytes(), origin); !reason.empty()) {
            Refuse(origin, kPublishUniqueNameCode, reason);
            return;
        }
    }
    PublishName(record.fName, record.fAddress);
    nLog::InfoStream << record.fName << " published under SwitchID: " << record.fAddress.GetSwitchID()
                     << " and ObjectID: " << record.fAddress.GetObjectID() << nLog::EndMessage;
}

void tCentralObjectDirectory::OnUnPublish(const nDataStore::tBuffer* data, const tOrigin& origin)
{
    const tUnPublishUniqueName record = ReadRecord<tUnPublishUniqueName>(data);
    if (const std::string reason = RefusalOf(origin, record.GetAddress().GetSwitchID()); !reason.empty()) {
        Refuse(origin, kUnPublishUniqueNameCode, reason);
        return;
    }
    nLog::DebugStream << "UnPublishing " << record.fName << nLog::EndMessage;
    // Held from the search through the close, so no publish can change the owner between the
    // comparison and CloseName.
    tOptexLock names(&NameTableLock());
    tNameInfo* entry = FindNameInfo(record.fName);
    QV_VALIDATE_TEXT(entry != nullptr, "object != pObjectIDCache->end()");
    if (entry == nullptr)
        return;
    const tAddress current(*entry->fAddress);
    // Both halves must match, so another object on the owner's own switch cannot close the name
    // either.
    if (current.GetSwitchID() != record.GetAddress().GetSwitchID() ||
        current.GetObjectID() != record.GetAddress().GetObjectID()) {
        nLog::GeneralStream << nLog::Warning << record.fName << "(" << record.GetAddress()
                            << ") can not be closed, because the address did not match the current address, which was "
                            << current << nLog::EndMessage;
        return;
    }
    CloseName(*entry);
    // The withdrawing directory becomes a subscriber, so it hears of the next publish. The entry
    // is used after CloseName, which must therefore leave it in the table.
    entry->AddSwitchAddress(record.GetDirectory().GetSwitchID(), record.GetDirectory());
}

void tCentralObjectDirectory::OnFind(const nDataStore::tBuffer* data, const tOrigin& origin)
{
    const tFindUniqueName request = ReadRecord<tFindUniqueName>(data);
    if (!request.WantsResponse()) {
        Refuse(origin, kFindUniqueNameCode, "the request has no return address");
        return;
    }
    const tRefPtr<tAddress> asking = request.GetReturnAddress();
    // Checked before FindName, because that call also enters the return address as a subscriber.
    if (origin.fKind != tOrigin::kLocal &&
        (asking->GetSwitchID() != origin.fLinkSwitchID || asking->GetObjectID() != 1)) {
        Refuse(origin, kFindUniqueNameCode, "the answer must go to the sending switch's directory");
        return;
    }
    if (origin.fKind != tOrigin::kLocal) {
        tOptexLock names(&NameTableLock());
        // Only a lookup that would add an entry is counted; asking for a known name is free. With
        // 1,023 counted, one more new name passes and brings the count to 1,024; the next is
        // refused before anything is entered.
        if (FindNameInfo(request.fName) == nullptr) {
            std::scoped_lock count(fCountLock);
            uint32_t& entered = fUnpublishedByLink[origin.fLinkSwitchID];
            if (entered >= kMaxUnpublishedPerLink) {
                Refuse(origin, kFindUniqueNameCode, "too many unpublished names asked over this link");
                return;
            }
            ++entered;
        }
    }
    const tRefPtr<tAddress> address = FindName(request.fName, asking.Get());
    // A temporary address means that the name has no published owner. The asker gets no answer
    // now, but as a subscriber it receives the replacement notice once the name is published.
    if (!address || address->IsTemporary())
        return;
    request.Respond(tFindUniqueName::tResponse(request.fName, *address));
}

}  // namespace nSwitch
