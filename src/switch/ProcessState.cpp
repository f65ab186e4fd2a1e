/*
 * Puts the switch library's globals back to their starting state, the packet size limit included.
 * When ResetBelowFirst returns false, this call leaves them untouched; otherwise the switch is
 * reset before the access and thread state.
 */
#include "switch/ProcessState.h"

#include "common/ProcessState.h"
#include "platform/ResetRound.h"
#include "switch/InterSwitchConnection.h"
#include "switch/Switch.h"
#include "switch/SwitchAccess.h"
#include "switch/SwitchThreadState.h"

namespace nSwitch {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nCommon::ResetProcessState}))
        return;
    tSwitch::ResetInstance();
    tSwitchAccess::Install(nullptr);
    tSwitchThreadState::ResetInstance();
    tInterSwitchConnection::SetMaxPacketBytes(tInterSwitchConnection::kDefaultMaxPacketBytes);
}

}  // namespace nSwitch
