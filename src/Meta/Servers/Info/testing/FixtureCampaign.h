#pragma once
// Test support: the campaign information the info server's tests, fuzz target and
// benchmark answer from.
#include "Meta/MetaDatabase/CampaignInfo.h"

namespace nInfoTest {

inline tCampaignInfo FixtureCampaign()
{
    tCampaignInfo info;
    info.SetTemplateName("Frontier");
    info.SetMapNamesFromText("Early Mid Late");
    info.SetDescription("Conquest");
    info.SetRaceListFromText("1 3");
    info.SetPlayersCurrent(3);
    info.SetPlayersMax(16);
    info.SetPlayersLoggedOnCurrent(2);
    info.SetPlayersLoggedOnMax(64);
    return info;
}

}  // namespace nInfoTest
