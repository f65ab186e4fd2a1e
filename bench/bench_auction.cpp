// Bid round trips (procedure 56) through the local switch, a one-thread pool pumped by
// the caller: the high bidder raises its own maximum by one, against the same holds,
// tAuctionItem::MakeBid and write-backs on the backend in-process.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Ratio.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace {

using namespace nAsyncDatabaseProcedure;

// Close below the int32_t maximum of 2,147,483,647, so the balance stays a valid int32_t and
// raises of one can be paid for over a very long run.
constexpr int32_t kPrestige = 2000000000;

void BM_BidThroughTheLocalSwitch(benchmark::State& state)
{
    nDatabaseServerTest::tDatabaseServerBench server;
    if (!server.Launch()) {
        state.SkipWithError("the database server did not start");
        return;
    }
    server.AddFixture();
    tAsyncDatabaseSingle& backend = *server.Backend();
    tServCharacter bidder = nCampaignTest::MakeCharacter("Bidder", false, 0);
    bidder.SetCurrentPrestige(kPrestige);
    backend.AddCharacter(&bidder);
    tShip ship = nCampaignTest::MakeShip("Lot", 0, 5, 1);
    backend.AddShip(&ship);
    const nDatabase::tID bidderID = bidder.GetID();
    const nDatabase::tID shipID = ship.GetID();
    const nStoredProcedureArguments::tBidRequest request(server.AskerAddress(), 56, shipID, bidderID, 0, 1);
    // A running total, not a count per bid: it starts at what the asker already holds, and each
    // bid raises it by one before waiting, so a single request is in flight at a time.
    size_t answers = server.Asker().Count();
    const auto bid = [&] {
        server.Send(56, request);
        server.WaitForAnswers(++answers);
    };
    // It must come before the ratio, because the direct side takes items.front(), which needs an
    // auction item stored for this ship.
    bid();  // opens the auction
    nBench::Ratio(
        state, bid,
        [&] {
            tCharacterList characters;
            tShipList ships;
            tAuctionItemList items;
            backend.GetCharacters({bidderID}, characters, false);
            backend.GetShips({shipID}, ships, false);
            backend.GetAuctionItems({shipID}, items, false);
            tAuctionItem& item = items.front();
            // Taken before MakeBid, while the item still holds the bid that the raise is measured
            // against; this difference, not the whole bid, is what the bidder pays below.
            const uint32_t raise = item.GetBidRaise(1, bidderID);
            nDatabase::tID previous;
            uint32_t refund = 0;
            item.MakeBid(bidderID, 10, item.GetBidForKind(1, bidderID), previous, refund);
            characters.front().SubtractCurrentPrestige(int32_t(raise));
            backend.UpdateAuctionItem(item);
            backend.UpdateCharacter(characters.front());
            // The ship was held but not changed, so its hold is given back without writing it.
            backend.UnlockShip(&ships.front());
        },
        "switch_over_direct");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BidThroughTheLocalSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
