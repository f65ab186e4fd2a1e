#pragma once
// The fleet battles, all under the computer (mission type 6): two alliances of two races
// each, the Vehlani (team 0) and the Sevrani (team 1) against the Draketh (team 2) and
// the Pardaxi (team 3), every race one fleet of the same shape on the map "FleetMap"
// (256 cells a side: four team starts, a sun, an asteroid field, a dust cloud). The two
// teams of an alliance are friends from the set-up on, and at war with the other
// alliance's. Each fleet forms up in rows (of five ships unless its shape says) about
// its race's start, the two fleets of an alliance side by side, facing the other
// alliance's at weapon reach. The battle ends when one alliance has lost its last ship, or after 15 game minutes; the
// debriefing (of team 0) names the alliance left, or the time limit with the ships left
// on each side. No ship is the player's. The carriers' squadrons fly sorties: a while
// after the battle starts every carrier's fighter officer is switched off, which recalls
// its squadrons to be taken aboard and rearmed, and on again once they are, to launch
// them again when the enemy is near. A module gives its title and its fleet's shape
// (FleetShape).
#include "SampleScript.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace {

// A class of the fleet (the race's letter followed by the hull) and how many of it.
struct tFleetClass {
    const char* fHull;
    int32_t fCount;
};
struct tFleetShape {
    const char* fTitle;
    std::vector<tFleetClass> fClasses;
    // Ships in a row of the fleet's formation: a larger fleet forms wider rows, so that
    // its depth stays within the gap between the races' rows.
    int32_t fRowLength = 5;
};
// The module's title and fleet.
const tFleetShape& FleetShape();

constexpr int32_t kFleetTeams = 4;
// The races (V, D, S, P) by their letters and names; each team's race.
constexpr std::array<char, kFleetTeams> kRaceLetters = {'V', 'D', 'S', 'P'};
constexpr std::array<const char*, kFleetTeams> kRaceNames = {"Vehlani", "Draketh", "Sevrani", "Pardaxi"};
constexpr std::array<std::size_t, kFleetTeams> kTeamRaces = {0, 2, 1, 3};
constexpr std::array<const char*, 2> kAlliances = {"Vehlani and Sevrani", "Draketh and Pardaxi"};
constexpr int32_t kMapSize = 256;
// The fleets' starts: the alliances' columns, 30 cells (480 units) apart, the front
// ships' gap; the races' rows, apart by more than the largest fleet's depth. The rows
// of the fleet's row length, ships three cells apart.
constexpr std::array<int32_t, 2> kStartColumns = {113, 143};
constexpr std::array<int32_t, 2> kStartRows = {116, 136};
constexpr int32_t kQueuedShips = tMissionSetup::kPendingShips - 1;
constexpr int32_t kSpacing = 3;
// The carriers' hull; the game seconds of a sortie, from the battle's start or the
// relaunch to the recall, and from the recall to the relaunch (the squadrons fly home,
// are taken aboard and rearmed); the keys of their timers.
constexpr const char* kCarrierHull = "CV";
constexpr float kSortieSeconds = 8.0f;
constexpr float kRearmSeconds = 8.0f;
constexpr int32_t kRecallKey = 2;
constexpr int32_t kRelaunchKey = 3;

int32_t AllianceOf(int32_t team)
{
    return team < 2 ? 0 : 1;
}

class tFleetBattle final : public tSampleScript<tFleetBattle> {
public:
    // The set-up record queues the first ships, leaving its last entry free: the ships
    // asked for once the first ones exist (the rest of the fleets, when the teams are
    // ready) pass through that entry one after the other.
    // The teams of each alliance are made friends of each other first.
    void SetupMission(tMissionSetup*) override
    {
        for (int32_t team = 0; team < kFleetTeams; ++team)
            SetRelation(team, team ^ 1, nSampleScript::kFriendly);
        CreateFleets(0, kQueuedShips);
    }
    void BeginMission() override
    {
        CreateFleets(kQueuedShips, FleetSize() * kFleetTeams);
        tSampleScript::BeginMission();
    }
    void StartBattle() override
    {
        tSampleScript::StartBattle();
        ArmTimer(kRecallKey, kSortieSeconds);
    }
    // The carriers are watched as every fleet ship, and remembered for their sorties.
    bool AIShipCreated(int32_t owner, int32_t assignment, int32_t shipId, int32_t word) override
    {
        if (!tSampleScript::AIShipCreated(owner, assignment, shipId, word))
            return false;
        if (std::string(HullOf(assignment)) == kCarrierHull)
            fCarriers.push_back(shipId);
        return true;
    }
    int32_t GetTeamRelation(int32_t a, int32_t b) override
    {
        return AllianceOf(a) == AllianceOf(b) ? nSampleScript::kSameSide : nSampleScript::kAtWar;
    }

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = Make();
        return description;
    }

    static int32_t FleetSize()
    {
        int32_t size = 0;
        for (const tFleetClass& ships : FleetShape().fClasses)
            size += ships.fCount;
        return size;
    }

private:
    void Reset() override
    {
        fCreated = 0;
        fCarriers.clear();
    }
    bool Plays(int32_t team) const override { return team >= 0 && team < kFleetTeams; }
    // Every ship is the computer's.
    bool AsksForPlayerShips() const override { return false; }
    float TimeLimit() const override { return 900.0f; }
    void TimeUp() override
    {
        const int32_t first = Left(0), second = Left(1);
        Finish(first > second ? 0 : second > first ? 1 : -1, true);
    }
    // The end of a sortie recalls the carriers' squadrons; the relaunch lets the carriers
    // send them out again. A carrier destroyed meanwhile is left out.
    void TimerDue(int32_t key) override
    {
        if (key != kRecallKey && key != kRelaunchKey)
            return;
        const bool relaunch = key == kRelaunchKey;
        std::erase_if(fCarriers, [this](int32_t carrier) {
            for (int32_t team = 0; team < kFleetTeams; ++team)
                if (std::find(Ships(team).begin(), Ships(team).end(), carrier) != Ships(team).end())
                    return false;
            return true;
        });
        for (const int32_t carrier : fCarriers)
            SwitchOfficer(carrier, nSampleScript::kFighterOfficer, relaunch);
        ArmTimer(relaunch ? kRecallKey : kRelaunchKey, relaunch ? kSortieSeconds : kRearmSeconds);
    }
    void Destroyed(int32_t team) override
    {
        const int32_t alliance = AllianceOf(team);
        if (Left(alliance) == 0)
            Finish(1 - alliance, false);
    }

    int32_t Left(int32_t alliance) const
    {
        return static_cast<int32_t>(Ships(2 * alliance).size() + Ships(2 * alliance + 1).size());
    }
    // Fleet ships from..to in the order race by race, class by class; each only once.
    void CreateFleets(int32_t from, int32_t to)
    {
        int32_t n = 0;
        for (int32_t team = 0; team < kFleetTeams; ++team) {
            int32_t place = 0;
            for (const tFleetClass& ships : FleetShape().fClasses)
                for (int32_t k = 0; k < ships.fCount; ++k, ++n, ++place)
                    if (n >= std::max(from, fCreated) && n < to)
                        CreateFleetShip(team, ships.fHull, place, n + 1);
        }
        fCreated = std::max(fCreated, std::min(to, n));
    }
    // The hull of the fleet ship of the assignment (fleet ships' assignments count from 1,
    // race by race, class by class); empty for any other.
    static const char* HullOf(int32_t assignment)
    {
        if (assignment < 1 || assignment > FleetSize() * kFleetTeams)
            return "";
        int32_t place = (assignment - 1) % FleetSize();
        for (const tFleetClass& ships : FleetShape().fClasses) {
            if (place < ships.fCount)
                return ships.fHull;
            place -= ships.fCount;
        }
        return "";
    }
    // Each ship with an assignment of its own.
    void CreateFleetShip(int32_t team, const char* hull, int32_t place, int32_t assignment)
    {
        const int32_t alliance = AllianceOf(team);
        // The first alliance forms up leftwards of its start, the second rightwards.
        const int32_t direction = alliance == 0 ? -1 : 1;
        const int32_t rowLength = FleetShape().fRowLength;
        const int32_t column =
            kStartColumns[static_cast<std::size_t>(alliance)] + direction * kSpacing * (place % rowLength);
        const int32_t row = kStartRows[static_cast<std::size_t>(team % 2)] + kSpacing * (place / rowLength - 1);
        CreateShip(nSampleScript::NearCell(ClassName(team, hull), team, assignment, column, row,
                                           kStartColumns[static_cast<std::size_t>(1 - alliance)], row));
    }
    // The race's class of the hull; the text lives as long as the module, since the host
    // keeps the pointer of a queued ship.
    static const char* ClassName(int32_t team, const char* hull)
    {
        static std::set<std::string> names;
        return names.insert(std::string(1, kRaceLetters[kTeamRaces[static_cast<std::size_t>(team)]]) + hull)
            .first->c_str();
    }
    void Finish(int32_t winner, bool timeUp)
    {
        const std::string alliance = winner < 0 ? "" : kAlliances[static_cast<std::size_t>(winner)];
        // Every team played by a person reads the same result; its own alliance's win is
        // its success.
        EndWith(winner < 0 ? "The time limit ends the battle undecided."
                : timeUp   ? "The time limit ends the battle: the " + alliance + " alliance leads."
                           : "The " + alliance + " alliance holds the field.",
                "Ships left: " + std::to_string(Left(0)) + " against " + std::to_string(Left(1)) + ".",
                [winner](int32_t team) {
                    const bool won = AllianceOf(team) == winner;
                    return tEndStatus{won, won ? 10 : 0, 0};
                });
    }

    static tMissionDescription Make()
    {
        using namespace nSampleScript;
        tMissionDescription made = MakeDescription(FleetShape().fTitle, 6, kFourEmpires);
        tMissionMapDescription map = MakeMap("FleetMap", kMapSize, kMapSize);
        for (int32_t team = 0; team < kFleetTeams; ++team) {
            const std::size_t race = kTeamRaces[static_cast<std::size_t>(team)];
            tTeamSpec spec = MakeTeam(kRaceNames[race], team, 0, "Win the battle for your alliance.");
            nScriptApi::SetRaceMask(spec, 1u << race);
            made.AddTeam(spec);
            Place(map, kTeamStart, kStartColumns[static_cast<std::size_t>(AllianceOf(team))],
                  kStartRows[static_cast<std::size_t>(team % 2)], team);
        }
        Place(map, kSun, 128, 24);
        Place(map, kAsteroids, 128, 128);
        Place(map, kDust, 128, 200);
        made.fMaps.push_back(map);
        return made;
    }

    // How many fleet ships were asked for so far.
    int32_t fCreated = 0;
    // The carriers' ids.
    std::vector<int32_t> fCarriers;
};

}  // namespace
