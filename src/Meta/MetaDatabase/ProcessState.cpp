#include "Meta/MetaDatabase/ProcessState.h"

#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/ServCharacter.h"

namespace nMetaDatabase {

void ResetProcessState()
{
    tMetaMapHex::ResetHexDefaults();
    tServCharacter::ResetStartingPrestige();
}

}  // namespace nMetaDatabase
