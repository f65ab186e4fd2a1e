// The ship yard's rebuild of its rows: 500 auction items into the five column lists of
// the online campaign (a recording UI's lists), against building the same 2,500 cell
// texts into vectors. Goal: at most 3 times the baseline and under 5 ms.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MetaClientShip/MetaClientShipPanel.h"
#include "MetaClient/PanelMgr.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "Ratio.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kItems = 500;

// Set-up installs the recording UI, the character and the game type before the panel is built;
// only the two lambdas given to Ratio do the compared work.
void BM_ShipYardRows(benchmark::State& state)
{
    nServerTest::tServerTestBench bench;
    nMetaClientTest::tRecordingClientUI ui;
    nMetaClient::SetClientUI(&ui);
    auto* character = new tClientCharacter;
    character->SetLogonName("alice");
    ProgramPlayer().SetCharacter(character);
    GameInfo().SetGameType(tMetaClientShipPanel::kOnlineGame);
    {
        auto* panel = new tMetaClientShipPanel;
        tMetaClientShipPanel::tItemMap items;
        for (uint32_t i = 1; i <= kItems; ++i) {
            tAuctionItem item;
            item.SetID(nDatabase::tID(i));
            item.SetItemName("Heavy cruiser " + std::to_string(i));
            item.SetItemInfo(100 + i);
            item.SetCurrentBid(50 + i);
            // Bidding has begun on even items only, so the bid text alternates: item 1 gives "-",
            // item 2 gives 50 + 2 = "52".
            item.SetBiddingHasBegun(i % 2 == 0);
            // Owner IDs cycle through 1, 2 and 0, so 166 of the 500 items carry ID 0.
            item.SetBidOwnerID(nDatabase::tID(i % 3));
            item.SetBidMaximum(80 + i);
            items[item.GetID()] = item;
        }
        // Items are handed over and polled before timing starts, so the first lambda repeats
        // RebuildRows alone.
        panel->Open();
        panel->SetPendingItems(items);
        panel->Poll();
        std::array<std::vector<std::string>, 5> columns;
        nBench::Ratio(
            state, [&] { panel->RebuildRows(); },
            [&] {
                // Clearing keeps each vector's capacity, so after the first pass the baseline pays
                // for making texts, not for growing vectors.
                for (std::vector<std::string>& column : columns)
                    column.clear();
                for (const auto& [id, item] : items) {
                    columns[0].push_back(item.GetItemName());
                    columns[1].push_back(std::to_string(item.GetItemInfo()));
                    columns[2].push_back(item.HasBiddingBegun() ? std::to_string(item.GetCurrentBid()) : "-");
                    columns[3].push_back(item.GetBidOwnerID().IsValid() ? std::to_string(item.GetBidMaximum()) : "-");
                    columns[4].push_back("-");
                }
                benchmark::DoNotOptimize(columns);
            },
            "rows_over_texts");
        panel->Close();
        // The panel is deleted here only when RequestDelete returns true.
        if (panel->RequestDelete(nullptr))
            delete panel;
    }
    tPanelMgr::ResetInstance();
    ProgramPlayer().SetCharacter(nullptr);
    GameInfo().SetGameType(0);
    // Reset before ui, a local, goes out of scope, or the global setting would be left dangling.
    nMetaClient::SetClientUI(nullptr);
    bench.ShutDown();
}
BENCHMARK(BM_ShipYardRows)->Unit(benchmark::kMicrosecond);

}  // namespace
