#pragma once
// The switch library's process-wide state, put back in one call: the switch thread
// state is dropped (the next user gets a fresh one, not set up) and no switch is
// installed, and a switch left running is ended. The test program calls it before each test, with the common library's.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nCommon::ResetProcessState.
namespace nSwitch {

void ResetProcessState();

}  // namespace nSwitch
