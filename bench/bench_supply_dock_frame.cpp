// The supply dock panel's frame while it holds no ship (after a trade-in, or before the
// information came): a rebuild attempt every frame, against one check of an empty
// holder under its lock. Goal: under 0.1 ms a frame.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanel.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "Ratio.h"
#include "network/VQXPlayer.h"

#include <benchmark/benchmark.h>
#include <map>
#include <mutex>

namespace {

void BM_SupplyDockFrame(benchmark::State& state)
{
    nServerTest::tServerTestBench bench;
    nMetaClientTest::tRecordingClientUI ui;
    nMetaClient::SetClientUI(&ui);
    auto* character = new tClientCharacter;
    character->SetLogonName("alice");
    ProgramPlayer().SetCharacter(character);
    {
        auto* panel = new tMetaClientSupplyDockPanel;
        panel->Open();
        std::mutex lock;
        std::map<nDatabase::tID, tShip> empty;
        nBench::Ratio(
            state, [&] { panel->Poll(); },
            [&] {
                std::lock_guard<std::mutex> held(lock);
                benchmark::DoNotOptimize(empty.empty());
            },
            "frame_over_empty_check");
        panel->Close();
        if (panel->RequestDelete(nullptr))
            delete panel;
    }
    tPanelMgr::ResetInstance();
    ProgramPlayer().SetCharacter(nullptr);
    nMetaClient::SetClientUI(nullptr);
    bench.ShutDown();
}
BENCHMARK(BM_SupplyDockFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
