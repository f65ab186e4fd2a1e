#pragma once
// The ship tables' process-wide state, put back in one call: the process's ship table
// and fighter table are emptied and forget their folders and checksums (the next user
// loads them again). The test programs and battlesim call it before each test or
// battle, with the libraries' below it.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nCommon::ResetProcessState.
namespace nShipSpecs {

void ResetProcessState();

}  // namespace nShipSpecs
