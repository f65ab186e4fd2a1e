// Procedure 0: registers with the clock at the turn frequency, stores the campaign
// information the database answers (an empty one when it fails), initialises the
// controller with the start-up mode and then publishes the relay.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/MissionProcedures.h"
#include "Meta/Servers/Mission/MissionMatcherRelayS.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"

namespace nAsynchMissionProcedures {

namespace {

using namespace nStoredProcedureArguments;

// The two numbers belong to different receivers: this one is sent to the clock relay, the next to
// the database handler.
constexpr uint32_t kClockRegister = 2;
constexpr uint32_t kDbCampaignInfo = 64;

// Each request carries the number of the state that reads its answer: state 0 asks with
// MessageID(1) and state 1 with MessageID(2). The content of the clock's answer is ignored; its
// arrival is what starts state 1.
class tInitialize : public nSwitch::tAsyncProcedure {
public:
    tInitialize(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay)
        : fController(controller),
          fRelay(relay),
          fDatabase(tAddressMgr::Instance()->GetDataBaseHandlerAddress())
    {
        QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(0, [this](const nDataStore::tBuffer*) {
            // The state moves on before the request leaves, so the clock's answer cannot meet
            // state 0 again and register twice.
            Next();
            // The clock refuses a frequency of 0: below 1 registers every turn.
            const int32_t frequency = fController->GetSettings().GetTurnFrequency();
            Send(tAddressMgr::Instance()->GetClockRelayAddress(), kClockRegister,
                 tRegisterForTurnBreakRequest(GetAddress(), MessageID(1), fRelay->GetUniqueName(),
                                              static_cast<uint32_t>(frequency < 1 ? 1 : frequency)));
            // Kept until state 2, where Init() needs it once the campaign information is in.
            fMode = fController->GetSettings().GetTurnBreakMode();
        });
        AddState(1, [this](const nDataStore::tBuffer*) {
            Next();
            Send(fDatabase, kDbCampaignInfo, tCampaignInfoRequest(GetAddress(), MessageID(2)));
        });
        AddState(2, [this](const nDataStore::tBuffer* data) {
            tCampaignInfoRequest::tCampaignInfoResponse response;
            // The response starts out default-constructed and the outcome of the read is not
            // looked at, so the controller is given a campaign information in either case.
            ReadProcedureRecord(data, response);
            fController->SetCampaignInfo(response.GetCampaignInfo());
            Next();
            // The order matters: the controller has its campaign information before Init(), and is
            // initialised before Register() lets other servers find the relay and send it events.
            fController->Init(fMode, fRelay);
            fRelay->Register();
        });
        Next();
    }

private:
    void Send(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID, const nDataStore::tStreamable& record)
    {
        fRelay->GetSwitchAccess().SendIfAddressed(to, messageID, record);
    }

    // Both pointers are borrowed: the constructor checks them for null and nothing here deletes
    // them.
    tMissionMatcherCtlrS* fController;
    tMissionMatcherRelayS* fRelay;
    tRefPtr<nSwitch::tAddress> fDatabase;
    int32_t fMode = 0;
};

}  // namespace

tMade MakeInitialize(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay)
{
    return tMade(new tInitialize(controller, relay));
}

}  // namespace nAsynchMissionProcedures
