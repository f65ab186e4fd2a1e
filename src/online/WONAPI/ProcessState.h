#pragma once
// The online library's process-wide state, put back in one call: a core left running is
// shut down, the tick source and the host look-ups put back. The test programs call it
// before each test.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nCommon::ResetProcessState.
namespace nOnline {

void ResetProcessState();

}  // namespace nOnline
