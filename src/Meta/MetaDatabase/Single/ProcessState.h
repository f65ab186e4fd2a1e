#pragma once
// Drops the campaign database's process-wide state (the file database manager, the
// turn-break count), so a test starts as a fresh process would.
// In a round of resets (platform/ResetRound.h) it first resets the libraries below:
// nMetaDatabase::ResetProcessState.
namespace nCampaignDatabase {

void ResetProcessState();

}  // namespace nCampaignDatabase
