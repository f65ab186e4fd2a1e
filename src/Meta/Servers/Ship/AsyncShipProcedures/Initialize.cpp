// Procedure 0: registers with the clock at the turn frequency, sets the campaign time
// the clock answers and drops the rows already available (they are not news), takes
// the campaign's difficulty from the database; the relay is published when it ends, on
// every path.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Ship/AsyncShipProcedures/ShipProcedures.h"
#include "Meta/Servers/Ship/ShipRelayS.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"

#include <vector>

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kClockRegister = 2;
constexpr uint32_t kDbCampaignInfo = 64;

class tInitialize : public nSwitch::tAsyncProcedure {
public:
    // Lays out a chain of three states: 0 asks the clock, 1 takes its answer and asks the
    // database, 2 takes the difficulty. Each request names the next state's number for its answer.
    explicit tInitialize(tShipRelayS* relay) : fRelay(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(0, [this](const nDataStore::tBuffer*) {
            Next();
            Send(tAddressMgr::Instance()->GetClockRelayAddress(), kClockRegister,
                 tRegisterForTurnBreakRequest(GetAddress(), MessageID(1), fRelay->GetUniqueName(),
                                              static_cast<uint32_t>(TurnFrequency())));
        });
        AddState(1, [this](const nDataStore::tBuffer* data) {
            tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // The time must be set before the release, which goes by the current time to decide
            // which ships and fighters are available.
            fRelay->SetCurrentTime(response.GetTime());
            fRelay->ReleaseAvailableSpecs();
            std::vector<tSpecEntry> ships;
            std::vector<tFighterSpecEntry> fighters;
            // Taking the new rows empties the relay's lists; the two local vectors are then simply
            // discarded, so the first turn break does not announce them.
            fRelay->TakeNewShips(ships);
            fRelay->TakeNewFighters(fighters);
            Send(tAddressMgr::Instance()->GetDataBaseHandlerAddress(), kDbCampaignInfo,
                 tCampaignInfoRequest(GetAddress(), MessageID(2)));
        });
        AddState(2, [this](const nDataStore::tBuffer* data) {
            tCampaignInfoRequest::tCampaignInfoResponse response;
            ReadProcedureRecord(data, response);
            Next();
            fRelay->SetDifficultyLevel(response.GetCampaignInfo().GetCampaignDifficulty());
        });
        Next();
    }
    // Registration waits for the end of the procedure, so in the normal course the time and the
    // difficulty are set before others can find the relay.
    void OnEnd() override { fRelay->Register(); }

private:
    void Send(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID, const nDataStore::tStreamable& record)
    {
        fRelay->GetSwitchAccess().SendIfAddressed(to, messageID, record);
    }

    tShipRelayS* fRelay;
};

}  // namespace

tMade MakeInitialize(tShipRelayS* relay)
{
    return tMade(new tInitialize(relay));
}

int32_t TurnFrequency()
{
    // Stays 1 when the setting is missing or is not a number.
    int32_t frequency = 1;
    tServerSettings::Instance()->GetInt("Ship/General/TurnFrequency", &frequency);
    // Also keeps the cast to unsigned in state 0 meaningful: -4 becomes 1 here instead of
    // 4294967292 there, while 2 stays 2.
    return frequency < 1 ? 1 : frequency;
}

}  // namespace nAsyncShipProcedures
