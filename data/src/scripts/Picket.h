#pragma once
// The short campaign mission of each empire (mission type 0), "Picket": the player's ship
// stands picket on the map "PicketMap" (64 cells a side: a planet, a nebula, an asteroid
// field and two team starts) while a raider of a neighbouring empire, on team 1, comes
// at it from the other start. Once the battle runs a timer of 30 game seconds is armed:
// when it runs out the picket ends, a success while the player's ship lives; losing the
// player's last ship ends it at once as a failure. The prestige is the errand's. For the
// campaign's matcher its primary team is the player's of the module's empire, with the
// raider left to a computer character (CampaignMission.h).
#include "CampaignMission.h"

namespace {

constexpr float kWatchSeconds = 30.0f;
constexpr int32_t kPicketPrestige = 20;
constexpr int32_t kPicketBonus = 5;

class tPicket final : public tSampleScript<tPicket> {
public:
    void SetupMission(tMissionSetup*) override { CreateShip(nCampaignMission::Raider(CampaignEmpire())); }

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = Make();
        return description;
    }

private:
    float TimeLimit() const override { return kWatchSeconds; }
    // The watch's end: the player's ship lives, since its loss ended the picket already.
    void TimeUp() override { Finish(true); }
    void Destroyed(int32_t team) override
    {
        if (team == nSampleScript::kPlayerTeam && Ships(team).empty())
            Finish(false);
    }
    void Finish(bool success)
    {
        End(success,
            success ? "[PLAYER_NAME] held the picket to the end of the watch." : "[PLAYER_NAME] lost the picket.",
            success ? "[PLAYER_SHIP_NAME] hands the line to the next watch." : "The raiders broke through the line.",
            success ? kPicketPrestige : 0, success ? kPicketBonus : 0);
    }

    static tMissionDescription Make()
    {
        using namespace nSampleScript;
        const nCampaignMission::tEmpire& empire = CampaignEmpire();
        tMissionDescription made = MakeDescription("Picket", 0, empire.fRace);
        made.AddTeam(nCampaignMission::PlayersTeam(empire, "Picket", "Picket",
                                                   ">Picket<Hold the picket line until the watch ends."));
        made.AddTeam(nCampaignMission::RaidersTeam(empire, "Raider", ">Picket<Break through the picket line."));
        tMissionMapDescription map = MakeMap("PicketMap", 64, 64);
        Place(map, kTeamStart, 24, 32, kPlayerTeam);
        Place(map, kTeamStart, 36, 32, kComputerTeam);
        Place(map, kPlanet, 14, 18);
        Place(map, kNebula, 44, 46);
        Place(map, kAsteroids, 30, 12);
        made.fMaps.push_back(map);
        return made;
    }
};

}  // namespace
