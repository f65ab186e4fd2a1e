#pragma once
// Drops the campaign records' process-wide state (the hex defaults and the starting
// prestige, read once; the clock's address hook; the characters' stamp clock), so a
// test starts as a fresh process would.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nMetaValues::ResetProcessState, nMissionRecords::ResetProcessState,
// nSwitch::ResetProcessState.
namespace nMetaDatabase {

void ResetProcessState();

}  // namespace nMetaDatabase
