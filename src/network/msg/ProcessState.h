#pragma once
// The network messages' process-wide state, put back in one call: the process's
// handler table is emptied and the received-message statistics are forgotten with
// their hooks (the setting is read again at the next message). The test programs and
// battlesim call it before each test or battle, with the libraries' below it.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nCommon::ResetProcessState.
namespace nNetwork {

void ResetProcessState();

}  // namespace nNetwork
