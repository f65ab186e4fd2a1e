// The academy's frigate exercise (mission type 3, the first technical exercise): the
// player's ship meets two computer frigates of team 1 on the map "AcademyMap" (64 cells
// a side). Destroying both is the success; losing the player's ships, or 300 game
// seconds passing first, the failure.
#include "SampleScript.h"

namespace {

class tFrigateExercise final : public tSampleScript<tFrigateExercise> {
public:
    void SetupMission(tMissionSetup*) override
    {
        CreateShip(nSampleScript::AtStart("SFF", nSampleScript::kComputerTeam, 1, 1, 0x10));
        CreateShip(nSampleScript::AtStart("PFF", nSampleScript::kComputerTeam, 2, 1, 0x20));
    }

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = Make();
        return description;
    }

private:
    float TimeLimit() const override { return 300.0f; }
    void TimeUp() override { Finish(false); }
    void Destroyed(int32_t team) override
    {
        if (Ships(team).empty())
            Finish(team == nSampleScript::kComputerTeam);
    }
    void Finish(bool success)
    {
        End(success,
            success ? "[PLAYER_NAME] passed the frigate exercise." : "[PLAYER_NAME] failed the frigate exercise.",
            success ? "Both frigates were beaten." : "The examiners expect both frigates beaten.", success ? 4 : 0,
            success ? 1 : 0);
    }

    static tMissionDescription Make()
    {
        using namespace nSampleScript;
        tMissionDescription made = MakeDescription("Frigate Exercise", 3, kFourEmpires);
        made.fThirdText = "Frigate Exercise<Beat two frigates in a frigate of your own.";
        made.AddTeam(MakeTeam("Examinee", kPlayerTeam, 1, "Beat the two frigates."));
        made.AddTeam(MakeTeam("Examiners", kComputerTeam, 0, "Test the examinee."));
        tMissionMapDescription map = MakeMap("AcademyMap", 64, 64);
        Place(map, kTeamStart, 14, 32, kPlayerTeam);
        Place(map, kTeamStart, 50, 32, kComputerTeam);
        Place(map, kAsteroids, 32, 14);
        Place(map, kAsteroids, 32, 50);
        made.fMaps.push_back(map);
        return made;
    }
};

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tFrigateExercise)
