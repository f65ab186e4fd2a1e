// Procedure 0: registers with the clock at "Score/General/TurnFrequency"; the relay is
// published when the clock has answered, whatever it says.
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/ScoreProcedures.h"
#include "Meta/Servers/Score/DataValidatorS.h"
#include "common/Debug/Validate.h"

namespace nAsyncScoreProcedures {

namespace {

using nStoredProcedureArguments::tRegisterForTurnBreakRequest;

// Runs in two states: state 0 sends the registration and state 1 takes the clock's answer. Until
// that answer comes the procedure stays open and the relay unpublished.
class tInitialize : public nSwitch::tAsyncProcedure {
public:
    explicit tInitialize(tDataValidatorS* relay) : fpDataValidatorS(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        AddState(0, [this](const nDataStore::tBuffer*) {
            Next();
            // A setting below 1 is sent as 1. Without that, a negative value would become a huge
            // unsigned number in the cast: -1 would turn into 4294967295.
            const int32_t frequency = fpDataValidatorS->GetSettings().GetTurnFrequency();
            fpDataValidatorS->GetSwitchAccess().SendIfAddressed(
                tAddressMgr::Instance()->GetClockRelayAddress(), kClockRegister,
                tRegisterForTurnBreakRequest(GetAddress(), MessageID(1), fpDataValidatorS->GetUniqueName(),
                                             static_cast<uint32_t>(frequency < 1 ? 1 : frequency)));
        });
        // The answer's buffer is not read, so a refused registration publishes the relay just as
        // an accepted one does.
        AddState(1, [this](const nDataStore::tBuffer*) {
            Finish();
            fpDataValidatorS->Register();
        });
        Next();
    }

private:
    tDataValidatorS* fpDataValidatorS;
};

}  // namespace

tMade MakeInitialize(tDataValidatorS* relay)
{
    return tMade(new tInitialize(relay));
}

}  // namespace nAsyncScoreProcedures
