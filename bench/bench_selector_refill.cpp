// The campaign selector's listing frame: 500 merged answers of which every other runs
// another client version, so that each frame rebuilds the entries and refills both
// lists (the server names and the empires), against the same filter building the same
// rows into two vectors of strings. The longest frame is max_frame_ms (goal: at most
// 2 ms, and at most twice the baseline).
#include "Ratio.h"
#include "states/campaign/CampaignSelector.h"
#include "states/campaign/testing/FakeJoinServices.h"
#include "states/testing/QuietScreenServices.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

using tState_Namespace_CampaignSelector::tState_CampaignSelector;

std::vector<nCampaignScreens::tListedCampaign> Answers()
{
    std::vector<nCampaignScreens::tListedCampaign> answers(500);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        tCampaignInfo& info = answers[i].fInfo;
        info.SetCampaignName("Campaign server " + std::to_string(i));
        info.SetDescription("The watch over sector " + std::to_string(i));
        // Each race is an index into the eight empire names set in BM_SelectorRefill, so it must
        // stay below 8. The fifth one varies and may repeat one of the first four.
        info.GetRaceList() = {0, 1, 2, 3, static_cast<int32_t>(i % 8)};
        info.SetValidClientVersion(i % 2 == 0 ? tState_CampaignSelector::kClientVersion : "2.6.5.0");
        answers[i].fIp = 0x7F000001;
        // The address is the same for all, so the port is what tells the answers apart.
        answers[i].fPort = static_cast<uint16_t>(27000 + i);
    }
    return answers;
}

void BM_SelectorRefill(benchmark::State& state)
{
    nScreenTest::tQuietScreens screens;
    nCampaignScreensTest::tFakeJoinServices services;
    services.fEmpires = {"Vehlani Concord", "Draketh Hegemony", "Sevrani Choir",  "Pardaxi Bastion",
                         "Vessori Tide",    "Ruvash Compact",   "QEH Collective", "Tovashi Dominion"};
    services.fAnswers = Answers();
    // The screen is a shared instance that outlives this function, while the services are a local
    // object: the pointer is set before Enter() and cleared at the end.
    nCampaignScreens::SetCampaignJoinServices(&services);
    tState_CampaignSelector& screen = tState_CampaignSelector::Instance();
    screen.Enter();
    screen.Update();
    // Only the even answers carry the client's version, so 250 of the 500 must remain; any other
    // count would mean the two sides do different work.
    if (screen.mEntries().size() != 250)
        state.SkipWithError("the filter did not keep half the answers");
    double longest = 0.0;
    std::vector<std::string> names;
    std::vector<std::string> races;
    nBench::Ratio(
        state,
        [&] {
            // Each frame is timed on its own because the goal is set for the longest one, which a
            // ratio of the two sides does not show.
            const auto start = std::chrono::steady_clock::now();
            screen.Update();
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize(screen.mEntries().data());
        },
        [&] {
            const std::vector<std::string> empires = services.mEmpireNames();
            const std::vector<nCampaignScreens::tListedCampaign> answers = services.mMergedAnswers();
            names.clear();
            races.clear();
            for (const nCampaignScreens::tListedCampaign& answer : answers) {
                if (answer.fInfo.GetValidClientVersion() != tState_CampaignSelector::kClientVersion)
                    continue;
                names.push_back(answer.fInfo.GetCampaignName());
                std::string line;
                // Each name is followed by a space, the last one too. Answer 0 has races 0, 1, 2,
                // 3 and 0, so its row starts and ends with "Vehlani Concord".
                for (int32_t race : answer.fInfo.GetRaceList())
                    line += empires[static_cast<std::size_t>(race)] + " ";
                races.push_back(line);
            }
            benchmark::DoNotOptimize(races.data());
        },
        "refill_over_plain");
    state.counters["max_frame_ms"] = longest;
    // The screen exits while its services are still set; only then is the pointer cleared, before
    // the local object is destroyed.
    screen.Exit();
    nCampaignScreens::SetCampaignJoinServices(nullptr);
}
BENCHMARK(BM_SelectorRefill)->Unit(benchmark::kMillisecond);

}  // namespace
