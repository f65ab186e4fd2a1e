#include "network/msg/ProcessState.h"

#include "network/msg/NetCommandStats.h"
#include "network/msg/NetMsgHandlers.h"

namespace nNetwork {

void ResetProcessState()
{
    NetMsgHandlers().mClear();
    NetCommandStats() = tNetCommandStats{};
}

}  // namespace nNetwork
