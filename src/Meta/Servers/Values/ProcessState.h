#pragma once
// The campaign values' process-wide state, put back in one call: the thread state of
// the game, the server statistics and the base type converter. The test programs call
// it before each test.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nCommon::ResetProcessState.
namespace nMetaValues {

void ResetProcessState();

}  // namespace nMetaValues
