#pragma once
// The engine base's process-wide state, put back in one call: the debug part's serial
// settings, the trace channels' switches, the cooperative threads' stagger, program-error
// reports and event log, the item-bag counters, the file search paths and the part
// registry (as after static construction). The test programs call it before each test,
// so that a test run in a shared process starts as it would in a process of its own.
namespace nVantor {

void ResetProcessState();

}  // namespace nVantor
