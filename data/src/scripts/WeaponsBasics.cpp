// The tutorial "Weapons Basics" (mission type 2, the second of the list): a drone
// target, a frigate of team 1 that the computer does not command, waits on the map
// "GunneryMap" (64 cells a side) for the player's guns. Destroying it is the success;
// losing the player's ship, or 180 game seconds passing first, the failure. A player
// without a ship of the fleet flies the empire's light cruiser.
#include "SampleScript.h"

namespace {

constexpr int32_t kTargetTeam = nSampleScript::kComputerTeam;
// The tutorial list's place of this tutorial.
constexpr int32_t kListKey = 1;

// The tutorial's time limit, its debriefings and the light cruiser it gives a player
// without a ship.
constexpr nSampleScript::tTutorial kTutorial = {
    180.0f,
    {"[PLAYER_NAME] destroyed the drone target.", "Your weapons officer is pleased."},
    {"The drone target survived.", "Arm your weapons and fire within their range."},
    {"VCL", "DCL", "SCL", "PCL"}};

class tWeaponsBasics final : public tSampleTutorial<tWeaponsBasics> {
public:
    void SetupMission(tMissionSetup*) override { CreateShip(nSampleScript::AtStart("DFF", kTargetTeam, 1, 1, 0)); }

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = Make();
        return description;
    }

private:
    const nSampleScript::tTutorial& Tutorial() const override { return kTutorial; }
    // The drone target's team is watched too: its loss is the success.
    bool Plays(int32_t team) const override { return team == nSampleScript::kPlayerTeam || team == kTargetTeam; }
    // The target drifts where it is: the computer lets it go.
    int32_t WatchBits(int32_t team, int32_t ship) override
    {
        if (team == kTargetTeam)
            TakeFromAI(ship);
        return nSampleScript::kDestroyedEvent;
    }

    static tMissionDescription Make()
    {
        using namespace nSampleScript;
        tMissionDescription made = MakeTutorialDescription(
            "Weapons Basics", kListKey, "Arm your weapons, close on the drone target and destroy it.",
            "Destroy the drone target.");
        made.AddTeam(MakeTeam("Drone", kTargetTeam, 0, "Wait."));
        tMissionMapDescription map = MakeMap("GunneryMap", 64, 64);
        Place(map, kTeamStart, 16, 32, kPlayerTeam);
        Place(map, kTeamStart, 40, 32, kTargetTeam);
        Place(map, kDust, 30, 12);
        made.fMaps.push_back(map);
        return made;
    }
};

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tWeaponsBasics)
