#pragma once
// The weapons' process-wide state, put back in one call: the factory's maker is the
// set's weapon maker again (a test's recording maker left installed is dropped). The
// creators link themselves in while the program's static objects are made and hold
// nothing of a battle; the machine weapons state is the ship systems' (their reset
// empties it). The test programs and battlesim call it before each test or battle,
// with the libraries' below it.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nShipSys::ResetProcessState.
namespace nWeapons {

void ResetProcessState();

}  // namespace nWeapons
