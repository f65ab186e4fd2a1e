// The sample network mission "Border Clash" (mission type 5, offered to every race): two
// to four teams, one for each slot of the lobby, each a fleet of up to three ships (ships
// per player 3, at most four players; the supply dock may fit them out, mission flag
// bit 0), meet on "ClashMap" (128 cells a side: four team starts about a sun) or on
// "FleetMap". Each ship the game describes is asked for at its team's start, as a ship of
// its player's fleet: the one the player flies is his, every other is under its captain.
// The battle ends when the ships left are all of one team, or by the time limit of one
// game second (within 3,000 frames of 25 ms at the default speed); every team played by
// a person gets the debriefing lines naming the team left or the time limit and its
// status (a success for the team left), and the mission end follows.
#include "SampleScript.h"
#include "missions/records/ScriptApi.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

using namespace nSampleScript;

constexpr int32_t kClashTeams = 4;
constexpr int32_t kShipsPerPlayer = kFleetShips;
constexpr int32_t kMostPlayers = 4;
constexpr int32_t kSupplyDockFlag = 0x1;
constexpr uint32_t kEveryRace = 0x3FFFF;
constexpr float kBattleSeconds = 1.0f;
constexpr int32_t kPrestige = 10;
constexpr int32_t kBonus = 5;
constexpr std::array<const char*, kClashTeams> kTeamNames = {"Red", "Blue", "Green", "Gold"};

class tBorderClash final : public tSampleScript<tBorderClash> {
public:
    // A described ship joins its team's fleet at the team's start, three at most.
    void ShipDescriptionReceived(const tShipDescription* ship) override
    {
        if (ship == nullptr || !Plays(ship->fTeam))
            return;
        int32_t& asked = fAsked[static_cast<std::size_t>(ship->fTeam)];
        if (asked >= kShipsPerPlayer)
            return;
        CreateShip(FleetShip(*ship, asked++));
    }

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = MakeBorderClash();
        return description;
    }

private:
    void Reset() override { fAsked.fill(0); }
    bool Plays(int32_t team) const override { return team >= 0 && team < kClashTeams; }
    float TimeLimit() const override { return kBattleSeconds; }
    void TimeUp() override
    {
        EndWith("The time limit ended the clash.", "No fleet held the border alone.", [](int32_t) {
            return tEndStatus{false, kPrestige, kBonus};
        });
    }
    void Destroyed(int32_t) override
    {
        int32_t left = -1;
        int32_t teamsLeft = 0;
        for (int32_t team = 0; team < kClashTeams; ++team)
            if (!Ships(team).empty()) {
                left = team;
                ++teamsLeft;
            }
        if (teamsLeft > 1)
            return;
        const std::string first =
            left >= 0 ? std::string("The ") + kTeamNames[static_cast<std::size_t>(left)] + " team holds the border."
                      : std::string("No fleet is left at the border.");
        EndWith(first, "Every other fleet is gone.", [left](int32_t team) {
            return tEndStatus{team == left, kPrestige, kBonus};
        });
    }

    static tMissionDescription MakeBorderClash()
    {
        tMissionDescription made = MakeDescription("Border Clash", 5, kEveryRace);
        made.fThirdText = "Border Clash<Two to four fleets meet at the border; the last fleet left holds it.";
        nScriptApi::ShipsPerPlayer(made) = kShipsPerPlayer;
        nScriptApi::SetMaxPlayers(made, kMostPlayers);
        nScriptApi::MissionFlags(made) = kSupplyDockFlag;
        for (int32_t team = 0; team < kClashTeams; ++team)
            made.AddTeam(MakeTeam(kTeamNames[static_cast<std::size_t>(team)], team, 1,
                                  "Hold the border: be the last fleet left."));
        // The small map: four starts about a sun; the fleet battles' map with its four.
        tMissionMapDescription clash = MakeMap("ClashMap", 128, 128);
        Place(clash, kSun, 64, 64);
        const std::array<std::array<int32_t, 2>, kClashTeams> clashStarts = {
            {{24, 24}, {104, 104}, {104, 24}, {24, 104}}};
        for (int32_t team = 0; team < kClashTeams; ++team)
            Place(clash, kTeamStart, clashStarts[static_cast<std::size_t>(team)][0],
                  clashStarts[static_cast<std::size_t>(team)][1], team);
        made.fMaps.push_back(clash);
        tMissionMapDescription fleet = MakeMap("FleetMap", 256, 256);
        const std::array<std::array<int32_t, 2>, kClashTeams> fleetStarts = {
            {{80, 100}, {176, 156}, {176, 100}, {80, 156}}};
        for (int32_t team = 0; team < kClashTeams; ++team)
            Place(fleet, kTeamStart, fleetStarts[static_cast<std::size_t>(team)][0],
                  fleetStarts[static_cast<std::size_t>(team)][1], team);
        made.fMaps.push_back(fleet);
        return made;
    }

    std::array<int32_t, kClashTeams> fAsked{};
};

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tBorderClash)
