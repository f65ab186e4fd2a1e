/*
 * Runs the clock's work as chains of message handlers. A constructor adds one handler per message
 * id, and a handler that needs a reply passes its own address and the id of the state that is to
 * receive it. A timed turn starts with the relay's lock request: the database's answer creates a
 * turn break at id 1, which stores the raised turn, and the answer to that arrives at id 2 and is
 * announced. A caused turn runs beside this and waits for the relay's begun and complete messages.
 */
#include "Meta/Servers/Time/AsyncTimeProcedures.h"

#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/ToggleTimeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Time/ClockRelayS.h"
#include "common/DataStore/Input.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <ostream>

namespace nAsyncTimeProcedures {

namespace {

using nStoredProcedureArguments::tTurnRequest;

// The two later states of a caused turn. The relay is given both as message ids and sends them
// back when the turn begins and when it is complete.
constexpr int16_t kBegun = 6;
constexpr int16_t kComplete = 7;

void Read(const nDataStore::tBuffer* data, nDataStore::tStreamable& record)
{
    ReadProcedureRecord(data, record);
}

}  // namespace

tTimeProcedure::tTimeProcedure(tClockRelayS* relay) : fRelay(relay)
{
    QV_VALIDATE_TEXT(relay != nullptr, "relay");
}

tInitialize::tInitialize(tClockRelayS* relay) : tTimeProcedure(relay)
{
    AddState(0, [this](const nDataStore::tBuffer*) {
        Next();
        tTurnRequest request(GetAddress(), MessageID(1));
        fRelay->GetSwitchAccess().Send(*fRelay->GetDatabaseAddress(), kGetCurrentTurn, request);
    });
    AddState(1, [this](const nDataStore::tBuffer* data) {
        tTurnRequest::tTurnResponse response;
        Read(data, response);
        Next();
        // The time is in place before the timer starts and before OnEnd registers the clock, so
        // the first registrant is answered with the campaign's turn.
        fRelay->SetCurrentTime(response.GetCampaignInfo().GetCurrentTime());
        fRelay->StartClock();
    });
    Next();
}

void tInitialize::OnEnd()
{
    fRelay->Register();
}

tTurnBreak::tTurnBreak(tClockRelayS* relay) : tTimeProcedure(relay)
{
    AddState(1, [this](const nDataStore::tBuffer* data) {
        tTurnRequest::tTurnResponse locked;
        Read(data, locked);
        Next();
        tCampaignInfo info = locked.GetCampaignInfo();
        tCurrentTime time = info.GetCurrentTime();
        // Only the turn changes; the rest of the campaign information goes back as it was read.
        // Turn 4 is stored as 5, while the relay stays at 4 until the database has answered.
        time.SetTurn(static_cast<uint32_t>(time.GetTurn() + 1));
        info.SetCurrentTime(time);
        tTurnRequest unlock(GetAddress(), MessageID(2), info);
        fRelay->GetSwitchAccess().Send(*fRelay->GetDatabaseAddress(), kUnlockCurrentTurn, unlock);
    });
    AddState(2, [this](const nDataStore::tBuffer* data) {
        tTurnRequest::tTurnResponse stored;
        Read(data, stored);
        Next();
        const tCurrentTime& time = stored.GetCampaignInfo().GetCurrentTime();
        // Must come before AnnounceTurn, which takes the turn from the relay's stored time.
        fRelay->SetCurrentTime(time);
        fRelay->AnnounceTurn();
        std::string cyclemark;
        time.GetCyclemarkText(cyclemark);
        nLog::InfoStream << "Turn " << time.GetTurn() << " Year " << time.GetYearsElapsed() << " Cyclemark "
                         << cyclemark << " (" << time.GetTurnsPerYear() << " Turns/Year"
                         << " " << time.GetMilliSecondsPerTurn() << " ms/Turn"
                         << ") Server started: " << fRelay->GetStartedText() << nLog::EndMessage;
    });
    Next();
}

tRegisterForTurnBreak::tRegisterForTurnBreak(tClockRelayS* relay) : tTimeProcedure(relay)
{
    AddState(
        2,
        [this](const nDataStore::tBuffer* data) {
            nStoredProcedureArguments::tRegisterForTurnBreakRequest request;
            Read(data, request);
            Next();
            const nSwitch::tOrigin origin = GetMessageOrigin();
            if (!fRelay->AdmitClientRecord(request, origin))
                return;
            nStoredProcedureArguments::tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse response(
                fRelay->GetCurrentTime());
            // The result is 0 or kRegistrationRefused; the response carries the current time in
            // both cases.
            response.SetResult(fRelay->AddRegistration(request.GetUniqueName(), request.GetTurnFrequency(), origin));
            request.Respond(response);
        },
        nSwitch::kClientFacing);
    Next();
}

tToggleTime::tToggleTime(tClockRelayS* relay) : tTimeProcedure(relay)
{
    AddState(3, [this](const nDataStore::tBuffer* data) {
        nStoredProcedureArguments::tToggleTimeRequest request;
        Read(data, request);
        Next();
        // The relay ignores this unless its setting for stopping the time in tactical is on.
        fRelay->SetClockRunning(request.GetRun());
    });
    Next();
}

tCauseTurnBreak::tCauseTurnBreak(tClockRelayS* relay) : tTimeProcedure(relay)
{
    AddState(4, [this](const nDataStore::tBuffer* data) {
        // Kept in a member because the requester is answered two states later, in kComplete.
        Read(data, fRequest);
        Next();
        fRelay->QueueCausedTurn(GetAddress(), MessageID(kBegun), MessageID(kComplete));
    });
    AddState(kBegun, [this](const nDataStore::tBuffer*) {
        Next();
        // The timeout starts when the relay begins this turn, not when the request is queued, so
        // waiting behind other causes uses up none of it.
        ResumeAfter(fRelay->GetSettings().GetRSVPTimeOut(), kComplete);
    });
    AddState(kComplete, [this](const nDataStore::tBuffer*) {
        Next();
        StopResume();
        // Sent by the relay once every acknowledgement is in, or by the timer.
        fRelay->EndCausedTurn();
        fRequest.RespondBuffer(nullptr);
    });
    Next();
}

tRSVP::tRSVP(tClockRelayS* relay) : tTimeProcedure(relay)
{
    AddState(
        5,
        [this](const nDataStore::tBuffer*) {
            Next();
            // Only the origin counts: the relay matches an acknowledgement by where it came from,
            // and the message's content is not read.
            fRelay->OnRSVP(GetMessageOrigin());
        },
        nSwitch::kClientFacing);
    Next();
}

}  // namespace nAsyncTimeProcedures
