/*
 * Turns presence notices about the clients' relay names into log-ons and log-offs sent through the
 * relay, in order for each name, and keeps the registry and the player count in step with the
 * results. RegisterCharacters makes the entries and attaches the status callback; a notice then
 * runs through OnLogOnRelayStatus, and for a log-on LogOnWithIP, to SendInTurn, which sends or
 * queues it. TurnEnded or a time-out passes the turn on. Results update the entry, and EndLogOn
 * wakes the held requests. The registry's guard is a plain mutex, so work is collected under it
 * and sent after its release.
 */
#include "Meta/Servers/Character/CharacterCtlrS.h"

#include "Meta/Servers/Character/CharacterRelayS.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/Values/ServerStats.h"
#include "common/Debug/Validate.h"
#include "common/Thread/ThreadState.h"
#include "common/Timer/HeartbeatTimer.h"
#include "switch/Switch.h"
#include "switch/SwitchAccess.h"

#include <algorithm>
#include <atomic>
#include <optional>

// One IP question: the first of the answer and the time-out sends the log-on, once.
class tCharacterCtlrS::tIPWait {
public:
    tIPWait(tCharacterCtlrS* ctlr, std::string logOnName) : fCtlr(ctlr), fLogOnName(std::move(logOnName)) {}

    void Start() { fTimer.StartCallback(kIPWaitMs, 0, &fTimeout, 0); }
    // Sends the log-on with the text unless it was sent or the wait was cancelled.
    void Deliver(const std::string& ip)
    {
        {
            std::scoped_lock lock(fMutex);
            // Test and set happen under one lock, so when the answer and the time-out arrive
            // together just one of them gets past this point.
            if (fDone)
                return;
            fDone = true;
        }
        // Outside the mutex: the controller's locks are never taken under it.
        fCtlr->SendInTurn(fLogOnName, ip);
    }
    void Cancel()
    {
        std::scoped_lock lock(fMutex);
        fDone = true;
    }
    bool IsDone()
    {
        std::scoped_lock lock(fMutex);
        return fDone;
    }

private:
    void OnTimeout(uint32_t) { Deliver(""); }

    std::mutex fMutex;
    bool fDone = false;
    tCharacterCtlrS* fCtlr;
    std::string fLogOnName;
    tHeartbeatTimer fTimer;
    tMemberCallback<tIPWait, uint32_t> fTimeout{this, &tIPWait::OnTimeout};
};

// The bound of one queued log-on or log-off: after kLogOnHoldMs it goes, unless it went.
class tCharacterCtlrS::tTurnWait {
public:
    tTurnWait(tCharacterCtlrS* ctlr, std::string logOnName, uint64_t number)
        : fCtlr(ctlr),
          fLogOnName(std::move(logOnName)),
          fNumber(number)
    {
    }

    void Start() { fTimer.StartCallback(kLogOnHoldMs, 0, &fTimeout, 0); }
    bool IsDone() const { return fDone.load(); }

private:
    void OnTimeout(uint32_t)
    {
        fCtlr->TurnOverdue(fLogOnName, fNumber);
        // Set after TurnOverdue returns, not before: SendInTurn destroys waits that are done, and
        // a call to it from inside the send must not destroy the wait whose callback is still
        // running.
        fDone.store(true);
    }

    // Atomic because the timer callback writes it without a lock while SendInTurn reads it under
    // fTurnLock.
    std::atomic<bool> fDone{false};
    tCharacterCtlrS* fCtlr;
    std::string fLogOnName;
    uint64_t fNumber;
    tMemberCallback<tTurnWait, uint32_t> fTimeout{this, &tTurnWait::OnTimeout};
    // Last, so destroyed first: that waits for a callback still running.
    tHeartbeatTimer fTimer;
};

tCharacterCtlrS::tCharacterCtlrS(tCharacterRelayS* relay) : fLock(tThreadState::Instance()->GetValue()), fRelay(relay)
{
    QV_VALIDATE_TEXT_AT(relay != nullptr, "relay", "CharacterCtlrS", 36);
    fSettings.Load();
    // One callback object serves every registered address; OnLogOnRelayStatus tells them apart by
    // the address in the notice.
    fStatusCallback = std::make_unique<tMemberCallback<tCharacterCtlrS, nSwitch::tAddress::tStatusChangeInfo>>(
        this, &tCharacterCtlrS::OnLogOnRelayStatus);
    fPlayerCount = tServerStats::Instance()->GetPlayerCount();
    // The count starts from zero and is built up again by RegisterCharacters, which adds one for
    // each entry stored as on line.
    fPlayerCount.Set(0);
    // Without a switch the result is an invalid reference; LogOnWithIP then attaches nothing and
    // the time-out sends the log-on with an empty text.
    fIPLookup = [](int32_t switchID) {
        nSwitch::tSwitch* theSwitch = nSwitch::tSwitch::Instance();
        return theSwitch != nullptr ? theSwitch->GetConnectionIP(switchID) : tRefPtr<nSwitch::tDelayedResult>();
    };
    // Without a switch the answer is false, so names that have no object are not treated as
    // unresolved.
    fNamesAskedElsewhere = [] {
        nSwitch::tSwitch* theSwitch = nSwitch::tSwitch::Instance();
        return theSwitch != nullptr && !theSwitch->GetSwitchDirectory().IsCentral();
    };
}

tCharacterCtlrS::~tCharacterCtlrS()
{
    // The callbacks are removed outside the guard: a removal waits for a running call,
    // which may wait for the guard.
    std::map<nSwitch::tAddress*, tRegistered> registry;
    {
        tOptexLock lock(&fLock);
        std::scoped_lock guard(fRegistryGuard);
        registry.swap(fLogOnRelays);
    }
    // The swapped-out map still holds the address references, so the addresses can be used here
    // although the registry is already empty.
    for (auto& [address, registered] : registry)
        registered.fAddress->RemoveNotifyCallback(registered.fEntry.fNotifyID);
    std::vector<std::shared_ptr<tIPWait>> waits;
    {
        std::scoped_lock lock(fIPLock);
        waits.swap(fIPWaits);
    }
    // Cancelled and not merely dropped: the completion handler of a pending answer shares
    // ownership of the wait and may call Deliver after this controller is gone.
    for (const std::shared_ptr<tIPWait>& wait : waits)
        wait->Cancel();
    // Their timers stop here, outside every lock: a running one may wait for the guard.
    std::vector<std::shared_ptr<tTurnWait>> turnWaits;
    {
        std::scoped_lock lock(fTurnLock);
        turnWaits.swap(fTurnWaits);
    }
    // A time-out that fires while the waits are being destroyed finds the registry empty in
    // TurnOverdue and sends nothing.
    turnWaits.clear();
}

bool tCharacterCtlrS::CheckIntegrity()
{
    // No state is examined: the call returns true as soon as the lock has been obtained.
    tOptexLock lock(&fLock);
    return true;
}

tCharacterSettings* tCharacterCtlrS::GetSettings()
{
    tOptexLock lock(&fLock);
    return &fSettings;
}

void tCharacterCtlrS::SetCampaignInfo(const tCampaignInfo& info)
{
    tOptexLock lock(&fLock);
    fCampaignInfo = info;
}

tCampaignInfo tCharacterCtlrS::GetCampaignInfo()
{
    tOptexLock lock(&fLock);
    return fCampaignInfo;
}

// An empty function is allowed: no question is asked then, and each log-on from a switch other
// than 0 goes out with an empty text after kIPWaitMs.
void tCharacterCtlrS::SetIPLookup(tIPLookup lookup)
{
    std::scoped_lock lock(fIPLock);
    fIPLookup = std::move(lookup);
}

// Read once at the start of each registration call, so a change affects later registrations and
// leaves existing entries as they are. An empty function counts as false.
void tCharacterCtlrS::SetNamesAskedElsewhere(tNamesAskedElsewhere asked)
{
    std::scoped_lock lock(fIPLock);
    fNamesAskedElsewhere = std::move(asked);
}

void tCharacterCtlrS::CharactersCreated(const std::vector<tServCharacter>& characters)
{
    RegisterCharacters(characters, 0, characters.size());
}

// For each character it finds the address of the relay name, replaces an entry already kept for
// that address, moves the status callback over and announces the character. The range is clipped
// to the list: with 15 characters, first 10 and last 20 register numbers 10 to 14.
void tCharacterCtlrS::RegisterCharacters(const std::vector<tServCharacter>& characters, size_t first, size_t last)
{
    tNotifierAgent notifier;
    bool askedElsewhere = false;
    {
        std::scoped_lock lock(fIPLock);
        askedElsewhere = fNamesAskedElsewhere && fNamesAskedElsewhere();
    }
    // Read outside the guard: the heartbeat table's lock is held while timers fire.
    const uint32_t now = tHeartbeatData::Instance()->Now();
    for (size_t i = first; i < last && i < characters.size(); ++i) {
        const tServCharacter& character = characters[i];
        tLogOnRelayEntry entry;
        entry.fLogOnName = character.GetWONLogon();
        entry.fRelayName = nSwitch::tUniqueName(entry.fLogOnName, kLogOnRelayName);
        entry.fLoggedOn = character.IsLoggedOn();
        entry.fCharacterID = character.GetID();
        const tRefPtr<nSwitch::tAddress> address = nSwitch::tSwitchAccess::Get().FindAddress(entry.fRelayName);
        // A name that yields no usable address gets no entry, no callback and no announcement.
        if (!address.IsValid() || !address->IsValid())
            continue;
        std::optional<uint32_t> oldNotifyID;
        bool turnTaken = false;
        std::deque<tQueued> queued;
        {
            std::scoped_lock guard(fRegistryGuard);
            auto found = fLogOnRelays.find(address.Get());
            if (found != fLogOnRelays.end()) {
                oldNotifyID = found->second.fEntry.fNotifyID;
                // The old entry's share is taken off before the new one is counted, so registering
                // an on-line character twice leaves the count unchanged. The value is unsigned:
                // adding 2^32 - 1 to 3 wraps round to 2.
                if (found->second.fEntry.fLoggedOn)
                    fPlayerCount.Add(static_cast<uint32_t>(-1));
                fLogOnRelays.erase(found);
            }
            // One stored as on line is counted as one: its log-off takes it away again.
            if (entry.fLoggedOn)
                fPlayerCount.Add(1);
            // A name with an object already: its first status callback logs it on. One
            // without may be unresolved yet.
            const bool temporary = address->IsTemporary();
            // An address with an object starts as log-on in progress. A temporary one starts as
            // unresolved if names are asked elsewhere, otherwise as neither, and requests for it
            // are then not held.
            fLogOnRelays.emplace(
                address.Get(),
                tRegistered{
                    address, entry, !temporary, temporary && askedElsewhere, now, {}, turnTaken, std::move(queued)});
        }
        // Outside the guard: a removal waits for a running call, which may wait for it.
        if (oldNotifyID)
            address->RemoveNotifyCallback(*oldNotifyID);
        // Added after the entry is in the map, because OnLogOnRelayStatus drops notices for
        // addresses it cannot find, and outside the guard, because that method takes it.
        const uint32_t notifyID = address->AddNotifyCallback(fStatusCallback.get(), true);
        {
            // Looked up afresh: the guard was released in between, so an earlier pointer to the
            // entry might no longer be valid.
            std::scoped_lock guard(fRegistryGuard);
            if (tRegistered* registered = Lookup(address.Get()))
                registered->fEntry.fNotifyID = notifyID;
        }
        notifier.NotifyCharactersCreated(character.GetID());
    }
}

tCharacterCtlrS::tRegistered* tCharacterCtlrS::Lookup(nSwitch::tAddress* address)
{
    auto found = fLogOnRelays.find(address);
    return found == fLogOnRelays.end() ? nullptr : &found->second;
}

// Walks the whole map, since the key is the address and not the name. The steps that start, hold,
// queue and end a log-on all search this way, so they meet at the same entry if two carry one
// name.
tCharacterCtlrS::tRegistered* tCharacterCtlrS::LookupByName(const std::string& logOnName)
{
    for (auto& [address, registered] : fLogOnRelays)
        if (registered.fEntry.fLogOnName == logOnName)
            return &registered;
    return nullptr;
}

// Copies the name under the guard and lets go before acting, as each step below takes the guard
// itself. Notices for unregistered addresses and status values other than 0 and 1 are ignored.
void tCharacterCtlrS::OnLogOnRelayStatus(nSwitch::tAddress::tStatusChangeInfo info)
{
    if (!info.fAddress.IsValid() || !info.fAddress->IsValid())
        return;
    std::string logOnName;
    {
        std::scoped_lock guard(fRegistryGuard);
        const tRegistered* registered = Lookup(info.fAddress.Get());
        if (registered == nullptr)
            return;
        logOnName = registered->fEntry.fLogOnName;
    }
    if (info.fTemporary == 0) {
        // Marked as in progress before the IP question, so that requests arriving while the answer
        // is awaited are held and not turned away.
        StartLogOn(logOnName);
        LogOnWithIP(logOnName, info.fAddress->GetSwitchID());
    } else if (info.fTemporary == 1) {
        EndLogOn(logOnName, true);
        // No text at all means a log-off; an empty text would be a log-on whose IP is unknown.
        SendInTurn(logOnName, std::nullopt);
    }
}

void tCharacterCtlrS::StartLogOn(const std::string& logOnName)
{
    std::scoped_lock guard(fRegistryGuard);
    if (tRegistered* registered = LookupByName(logOnName)) {
        // Also ends the unresolved state, so from here on the loss of the object does release the
        // held requests.
        registered->fLogOnInProgress = true;
        registered->fUnresolved = false;
    }
}

void tCharacterCtlrS::EndLogOn(const std::string& logOnName, bool objectLost)
{
    std::vector<tHeld> held;
    {
        std::scoped_lock guard(fRegistryGuard);
        tRegistered* registered = LookupByName(logOnName);
        if (registered == nullptr)
            return;
        registered->fLogOnInProgress = false;
        // The notice of a name not found yet: what is held waits for its log-on.
        if (objectLost && registered->fUnresolved)
            return;
        // Swapping empties the entry's list under the guard, so each hold is released once even if
        // two ends of the log-on coincide.
        held.swap(registered->fHeld);
    }
    for (const tHeld& one : held)
        if (one.fProcedure.IsValid())
            fRelay->GetSwitchAccess().SendBuffer(*one.fProcedure, one.fMessageID, nullptr);
}

bool tCharacterCtlrS::HoldIn(tRegistered* registered, uint32_t now, const tRefPtr<nSwitch::tAddress>& procedure,
                             uint32_t messageID)
{
    // An entry that reads on line already has its character, so there is nothing to wait for, even
    // if a log-on is in progress.
    if (registered == nullptr || registered->fEntry.fLoggedOn)
        return false;
    // The unsigned difference stays right when the clock wraps: registered at 4294967000 and asked
    // at 704 gives 1000, still under 10000. At a difference of exactly 10000 the name no longer
    // counts as unresolved here, although the flag stays set.
    const bool unresolved = registered->fUnresolved && now - registered->fRegisteredAt < kLogOnHoldMs;
    if (!registered->fLogOnInProgress && !unresolved)
        return false;
    registered->fHeld.push_back(tHeld{procedure, messageID});
    return true;
}

bool tCharacterCtlrS::HoldForLogOn(const std::string& account, const tRefPtr<nSwitch::tAddress>& procedure,
                                   uint32_t messageID)
{
    if (account.empty() || !procedure.IsValid())
        return false;
    // The clock is read before the guard is taken: its lock is held while timers fire, and a
    // firing timer may be waiting for the guard in TurnOverdue.
    const uint32_t now = tHeartbeatData::Instance()->Now();
    std::scoped_lock guard(fRegistryGuard);
    return HoldIn(LookupByName(account), now, procedure, messageID);
}

std::string tCharacterCtlrS::HoldForCharacterLogOn(const std::vector<nDatabase::tID>& characters,
                                                   const tRefPtr<nSwitch::tAddress>& procedure, uint32_t messageID)
{
    if (!procedure.IsValid())
        return std::string();
    const uint32_t now = tHeartbeatData::Instance()->Now();
    std::scoped_lock guard(fRegistryGuard);
    // Stops at the first character whose hold is kept. If the first one listed is on line and the
    // second is logging on, the request is held under the second one's account.
    for (const nDatabase::tID& character : characters) {
        if (!character.IsValid())
            continue;
        for (const auto& [address, registered] : fLogOnRelays) {
            if (registered.fEntry.fCharacterID != character || registered.fEntry.fLogOnName.empty())
                continue;
            // Held where the log-on's end looks: the first entry of the name.
            const std::string account = registered.fEntry.fLogOnName;
            if (HoldIn(LookupByName(account), now, procedure, messageID))
                return account;
            // Each character gets one try, with the first named entry that carries its ID; then
            // the next character is looked at.
            break;
        }
    }
    return std::string();
}

void tCharacterCtlrS::ForgetHold(const std::string& account, uint32_t messageID)
{
    std::scoped_lock guard(fRegistryGuard);
    // Matches by message ID alone, whichever procedure asked, and does nothing if the log-on's end
    // has already released the hold.
    if (tRegistered* registered = LookupByName(account))
        std::erase_if(registered->fHeld, [messageID](const tHeld& one) { return one.fMessageID == messageID; });
}

void tCharacterCtlrS::LogOnWithIP(const std::string& logOnName, int32_t switchID)
{
    if (switchID == 0) {
        SendInTurn(logOnName, "");
        return;
    }
    // Shared by the list and the completion handler, so it lives until both have let go of it.
    auto wait = std::make_shared<tIPWait>(this, logOnName);
    tRefPtr<nSwitch::tDelayedResult> answer;
    {
        std::scoped_lock lock(fIPLock);
        // Finished waits are cleared out when the next question is asked, which keeps the list
        // from growing with every log-on.
        std::erase_if(fIPWaits, [](const std::shared_ptr<tIPWait>& old) { return old->IsDone(); });
        fIPWaits.push_back(wait);
        if (fIPLookup)
            answer = fIPLookup(switchID);
    }
    // Runs even if no answer object came back, in which case it is the one thing that sends the
    // log-on. If an answer comes first, the timer later finds the wait done.
    wait->Start();
    if (answer.IsValid())
        answer->OnComplete([wait](const std::string& ip) { wait->Deliver(ip); });
}

// Hands out the oldest queued item and marks the turn as taken in one step under the guard, so two
// threads cannot both send for a name. Gives nothing while the turn is taken or the queue is
// empty.
std::optional<tCharacterCtlrS::tQueued> tCharacterCtlrS::TakeTurn(tRegistered& registered)
{
    if (registered.fQueued.empty() || registered.fTurnTaken)
        return std::nullopt;
    tQueued next = std::move(registered.fQueued.front());
    registered.fQueued.pop_front();
    registered.fTurnTaken = true;
    return next;
}

// The presence of the text decides, not its content: an empty string still sends a log-on. Call it
// without the guard.
void tCharacterCtlrS::SendNow(const std::string& logOnName, const std::optional<std::string>& logOnIP)
{
    if (logOnIP)
        fRelay->SendLogOnCharacter(logOnName, *logOnIP);
    else
        fRelay->SendLogOffCharacter(logOnName);
}

// Example: a log-on gets number 1 and goes at once; a log-off that follows gets number 2 and stays
// queued until TurnEnded, or until its own wait of 10000 ms runs out.
void tCharacterCtlrS::SendInTurn(const std::string& logOnName, std::optional<std::string> logOnIP)
{
    std::optional<tQueued> next;
    uint64_t number = 0;
    bool waits = false;
    {
        std::scoped_lock guard(fRegistryGuard);
        tRegistered* registered = LookupByName(logOnName);
        if (registered != nullptr) {
            number = ++fQueuedCount;
            registered->fQueued.push_back(tQueued{std::move(logOnIP), number});
            // A free turn means the queue was empty before the push, because TurnEnded and
            // TurnOverdue pass the turn on under the same guard. So what is taken here is the item
            // just added.
            next = TakeTurn(*registered);
            waits = !next.has_value();
        } else {
            // A name without an entry has no queue to wait in, so it is sent directly. Queued
            // numbers start at 1, so 0 matches none of them.
            next = tQueued{std::move(logOnIP), 0};
        }
    }
    if (next) {
        SendNow(logOnName, next->fLogOnIP);
        return;
    }
    if (!waits)
        return;
    auto wait = std::make_shared<tTurnWait>(this, logOnName, number);
    std::vector<std::shared_ptr<tTurnWait>> over;
    {
        std::scoped_lock lock(fTurnLock);
        for (std::shared_ptr<tTurnWait>& old : fTurnWaits)
            if (old->IsDone())
                over.push_back(std::move(old));
        // Waits moved into the other list left null pointers behind, which are removed here. The
        // moved ones are destroyed on return, after the mutex is released, and their timers stop
        // then.
        std::erase(fTurnWaits, nullptr);
        fTurnWaits.push_back(wait);
    }
    // The timers start and stop outside the mutex (the heartbeat table's lock is held
    // while timers fire, and a firing one may send).
    wait->Start();
}

// Frees the turn and sends the next queued item, if there is one. If this is not called after a
// send has ended, the next item leaves only when its own wait runs out.
void tCharacterCtlrS::TurnEnded(const std::string& logOnName)
{
    std::optional<tQueued> next;
    {
        std::scoped_lock guard(fRegistryGuard);
        tRegistered* registered = LookupByName(logOnName);
        if (registered == nullptr)
            return;
        registered->fTurnTaken = false;
        next = TakeTurn(*registered);
    }
    if (next)
        SendNow(logOnName, next->fLogOnIP);
}

void tCharacterCtlrS::TurnOverdue(const std::string& logOnName, uint64_t number)
{
    std::optional<tQueued> next;
    {
        std::scoped_lock guard(fRegistryGuard);
        tRegistered* registered = LookupByName(logOnName);
        // A number no longer in the queue was sent in time, so its timer has nothing left to do
        // and must not take the turn from whatever is running now.
        if (registered == nullptr || std::none_of(registered->fQueued.begin(), registered->fQueued.end(),
                                                  [number](const tQueued& one) { return one.fNumber == number; }))
            return;
        // The one before it was never answered: its turn is given up.
        registered->fTurnTaken = false;
        // Takes the front of the queue, not the item with this number, so the order holds even if
        // timers fire out of order. With 2 and 3 queued and the timer of 3 first, 2 is sent.
        next = TakeTurn(*registered);
    }
    if (next)
        SendNow(logOnName, next->fLogOnIP);
}

// Works on a copy of the entry and writes it back on success. Result 0 for an off-line entry is
// counted and answered; result 0 for an on-line one is answered without counting; a failure for an
// off-line entry is answered and leaves the registry alone. An unregistered name gets no answer.
void tCharacterCtlrS::CharacterLoggedOn(const tClientCharacter& character, uint32_t result)
{
    tLogOnRelayEntry entry;
    if (!FindLogOnRelay(character.GetLogonName(), entry))
        return;
    // The requests held for the log-on go on after its answer, on every way out. A
    // log-on the database refuses while the entry is on line is a second one: no answer.
    // One it takes while the entry still reads on line followed a log-off that passed the
    // database before its answer reached the registry: answered, counted once.
    if (entry.fLoggedOn && result != 0) {
        EndLogOn(character.GetLogonName());
        return;
    }
    const bool counted = entry.fLoggedOn;
    if (result == 0) {
        entry.fLoggedOn = true;
        entry.fCharacterID = character.GetID();
        // Written before EndLogOn wakes the held requests, so that when they resume
        // GetOwnCharacter already finds the character.
        UpdateLogOnRelay(character.GetLogonName(), entry);
        tNotifierAgent notifier;
        notifier.NotifyLoggedOn(character.GetID());
        notifier.NotifyCharacterListChanged();
    }
    // Counted before the answer goes: a send to a link that has gone throws, and the
    // character is on line all the same.
    if (result == 0 && !counted)
        fPlayerCount.Add(1);
    // If the answer cannot be sent, the held requests are still released before the exception goes
    // on to the caller.
    try {
        fRelay->SendLogOnResponse(entry.fRelayName, character, result);
    } catch (...) {
        EndLogOn(character.GetLogonName());
        throw;
    }
    EndLogOn(character.GetLogonName());
}

void tCharacterCtlrS::CharactersLoggedOn(const std::vector<tServCharacter>& characters, uint32_t result)
{
    // Held over the whole list while the calls below take fLock again, so the lock has to be one
    // its holder can take repeatedly.
    tOptexLock lock(&fLock);
    for (const tServCharacter& character : characters)
        CharacterLoggedOn(tClientCharacter(character), result);
}

void tCharacterCtlrS::CharactersLoggedOff(const std::vector<tServCharacter>& characters)
{
    tOptexLock lock(&fLock);
    for (const tServCharacter& character : characters) {
        // One the database holds as on line again was logged on after this log-off.
        tLogOnRelayEntry entry;
        // Entries already off line are skipped, so a character listed twice lowers the count once.
        if (!FindLogOnRelay(character.GetWONLogon(), entry) || !entry.fLoggedOn || character.IsLoggedOn())
            continue;
        // The character ID stays in the entry, which lets HoldForCharacterLogOn find it by ID when
        // the same character logs on again.
        entry.fLoggedOn = false;
        UpdateLogOnRelay(character.GetWONLogon(), entry);
        tNotifierAgent notifier;
        notifier.NotifyLoggedOff(character.GetID());
        notifier.NotifyCharacterListChanged();
        fPlayerCount.Add(static_cast<uint32_t>(-1));
    }
}

// Gives a copy, so the caller can use it without the guard. When the name is not found, out is
// left untouched.
bool tCharacterCtlrS::FindLogOnRelay(const std::string& logOnName, tLogOnRelayEntry& out)
{
    tOptexLock lock(&fLock);
    std::scoped_lock guard(fRegistryGuard);
    const tRegistered* registered = LookupByName(logOnName);
    if (registered == nullptr)
        return false;
    out = registered->fEntry;
    return true;
}

void tCharacterCtlrS::UpdateLogOnRelay(const std::string& logOnName, const tLogOnRelayEntry& entry)
{
    tOptexLock lock(&fLock);
    std::scoped_lock guard(fRegistryGuard);
    if (tRegistered* registered = LookupByName(logOnName))
        registered->fEntry = entry;
}

nDatabase::tID tCharacterCtlrS::GetOwnCharacter(const std::string& account)
{
    if (account.empty())
        return nDatabase::tID();
    tOptexLock lock(&fLock);
    std::scoped_lock guard(fRegistryGuard);
    // Searches for itself and not through LookupByName: if two entries carry the account, the one
    // that is on line must be found, not merely the first.
    for (const auto& [address, registered] : fLogOnRelays)
        if (registered.fEntry.fLoggedOn && registered.fEntry.fLogOnName == account)
            return registered.fEntry.fCharacterID;
    return nDatabase::tID();
}

void tCharacterCtlrS::TurnBreak(uint32_t)
{
    tOptexLock lock(&fLock);
    // Declared after the lock and therefore destroyed before it, so the check object lives
    // entirely under fLock.
    tIntegrityCheck check(*this);
}
