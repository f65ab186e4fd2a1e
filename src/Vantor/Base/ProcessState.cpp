#include "Vantor/Base/ProcessState.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Debug/Say.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/ItemBag.h"
#include "Vantor/Base/Thread/CoopThreadPart.h"

namespace nVantor {

void ResetProcessState()
{
    twDebugPart::ResetProcessState();
    tSay::ResetSwitches();
    tCoopThreadPart::ResetProcessState();
    ResetItemBagCountersForTesting();
    ResetFileSearchPaths();
    tPart::mResetRegistry();
}

}  // namespace nVantor
