// The mission script's timers and texts against plain loops doing the same work.
//   UpdateTimers: 200 armed timers on both clocks, none due, against a plain loop that
//   reads both clocks and tests the same 200 records. Goal: at most 2 times the loop.
//   ExpandTokens: a 500-character text holding 10 keywords (player, ranks, teams, the
//   system name) against std::string find-and-replace of the same bracketed keywords
//   by the same values. Goal: at most 3 times the replacing.
#include "Meta/MetaDatabase/MatchedMission.h"
#include "Ratio.h"
#include "app/PauseClock.h"
#include "missions/NameLists.h"
#include "missions/ScriptTexts.h"
#include "missions/ScriptTimers.h"
#include "network/GameClock.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times two mission-script paths, each against a plain version fed from the same fixture.
// tTimerFixture runs on a made-up clock, so wall time plays no part in which timers are due, and
// it gives the plain loop a copy of the script's own timer records. tTextFixture takes its
// replacement values from the expander itself, while tBenchSources supplies fixed answers in place
// of a running game. Each benchmark holds its fixture in a function-local static, so set-up
// happens once, outside the timed lambdas.
int64_t gBenchMicros = 1;
// Moves 1 ms forward on each call, so the first answers 1001 and time passes only when something
// reads the clock.
int64_t BenchMicros()
{
    return gBenchMicros += 1000;
}

struct tTimerFixture {
    tTimerFixture()
    {
        fClock.MarkStart();
        // i % 2 splits the timers evenly between clocks 0 and 1. At 1 ms a read, 1.0e9 seconds
        // would take 10^12 reads, so none comes due.
        for (int32_t i = 0; i < 200; ++i)
            fTimers.AddTimer(i, i + 1, i + 2, i % 2, 1.0e9f);
        // One pass runs before the copy below, so the plain loop tests records as UpdateTimers
        // leaves them, not as AddTimer made them.
        fTimers.UpdateTimers([](int32_t, int32_t, int32_t) {});
        fPlain = fTimers.Timers();
    }
    [[gnu::noinline]] int32_t Plain()
    {
        const double realSeconds = fClock.SecondsSinceStart();
        const double gameTime = fClock.GetGameTime();
        int32_t fired = 0;
        for (tScriptTimer& t : fPlain) {
            if (!t.fActive)
                continue;
            // A clock number other than 0 or 1 reads as -1.0, which the test for a reading of at
            // least 0 rejects, so such a timer can't fire.
            const double reading = t.fClock == 0 ? realSeconds : t.fClock == 1 ? gameTime : -1.0;
            if (reading >= 0.0 && reading >= static_cast<double>(t.fTime)) {
                t.fActive = false;
                ++fired;
            }
        }
        return fired;
    }
    // The order of these members matters: fClock takes fTimer's address and fTimers takes fClock,
    // and members are built in the order they are declared.
    tPauseClock fTimer{BenchMicros};
    tGameClock fClock{&fTimer, [](const char*, float) {}};
    tScriptTimers fTimers{fClock};
    std::vector<tScriptTimer> fPlain;
};

void BM_UpdateTimers(benchmark::State& state)
{
    static tTimerFixture fixture;
    int32_t fired = 0;
    // Made once here so that building the callback is not timed with UpdateTimers.
    const tScriptTimers::tDue due = [&](int32_t, int32_t, int32_t) { ++fired; };
    nBench::Ratio(
        state, [&] { fixture.fTimers.UpdateTimers(due); }, [&] { fired += fixture.Plain(); }, "ours/plain");
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_UpdateTimers);

class tBenchSources : public tTokenSources {
public:
    tBenchSources()
    {
        MakeEmptyMatchedMission(fMission);
        fMission.fHex.Set(12, 5);
        for (int32_t team = 0; team < 4; ++team) {
            tPlayingTeamInfo entry;
            entry.fSlotIndex = team;
            entry.fRace = team + 1;
            fMission.fPlayingTeams.push_back(entry);
        }
    }
    std::string PlayerName() override { return "Commander Alice"; }
    int32_t PlayerRace() override { return 2; }
    int32_t PlayerRankLevel(int32_t) override { return 3; }
    std::string RankText(int32_t) override { return "Captain"; }
    int32_t PlayerShipType() override { return 3; }
    bool ControlledShipName(std::string& name) override
    {
        name = "Dawnstrider";
        return true;
    }
    bool OfficerName(int32_t, std::string& name) override
    {
        name = "Lt. Vara";
        return true;
    }
    const tMatchedMission* MatchedMission() override { return &fMission; }
    bool TeamRace(int32_t, int32_t&) override { return false; }
    const std::vector<std::string>& FullEmpireNames() override { return fNames; }
    int32_t CharacterMissionTeam() override { return 0; }

    tMatchedMission fMission;
    std::vector<std::string> fNames{"Vehlani Union",   "Draketh Realm",  "Sevrani Star Empire",
                                    "Pardaxi Concord", "Vessori Cartel", "Ruvash Hegemony"};
};

struct tTextFixture {
    tTextFixture()
    {
        const std::vector<const char*> keywords = {
            "PLAYER_NAME",  "PLAYER_RANK",      "PLAYER_RACE", "TEAM1_RACE",   "TEAM2_RACE_PLURAL",
            "TEAM3_EMPIRE", "PLAYER_SHIP_NAME", "SYSTEM_NAME", "TEAM4_EMPIRE", "PLAYER_WEAPONS_OFFICER"};
        for (const char* keyword : keywords) {
            fText += "Incoming transmission from fleet command, stand by for orders [";
            fText += keyword;
            fText += "] ";
            // The value is expanded once, at set-up, so Replace pays only for searching and
            // replacing.
            fPairs.emplace_back(std::string("[") + keyword + "]", fTexts.ExpandToken(keyword));
        }
        fText.resize(500, '.');
    }
    [[gnu::noinline]] size_t Replace() const
    {
        std::string text = fText;
        // The search resumes after the inserted value, so a value that contained its own keyword
        // would not be replaced again without end.
        for (const auto& [from, to] : fPairs)
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        return text.size();
    }
    tBenchSources fSources;
    std::unique_ptr<tNameLists> fLists = std::make_unique<tNameLists>();
    // Built from fSources and *fLists, so both must stay declared above it.
    tScriptTexts fTexts{fSources, *fLists};
    std::string fText;
    std::vector<std::pair<std::string, std::string>> fPairs;
};

void BM_ExpandTokens(benchmark::State& state)
{
    static tTextFixture fixture;
    // Expansion is recognised by length alone: a result as long as the input counts as unexpanded
    // and marks the run as failed.
    if (fixture.fTexts.ExpandTokens(fixture.fText).size() == fixture.fText.size())
        state.SkipWithError("nothing was expanded");
    size_t sum = 0;
    nBench::Ratio(
        state, [&] { sum += fixture.fTexts.ExpandTokens(fixture.fText).size(); }, [&] { sum += fixture.Replace(); },
        "ours/replace");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ExpandTokens);

}  // namespace
