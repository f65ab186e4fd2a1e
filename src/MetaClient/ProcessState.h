#pragma once
// Test support: the campaign client's process-wide state back to its start (the panel
// manager remade, the UI and the services back to the program's, the globals cleared,
// the queue emptied, the online core released, the frame hook installed). The places
// of the panels stay as their static objects filled them.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nMetaServers::ResetProcessState, nEntity::ResetProcessState, nGlue::ResetProcessState.
namespace nMetaClient {

void ResetProcessState();

}  // namespace nMetaClient
