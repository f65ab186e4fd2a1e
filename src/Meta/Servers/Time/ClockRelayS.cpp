/*
 * Keeps the campaign time and tells the registrants about new turns. The timer or a queued cause
 * asks the database to lock the current turn; the answer runs the turn break procedure, which sets
 * the new time and calls AnnounceTurn. For a caused turn the announcements are counted per switch,
 * and each accepted acknowledgement lowers a count until the waiting procedure is told that the
 * turn is complete. Only the front of the cause queue is in progress, and EndCausedTurn removes it
 * and begins the next. fLock guards the time, the registrations, the queue and the counts.
 */
#include "Meta/Servers/Time/ClockRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Time/AsyncTimeProcedures.h"
#include "common/Log/LogStream.h"
#include "common/Timer/DateAndTime.h"

#include <ctime>
#include <ostream>

namespace {

// The local time now in the C library's asctime form, line feed included.
std::string StartedText()
{
    std::tm local{};
    const tDateAndTime now;
    // Without a local time the text falls back to UTC, so it still holds a real date.
    if (now.GetLocal(&local) == nullptr)
        now.GetUTC(&local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
    return text;
}

}  // namespace

tClockRelayS::tClockRelayS()
    : fDatabaseAddress(tAddressMgr::Instance()->GetDataBaseHandlerAddress()),
      fTimer(std::make_unique<tHeartbeatTimer>()),
      fRegistrations(new std::map<nSwitch::tUniqueName, tTurnBreakRegistration>),
      fStartedText(StartedText())
{
}

tClockRelayS::~tClockRelayS()
{
    fTimer->Stop();
    tOptexLock lock(&fLock);
    fTimer.reset();
}

void tClockRelayS::RegisterCreators()
{
    using namespace nAsyncTimeProcedures;
    tOptexLock lock(&fLock);
    AddCreator(0, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tInitialize(this)); });
    AddCreator(1, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tTurnBreak(this)); });
    // Ids 2 and 5 carry the client-facing mark here and again on their state in the procedure;
    // keep the two in step.
    AddCreator(
        2, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tRegisterForTurnBreak(this)); },
        nSwitch::kClientFacing);
    AddCreator(3, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tToggleTime(this)); });
    AddCreator(4, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tCauseTurnBreak(this)); });
    AddCreator(
        5, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tRSVP(this)); }, nSwitch::kClientFacing);
}

void tClockRelayS::SetCurrentTime(const tCurrentTime& time)
{
    tOptexLock lock(&fLock);
    fCurrentTime = time;
}

tCurrentTime tClockRelayS::GetCurrentTime()
{
    tOptexLock lock(&fLock);
    return fCurrentTime;
}

void tClockRelayS::StartClock()
{
    fTimer->StartCallback(fSettings.GetDelayBeforeFirstTurn(), fSettings.GetMilliSecondsPerTurn(), &fTimerCallback, 0);
}

void tClockRelayS::SetClockRunning(bool run)
{
    // With the setting off, the timer is neither stopped nor restarted, also when a caused turn
    // asks for it.
    if (!fSettings.GetTimeStopWhenInTactical())
        return;
    if (run) {
        // The period also serves as the first delay, so a restarted clock waits a whole turn and a
        // caused turn is not followed at once by a timed one.
        const uint32_t period = fSettings.GetMilliSecondsPerTurn();
        fTimer->StartCallback(period, period, &fTimerCallback, 0);
    } else {
        fTimer->Stop();
    }
}

uint32_t tClockRelayS::AddRegistration(const nSwitch::tUniqueName& name, uint32_t frequency,
                                       const nSwitch::tOrigin& origin)
{
    // AnnounceTurn takes the turn modulo the frequency, so a 0 in the table would divide by zero.
    if (frequency == 0) {
        ReportRefused(origin, 2, "a turn frequency of 0");
        return kRegistrationRefused;
    }
    tTurnBreakRegistration registration;
    registration.fUniqueName = name;
    registration.fAddress = fSwitch->FindAddress(name);
    registration.fFrequency = frequency;
    const bool fromClient = origin.fKind == nSwitch::tOrigin::kClient;
    if (fromClient) {
        // A client needs an address that can be found and lies on its own switch. Another
        // registrant may be entered without a valid address; AnnounceTurn then passes it over.
        if (!registration.fAddress.IsValid() || !IsOnClientSwitch(origin, *registration.fAddress, "the registrant"))
            return kRegistrationRefused;
        registration.fClientSwitch = origin.fLinkSwitchID;
    }
    tOptexLock lock(&fLock);
    auto registrations = fRegistrations.LockAndGetPointer();
    // The limit applies to new names only: a known name replaces its entry even when the switch is
    // full. Counting and inserting happen under one lock, so two requests cannot both take the
    // last place.
    if (fromClient && registrations->find(name) == registrations->end()) {
        size_t fromSwitch = 0;
        for (const auto& [key, existing] : *registrations)
            if (existing.fClientSwitch == origin.fLinkSwitchID)
                ++fromSwitch;
        if (fromSwitch >= kMaxClientRegistrations) {
            ReportRefused(origin, 2, "the client switch has all its registrations");
            return kRegistrationRefused;
        }
    }
    (*registrations)[name] = registration;
    return 0;
}

size_t tClockRelayS::RegistrationCount()
{
    tOptexLock lock(&fLock);
    return fRegistrations.LockAndGetPointer()->size();
}

std::vector<tTurnBreakRegistration> tClockRelayS::GetRegistrations()
{
    tOptexLock lock(&fLock);
    std::vector<tTurnBreakRegistration> result;
    for (const auto& [name, registration] : *fRegistrations.LockAndGetPointer())
        result.push_back(registration);
    return result;
}

void tClockRelayS::OnTimer(uint32_t)
{
    RequestTurnLock();
}

void tClockRelayS::RequestTurnLock()
{
    // The answer is directed to id 1 of this relay, where the creator makes a tTurnBreak, so
    // nothing waits here for the database.
    nStoredProcedureArguments::tTurnRequest request(GetAddress(), 1);
    fSwitch->Send(*fDatabaseAddress, nAsyncTimeProcedures::kLockCurrentTurn, request);
}

void tClockRelayS::QueueCausedTurn(const tRefPtr<nSwitch::tAddress>& procedure, uint32_t begunID, uint32_t completeID)
{
    bool begin = false;
    {
        tOptexLock lock(&fLock);
        fCauses.push_back(tCause{procedure, begunID, completeID});
        // A size above 1 means that another caused turn is in progress; EndCausedTurn begins this
        // one when its time comes.
        begin = fCauses.size() == 1;
        if (begin)
            BeginCausedTurn();
    }
    if (begin) {
        SetClockRunning(true);
        RequestTurnLock();
    }
}

// Needs fLock held and at least one cause in the queue. With the flags and counts cleared, an
// acknowledgement that arrives before this turn's announcement is refused.
void tClockRelayS::BeginCausedTurn()
{
    fCausedTurnPending = true;
    fAnnouncementSent = false;
    fAcknowledged = false;
    fPendingRSVPs.clear();
    const tCause& cause = fCauses.front();
    fSwitch->SendBuffer(*cause.fProcedure, cause.fBegunID, nullptr);
}

void tClockRelayS::EndCausedTurn()
{
    bool next = false;
    {
        tOptexLock lock(&fLock);
        if (fCauses.empty())
            return;
        // Acknowledgements carry no name, so only their number is known. If two registrants on a
        // switch were told and one answered, the warning counts 1 missing and lists both names.
        uint32_t missing = 0;
        std::string names;
        for (const auto& [switchID, awaited] : fPendingRSVPs) {
            missing += awaited.fCount;
            for (const std::string& name : awaited.fNames)
                names += (names.empty() ? "" : ", ") + name;
        }
        // An acknowledged turn has no announcement awaiting answers any more.
        if (!fAnnouncementSent && !fAcknowledged)
            nLog::GeneralStream << nLog::Warning << "A requested turn break timed out before its announcement"
                                << nLog::EndMessage;
        else if (missing != 0)
            nLog::GeneralStream << nLog::Warning << "A requested turn break timed out without " << missing
                                << (missing == 1 ? " RSVP" : " RSVPs") << "; announced there: " << names
                                << nLog::EndMessage;
        fCausedTurnPending = false;
        fAnnouncementSent = false;
        fAcknowledged = false;
        fPendingRSVPs.clear();
        fCauses.pop_front();
        // The next cause begins under the same lock as the removal, so a cause queued meanwhile
        // finds the queue not empty and does not begin a second turn.
        next = !fCauses.empty();
        if (next)
            BeginCausedTurn();
    }
    if (next) {
        SetClockRunning(true);
        RequestTurnLock();
    }
}

void tClockRelayS::AnnounceTurn()
{
    tOptexLock lock(&fLock);
    const nStoredProcedureArguments::tTurnAnnouncement announcement(fCurrentTime, fCausedTurnPending);
    const auto turn = static_cast<uint32_t>(fCurrentTime.GetTurn());
    {
        auto registrations = fRegistrations.LockAndGetPointer();
        for (const auto& [name, registration] : *registrations) {
            // A frequency of 4 gets turns 4 and 8 but not 5. Registrants without a lasting address
            // are skipped before the count, so no acknowledgement is awaited from them.
            if (turn % registration.fFrequency != 0 || !registration.fAddress.IsValid() ||
                registration.fAddress->IsTemporary())
                continue;
            if (fCausedTurnPending) {
                tAwaited& awaited = fPendingRSVPs[registration.fAddress->GetSwitchID()];
                ++awaited.fCount;
                awaited.fNames.push_back(name.GetBytes());
            }
            fSwitch->Send(*registration.fAddress, 1, announcement);
        }
    }
    if (fCausedTurnPending) {
        // Set after the last send and under the lock held throughout, so an early acknowledgement
        // cannot complete the turn while others are still uncounted. The check that follows
        // completes a turn that was due to no registrant, since no acknowledgement would ever
        // trigger it.
        fAnnouncementSent = true;
        CheckRSVPs();
    }
}

int32_t tClockRelayS::OwnSwitchID()
{
    tRefPtr<nSwitch::tAddress> own = GetAddress();
    return own.IsValid() ? own->GetSwitchID() : 0;
}

bool tClockRelayS::OnRSVP(const nSwitch::tOrigin& origin)
{
    tOptexLock lock(&fLock);
    auto pending = fPendingRSVPs.end();
    if (origin.fKind == nSwitch::tOrigin::kLocal) {
        pending = fPendingRSVPs.find(OwnSwitchID());
    } else {
        // A server whose switch has no entry is counted against the first pending one; a client in
        // that position is refused.
        pending = fPendingRSVPs.find(origin.fLinkSwitchID);
        if (pending == fPendingRSVPs.end() && origin.fKind == nSwitch::tOrigin::kServer)
            pending = fPendingRSVPs.begin();
    }
    if (!fAnnouncementSent || pending == fPendingRSVPs.end()) {
        ReportRefused(origin, 5, "no acknowledgement is awaited from there");
        return false;
    }
    // An entry is erased when its count reaches 0, so an empty map means that all have answered
    // and no count drops below 0.
    if (--pending->second.fCount == 0)
        fPendingRSVPs.erase(pending);
    CheckRSVPs();
    return true;
}

void tClockRelayS::CheckRSVPs()
{
    if (!fAnnouncementSent || !fPendingRSVPs.empty() || fCauses.empty())
        return;
    // Clearing the flag makes completion go out once per turn. fAcknowledged then tells
    // EndCausedTurn that the announcement was made and answered, not missed. The cause stays at
    // the front until that call removes it.
    fAnnouncementSent = false;
    fAcknowledged = true;
    const tCause& cause = fCauses.front();
    fSwitch->SendBuffer(*cause.fProcedure, cause.fCompleteID, nullptr);
}
