/*
 * Clears the server table, the address book and the online logon check, once the libraries below
 * have had their turn.
 */
#include "Meta/Servers/ProcessState.h"

#include "Meta/MetaDatabase/ProcessState.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ServerManager.h"
#include "Meta/Servers/ServerTable.h"
#include "online/WONAPI/ProcessState.h"
#include "platform/ResetRound.h"

namespace nMetaServers {

void ResetProcessState()
{
    // On false nothing of this library is reset by this call.
    if (!nPlatform::ResetBelowFirst(&ResetProcessState,
                                    {&nMetaDatabase::ResetProcessState, &nOnline::ResetProcessState}))
        return;
    nServerTable::Reset();
    tAddressMgr::ResetInstance();
    tServerManager::SetOnlineLogonCheck({});
}

}  // namespace nMetaServers
