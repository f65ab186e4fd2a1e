// The multiplayer lobby's frame with its refresh flag set and nothing changed: its Update
// on the host of six machines in one loopback session, against copying the same six
// player entries' values into plain slot records (the counter is ours over the
// baseline); the frames allocate nothing once warm (checked outside the timing,
// "allocations" per frame).
#include "Ratio.h"
#include "network/NetPlayerEntry.h"
#include "states/FrontEndServices.h"
#include "states/Multiplayer.h"
#include "states/MultiplayerServices.h"
#include "states/testing/MultiplayerTestSupport.h"
#include "states/testing/QuietScreenServices.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
// The program's one replacement of operator new, counting every allocation.
#include "platform/testing/CountingNewTestSupport.h"

namespace {

// A slot as plainly as it can be kept.
struct tPlainSlot {
    int32_t fPlayerId = 0;
    int32_t fRace = 0;
    int32_t fTeam = 0;
    int32_t fShipCount = 0;
    int32_t fFleetPoints = 0;
    int32_t fLimit = 0;
    uint8_t fReady = 0;
    uint32_t fSums[3] = {};
    char fName[tNetPlayerEntry::kMaxName + 1] = {};
};

void BM_LobbyUpdate(benchmark::State& state)
{
    nScreenTest::tQuietScreens screens;
    nMultiplayerTest::tLobbyServices services;
    nMultiplayerTest::LoadLobbyShipTable();
    {
        nMultiplayerTest::tLobbyNetwork network(6);
        if (!network.mOpen()) {
            state.SkipWithError("the session did not open");
            return;
        }
        tNetControl& net = network[0].fNet;
        SetFrontEndNetControl(&net);
        SetMultiplayerServices(&services);
        auto& lobby = tState_Namespace_Multiplayer::tState_Multiplayer::Instance();
        lobby.Enter();
        network.Run();
        lobby.RefreshPlayers();
        net.TakePlayerListChangedFlag();
        std::array<tPlainSlot, 6> plain{};
        const auto ours = [&] {
            lobby.mSetRefresh(true);
            lobby.Update();
            benchmark::DoNotOptimize(&lobby);
        };
        const auto baseline = [&] {
            std::size_t n = 0;
            for (const tNetPlayerEntry* entry = net.GetPlayerListHead()->get(); entry != nullptr && n < plain.size();
                 entry = entry->mNext(), ++n) {
                tPlainSlot& slot = plain[n];
                slot.fPlayerId = entry->fPlayerId;
                slot.fRace = entry->fRace;
                slot.fTeam = entry->fTeam;
                slot.fShipCount = entry->fFleetValue1;
                slot.fFleetPoints = entry->fFleetValue2;
                slot.fLimit = entry->fFleetPointLimit;
                slot.fReady = entry->fReady;
                slot.fSums[0] = entry->fSpecChecksum;
                slot.fSums[1] = entry->fScriptChecksum;
                slot.fSums[2] = entry->fModelSizeChecksum;
                entry->fName.copy(slot.fName, sizeof slot.fName - 1);
            }
            benchmark::DoNotOptimize(plain.data());
        };
        if (lobby.mPlayerCount() != 6) {
            state.SkipWithError("six players were not listed");
        } else {
            for (int n = 0; n < 10; ++n)
                ours();
            const long before = nTesting::ProcessAllocationCount();
            for (int n = 0; n < 100; ++n)
                ours();
            const double allocations = static_cast<double>(nTesting::ProcessAllocationCount() - before) / 100.0;
            nBench::Ratio(state, ours, baseline, "update_over_plain_slots");
            state.counters["allocations"] = allocations;
        }
        lobby.Exit();
        lobby.mResetLobbyForTesting();
        SetMultiplayerServices(nullptr);
        SetFrontEndNetControl(nullptr);
    }
    ShipSpecManager().Reset();
}
BENCHMARK(BM_LobbyUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
