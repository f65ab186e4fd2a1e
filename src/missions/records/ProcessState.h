#pragma once
// The mission records' process-wide state, put back in one call: the script debug
// settings (and their reader). The test programs call it before each test.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nCommon::ResetProcessState.
namespace nMissionRecords {

void ResetProcessState();

}  // namespace nMissionRecords
