/*
 * Puts the campaign records' process-wide state back to its start, after the libraries below have
 * had their turn.
 */
#include "Meta/MetaDatabase/ProcessState.h"

#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/Values/ProcessState.h"
#include "missions/records/ProcessState.h"
#include "platform/ResetRound.h"
#include "switch/ProcessState.h"

namespace nMetaDatabase {

void ResetProcessState()
{
    // Passes its own address with the three resets below it; on a false result the call ends with
    // this library's state untouched.
    if (!nPlatform::ResetBelowFirst(
            &ResetProcessState,
            {&nMetaValues::ResetProcessState, &nMissionRecords::ResetProcessState, &nSwitch::ResetProcessState}))
        return;
    tMetaMapHex::ResetHexDefaults();
    tServCharacter::ResetStartingPrestige();
    tServCharacter::SetStampClock(nullptr);
    nStoredProcedureArguments::tTurnAnnouncement::SetClockAddressLookup(nullptr);
}

}  // namespace nMetaDatabase
