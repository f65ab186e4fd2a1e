#pragma once
// The server framework's process-wide state, put back in one call: the server table
// and the address book. The test programs call it before each test.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nMetaDatabase::ResetProcessState, nOnline::ResetProcessState.
namespace nMetaServers {

void ResetProcessState();

}  // namespace nMetaServers
