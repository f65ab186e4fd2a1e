/*
 * Runs the reset functions of the engine base one after another, the part registry's last; when
 * the ResetBelowFirst call returns false, it leaves at once and none of them runs here.
 */
#include "Vantor/Base/ProcessState.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Debug/Say.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/ItemBag.h"
#include "Vantor/Base/Thread/CoopThreadPart.h"
#include "platform/ResetRound.h"

namespace nVantor {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {}))
        return;
    twDebugPart::ResetProcessState();
    tSay::ResetSwitches();
    tCoopThreadPart::ResetProcessState();
    ResetItemBagCountersForTesting();
    ResetFileSearchPaths();
    tPart::mResetRegistry();
}

}  // namespace nVantor
