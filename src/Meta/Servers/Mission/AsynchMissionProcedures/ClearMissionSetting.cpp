// Procedure 5: a character's mission setting is cleared: every prepared-missions record
// of the character is removed and its link to them cleared (both one-way to the
// database), so a later match may prepare new missions for it.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/ClearPreparedMissionsIDRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/KillPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/MissionProcedures.h"
#include "Meta/Servers/Mission/MissionMatcherRelayS.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"

namespace nAsynchMissionProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kDbClearPreparedMissionsID = 37;
constexpr uint32_t kDbKillPrepared = 54;

class tClearMissionSetting : public nSwitch::tAsyncProcedure {
public:
    tClearMissionSetting(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay) : fRelay(relay)
    {
        QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
        AddState(kClearMissionSetting, [this](const nDataStore::tBuffer* data) {
            tClearMissionEvent event;
            ReadProcedureRecord(data, event);
            Next();
            const tRefPtr<nSwitch::tAddress> database = tAddressMgr::Instance()->GetDataBaseHandlerAddress();
            fRelay->GetSwitchAccess().SendIfAddressed(
                database, kDbKillPrepared,
                tKillPreparedMissionRequest(tRefPtr<nSwitch::tAddress>(), 0, event.GetCharacterID(), true));
            fRelay->GetSwitchAccess().SendIfAddressed(
                database, kDbClearPreparedMissionsID,
                tClearPreparedMissionsIDRequest(tRefPtr<nSwitch::tAddress>(), 0, event.GetCharacterID()));
        });
        Next();
    }

private:
    tMissionMatcherRelayS* fRelay;
};

}  // namespace

tMade MakeClearMissionSetting(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay)
{
    return tMade(new tClearMissionSetting(controller, relay));
}

}  // namespace nAsynchMissionProcedures
