#pragma once
// Drops the campaign records' process-wide state (the hex defaults and the starting
// prestige, read once; the clock's address hook; the characters' stamp clock), so a
// test starts as a fresh process would.
namespace nMetaDatabase {

void ResetProcessState();

}  // namespace nMetaDatabase
