// The info server's answer to a status query: the controller's info text (under its
// lock, from the stored campaign information) against one snprintf of the same text
// from the same values. A query never waits on the database. Goal: at most 2x.
#include "Meta/Servers/Info/InfoCtlrS.h"
#include "Meta/Servers/Info/testing/FixtureCampaign.h"
#include "Ratio.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

[[gnu::noinline]] size_t OursInfo(tInfoCtlrS& controller, char* buffer, int size)
{
    tInfoCtlrS::OnInfoQuery(buffer, size, &controller);
    benchmark::DoNotOptimize(buffer);
    return std::char_traits<char>::length(buffer);
}

[[gnu::noinline]] size_t PlainInfo(const tCampaignInfo& info, int32_t port, char* buffer, int size)
{
    const int written = std::snprintf(
        buffer, size_t(size),
        "\\hostname\\%s\\hostport\\%d\\mapname\\%s %s %s\\gametype\\%s\\maxnumplayers\\%d\\numplayers\\%d"
        "\\maxnumloggedonplayers\\%d\\numloggedonplayers\\%d\\gamemode\\Open\\racelist\\%d %d \\password\\%d"
        "\\maxloggedonplayers\\%d",
        info.GetTemplateName().c_str(), port, info.GetEarlyMapName().c_str(), info.GetMidMapName().c_str(),
        info.GetLateMapName().c_str(), info.GetDescription().c_str(), info.GetPlayersMax(), info.GetPlayersCurrent(),
        info.GetPlayersLoggedOnMax(), info.GetPlayersLoggedOnCurrent(), info.GetRaceList()[0], info.GetRaceList()[1],
        info.GetServerPassword().empty() ? 0 : 1, info.GetPlayersLoggedOnMax());
    benchmark::DoNotOptimize(buffer);
    return written > 0 ? size_t(written) : 0;
}

void BM_InfoAnswer(benchmark::State& state)
{
    tInfoCtlrS controller;
    const tCampaignInfo info = nInfoTest::FixtureCampaign();
    controller.SetCampaignInfo(info);
    char ours[1400];
    char plain[1400];
    size_t oursLength = 0;
    size_t plainLength = 0;
    nBench::Ratio(
        state, [&] { oursLength = OursInfo(controller, ours, sizeof ours); },
        [&] { plainLength = PlainInfo(info, controller.GetPort(), plain, sizeof plain); }, "ratio_to_snprintf");
    if (oursLength != plainLength || std::string(ours) != std::string(plain))
        state.SkipWithError("the answers differ");
}
BENCHMARK(BM_InfoAnswer);

}  // namespace
