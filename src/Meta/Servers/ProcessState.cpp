#include "Meta/Servers/ProcessState.h"

#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/ServerManager.h"
#include "Meta/Servers/ServerTable.h"

namespace nMetaServers {

void ResetProcessState()
{
    nServerTable::Reset();
    tAddressMgr::ResetInstance();
    tServerManager::SetOnlineLogonCheck({});
}

}  // namespace nMetaServers
