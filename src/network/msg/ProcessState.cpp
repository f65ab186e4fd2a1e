/*
 * Empties the handler table and renews the command statistics, but leaves both alone when
 * ResetBelowFirst returns false for this round.
 */
#include "network/msg/ProcessState.h"

#include "common/ProcessState.h"
#include "network/msg/NetCommandStats.h"
#include "network/msg/NetMsgHandlers.h"
#include "platform/ResetRound.h"

namespace nNetwork {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nCommon::ResetProcessState}))
        return;
    NetMsgHandlers().mClear();
    NetCommandStats() = tNetCommandStats{};
}

}  // namespace nNetwork
