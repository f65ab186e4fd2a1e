#include "Meta/MetaDatabase/ProcessState.h"

#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"

namespace nMetaDatabase {

void ResetProcessState()
{
    tMetaMapHex::ResetHexDefaults();
    tServCharacter::ResetStartingPrestige();
    tServCharacter::SetStampClock(nullptr);
    nStoredProcedureArguments::tTurnAnnouncement::SetClockAddressLookup(nullptr);
}

}  // namespace nMetaDatabase
