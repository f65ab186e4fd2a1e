// The sample mission "Patrol Drill", a skirmish (mission type 4): the player's team 0
// and one computer frigate of team 1 (with the ships the skirmish line-up gives that
// side) on the small map "PatrolMap" (64 cells a side: a sun, a planet, an asteroid
// field, a nebula and two team starts). The two starts lie four cells (about 400 units)
// apart in the middle of the map, so that the intruder is within the sensors' and the
// heavy weapons' reach from the start of so short a drill. Once every team is
// ready the script gives the start signal; once the battle runs it arms a timer of 20
// game seconds. The drill ends when the timer runs out, a success while the player's
// team still has its ship, or at once when the player's last ship is lost.
#include "SampleScript.h"

namespace {

class tPatrolDrill final : public tSampleScript<tPatrolDrill> {
public:
    void SetupMission(tMissionSetup*) override
    {
        CreateShip(nSampleScript::AtStart("DFF", nSampleScript::kComputerTeam, 1, 1, 0));
    }

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = Make();
        return description;
    }

private:
    void Reset() override { fPlayerLost = false; }
    float TimeLimit() const override { return 20.0f; }
    void TimeUp() override { Finish(!fPlayerLost); }
    void Destroyed(int32_t team) override
    {
        if (team == nSampleScript::kPlayerTeam && Ships(team).empty()) {
            fPlayerLost = true;
            Finish(false);
        }
    }
    void Finish(bool success)
    {
        End(success, success ? "[PLAYER_NAME] flew the patrol to its end." : "[PLAYER_NAME] lost the patrol.",
            success ? "[PLAYER_SHIP_NAME] returns to its station." : "[PLAYER_SHIP_NAME] did not return.", 5, 1);
    }

    static tMissionDescription Make()
    {
        using namespace nSampleScript;
        tMissionDescription made = MakeDescription("Patrol Drill", 4, kFourEmpires);
        made.AddTeam(MakeTeam("Patrol", kPlayerTeam, 1, "Fly the patrol for twenty seconds."));
        made.AddTeam(MakeTeam("Intruder", kComputerTeam, 0, "Test the patrol."));
        tMissionMapDescription map = MakeMap("PatrolMap", 64, 64);
        Place(map, kTeamStart, 30, 32, kPlayerTeam);
        Place(map, kTeamStart, 34, 32, kComputerTeam);
        Place(map, kSun, 32, 6);
        Place(map, kPlanet, 44, 48);
        Place(map, kAsteroids, 20, 50);
        Place(map, kNebula, 34, 20);
        made.fMaps.push_back(map);
        return made;
    }

    bool fPlayerLost = false;
};

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tPatrolDrill)
