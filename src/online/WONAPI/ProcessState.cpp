#include "online/WONAPI/ProcessState.h"

#include "online/WONAPI/ServerRequest.h"
#include "online/WONAPI/Tick.h"
#include "online/WONAPI/WONAPICore.h"
#include "platform/Socket.h"

namespace nOnline {

void ResetProcessState()
{
    WONAPI::WONAPICore::ShutdownRunning();
    WONAPI::SetTickSource(nullptr);
    WONAPI::ServerContext::SetShuffleForTests(true);
    nPlatform::SetHostLookups(nullptr, nullptr);
}

}  // namespace nOnline
