#pragma once
// The entity library's process-wide state, put back in one call: the process's entity
// manager is deleted with its entities (the next user gets a new one), the entity
// code's own random sequence is back to its state after static construction, the name
// manager forgets its table and the names it handed out, and the hit display forgets
// the bubble texture's handle. The trait and controller creators link themselves in
// while the program's static objects are made and hold nothing of a battle. The test
// programs and battlesim call it before each test or battle, with the libraries' below
// it.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nWeapons::ResetProcessState.
namespace nEntity {

void ResetProcessState();

// Deletes the process's manager (EntityMgr()) with its entities; the next EntityMgr()
// makes a new one. Only where nothing holds the old one: between tests or battles.
void ResetProcessEntityMgr();

}  // namespace nEntity
