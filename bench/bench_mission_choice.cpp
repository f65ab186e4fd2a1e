// The teams of a chosen mission filled and its matched mission built: a profile of 20
// teams (primary, best candidate, 18 optional ones of the four drafted relations) with
// 50 candidates each drawn from 200 characters near, the computer characters described
// and the playing teams listed, against a plain loop over flat arrays doing the same
// best-score walks, candidate removals, computer chances, race scoring, rank draws,
// fleet bounds and playing-team records. The baseline also makes what the system must:
// the session name, a strong password and the log texts of the host and the playing
// teams (formatted into strings). The counter is ours over the baseline; the goal is at
// most 3.
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskAssignTeams.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskPrepareMatchedMission.h"
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "Meta/Servers/Mission/testing/TeamCharacter.h"
#include "Ratio.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/RandomBytes.h"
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

// Team 0 is the primary, team 1 the best candidate and teams 2 to 19 are optional. The flat loop
// addresses the first two by index, so this order must stay.
constexpr int kTeams = 20;
constexpr int kCandidates = 50;
constexpr int kNearby = 200;
constexpr int kRaces = 10;
// The BPVs of every character's three ships.
const std::vector<uint32_t> kBPVs{100, 150, 200};
// Indexed by team number modulo 4: team 2 gets kTeamRelationAnyRace, team 3 kTeamRelationOtherRace
// and team 4 starts over with kTeamRelationEnemyOf.
constexpr uint32_t kRelations[] = {kTeamRelationEnemyOf, kTeamRelationAllyOf, kTeamRelationAnyRace,
                                   kTeamRelationOtherRace};

// The same draw sequence for both sides, restarted for every run.
struct tDraws {
    uint32_t fState = 1;
    // A linear congruential step that wraps at 32 bits and returns bits 16 to 30, so results run
    // from 0 to 32767. From state 1 the first result is 16838.
    int32_t Next()
    {
        fState = fState * 1103515245u + 12345u;
        return static_cast<int32_t>((fState >> 16) & 0x7FFF);
    }
};

float TensionOf(int32_t race)
{
    return 0.05f + 0.09f * static_cast<float>(race);
}

// Every third team has no candidate at the minimum and waits for a computer character by
// its chance.
int32_t ScoreOf(int team, int k)
{
    // Teams divisible by 3 score from -20 to 278, under the minimum of 300 that the flat loop
    // uses. The others score from -50 to 649: team 1 starts with 81, 278 and 475.
    const int32_t base = (team * 131 + k * 197) % 700;
    return team % 3 == 0 ? base % 299 - 20 : base - 50;
}

// Gives ids from 100 to 299, the range the nearby characters are made with. As 11 and 200 share no
// factor, the 50 candidates of a team are distinct, while different teams overlap, which gives the
// candidate removals work to do.
uint32_t CandidateOf(int team, int k)
{
    return static_cast<uint32_t>(100 + (team * 37 + k * 11) % kNearby);
}

struct tWorld {
    tWorld()
    {
        // The settings use relative paths, so the working directory is moved to the test folder
        // while the profile is selected and the controller built, then put back. The settings
        // instance is reset first so that values loaded earlier are not reused.
        const std::filesystem::path started = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        fFolder.Write("Profiles/Bench/MissionMatching.gf", "Name = MissionMatching\r\n");
        fFolder.Write("Profiles/Bench/MetaMap.gf",
                      "Name = MetaMap\r\n[Politics]\r\nDistanceWeight = 0.5\r\nTensionWeight = 0.5\r\n");
        tServerSettings::ResetInstance();
        tServerSettings::Instance()->SelectProfile("Bench");
        fController = std::make_unique<tMissionMatcherCtlrS>();
        std::filesystem::current_path(started);
        // The function captures this and reads fDraws at each call. The sequence can therefore be
        // restarted by assigning to fDraws, but the world must not be moved or copied.
        fController->SetRandom([this] { return fDraws.Next(); });

        fChoice.fCharacter = nMissionTest::TeamCharacter(1, 0, true, kBPVs);
        fChoice.fLogPrefix = "CM (1:bench): ";
        // The tension row of race 0, the player's own. Tensions rise from 0.05 for race 0 to 0.86
        // for race 9.
        tPoliticalTensionMatrix::tPoliticalTensionVector row(0);
        for (int32_t race = 0; race < kRaces; ++race) {
            row.GetEntries().emplace_back(race, 0, TensionOf(race));
            fChoice.fDistances.emplace_back(race, race + 1);
        }
        fChoice.fTensionMatrix.GetRows().push_back(row);
        fChoice.fHex.SetPoliticalControl(3);
        tMissionProfile::tMissionInfo& info = fChoice.fChosenProfile.fInfo;
        for (int t = 0; t < kTeams; ++t) {
            tTeamInfo team;
            team.fSlot.fSlotIndex = t;
            team.fSlot.fSlotKind = t == 0 ? kTeamKindPrimary : t == 1 ? kTeamKindBestCandidate : kTeamKindOptional;
            team.fValueA = static_cast<int32_t>(t == 0 ? kTeamRelationOwnEmpire : kRelations[t % 4]);
            // The ten low bits, one for each of the kRaces races, so no race is ruled out by the
            // mask. Change it together with kRaces.
            team.fValueB = 0x3FF;
            team.fFactor = 0.5f;
            team.fStrength = tStrength({tShipStrength(2, 16, 0.8f, 1.2f)});
            // The primary team gets no candidates, as the player takes it. Negative scores wrap in
            // the cast to unsigned, and the flat copy casts them back to signed.
            for (int k = 0; t > 0 && k < kCandidates; ++k)
                team.fScores.emplace_back(static_cast<uint32_t>(ScoreOf(t, k)), nDatabase::tID(CandidateOf(t, k)));
            info.fTeamVector.push_back(team);
        }
        info.fName = "Met_Bench";
        fPrepared.SetCharacterID(nDatabase::tID(1));
        // The player goes in first: the flat copy keeps this order and takes fOthers.front() as
        // the player.
        fPrepared.GetNearbyCharacters().push_back(fChoice.fCharacter);
        for (int i = 0; i < kNearby; ++i)
            fPrepared.GetNearbyCharacters().push_back(
                nMissionTest::TeamCharacter(static_cast<uint32_t>(100 + i), i % kRaces, i % 3 == 0, kBPVs));
    }

    nPlatform::tTestFolder fFolder;
    std::unique_ptr<tMissionMatcherCtlrS> fController;
    tDraws fDraws;
    tChoiceState fChoice;
    tPreparedMissions fPrepared;
};

// Built at the first call and kept until the process ends, since the benchmark library may enter
// the benchmark function several times while it settles the number of iterations.
tWorld& World()
{
    static tWorld* world = new tWorld;
    return *world;
}

// The plain way over flat arrays, the settings read once.
struct tFlat {
    struct tCandidate {
        int32_t fScore;
        uint32_t fID;
    };
    // A team's working state. fMask has one bit for each race, fLow and fHigh are factors on the
    // player's average BPV, and fCharacter is 0 while no character is placed.
    struct tTeam {
        int32_t fKind;
        uint32_t fRelation;
        uint32_t fMask;
        float fChance;
        float fLow;
        float fHigh;
        uint32_t fCharacter;
        std::vector<tCandidate> fCandidates;
    };
    struct tOther {
        uint32_t fID;
        int32_t fEmpire;
        bool fHuman;
        int64_t fBPV;
        int32_t fShips;
        std::vector<uint32_t> fShipIDs;
        std::string fName;
    };
    struct tPlaying {
        std::string fName;
        int32_t fRace;
        int32_t fSlot;
        uint32_t fCharacter;
        bool fComputer;
    };

    explicit tFlat(const tWorld& world)
    {
        for (const tTeamInfo& info : world.fChoice.fChosenProfile.fInfo.fTeamVector) {
            // The mask keeps the upper half of fValueA, which is what Race compares with the
            // relation constants. The fleet factors repeat the 0.8 and 1.2 given to the teams in
            // tWorld.
            tTeam team{info.fSlot.fSlotKind,
                       static_cast<uint32_t>(info.fValueA) & 0xFFFF0000u,
                       static_cast<uint32_t>(info.fValueB),
                       info.fFactor,
                       0.8f,
                       1.2f,
                       0,
                       {}};
            for (const tCharacterScore& score : info.fScores)
                team.fCandidates.push_back({static_cast<int32_t>(score.fScore), score.fCharacter.Get()});
            fStartTeams.push_back(team);
        }
        for (const tServCharacter& character : world.fPrepared.GetNearbyCharacters()) {
            tOther other{character.GetID().Get(),     character.GetPoliticalControl(), character.IsHuman(), 0, 0, {},
                         character.GetCharacterName()};
            for (const tServCharacter::tShipCache& ship : *character.GetShipCache()) {
                other.fBPV += ship.GetBPV();
                ++other.fShips;
                other.fShipIDs.push_back(ship.GetID().Get());
            }
            fOthers.push_back(other);
        }
        for (int32_t race = 0; race < kRaces; ++race) {
            fTension[static_cast<size_t>(race)] = TensionOf(race);
            fCloseness[static_cast<size_t>(race)] = 1.0f;
        }
    }

    // A linear search that returns null for an unknown id. Run dereferences the result unchecked,
    // so each candidate id must belong to a nearby character.
    const tOther* Find(uint32_t id) const
    {
        for (const tOther& other : fOthers)
            if (other.fID == id)
                return &other;
        return nullptr;
    }
    // Puts the character in the team and erases it from the candidates of all teams, so that no
    // later walk can pick it again. Erasing shifts the lists, so pointers to candidates must not
    // be used after this call.
    void Place(const tOther& other, tTeam& team)
    {
        team.fCharacter = other.fID;
        for (tTeam& each : fTeams)
            std::erase_if(each.fCandidates, [&](const tCandidate& c) { return c.fID == other.fID; });
        if (other.fHuman)
            ++fHumans;
    }
    // Picks the allowed race with the highest score; the first one wins a tie. With this world's
    // tensions an enemy team gets race 9 (0.5 + 0.86 = 1.36), while an ally team gets race 0 (0.5
    // + 0.95 = 1.45).
    int32_t Race(const tTeam& team) const
    {
        const bool enemy = team.fRelation == kTeamRelationEnemyOf;
        int32_t result = -1;
        float best = 0.0f;
        for (int32_t race = 0; race < kRaces; ++race) {
            if ((team.fMask & (1u << race)) == 0)
                continue;
            // The first allowed race is the fallback when no score is above zero. An empty mask
            // leaves -1.
            if (result < 0)
                result = race;
            const float t = fTension[static_cast<size_t>(race)];
            const float f = fCloseness[static_cast<size_t>(race)];
            float s = enemy ? (race == 0 ? 0.0f : 0.5f * f + t) : 0.5f * f + (1.0f - t);
            if (enemy && race == 8)
                s = 0.4f;
            // An other-race team passes over race 0, the player's, so with these tensions it ends
            // with race 1 at 0.5 + 0.86 = 1.36.
            if (s > best && !(team.fRelation == kTeamRelationOtherRace && race == 0)) {
                result = race;
                best = s;
            }
        }
        return result;
    }

    __attribute__((noinline)) size_t Run(tDraws& draws)
    {
        // Place shrinks the candidate lists, so each run starts again from the untouched teams.
        // Draws are then taken in a fixed order: chances by team, a rank for each queued team, and
        // last the name shuffle.
        fTeams = fStartTeams;
        fHumans = 0;
        fQueued.clear();
        fPlaying.clear();
        fShipIDs.clear();
        Place(fOthers.front(), fTeams.front());
        std::vector<uint32_t> placed;
        tTeam& bestTeam = fTeams[1];
        const tCandidate* best = nullptr;
        // Starting from 0 with a strict comparison leaves out zero and negative scores and keeps
        // the first of equal ones.
        for (const tCandidate& c : bestTeam.fCandidates)
            if (c.fScore > (best ? best->fScore : 0))
                best = &c;
        if (best != nullptr && best->fScore >= 300) {
            // The character is looked up before Place runs, because Place erases the very
            // candidate that best points to.
            const tOther* other = Find(best->fID);
            placed.push_back(other->fID);
            Place(*other, bestTeam);
        } else {
            fQueued.push_back(1);
        }
        for (size_t t = 2; t < fTeams.size(); ++t) {
            tTeam& team = fTeams[t];
            const tCandidate* selected = nullptr;
            for (const tCandidate& c : team.fCandidates)
                if (c.fScore > (selected ? selected->fScore : 0) &&
                    std::find(placed.begin(), placed.end(), c.fID) == placed.end())
                    selected = &c;
            // A team filled here skips the chance below and so uses up no draw. Teams divisible by
            // 3 reach at most 278 and go on to the chance.
            if (selected != nullptr && selected->fScore >= 300) {
                Place(*Find(selected->fID), team);
                continue;
            }
            // The draw is scaled to 0 to 1. A first draw of 16838 gives about 0.514, which a
            // chance of 0.5 does not exceed, so that team stays empty.
            if (team.fChance > static_cast<float>(draws.Next()) / 32767.0f)
                fQueued.push_back(static_cast<uint32_t>(t));
        }
        const tOther& player = fOthers.front();
        // Three ships of 100, 150 and 200 give 450 / 3 = 150. The player must have at least one
        // ship, or this divides by zero.
        const int32_t average = static_cast<int32_t>(player.fBPV / player.fShips);
        for (uint32_t slot : fQueued) {
            tTeam& team = fTeams[slot];
            const int32_t race = Race(team);
            // The remainder and the division come first and give 0 to 3, so the rank runs from 1
            // to 4 and stays inside the clamp.
            const int32_t rank = std::clamp(3 + draws.Next() % 16 / 4 - 2, 0, 7);
            // With an average of 150 the bounds come to 120 and 180, truncated to whole numbers.
            const auto low = static_cast<int32_t>(team.fLow * 1.0f * static_cast<float>(average));
            const auto high = static_cast<int32_t>(team.fHigh * 1.0f * static_cast<float>(average));
            fComputers.push_back(race + rank + low + high);
        }
        fLines.clear();
        fLines.push_back(kPrefix + std::string("Client match host at IP: (") + "" + ")");
        std::string name = "Metaverse";
        // A forward shuffle: position k swaps with one of 0 to k, which takes eight draws for the
        // nine letters.
        for (size_t k = 1; k < name.size(); ++k)
            std::swap(name[k], name[static_cast<size_t>(draws.Next()) % (k + 1)]);
        std::array<uint8_t, 32> bytes{};
        std::string password;
        // Bytes from 248 up are dropped because 248 is 4 times 62, which keeps the 62 characters
        // equally likely. The loop refills until there are 16 characters and stops early if the
        // random source fails.
        while (password.size() < 16 && nPlatform::RandomBytes(bytes.data(), bytes.size()))
            for (uint8_t byte : bytes)
                if (byte < 248 && password.size() < 16)
                    password.push_back(static_cast<char>('0' + byte % 62));
        fLines.push_back(kPrefix + std::string("================= PLAYING TEAMS ================="));
        for (size_t t = 0; t < fTeams.size(); ++t) {
            const tTeam& team = fTeams[t];
            // Teams that were queued for a computer character or left empty have no character yet,
            // so they get no playing record.
            if (team.fCharacter == 0)
                continue;
            const tOther* other = Find(team.fCharacter);
            fPlaying.push_back({other->fName, other->fEmpire, static_cast<int32_t>(t), other->fID, !other->fHuman});
            fLines.push_back(kPrefix + std::string("=== ID: (") + std::to_string(other->fID) + ") Idx: (" +
                             std::to_string(t) + (other->fHuman ? ") HUMAN" : ") AI"));
            fShipIDs.insert(fShipIDs.end(), other->fShipIDs.begin(), other->fShipIDs.end());
        }
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(password);
        // Cleared here after use; the vector keeps its storage, so later runs need not grow it
        // again.
        fComputers.clear();
        return fPlaying.size() + fShipIDs.size() + static_cast<size_t>(fHumans);
    }

    // The teams as copied from the profile, never changed by Run, which works on fTeams.
    std::vector<tTeam> fStartTeams;
    std::vector<tTeam> fTeams;
    std::vector<tOther> fOthers;
    std::array<float, kRaces> fTension{};
    std::array<float, kRaces> fCloseness{};
    std::vector<uint32_t> fQueued;
    std::vector<int32_t> fComputers;
    std::vector<tPlaying> fPlaying;
    std::vector<uint32_t> fShipIDs;
    std::vector<std::string> fLines;
    int32_t fHumans = 0;
    static constexpr const char* kPrefix = "CM (1:bench): ";
};

void BM_MissionChoice(benchmark::State& state)
{
    tWorld& world = World();
    // The world's records stay as made: each run works on copies.
    const tChoiceState& start = world.fChoice;
    const tPreparedMissions& made = world.fPrepared;
    tChoiceState choice;
    tPreparedMissions prepared;
    tFlat flat(world);
    tDraws flatDraws;
    size_t playing = 0;
    std::vector<tAICharacterParameters> parameters;
    std::vector<nDatabase::tID> shipIDs;
    nBench::RatioPrepared(
        state,
        [&] {
            choice = start;
            prepared = made;
            // Both sequences restart from the same state, so the two sides begin with equal draws
            // and each round repeats the last. The member is assigned in place because the
            // controller's random function reads it there.
            world.fDraws = tDraws();
            flatDraws = tDraws();
            parameters.clear();
            shipIDs.clear();
        },
        [&] {
            // The order matters: the teams are filled and the computer characters described in
            // choice and parameters before the matched mission is built from the same choice.
            tTaskAssignTeams assign(prepared, *world.fController, choice, &parameters);
            assign.Run();
            assign.BuildAIParameters();
            tTaskPrepareMatchedMission prepare(*world.fController, prepared, &shipIDs, choice);
            prepare.PrepareMatchedMission();
            playing = choice.fMatchedMission.fPlayingTeams.size();
            benchmark::DoNotOptimize(playing);
        },
        [&] { benchmark::DoNotOptimize(flat.Run(flatDraws)); }, "ours_over_plain");
    // A run that yields no playing team has not done the work being compared, so its ratio is
    // reported as an error.
    if (playing == 0)
        state.SkipWithError("no playing team");
    state.counters["playing_teams"] = static_cast<double>(playing);
    state.counters["computers"] = static_cast<double>(parameters.size());
}
BENCHMARK(BM_MissionChoice)->Unit(benchmark::kMicrosecond);

}  // namespace
