#pragma once
// The UI glue's process-wide state put back as after static construction: the app
// connector's name map (its event actions deleted, other objects let go) and its
// control map emptied, the ship filter lists and the message pools as new. The UI and
// tools test programs call it before each test.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nText::ResetProcessState, nShipSpecs::ResetProcessState, nNetwork::ResetProcessState.
namespace nGlue {

void ResetProcessState();

}  // namespace nGlue
