// One character's mission list over 20 missions of 4 teams each (a primary team and
// three drafted by relation: ally, enemy, any race) with N = 10, 100 and 1,000
// characters near, every one scored for every team, against a plain loop computing
// the same relationship and fleet scores from flat arrays and sorting each team's
// candidates. The counter is ours over the baseline; the goal is at most 5, with
// t(1,000) / t(100) at most 12 and N = 100 under 10 ms a run.
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskDetermineMissionList.h"
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "Ratio.h"
#include "common/DataStore/SettingsInstances.h"
#include "missions/records/ScriptApi.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nAsynchMissionProcedures;

// Builds one shared set of missions, settings and subject, then runs the real mission task and a
// flat re-computation of its scores over the same characters. World() makes the set once,
// Prepared() gives the record for a wanted crowd size, and tFlat copies teams and characters out
// of the controller and that record before any measuring. The scoring numbers live twice, in the
// profile text and in tFlat's constants, so a change to one needs the same change in the other.
constexpr int kMissions = 20;
constexpr int kShipsEach = 3;
constexpr int kRaces = 10;
// One optional team is added for each entry, so with the primary team a mission has 4 teams.
// tFlat::Run steps through its teams in fours and depends on that count.
constexpr uint32_t kRelations[] = {kTeamRelationAllyOf, kTeamRelationEnemyOf, kTeamRelationAnyRace};

class tSubject : public tMatchSubject {
public:
    const tServCharacter& GetMainCharacter() const override { return fCharacter; }
    const tMetaMapHex& GetHex() const override { return fHex; }
    uint32_t GetMatchReason() const override { return 1; }
    std::string GetLogPrefix() const override { return "MM (1:bench): "; }
    const tPoliticalTensionMatrix::tPoliticalTensionVector* GetTensionRow() const override { return &fRow; }

    tServCharacter fCharacter;
    tMetaMapHex fHex;
    tPoliticalTensionMatrix::tPoliticalTensionVector fRow{0};
};

// Gives races 0 to 7 tensions 0.0 to 0.7. Against the limits 0.2 and 0.5 this puts races 0 to 2
// within the ally limit, 3 to 5 between the two and 6 and 7 above, so the branches on tension all
// get work.
float TensionOf(int32_t race)
{
    return race == 0 ? 0.0f : 0.1f * static_cast<float>(race);
}

void AddShips(tServCharacter& character, int32_t seed)
{
    for (int k = 0; k < kShipsEach; ++k) {
        tServCharacter::tShipCache ship;
        // Values stay within 60 to 119 and depend only on the seed, so runs are repeatable. Seed 0
        // gives 60, 73 and 86, a fleet of 219; seed 39 gives 93, 106 and 119, a fleet of 318 that
        // passes the team's upper limit of 300.
        ship.SetBPV(static_cast<uint32_t>(60 + (seed * 7 + k * 13) % 60));
        ship.SetClassType(3);
        character.GetShipCache()->push_back(ship);
    }
}

tTeamSpec Team(int32_t kind, uint32_t relation)
{
    tTeamSpec team;
    team.fName = "team";
    team.fTeamValue = 1.0f;
    // The kind goes in through the player count and the relation through the race choice word;
    // tFlat reads both back with nScriptApi::Kind and nScriptApi::Relation.
    team.fPlayerCount = kind;
    team.fRaceChoiceWord = static_cast<int32_t>(relation);
    nScriptApi::SetRaceMask(team, 0xFFFF);
    // In the plain scoring these two are the least and greatest ship count. Each character has 3
    // ships, so the count is in range and only the fleet's value tells characters apart.
    team.fStrength.fHasShips = 1;
    team.fStrength.fShipCount = 4;
    tShipStrength ship;
    ship.fMinValue = 100;
    ship.fMaxValue = 300;
    team.fStrength.fShips.push_back(ship);
    return team;
}

// The matcher's settings as a profile of the tables' defaults with both weights on.
struct tWorld {
    tWorld()
    {
        const std::filesystem::path started = std::filesystem::current_path();
        // ProfilesPath is relative, so the working directory has to be the test folder while the
        // settings are selected and the controller is built. It is put back afterwards.
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Profiles/Bench/MissionMatching.gf",
                      "Name = MissionMatching\r\n[MissionProfiles]\r\nMove = 1\r\n[MissionScoring]\r\n"
                      "ByMainCharacter = 1.0\r\nByOtherCharacters = 1.0\r\n[RelationshipScoring]\r\n"
                      "MaxRelationShipScore = 1000\r\n");
        fFolder.Write("Profiles/Bench/MetaMap.gf",
                      "Name = MetaMap\r\n[Politics]\r\nAllyRatio = 0.2\r\nNeutralRatio = 0.5\r\n");
        // Drops any settings instance made earlier in the process, so that the next Instance()
        // call starts afresh with the files just written.
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Bench");
        fController = std::make_unique<tMissionMatcherCtlrS>();
        std::filesystem::current_path(started);
        for (int m = 0; m < kMissions; ++m) {
            tMissionDescription mission;
            nScriptApi::SetInterfaceVersion(mission, kScriptInterfaceVersion);
            mission.fTitle = "Met_" + std::to_string(m);
            nScriptApi::HexRelation(mission) = 1;
            mission.AddTeam(Team(kTeamKindPrimary, 0));
            for (uint32_t relation : kRelations)
                mission.AddTeam(Team(kTeamKindOptional, relation));
            fController->AddMissionSpec(mission, 0);
        }
        // A constant in place of a random source keeps the controller's choices the same from run
        // to run.
        fController->SetRandom([] { return 0; });
        fSubject.fCharacter.SetID(nDatabase::tID(1));
        fSubject.fCharacter.SetPoliticalControl(0);
        AddShips(fSubject.fCharacter, 0);
        fSubject.fHex.SetPoliticalControl(0);
        // The row holds the same tensions that tFlat takes from TensionOf, so both sides score
        // from equal numbers.
        for (int32_t race = 0; race < 8; ++race)
            fSubject.fRow.GetEntries().emplace_back(race, 0, TensionOf(race));
    }
    // The record for a match with n characters near, the main one first.
    tPreparedMissions Prepared(int n) const
    {
        // The result holds n + 1 characters, as the main one is added to the n others. Their IDs
        // start at 100 and so cannot meet the main character's ID 1.
        tPreparedMissions prepared;
        prepared.SetCharacterID(nDatabase::tID(1));
        prepared.GetNearbyCharacters().push_back(fSubject.fCharacter);
        for (int i = 0; i < n; ++i) {
            tServCharacter other;
            other.SetID(nDatabase::tID(static_cast<uint32_t>(100 + i)));
            // One in ten gets race 15, the rest races 0 to 7: i = 9 gives 15, i = 8 gives 0 and i
            // = 18 gives 2. Races 8 and 9, which the plain scoring treats as pirates, do not
            // occur.
            other.SetPoliticalControl(i % kRaces == 9 ? 15 : i % 8);
            other.SetFlags(tServCharacter::kAI);
            AddShips(other, i);
            prepared.GetNearbyCharacters().push_back(other);
        }
        return prepared;
    }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<tMissionMatcherCtlrS> fController;
    tSubject fSubject;
};

tWorld& World()
{
    // Built on first use and kept until the process ends, so the three sizes share one controller
    // and the profile is set up once.
    static tWorld* world = new tWorld;
    return *world;
}

// The plain way: flat arrays of each character's empire and fleet and of each team's
// relation, kind and strength, the settings read once.
struct tFlat {
    struct tOther {
        uint32_t fID;
        int32_t fRace;
        int64_t fShips;
        int64_t fBPV;
    };
    struct tTeam {
        int32_t fKind;
        uint32_t fRelation;
        uint32_t fMask;
        int64_t fHas;
        int64_t fMost;
        int64_t fLow;
        int64_t fHigh;
    };
    struct tCandidate {
        uint32_t fID;
        int32_t fScore;
    };

    // Teams are stored mission after mission in the controller's order, which lets Run find a
    // mission by position alone. Ship limits and fleet values are summed here, outside the
    // measured work.
    tFlat(const tMissionMatcherCtlrS& controller, const tPreparedMissions& prepared)
    {
        for (const tMissionMatcherCtlrS::tLoadedMission& mission : controller.GetMissions())
            for (int32_t k = 0; k < mission.fDescription.GetTeamCount(); ++k) {
                const tTeamSpec& spec = *mission.fDescription.GetTeam(k);
                tTeam team{nScriptApi::Kind(spec),
                           static_cast<uint32_t>(nScriptApi::Relation(spec)),
                           nScriptApi::RaceMask(spec),
                           spec.fStrength.fHasShips,
                           spec.fStrength.fShipCount,
                           0,
                           0};
                for (const tShipStrength& each : spec.fStrength.fShips) {
                    team.fLow += each.fMinValue;
                    team.fHigh += each.fMaxValue;
                }
                fTeams.push_back(team);
            }
        for (const tServCharacter& character : prepared.GetNearbyCharacters()) {
            tOther other{character.GetID().Get(), character.GetPoliticalControl(), 0, 0};
            for (const tServCharacter::tShipCache& ship : *character.GetShipCache()) {
                ++other.fShips;
                other.fBPV += ship.GetBPV();
            }
            fOthers.push_back(other);
        }
        // Entries from 8 up are neutral. They only feed the lowest tension in Run, since
        // Relationship uses kNeutral itself for those races.
        for (int32_t race = 0; race < 16; ++race)
            fTension[static_cast<size_t>(race)] = race < 8 ? TensionOf(race) : 0.5f;
    }

    // Returns 0 when the character does not fit the team, otherwise a score up to kMax. The later
    // tests in a case override the earlier ones, so their order matters. For an ally team race 2
    // (0.2) keeps 1000, race 3 (0.3) drops to 100 and race 6 (0.6) to 0.
    int32_t Relationship(const tOther& other, const tTeam& team, float lowest) const
    {
        if (team.fKind == kTeamKindPrimary || team.fKind == kTeamKindNone)
            return 0;
        const int32_t race = other.fRace;
        // Race 15 passes whatever the mask says. Negative races leave here, which keeps the shift
        // and the table index below valid.
        if ((race < 0 || race >= 32 || (team.fMask & (1u << race)) == 0) && race != 15)
            return 0;
        const float t = race < 8 ? fTension[static_cast<size_t>(race)] : kNeutral;
        const bool pirate = race == 8 || race == 9;
        int32_t score = kMax;
        switch (team.fRelation) {
        case kTeamRelationAllyOf:
            // The subject's own race is 0. It counts as a bare match of 1 for an ally team, while
            // for an enemy team its tension of 0 leads to a score of 0.
            if (race == 0)
                return 1;
            if (t > kAlly)
                score = kPoorAlly;
            if (t > kNeutral || pirate)
                score = 0;
            break;
        case kTeamRelationEnemyOf:
            if (t < kNeutral)
                score = kPoorEnemy;
            if (t < kAlly)
                score = 0;
            break;
        case kTeamRelationAnyRace:
            if (pirate)
                score = 0;
            break;
        default:
            if (lowest < 0.0f)
                score = 0;
            break;
        }
        return score;
    }
    // Adds a score for the ship count to one for the total value, both limits included. Three
    // ships worth 219 against 1 to 4 ships and 100 to 300 give 1000 + 1000 = 2000; at 318 the
    // value part is 0 and the result 1000.
    static int32_t Fleet(const tOther& other, const tTeam& team)
    {
        int32_t score = other.fShips < team.fHas ? kTooFew : other.fShips > team.fMost ? kTooMany : kGoodCount;
        if (score >= 0)
            score += other.fBPV < team.fLow ? kTooWeak : other.fBPV > team.fHigh ? kTooStrong : kGoodBPV;
        return score;
    }

    // Every team's candidates scored and sorted, best first; the best total. Kept out of
    // line, so an instruction count shows it apart.
    __attribute__((noinline)) int32_t Run()
    {
        float lowest = 1.0f;
        for (float t : fTension)
            lowest = std::min(lowest, t);
        int32_t best = -1;
        // The lists keep their memory between runs, so only the first run pays for their growth.
        fCandidates.resize(fTeams.size());
        // Needs a team count that is a multiple of 4, as the inner loop reads four teams without a
        // further check.
        for (size_t m = 0; m < fTeams.size(); m += 4) {
            int32_t mission = 0;
            for (size_t t = m; t < m + 4; ++t) {
                std::vector<tCandidate>& candidates = fCandidates[t];
                candidates.clear();
                for (const tOther& other : fOthers) {
                    int32_t score = 0;
                    const int32_t relationship = Relationship(other, fTeams[t], lowest);
                    if (relationship != 0) {
                        const int32_t fleet = Fleet(other, fTeams[t]);
                        // The relationship counts only with a fleet score of at least 1. A full
                        // match gives 1000 + 2000 = 3000, the subject itself on an ally team 1 +
                        // 2000 = 2001.
                        score = fleet < 1 ? fleet : relationship + fleet;
                    }
                    candidates.push_back({other.fID, score});
                    mission = std::max(mission, score);
                }
                // The sort is not stable, so candidates with equal scores may come in any order;
                // the returned best total does not depend on it.
                std::sort(candidates.begin(), candidates.end(),
                          [](const tCandidate& a, const tCandidate& b) { return a.fScore > b.fScore; });
            }
            best = std::max(best, mission);
        }
        return best;
    }

    // The two limits and kMax repeat AllyRatio, NeutralRatio and MaxRelationShipScore from the
    // profile text in tWorld. The other scores are not written there, and the plain side does not
    // look them up.
    static constexpr float kAlly = 0.2f;
    static constexpr float kNeutral = 0.5f;
    static constexpr int32_t kMax = 1000;
    static constexpr int32_t kPoorAlly = 100;
    static constexpr int32_t kPoorEnemy = 100;
    static constexpr int32_t kTooFew = 300;
    static constexpr int32_t kTooMany = 0;
    static constexpr int32_t kGoodCount = 1000;
    static constexpr int32_t kTooWeak = 300;
    static constexpr int32_t kTooStrong = 0;
    static constexpr int32_t kGoodBPV = 1000;

    std::vector<tTeam> fTeams;
    std::vector<tOther> fOthers;
    std::array<float, 16> fTension{};
    std::vector<std::vector<tCandidate>> fCandidates;
};

void BM_DetermineMissionList(benchmark::State& state)
{
    tWorld& world = World();
    // Kept unchanged as the master copy. The task works on prepared, which is assigned from it
    // again in a step of its own, apart from the two workloads compared.
    const tPreparedMissions made = world.Prepared(static_cast<int>(state.range(0)));
    tPreparedMissions prepared;
    tFlat flat(*world.fController, made);
    bool found = false;
    nBench::RatioPrepared(
        state, [&] { prepared = made; },
        [&] {
            tTaskDetermineMissionList task(prepared, *world.fController, world.fSubject);
            found = task.Run();
            benchmark::DoNotOptimize(found);
        },
        [&] { benchmark::DoNotOptimize(flat.Run()); }, "ours_over_plain");
    // Holds the result of the last task run. Without this check a task that gave up early would
    // report a flattering ratio.
    if (!found)
        state.SkipWithError("no mission determined");
}
// The argument is the number of other characters, so each team scores 11, 101 or 1,001 candidates.
BENCHMARK(BM_DetermineMissionList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
