/*
 * Checks bids, closes and the list of ships on offer by sending requests to a running server and
 * then reading the stored records. Tests set up a lead with AddBid or let a first bid make the
 * item, and then compare price, maximum, open bids and prestige with worked figures. AddBid does
 * not charge the leader, so a refund shows up as prestige above the starting amount. Most tests
 * end by checking that nothing is held, which needs the procedures to have ended and the test's
 * own holds to be given back.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBEconomyProc/testing/AuctionBench.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace nDatabaseServerTest {
namespace {

using nDatabase::tID;

// The bids made with this prestige go up to 155, so it never limits them; expected balances are
// written as differences from it.
constexpr int32_t kRich = 1000;

class tAuctionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a server
        // that failed to launch.
        ASSERT_TRUE(fAuction.Launched());
        fAnn = fAuction.AddCharacter("Ann2", 0, kRich);
        fBob = fAuction.AddCharacter("Bob2", 0, kRich);
        // Race 0 like Ann and Bob, since a bid for a ship of another empire is refused. Class type
        // 1 also selects the second entry of the rates given with a bid.
        fShip = fAuction.AddShip(0, 1);  // opening price 101
    }

    tAuctionBench fAuction;
    tID fAnn;
    tID fBob;
    tID fShip;
};

// Bids on an item priced 100 (145 in the last two rows) whose high bidder Ann has the maximum 150.
struct tBidCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* fName;
    bool fByHighBidder;
    uint32_t fKind;
    uint32_t fPrice;
    uint32_t fOutcome;
    uint32_t fNewPrice;
    uint32_t fNewMaximum;
    // Decides the expected high bidder and also which of the two has the open bid on the ship; the
    // other one must have none.
    bool fBobLeads;
    int32_t fAnnPaid;  // negative: refunded
    int32_t fBobPaid;
};

class tBidOnLeadTest : public tAuctionTest, public ::testing::WithParamInterface<tBidCase> {};

TEST_P(tBidOnLeadTest, MovesPriceMaximumAndPrestigeAsTheProxyRulesSay)
{
    const tBidCase& c = GetParam();
    // Ann's 150 is not taken from her here. When Bob outbids her she therefore ends with 1000 +
    // 150 = 1150, which is the -150 in her paid column.
    fAuction.AddBid(fShip, fAnn, c.fPrice, 150);
    const tID bidder = c.fByHighBidder ? fAnn : fBob;
    const tBidResponse answer = fAuction.Bid(fShip, bidder, c.fKind);
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_EQ(answer.GetBidOutcome(), c.fOutcome);
    // The bench puts 7 into every bid request, and the answer has to bring it back.
    EXPECT_EQ(answer.GetRace(), 7u);
    EXPECT_EQ(answer.GetCharacterID(), bidder);
    const std::vector<tAuctionItem> items = fAuction.Items(fShip);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().GetCurrentBid(), c.fNewPrice);
    EXPECT_EQ(items.front().GetBidMaximum(), c.fNewMaximum);
    EXPECT_EQ(items.front().GetBidOwnerID(), c.fBobLeads ? fBob : fAnn);
    EXPECT_EQ(fAuction.Prestige(fAnn), kRich - c.fAnnPaid);
    EXPECT_EQ(fAuction.Prestige(fBob), kRich - c.fBobPaid);
    EXPECT_EQ(fAuction.Character(fBob).HasOpenShipBid(fShip), c.fBobLeads);
    EXPECT_EQ(fAuction.Character(fAnn).HasOpenShipBid(fShip), !c.fBobLeads);
    EXPECT_TRUE(fAuction.fServer.NothingHeld());
}

// Kind 3 bids ten above the current price. From 100 that is 110, below Ann's 150, so she keeps the
// lead and the price becomes 110 + 1 = 111. From 145 it is 155, above her 150, so Bob leads at 150
// + 1 = 151 with the maximum 155 and pays all 155 at once. When the leader bids with kind 1, the
// maximum goes from 150 to 151 and only the difference of 1 is paid, while the price stays at 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, tBidOnLeadTest,
    ::testing::Values(tBidCase{"KindZeroByAnotherIsRefused", false, 0, 100, 0, 100, 150, false, 0, 0},
                      tBidCase{"KindZeroByLeaderRaisesPriceToMaximumForFree", true, 0, 100, 1, 150, 150, false, 0, 0},
                      tBidCase{"TenMoreBelowMaximumRaisesPrice", false, 3, 100, 1, 111, 150, false, 0, 0},
                      tBidCase{"TenMoreAboveMaximumTakesTheLead", false, 3, 145, 2, 151, 155, true, -150, 155},
                      tBidCase{"LeaderRaisesOwnMaximumByOne", true, 1, 100, 2, 100, 151, false, 1, 0}),
    [](const ::testing::TestParamInfo<tBidCase>& info) { return info.param.fName; });

TEST_F(tAuctionTest, OutbiddingAndClosingSettleEveryPrestigeUnit)
{
    // The item closes on turn 11 while the bench stands at turn 10, so it still takes Bob's bid
    // and is due only after SetTurn below.
    fAuction.AddBid(fShip, fAnn, 145, 150, 11);
    ASSERT_EQ(fAuction.Bid(fShip, fBob, 3).GetBidOutcome(), 2u);
    fAuction.SetTurn(11);
    EXPECT_EQ(fAuction.Close(), 0u);
    // Bob paid his maximum of 155 when bidding and wins at 151, so the close gives him back 4 and
    // he ends with 849.
    EXPECT_EQ(fAuction.Prestige(fBob), kRich - 155 + 4);
    EXPECT_EQ(fAuction.Prestige(fAnn), kRich + 150);
    const tShip ship = fAuction.Ship(fShip);
    EXPECT_EQ(ship.GetOwner(), fBob);
    EXPECT_FALSE(ship.IsInAuction());
    EXPECT_TRUE(fAuction.Character(fBob).IsShipInCache(fShip));
    EXPECT_FALSE(fAuction.Character(fBob).HasOpenShipBid(fShip));
    EXPECT_TRUE(fAuction.Items(fShip).empty());
    EXPECT_TRUE(fAuction.fServer.NothingHeld());
}

TEST_F(tAuctionTest, FirstBidOpensTheAuctionAtTheOpeningPrice)
{
    // The ship has class type 1, so the rate used is the second one, 0.5; the first would have
    // given a price of 202.
    const tBidResponse answer = fAuction.Bid(fShip, fAnn, 0, 2.0, {1.0f, 0.5f});
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_EQ(answer.GetBidOutcome(), 2u);
    EXPECT_EQ(answer.GetAuctionItem().GetCurrentBid(), 101u);  // 101 x 2.0 x 0.5
    EXPECT_EQ(answer.GetAuctionItem().GetTurnOpened(), 10u);
    // Opened on turn 10, where the bench starts, plus the default of 3 turns.
    EXPECT_EQ(answer.GetAuctionItem().GetTurnToClose(), 13u);  // three turns by default
    EXPECT_EQ(fAuction.Prestige(fAnn), kRich - 101);
    EXPECT_TRUE(fAuction.Ship(fShip).IsInAuction());
    EXPECT_TRUE(fAuction.Character(fAnn).HasOpenShipBid(fShip));
    EXPECT_TRUE(fAuction.fServer.NothingHeld());
}

TEST(tAuctionCloseAtOnceTest, ABidWithNoTurnsToCloseOwnsTheShipWhenItEnds)
{
    // Needs a bench of its own, because the profile has to be written before the server launches.
    tAuctionBench auction("TurnsUntilClose = 0\r\n");
    ASSERT_TRUE(auction.Launched());
    const tID ann = auction.AddCharacter("Ann2", 0, kRich);
    const tID ship = auction.AddShip(0, 1);
    const tBidResponse answer = auction.Bid(ship, ann, 0);
    EXPECT_EQ(answer.GetResult(), 0u);
    // Outcome 3 is the bid that closes its auction at once. Such a bid ends with the close's
    // answer, so the ship already has its owner when Bid returns.
    EXPECT_EQ(answer.GetBidOutcome(), 3u);
    EXPECT_EQ(auction.Ship(ship).GetOwner(), ann);
    // Nothing comes back at the close: a first bid at the opening price has paid exactly that
    // price.
    EXPECT_EQ(auction.Prestige(ann), kRich - 101);
    EXPECT_TRUE(auction.Items(ship).empty());
    EXPECT_TRUE(auction.fServer.NothingHeld());
}

// Refused bids: the answer's result, and nothing changed.
struct tRefusalCase {
    // Does more than name the test: Refused chooses the bid to make by this text, so both must be
    // changed together.
    const char* fName;
    uint32_t fResult;
    bool fItemMade = false;  // the item is made before the prestige is known
};

// Makes the bid that belongs to a case name. A name that matches none of the comparisons falls
// through to the bidder who is at the ship limit, so a new case needs its own branch before that.
class tRefusedBidTest : public tAuctionTest, public ::testing::WithParamInterface<tRefusalCase> {
protected:
    tBidResponse Refused(const std::string& name)
    {
        if (name == "OwnedShip")
            return fAuction.Bid(fAuction.fIds.fOwnedShip, fBob, 1);
        if (name == "OtherEmpire")
            return fAuction.Bid(fAuction.AddShip(1, 1), fBob, 1);
        if (name == "UnknownShip")
            return fAuction.Bid(tID(99999), fBob, 1);
        if (name == "UnknownBidder")
            return fAuction.Bid(fShip, tID(99999), 1);
        // One short: the opening price is 101 and this character has 100. The item is made before
        // that is found out and stays stored without a bid.
        if (name == "TooPoor")
            return fAuction.Bid(fShip, fAuction.AddCharacter("Poor", 0, 100), 0);
        if (name == "NegativeFactor")
            return fAuction.Bid(fShip, fBob, 0, -1.0);
        // The NaN stands in the second entry, the one that a ship of class type 1 uses; in the
        // first it would not be reached.
        if (name == "NaNRate")
            return fAuction.Bid(fShip, fBob, 0, 1.0, {0.0f, std::numeric_limits<float>::quiet_NaN()});
        // Ten ships owned or bid for, none of them this one.
        const tID full = fAuction.AddCharacter("Full", 0, kRich);
        // Ten open bids reach the default limit of 10. The ids need no ships behind them, as only
        // the character's own list is filled.
        fAuction.Change<tServCharacter>(full, [&](tServCharacter& held) {
            for (int i = 0; i < 10; ++i)
                held.AddOpenShipBid(tID(50000 + uint32_t(i)));
        });
        return fAuction.Bid(fShip, full, 1);
    }
};

TEST_P(tRefusedBidTest, AnswersTheReasonAndChangesNothing)
{
    const tShip shipBefore = fAuction.Ship(fShip);
    const tBidResponse answer = Refused(GetParam().fName);
    EXPECT_EQ(answer.GetResult(), GetParam().fResult);
    EXPECT_EQ(answer.GetBidOutcome(), 0u);
    // Looks at fShip in every row, also where the bid was for another ship. No item for an unknown
    // bidder or a full one shows that both are refused before an item is made.
    EXPECT_EQ(fAuction.Items(fShip).size(), GetParam().fItemMade ? 1u : 0u);
    EXPECT_EQ(fAuction.Ship(fShip).IsInAuction(), shipBefore.IsInAuction());
    EXPECT_EQ(fAuction.Prestige(fBob), kRich);
    EXPECT_EQ(fAuction.Ship(fAuction.fIds.fOwnedShip).GetOwner(), fAuction.fIds.fOnLine);
    EXPECT_TRUE(fAuction.fServer.NothingHeld());
}

INSTANTIATE_TEST_SUITE_P(Cases, tRefusedBidTest,
                         ::testing::Values(tRefusalCase{"OwnedShip", 2}, tRefusalCase{"OtherEmpire", 2},
                                           tRefusalCase{"UnknownShip", 2}, tRefusalCase{"UnknownBidder", 3},
                                           tRefusalCase{"TooPoor", 4, true}, tRefusalCase{"NegativeFactor", 1},
                                           tRefusalCase{"NaNRate", 1}, tRefusalCase{"OwnedShipsLimit", 5}),
                         [](const ::testing::TestParamInfo<tRefusalCase>& info) { return info.param.fName; });

TEST_F(tAuctionTest, TheOwnedShipsLimitLetsABidderRaiseItsOwnBid)
{
    fAuction.AddBid(fShip, fAnn, 100, 150);
    // With the open bid from AddBid these nine make ten, the default limit. Raising her own bid
    // adds no further ship, so it must pass where a bid for a new ship gets result 5.
    fAuction.Change<tServCharacter>(fAnn, [&](tServCharacter& held) {
        for (int i = 0; i < 9; ++i)
            held.AddOpenShipBid(tID(50000 + uint32_t(i)));
    });
    const tBidResponse answer = fAuction.Bid(fShip, fAnn, 1);
    EXPECT_EQ(answer.GetResult(), 0u);
    EXPECT_EQ(answer.GetBidOutcome(), 2u);
}

TEST_F(tAuctionTest, ShipsOnOfferAreTheFreeOnesOfTheEmpire)
{
    using nStoredProcedureArguments::tGetAuctionShipsRequest;
    tGetAuctionShipsRequest::tGetAuctionShipsResponse answer;
    ASSERT_TRUE(fAuction.fServer.Ask(55, tGetAuctionShipsRequest(fAuction.fServer.AskerAddress(), 55, fAnn), answer));
    EXPECT_EQ(answer.GetResult(), 0u) << "the list is answered as a success";
    // fShip has no stored item in this test, yet it must be listed with one made for the answer.
    // The exact count below then shows that no owned ship and none of another empire came along.
    for (const tID& ship : {fShip, fAuction.fIds.fEmpire0Ship, fAuction.fIds.fAuctionShip, fAuction.fIds.fOldShip})
        EXPECT_EQ(answer.GetAuctionItems().count(ship), 1u) << ship.Get();
    EXPECT_EQ(answer.GetAuctionItems().size(), 4u);

    const tID lonely = fAuction.AddCharacter("Lonely", 2, kRich);
    tGetAuctionShipsRequest::tGetAuctionShipsResponse none;
    ASSERT_TRUE(fAuction.fServer.Ask(55, tGetAuctionShipsRequest(fAuction.fServer.AskerAddress(), 55, lonely), none));
    EXPECT_TRUE(none.GetAuctionItems().empty());
    EXPECT_EQ(none.GetResult(), 0u) << "an empty list too";
}

TEST_F(tAuctionTest, AnItemWithoutBidNeverCloses)
{
    // However late the turn, an item nobody has bid on is not due, so the close answers 0 and
    // leaves it stored.
    fAuction.SetTurn(1000);
    EXPECT_EQ(fAuction.Close(), 0u);
    EXPECT_EQ(fAuction.Items(fAuction.fIds.fEmpire1Ship).size(), 1u);
}

TEST_F(tAuctionTest, AVanishedShipRefundsTheWinnerAndAVanishedWinnerFreesTheShip)
{
    const tID other = fAuction.AddShip(0, 2);
    // Both items close on turn 10, the bench's current turn, so they are due without a call to
    // SetTurn.
    fAuction.AddBid(fShip, fAnn, 100, 150, 10);
    fAuction.AddBid(other, fBob, 100, 120, 10);
    std::vector<tShip> held;
    fAuction.fServer.Records().QueryByIDs(std::vector<tID>{fShip}, held, true);
    fAuction.fServer.Backend()->RemoveShip(&held.front());
    std::vector<tServCharacter> bob;
    fAuction.fServer.Records().QueryByIDs(std::vector<tID>{fBob}, bob, true);
    fAuction.fServer.Backend()->RemoveCharacter(&bob.front());

    EXPECT_EQ(fAuction.Close(), 0u);
    // With the ship gone there is no price to pay, so Ann gets her whole maximum of 150 and not
    // just the part above 100.
    EXPECT_EQ(fAuction.Prestige(fAnn), kRich + 150);
    EXPECT_FALSE(fAuction.Character(fAnn).HasOpenShipBid(fShip));
    // The ship of the vanished winner leaves the auction without an owner, so it can be offered
    // again.
    EXPECT_FALSE(fAuction.Ship(other).IsInAuction());
    EXPECT_FALSE(fAuction.Ship(other).GetOwner().IsValid());
    EXPECT_TRUE(fAuction.Items(fShip).empty());
    EXPECT_TRUE(fAuction.Items(other).empty());
    EXPECT_TRUE(fAuction.fServer.NothingHeld());
}

// The outbid character held elsewhere: the bid tries again every 50 ms.
TEST_F(tAuctionTest, ABidWaitsForAHeldOutbidCharacterWithoutHoldingAnything)
{
    fAuction.AddBid(fShip, fAnn, 145, 150);
    std::vector<tServCharacter> ann;
    // The test itself now holds Ann's record, and the vector must live until UnlockCharacter gets
    // the same record back.
    fAuction.fServer.Backend()->GetCharacters({fAnn}, ann, false);
    ASSERT_EQ(ann.size(), 1u);
    fAuction.fServer.Send(56, fAuction.Request(fShip, fBob, 3));  // 155
    fAuction.fServer.Pump();
    // The one hold left is the test's own on Ann. The bid has already given back Bob, the ship and
    // the item instead of keeping them until its next try.
    EXPECT_EQ(fAuction.fServer.Records().LockRecordCount(), 1u);
    fAuction.fServer.Bench().Clock().Advance(50);
    fAuction.fServer.Pump();
    // The first retry has run and found Ann still held, so no answer may have been sent yet.
    EXPECT_EQ(fAuction.fServer.Asker().Count(), 0u);
    fAuction.fServer.Backend()->UnlockCharacter(&ann.front());
    fAuction.fServer.Bench().Clock().Advance(50);
    fAuction.fServer.WaitForAnswers(1);
    tBidResponse answer;
    ASSERT_TRUE(nServerTest::ReadRecord(fAuction.fServer.Asker().Received().back().fBytes, answer));
    EXPECT_EQ(answer.GetBidOutcome(), 2u);
    EXPECT_EQ(fAuction.Prestige(fAnn), kRich + 150);
    EXPECT_EQ(fAuction.Prestige(fBob), kRich - 155);
    // The answer can arrive before the procedure has ended, so its holds are checked only after
    // this.
    fAuction.WaitUntilIdle();
    EXPECT_TRUE(fAuction.fServer.NothingHeld());
}

TEST_F(tAuctionTest, ABidGivesUpAfterTwentyRetriesAndACloseLeavesTheItem)
{
    const tID due = fAuction.AddShip(0, 2);
    // Closes on turn 20 by default, so of the two items only the other ship's is due for the close
    // sent below.
    fAuction.AddBid(fShip, fAnn, 145, 150);
    fAuction.AddBid(due, fAnn, 100, 150, 10);
    std::vector<tServCharacter> ann;
    fAuction.fServer.Backend()->GetCharacters({fAnn}, ann, false);
    fAuction.fServer.Send(56, fAuction.Request(fShip, fBob, 3));
    fAuction.fServer.Send(57, nStoredProcedureArguments::tCloseBidsRequest(fAuction.fServer.AskerAddress(), 57));
    fAuction.fServer.Bench().WaitFor(
        [&] {
            // Each check moves the clock by one retry interval. Twenty retries of 50 ms make 1000
            // ms on this clock, after which both procedures give up and answer.
            fAuction.fServer.Bench().Clock().Advance(50);
            return fAuction.fServer.Asker().Count() == 2;
        },
        "both answers");
    for (const tReceived& received : fAuction.fServer.Asker().Received()) {
        // The message's code is in the low 16 bits, so the rest is masked off before comparing;
        // the answers can come in either order.
        if ((received.fMessageID & 0xFFFF) == 56) {
            tBidResponse answer;
            ASSERT_TRUE(nServerTest::ReadRecord(received.fBytes, answer));
            EXPECT_EQ(answer.GetResult(), 1u);
            EXPECT_EQ(answer.GetBidOutcome(), 0u);
        }
    }
    // Ann is freed only when no procedure is left, since a pass still to come could otherwise take
    // her and close the item after all.
    fAuction.WaitUntilIdle();
    fAuction.fServer.Backend()->UnlockCharacter(&ann.front());
    EXPECT_EQ(fAuction.Prestige(fBob), kRich);
    ASSERT_EQ(fAuction.Items(fShip).size(), 1u);
    EXPECT_EQ(fAuction.Items(fShip).front().GetBidOwnerID(), fAnn);
    // The due item stays stored with its ship unowned, so a later close can still settle it.
    EXPECT_EQ(fAuction.Items(due).size(), 1u);
    EXPECT_FALSE(fAuction.Ship(due).GetOwner().IsValid());
    EXPECT_TRUE(fAuction.fServer.NothingHeld());
}

}  // namespace
}  // namespace nDatabaseServerTest
