#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBEconomyProc/testing/AuctionBench.h"
#include "common/Thread/ThreadPool.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using nDatabase::tID;

constexpr int kRounds = 1000;
constexpr int32_t kStartingPrestige = 1000000;

// Two characters bid on two ships while a close runs and the turn moves on each round;
// a won ship is replaced by a new one. Items close one turn after their first bid, and
// a due item takes no bid, so its price is known from the round before its close.
class tAuctionStressTest : public ::testing::Test {
protected:
    tAuctionStressTest()
        : fAuction("TurnsUntilClose = 1\r\nMaximumOwnedShips = 100000\r\n", nServerTest::tServerTestBench::kUnlimited)
    {
        tThreadPool::Instance()->SetMaxThreadCount(4);
    }

    // Pumps the retry clock until done; false when one wait has gone on for 30 s, which
    // only a lost answer does (a whole run takes far longer than a round on a loaded
    // machine under the thread checker).
    bool WaitUntil(const std::function<bool()>& done)
    {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > guard)
                return false;
            fAuction.fServer.Bench().Clock().Advance(kRetryMilliseconds);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    // Only the ships on offer have items: a ship is replaced once it is won.
    int64_t LeadingMaxima(const tID (&lots)[2], std::map<tID, uint32_t>& prices)
    {
        int64_t maxima = 0;
        for (const tID& ship : lots)
            for (const tAuctionItem& item : fAuction.Items(ship))
                if (item.HasBiddingBegun()) {
                    maxima += item.GetBidMaximum();
                    prices[ship] = item.GetCurrentBid();
                }
        return maxima;
    }

    // A won ship: out of the auction, in its winner's cache and bid for by nobody.
    void ExpectWon(const tShip& ship, const tID (&bidders)[2])
    {
        EXPECT_FALSE(ship.IsInAuction());
        EXPECT_TRUE(fAuction.Character(ship.GetOwner()).IsShipInCache(ship.GetID()));
        for (const tID& bidder : bidders)
            EXPECT_FALSE(fAuction.Character(bidder).HasOpenShipBid(ship.GetID()));
        EXPECT_TRUE(fAuction.Items(ship.GetID()).empty());
    }

    static constexpr uint32_t kRetryMilliseconds = 50;
    tAuctionBench fAuction;
    int fOwned = 0;
};

TEST_F(tAuctionStressTest, BidsAndClosesOnFourThreadsLoseNoPrestigeAndLeaveNoHold)
{
    ASSERT_TRUE(fAuction.Launched());
    const tID bidders[2] = {fAuction.AddCharacter("Ann2", 0, kStartingPrestige),
                            fAuction.AddCharacter("Bob2", 0, kStartingPrestige)};
    tID lots[2] = {fAuction.AddShip(0, 1), fAuction.AddShip(0, 2)};
    std::map<tID, uint32_t> prices;  // of the begun items, as last seen
    int64_t paid = 0;

    for (int round = 0; round < kRounds; ++round) {
        fAuction.SetTurn(10 + round);
        const size_t before = fAuction.fServer.Asker().Count();
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 2; ++s)
                fAuction.fServer.Send(56, fAuction.Request(lots[s], bidders[c], uint32_t(1 + (round + c + s) % 6)));
        fAuction.fServer.Send(57, nStoredProcedureArguments::tCloseBidsRequest(fAuction.fServer.AskerAddress(), 57));
        ASSERT_TRUE(WaitUntil([&] {
            return fAuction.fServer.Asker().Count() == before + 5 && fAuction.fServer.Handler()->ProcedureCount() == 0;
        })) << "round "
            << round;

        for (tID& lot : lots) {
            const bool open = !fAuction.Items(lot).empty();
            if (!open && prices.count(lot) != 0) {
                paid += prices[lot];
                prices.erase(lot);
            }
            const tShip ship = fAuction.Ship(lot);
            if (ship.GetOwner().IsValid()) {
                ++fOwned;
                ExpectWon(ship, bidders);
                // Kept out of the winner's cache, so that records stay small over the run.
                fAuction.Change<tServCharacter>(ship.GetOwner(),
                                                [&](tServCharacter& held) { held.RemoveShipFromCache(lot); });
                lot = fAuction.AddShip(0, 1 + round % 3);
            }
        }
        std::map<tID, uint32_t> seen;
        const int64_t maxima = LeadingMaxima(lots, seen);
        prices = seen;
        const int64_t prestige = fAuction.Prestige(bidders[0]) + fAuction.Prestige(bidders[1]);
        ASSERT_EQ(prestige + maxima + paid, 2 * int64_t(kStartingPrestige)) << "round " << round;
    }

    EXPECT_TRUE(fAuction.fServer.NothingHeld());
    for (const tID& id : lots) {
        const tShip ship = fAuction.Ship(id);
        EXPECT_FALSE(ship.GetOwner().IsValid());
        EXPECT_EQ(ship.IsInAuction(), !fAuction.Items(id).empty());
    }
    EXPECT_GT(fOwned, 0);
}

}  // namespace
}  // namespace nDatabaseServerTest
