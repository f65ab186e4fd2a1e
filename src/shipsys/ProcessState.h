#pragma once
// The ship systems' process-wide state, put back in one call: the system id counter
// back to 0, the point-value file released (the next look-up opens it again), the hit
// position GetHitLocation keeps back to (0, 0, 0) and the process's machine weapons
// state emptied. The weapon maker another library registers at start-up is left in
// place: it is set once, before any test or battle, and holds nothing of a battle.
// The test programs and battlesim call it before each test or battle, with the
// libraries' below it.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nShipSpecs::ResetProcessState, nNetwork::ResetProcessState.
namespace nShipSys {

void ResetProcessState();

}  // namespace nShipSys
