#pragma once
// Test support: the program's player as the medals screen's tests begin with it: its rank
// bound to the name lists' prestige thresholds, race 0, no career totals, elite rank 0, a
// bank of 250 and no medal won. Answers the world it had, for the test to put back.
#include "missions/NameLists.h"
#include "network/VQXPlayer.h"

namespace nCampaignTest {

inline tVQXPlayerWorld StartMedalsPlayer()
{
    tVQXPlayer& player = ProgramPlayer();
    const tVQXPlayerWorld saved = player.World();
    tVQXPlayerWorld world = saved;
    ProgramNameLists().AssignRaceShips();
    BindRankOfPrestige(world);
    player.SetWorld(world);
    player.SetRace(0);
    player.ClearCareerTotals();
    player.SetEliteRank(0);
    player.SetPrestige(250);
    for (uint32_t category = 0; category < 4; ++category)
        for (uint32_t medal = 0; medal < 6; ++medal)
            player.SetMissionStatus(category, medal, 0);
    return saved;
}

}  // namespace nCampaignTest
