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

class tWeaponsBasics final : public tSampleScript<tWeaponsBasics> {
public:
    void SetupMission(tMissionSetup*) override { CreateShip(nSampleScript::AtStart("DFF", kTargetTeam, 1, 1, 0)); }

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = Make();
        return description;
    }

private:
    // Without a ship of the player's fleet, the player gets a light cruiser of the empire.
    const nSampleScript::tEmpireClasses* PlayersOwnShip() const override
    {
        static constexpr nSampleScript::tEmpireClasses kLightCruisers = {"VCL", "DCL", "SCL", "PCL"};
        return &kLightCruisers;
    }
    // The target drifts where it is: the computer lets it go.
    int32_t WatchBits(int32_t team, int32_t ship) override
    {
        if (team == kTargetTeam)
            TakeFromAI(ship);
        return nSampleScript::kDestroyedEvent;
    }
    float TimeLimit() const override { return 180.0f; }
    void TimeUp() override { Finish(false); }
    void Destroyed(int32_t team) override
    {
        if (Ships(team).empty())
            Finish(team == kTargetTeam);
    }
    void Finish(bool success)
    {
        End(success, success ? "[PLAYER_NAME] destroyed the drone target." : "The drone target survived.",
            success ? "Your weapons officer is pleased." : "Arm your weapons and fire within their range.",
            success ? 3 : 0);
    }

    static tMissionDescription Make()
    {
        using namespace nSampleScript;
        tMissionDescription made = MakeDescription("Weapons Basics", 2, kFourEmpires);
        made.fThirdText = "Weapons Basics<Arm your weapons, close on the drone target and destroy it.";
        // The catalogue's search key.
        made.fEightWords[4] = kListKey;
        made.AddTeam(MakeTeam("Cadet", kPlayerTeam, 1, "Destroy the drone target."));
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
