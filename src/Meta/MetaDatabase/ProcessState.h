#pragma once
// Drops the campaign records' process-wide state (the hex defaults read once), so a
// test starts as a fresh process would.
namespace nMetaDatabase {

void ResetProcessState();

}  // namespace nMetaDatabase
