// Procedure 1: a turn break stores the campaign time, asks the database for the
// logged-on characters and sends the relay one match event (reason turn break) for
// each of n x ratio draws of them, with repetition; the announcement is acknowledged
// when the procedure ends.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetLoggedOnCharacterIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/MissionProcedures.h"
#include "Meta/Servers/Mission/MissionMatcherRelayS.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"

#include <vector>

namespace nAsynchMissionProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kDbLoggedOnCharacterIDs = 21;

class tTurnBreak : public nSwitch::tAsyncProcedure {
public:
    // The controller and relay are kept as plain pointers and must outlive the procedure, whose
    // handlers use them after the constructor has returned.
    tTurnBreak(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay) : fController(controller), fRelay(relay)
    {
        QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(1, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fAnnouncement);
            fController->SetCurrentTime(fAnnouncement.GetTime());
            const tRefPtr<nSwitch::tAddress> database = tAddressMgr::Instance()->GetDataBaseHandlerAddress();
            // Moves on to state 2 before the request goes out, so the state for the answer is
            // already current when it arrives. The request carries MessageID(2) to match.
            Next();
            fRelay->GetSwitchAccess().SendIfAddressed(
                database, kDbLoggedOnCharacterIDs, tGetLoggedOnCharacterIDsRequest(GetAddress(), MessageID(2), false));
        });
        AddState(2, [this](const nDataStore::tBuffer* data) {
            tGetLoggedOnCharacterIDsRequest::tGetLoggedOnCharacterIDsRequestResponse response;
            ReadProcedureRecord(data, response);
            // Placed before the early returns, so an empty answer or a missing matcher address
            // still moves the procedure on.
            Next();
            const std::vector<nDatabase::tID>& ids = response.GetCharacterIDs();
            // Without this check the remainder in the loop would divide by zero.
            if (ids.empty())
                return;
            // The ratio is kept within 0 to 4 by the settings.
            const auto events =
                static_cast<int64_t>(static_cast<float>(ids.size()) * fController->GetSettings().GetTurnBreakRatio());
            const tRefPtr<nSwitch::tAddress> matcher = tAddressMgr::Instance()->GetMissionMatcherRelayAddress();
            if (!matcher.IsValid())
                return;
            // The product was cut to a whole number: 5 characters at a ratio of 0.5 make 2 events,
            // and a single one makes none.
            for (int64_t event = 0; event < events; ++event) {
                // The cast to size_t keeps the index within the list even for a negative draw; the
                // same character may be drawn again.
                const auto index = static_cast<size_t>(fController->Random()) % ids.size();
                fRelay->GetSwitchAccess().Send(*matcher, kMatchCharacter,
                                               tMissionMatchEvent(ids[index], tMissionMatchEvent::kTurnBreak));
            }
        });
        // Enters state 1, so it has to follow the registration of both states.
        Next();
    }
    void OnEnd() override { fAnnouncement.Acknowledge(); }

private:
    tMissionMatcherCtlrS* fController;
    tMissionMatcherRelayS* fRelay;
    // A member and not a local of state 1, because OnEnd() still needs it to acknowledge.
    tTurnAnnouncement fAnnouncement;
};

}  // namespace

tMade MakeTurnBreak(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay)
{
    return tMade(new tTurnBreak(controller, relay));
}

}  // namespace nAsynchMissionProcedures
