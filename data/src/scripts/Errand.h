#pragma once
// The first campaign mission of each empire (mission type 0), "Errand": the player's ship
// carries a dispatch to the relay marker of the map "ErrandMap" (64 cells a side) while a
// raider of a neighbouring empire, on team 1, tries to stop it. Reaching the marker is
// the success; losing the ship, or 300 game seconds passing first, the failure. For the
// campaign's matcher its primary team is the player's of the module's empire, scored in
// the player's own hexes, with the raiders left to a computer character
// (CampaignMission.h).
#include "CampaignMission.h"

namespace {

constexpr int32_t kRelayColumn = 52;
constexpr int32_t kRelayRow = 20;
constexpr float kRelayGap = 40.0f;

class tErrand final : public tSampleScript<tErrand> {
public:
    void SetupMission(tMissionSetup*) override { CreateShip(nCampaignMission::Raider(CampaignEmpire())); }

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = Make();
        return description;
    }

private:
    void Reset() override { fCourier = -1; }
    // The player's first ship carries the dispatch.
    int32_t WatchBits(int32_t team, int32_t ship) override
    {
        if (team != nSampleScript::kPlayerTeam || fCourier != -1)
            return nSampleScript::kDestroyedEvent;
        fCourier = ship;
        Track(ship, Bits(), kRelayGap, kRelayColumn, kRelayRow);
        return Bits();
    }
    float TimeLimit() const override { return 300.0f; }
    void TimeUp() override { Finish(false); }
    void Destroyed(int32_t team) override
    {
        if (team == nSampleScript::kPlayerTeam && Ships(team).empty())
            Finish(false);
    }
    void ShipEvent(const tScriptInfo& event) override
    {
        if (event.fKind == nSampleScript::kNearPointEvent && event.fEntityID == fCourier && fCourier != -1)
            Finish(true);
    }

    static int32_t Bits() { return nSampleScript::kDestroyedEvent | nSampleScript::kNearPointEvent; }
    void Finish(bool success)
    {
        End(success,
            success ? "[PLAYER_RANK] [PLAYER_NAME] delivered the dispatch." : "The dispatch never reached the relay.",
            success ? "The relay station thanks [PLAYER_SHIP_NAME]." : "Command expects better of [PLAYER_NAME].",
            success ? 20 : 0, success ? 5 : 0);
    }

    static tMissionDescription Make()
    {
        using namespace nSampleScript;
        const nCampaignMission::tEmpire& empire = CampaignEmpire();
        tMissionDescription made = MakeDescription("Errand", 0, empire.fRace);
        made.AddTeam(nCampaignMission::PlayersTeam(empire, "Courier", "Errand",
                                                   ">Errand<Carry the dispatch to the relay station at the marker."));
        made.AddTeam(nCampaignMission::RaidersTeam(empire, "Raiders", ">Errand<Stop the courier."));
        tMissionMapDescription map = MakeMap("ErrandMap", 64, 64);
        Place(map, kTeamStart, 10, 44, kPlayerTeam);
        Place(map, kTeamStart, 40, 54, kComputerTeam);
        Place(map, kLocation, kRelayColumn, kRelayRow, kFirstLocation);
        Place(map, kPlanet, 56, 14);
        Place(map, kAsteroids, 30, 32);
        made.fMaps.push_back(map);
        return made;
    }

    int32_t fCourier = -1;
};

}  // namespace
