#pragma once
// The common library's process-wide state, put back in one call: the process switches
// (and the installed thread state), the database's lock time-out and clock, the call
// stacks' ignore list, the statistics tracker, the three settings instances and the
// thread pool. The test programs call it before each test, so that a test run in a
// shared process starts as it would in a process of its own.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nVxr3dMath::ResetProcessState.
namespace nCommon {

void ResetProcessState();

}  // namespace nCommon
