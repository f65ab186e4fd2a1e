// The sample campaign mission "Border Clash" of the online campaign (mission type 0, any
// of the four empires): two sides meet at a border hex, each a human primary team (the
// Wardens, team 0, of the player's own empire; the Marchers, team 2, of an enemy empire)
// with one computer escort (teams 1 and 3, a frigate of their side's race). A team and
// its escort are one side. The ships the game describes for a human team are asked for
// at its start as its player's fleet, three at most; each escort's frigate is asked for
// once every team is ready, of the race the game gave its side's human team. The battle
// ends when one side has no ship left, or after 180 game seconds; every team played by a
// person reads the same two lines with its own status (a success for the side left).
// The map is the network clash's "ClashMap" (128 cells a side, four starts about a sun).
#include "SampleScript.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

using namespace nSampleScript;

constexpr int32_t kMarchTeams = 4;
constexpr int32_t kWardens = 0;
constexpr int32_t kMarchers = 2;
constexpr float kClashSeconds = 180.0f;
constexpr int32_t kClashPrestige = 20;
constexpr int32_t kClashBonus = 5;
// The matcher's team kinds and relations.
constexpr int32_t kPrimary = 2;
constexpr int32_t kOptional = 1;
constexpr int32_t kOwnEmpireRelation = 0x10000;
constexpr int32_t kEnemyRelation = 0x20000;
constexpr int32_t kAllyRelation = 0x40000;
// Each empire's escort frigate, by race.
constexpr tEmpireClasses kEscorts = {"VFF", "DFF", "SFF", "PFF"};
constexpr int32_t kEscortAssignment = 40;

// The side a team belongs to: the Wardens' (0) or the Marchers' (1).
constexpr int32_t SideOf(int32_t team)
{
    return team < kMarchers ? 0 : 1;
}

class tBorderMarch final : public tSampleScript<tBorderMarch> {
public:
    // A described ship of a human team joins its fleet at the team's start, three at most.
    void ShipDescriptionReceived(const tShipDescription* ship) override
    {
        if (ship == nullptr || (ship->fTeam != kWardens && ship->fTeam != kMarchers))
            return;
        int32_t& asked = fAsked[static_cast<std::size_t>(ship->fTeam)];
        if (asked >= kFleetShips)
            return;
        CreateShip(FleetShip(*ship, asked++));
    }
    // The race of each human team, for its escort.
    void TeamDescriptionReceived(const tTeamDescription* team) override
    {
        tSampleScript<tBorderMarch>::TeamDescriptionReceived(team);
        if (team != nullptr && (team->fTeam == kWardens || team->fTeam == kMarchers) && team->fRace < kEscorts.size())
            fRaces[team->fTeam] = team->fRace;
    }
    // Every team is ready: each escort's frigate at its start, then the start signal.
    void BeginMission() override
    {
        for (const int32_t escort : {kWardens + 1, kMarchers + 1}) {
            const uint32_t race = fRaces[static_cast<std::size_t>(escort - 1)];
            CreateShip(AtStart(kEscorts[race], escort, kEscortAssignment + escort, escort, 0));
        }
        tSampleScript<tBorderMarch>::BeginMission();
    }
    int32_t GetTeamRelation(int32_t a, int32_t b) override
    {
        if (a == b)
            return kSameSide;
        const bool known = a >= 0 && a < kMarchTeams && b >= 0 && b < kMarchTeams;
        return known && SideOf(a) == SideOf(b) ? kFriendly : kAtWar;
    }

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = Make();
        return description;
    }

private:
    void Reset() override
    {
        fAsked.fill(0);
        fRaces = {0, 0, 1, 0};
    }
    bool Plays(int32_t team) const override { return team >= 0 && team < kMarchTeams; }
    bool AsksForSetUpShips() const override { return false; }
    float TimeLimit() const override { return kClashSeconds; }
    void TimeUp() override
    {
        EndWith("The time limit ended the clash at the border.", "Both sides still hold their lines.", [](int32_t) {
            return tEndStatus{false, 0, 0};
        });
    }
    void Destroyed(int32_t) override
    {
        std::array<bool, 2> held{};
        for (int32_t team = 0; team < kMarchTeams; ++team)
            held[static_cast<std::size_t>(SideOf(team))] =
                held[static_cast<std::size_t>(SideOf(team))] || !Ships(team).empty();
        if (held[0] && held[1])
            return;
        const int32_t left = held[0] ? 0 : held[1] ? 1 : -1;
        const std::string first = left == 0   ? "The Wardens hold the border."
                                  : left == 1 ? "The Marchers hold the border."
                                              : "Neither side is left at the border.";
        EndWith(first, "The other side is gone.", [left](int32_t team) {
            const bool won = SideOf(team) == left;
            return tEndStatus{won, won ? kClashPrestige : 0, won ? kClashBonus : 0};
        });
    }

    static tTeamSpec Team(const char* name, int32_t slot, int32_t kind, int32_t relation, bool computer,
                          const char* briefing)
    {
        tTeamSpec team = MakeTeam(name, slot, kind, briefing);
        team.fTeamValue = 1.0f;
        team.fSecondValue = computer ? 1.0f : 0.0f;
        team.fRaceChoiceWord = relation;
        team.fTitle = "Border Clash";
        nScriptApi::SetRaceMask(team, kFourEmpires);
        return team;
    }
    static tMissionDescription Make()
    {
        tMissionDescription made = MakeDescription("Border Clash", 0, kFourEmpires);
        made.AddTeam(Team("Wardens", kWardens, kPrimary, kOwnEmpireRelation, false,
                          ">Border Clash<Hold the border hex against the Marchers."));
        made.AddTeam(
            Team("Warden Escort", kWardens + 1, kOptional, kAllyRelation, true, ">Border Clash<Escort the Wardens."));
        made.AddTeam(Team("Marchers", kMarchers, kPrimary, kEnemyRelation, false,
                          ">Border Clash<Take the border hex from the Wardens."));
        made.AddTeam(Team("Marcher Escort", kMarchers + 1, kOptional, kEnemyRelation, true,
                          ">Border Clash<Escort the Marchers."));
        tMissionMapDescription map = MakeMap("ClashMap", 128, 128);
        Place(map, kSun, 64, 64);
        const std::array<std::array<int32_t, 2>, kMarchTeams> starts = {{{24, 24}, {32, 40}, {104, 104}, {96, 88}}};
        for (int32_t team = 0; team < kMarchTeams; ++team)
            Place(map, kTeamStart, starts[static_cast<std::size_t>(team)][0], starts[static_cast<std::size_t>(team)][1],
                  team);
        made.fMaps.push_back(map);
        return made;
    }

    std::array<int32_t, kMarchTeams> fAsked{};
    std::array<uint32_t, kMarchTeams> fRaces{};
};

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tBorderMarch)
