#include "switch/ProcessState.h"

#include "switch/InterSwitchConnection.h"
#include "switch/Switch.h"
#include "switch/SwitchAccess.h"
#include "switch/SwitchThreadState.h"

namespace nSwitch {

void ResetProcessState()
{
    tSwitch::ResetInstance();
    tSwitchAccess::Install(nullptr);
    tSwitchThreadState::ResetInstance();
    tInterSwitchConnection::SetMaxPacketBytes(tInterSwitchConnection::kDefaultMaxPacketBytes);
}

}  // namespace nSwitch
