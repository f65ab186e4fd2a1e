#include "Meta/MetaDatabase/ProcessState.h"

#include "Meta/MetaDatabase/MetaMapHex.h"

namespace nMetaDatabase {

void ResetProcessState()
{
    tMetaMapHex::ResetHexDefaults();
}

}  // namespace nMetaDatabase
