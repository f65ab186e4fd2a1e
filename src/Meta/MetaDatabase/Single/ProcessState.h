#pragma once
// Drops the campaign database's process-wide state (the file database manager, the
// turn-break count), so a test starts as a fresh process would.
namespace nCampaignDatabase {

void ResetProcessState();

}  // namespace nCampaignDatabase
