/*
 * Keeps subscriptions in a table indexed by category and then event, where each cell maps an extra
 * ID to a list of entries, and forwards an event to the lists it matches. Register stores through
 * GetRecords with create set, which grows the table. Spark looks up without it, so an event for an
 * unknown category or number finds nothing and leaves the table as it was. Both hold fLock around
 * their GetRecords calls, which take it again, so the lock has to admit the thread that already
 * holds it.
 */
#include "Meta/Servers/Notify/NotifyCtrlS.h"

#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/Servers/Relay.h"
#include "common/Debug/Validate.h"

#include <string>

tNotifyCtrlS::tNotifyCtrlS(tRelay* relay) : fRelay(relay) {}

tNotifyCtrlS::~tNotifyCtrlS() = default;

// The pointer leads into fRegistry and outlives the lock taken here, so a caller must hold fLock
// itself for as long as it uses the list.
std::vector<tNotifyEntry>* tNotifyCtrlS::GetRecords(uint32_t category, uint8_t event, uint32_t extraID, bool create)
{
    tOptexLock lock(&fLock);
    if (category >= fRegistry.size()) {
        if (!create)
            return nullptr;
        fRegistry.resize(static_cast<size_t>(category) + 1);
    }
    std::vector<tByExtraID>& events = fRegistry[category];
    if (event >= events.size()) {
        if (!create)
            return nullptr;
        // Event 12 needs 13 slots; the uint8_t index keeps a row at 256 at most.
        events.resize(static_cast<size_t>(event) + 1);
    }
    tByExtraID& byID = events[event];
    if (create)
        return &byID[extraID];
    auto found = byID.find(extraID);
    return found == byID.end() ? nullptr : &found->second;
}

bool tNotifyCtrlS::Register(const tNotify& notify, const nSwitch::tOrigin& origin)
{
    // The registry is indexed by category: one from a record outside the four would
    // make it grow to that size.
    const int32_t category = notify.GetCategory();
    if (category < kNotifyCharacters || category > kNotifyNews) {
        fRelay->ReportRefused(origin, 2, "the category " + std::to_string(category) + " is unknown");
        return false;
    }
    tNotifyEntry entry{notify, fRelay->GetSwitchAccess().FindAddress(notify.GetNameToNotify()), -1};
    const bool fromClient = origin.fKind == nSwitch::tOrigin::kClient;
    if (fromClient) {
        // A server may name a subscriber that is not published yet. A client may not, and is
        // refused before the table is touched.
        if (!entry.fAddress.IsValid() || !fRelay->IsOnClientSwitch(origin, *entry.fAddress, "the subscriber"))
            return false;
        entry.fClientSwitch = origin.fLinkSwitchID;
    }
    tOptexLock lock(&fLock);
    if (fromClient) {
        // Counted over the whole table under the same hold of fLock as the insertion, so two
        // requests cannot both take the last place. With 255 entries stored the next is accepted,
        // with 256 it is refused.
        size_t fromSwitch = 0;
        for (const std::vector<tByExtraID>& events : fRegistry)
            for (const tByExtraID& byID : events)
                for (const auto& [id, entries] : byID)
                    for (const tNotifyEntry& existing : entries)
                        fromSwitch += existing.fClientSwitch == origin.fLinkSwitchID ? 1 : 0;
        if (fromSwitch >= kMaxClientSubscriptions) {
            fRelay->ReportRefused(origin, 2, "the client switch has all its subscriptions");
            return false;
        }
    }
    std::vector<tNotifyEntry>* records =
        GetRecords(static_cast<uint32_t>(notify.GetCategory()), notify.GetNotifyEvent(),
                   static_cast<uint32_t>(notify.GetExtraID()), true);
    QV_VALIDATE_TEXT(records != nullptr, "records");
    if (records == nullptr)
        return false;
    for (const tNotifyEntry& existing : *records)
        if (existing.fNotify == notify)
            return false;
    records->push_back(entry);
    return true;
}

void tNotifyCtrlS::Spark(uint32_t category, uint8_t event, uint32_t extraID, const nSwitch::tOrigin& origin)
{
    // With this value both lookups below would find the same list, and each of its entries would
    // be sent the event twice.
    const auto any = static_cast<uint32_t>(kNotifyAnyExtraID);
    QV_VALIDATE_TEXT(extraID != any, "extraID != kNotifyAnyExtraID");
    if (extraID == any)
        return;
    tOptexLock lock(&fLock);
    const nStoredProcedureArguments::tNotifyEvent sparked(category, event, extraID);
    const bool fromClient = origin.fKind == nSwitch::tOrigin::kClient;
    // The exact ID's list goes first, then the one for any ID; either may be null.
    for (std::vector<tNotifyEntry>* records :
         {GetRecords(category, event, extraID, false), GetRecords(category, event, any, false)}) {
        if (records == nullptr)
            continue;
        for (const tNotifyEntry& entry : *records) {
            // Skipped but not removed, so the entry gets later events once its address is
            // published.
            if (!entry.fAddress.IsValid() || entry.fAddress->IsTemporary())
                continue;
            if (fromClient && entry.fAddress->GetSwitchID() != origin.fLinkSwitchID)
                continue;
            fRelay->GetSwitchAccess().Send(*entry.fAddress, entry.fNotify.GetDataID(), sparked);
        }
    }
}

size_t tNotifyCtrlS::CategoryCount()
{
    tOptexLock lock(&fLock);
    return fRegistry.size();
}

size_t tNotifyCtrlS::EventCount(uint32_t category)
{
    tOptexLock lock(&fLock);
    return category < fRegistry.size() ? fRegistry[category].size() : 0;
}
