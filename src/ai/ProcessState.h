#pragma once
// The AI library's process-wide state, put back in one call: the process's calculation
// manager emptied. The test programs and battlesim call it before each test or battle,
// with the battle libraries' resets below it.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nEntity::ResetProcessState.
namespace nAI {

void ResetProcessState();

}  // namespace nAI
