/*
 * Puts the online library's process-wide settings back to their starting values, unless the reset
 * round says there is nothing to do here.
 */
#include "online/WONAPI/ProcessState.h"

#include "common/ProcessState.h"
#include "online/WONAPI/ServerRequest.h"
#include "online/WONAPI/Tick.h"
#include "online/WONAPI/WONAPICore.h"
#include "platform/ResetRound.h"
#include "platform/Socket.h"

namespace nOnline {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nCommon::ResetProcessState}))
        return;
    // The core goes down before the tick source and the look-ups are swapped under it.
    WONAPI::WONAPICore::ShutdownRunning();
    WONAPI::SetTickSource(nullptr);
    WONAPI::ServerContext::SetShuffleForTests(true);
    nPlatform::SetHostLookups(nullptr, nullptr);
}

}  // namespace nOnline
