/*
 * Checks the auction record's bidding rules, price quotes, hiding of the high bid and written
 * forms. The bidding cases are rows of a table: each builds a fresh item, makes one bid and
 * compares the result, the price, the high bidder and both out values. Small builder functions
 * supply the starting states, so no case depends on another. The remaining tests fix the rounding
 * and saturation of prices and the exact bytes and SQL text.
 */
#include "Meta/MetaDatabase/AuctionItem.h"

#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using nDatabase::tID;

// Some checks below pass 11u or 12u instead, to reach the overloads that take a plain number for
// the same two bidders.
const tID kA(11);
const tID kB(12);

// An item of value 100 at rate 1.5 (opening at 150), closing at turn 9.
tAuctionItem OpenItem()
{
    // The quote in the name is there for the SQL texts, where it has to be doubled.
    tAuctionItem item(tID(9), "Ash'vale", 100, 100, 1.5);
    item.SetTurnToClose(9);
    return item;
}

// A high at 200, the price 150.
tAuctionItem AHighAt200()
{
    tAuctionItem item = OpenItem();
    tID previous;
    uint32_t previousMaximum = 0;
    // The first bid leaves the price at the opening 150 although the maximum is 200, which gives
    // later bids a gap to land in.
    EXPECT_EQ(item.MakeBid(kA, 1, 200, previous, previousMaximum), tAuctionItem::kHighBidder);
    return item;
}

// One bid and the state expected after it. The item is given as a function, so each case starts
// from a new one.
struct tBidCase {
    const char* fName;
    std::function<tAuctionItem()> fItem;
    tID fBidder;
    uint32_t fTurn;
    uint32_t fMaximum;
    int fResult;
    uint32_t fCurrentBid;
    tID fHighBidder;
    tID fPrevious;
    uint32_t fPreviousMaximum;  // what the out maximum holds afterwards (it starts at 0xAAAA)
};

// Lets the test library print a case by its name in failure messages.
void PrintTo(const tBidCase& c, std::ostream* os)
{
    *os << c.fName;
}

class AuctionBidTest : public testing::TestWithParam<tBidCase> {};

TEST_P(AuctionBidTest, TheRecordDecidesTheBid)
{
    const tBidCase& c = GetParam();
    tAuctionItem item = c.fItem();
    // Both out values start with marks no case would produce: 99 shows that the bidder is cleared
    // even on a refusal, and 0xAAAA shows when the maximum was left alone.
    tID previous(99);
    uint32_t previousMaximum = 0xAAAA;
    EXPECT_EQ(item.MakeBid(c.fBidder, c.fTurn, c.fMaximum, previous, previousMaximum), c.fResult);
    EXPECT_EQ(item.GetCurrentBid(), c.fCurrentBid);
    EXPECT_EQ(item.GetBidOwnerID(), c.fHighBidder);
    EXPECT_EQ(previous, c.fPrevious);
    EXPECT_EQ(previousMaximum, c.fPreviousMaximum);
}

// A maximum of 10 lies below the opening price of 150, and the first bid still takes the lead.
// This sets up the case where one above the beaten maximum, 11, is less than the opening price.
tAuctionItem AHighAt10()
{
    tAuctionItem item = OpenItem();
    tID previous;
    uint32_t previousMaximum = 0;
    EXPECT_EQ(item.MakeBid(kA, 1, 10, previous, previousMaximum), tAuctionItem::kHighBidder);
    return item;
}

// Columns follow tBidCase, with results as 0 refused, 1 accepted and 2 high bidder. In
// AboveTheHighMaximum, B's 250 beats A's 200, so B pays 201 and A comes back as the previous
// bidder with 200. The closing cases use turns 9 and 10 against an item due to close at 9.
const tBidCase kBidCases[] = {
    {"FirstBidAtAnyMaximum", &OpenItem, kA, 1, 10, 2, 150, kA, tID(), 0xAAAA},
    {"BelowTheHighMaximum", &AHighAt200, kB, 2, 180, 1, 181, kA, kA, 0xAAAA},
    {"EqualToTheHighMaximum", &AHighAt200, kB, 2, 200, 1, 200, kA, tID(), 0xAAAA},
    {"AboveTheHighMaximum", &AHighAt200, kB, 2, 250, 2, 201, kB, kA, 200},
    {"NotAboveThePrice", &AHighAt200, kA, 2, 150, 0, 150, kA, tID(), 0xAAAA},
    {"TheHighBidderRaises", &AHighAt200, kA, 2, 300, 2, 150, kA, kA, 200},
    {"TheHighBidderCannotLower", &AHighAt200, kA, 2, 180, 0, 150, kA, tID(), 0xAAAA},
    {"NoBidder", &AHighAt200, tID(), 2, 300, 0, 150, kA, tID(), 0xAAAA},
    {"AtTheClosingTurn", &AHighAt200, kB, 9, 300, 0, 150, kA, tID(), 0xAAAA},
    {"AfterTheClosingTurn", &AHighAt200, kB, 10, 300, 0, 150, kA, tID(), 0xAAAA},
    {"NeverClosedBeforeTheFirstBid", &OpenItem, kB, 10, 1, 2, 150, kB, tID(), 0xAAAA},
    // The winner pays the opening price, not one above a maximum below it.
    {"AWinnerPaysAtLeastTheOpeningPrice", &AHighAt10, kB, 2, 180, 2, 150, kB, kA, 10},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AuctionBidTest, testing::ValuesIn(kBidCases),
                         [](const testing::TestParamInfo<tBidCase>& info) { return info.param.fName; });

// Covers the conversion from real to integer: a fraction is cut (33.3 to 33), a huge product stops
// at the largest value and a NaN gives 0.
TEST(AuctionItemTest, TheOpeningPriceIsTheValueTimesTheRateTruncated)
{
    EXPECT_EQ(tAuctionItem(tID(1), "x", 100, 100, 1.5).GetCurrentBid(), 150u);
    EXPECT_EQ(tAuctionItem(tID(1), "x", 100, 100, 0.333).GetCurrentBid(), 33u);
    EXPECT_EQ(tAuctionItem(tID(1), "x", 100, 100, 1e30).GetCurrentBid(), 0xFFFFFFFFu);
    EXPECT_EQ(tAuctionItem(tID(1), "x", 100, 100, std::nan("")).GetCurrentBid(), 0u);
    EXPECT_EQ(tAuctionItem().GetAuctionRate(), 1.0);
    // BPV 120 at rate 0.5 opens at 60, while information and value both keep the full 120.
    tShip ship;
    ship.Attach(tID(8));
    ship.SetShipClassName("CL");
    ship.SetBPV(120);
    const tAuctionItem fromShip(0.5, ship);
    EXPECT_EQ(fromShip.GetItemID(), tID(8));
    EXPECT_EQ(fromShip.GetItemName(), "CL");
    EXPECT_EQ(fromShip.GetItemInfo(), 120u);
    EXPECT_EQ(fromShip.GetAuctionValue(), 120u);
    EXPECT_EQ(fromShip.GetCurrentBid(), 60u);
}

TEST(AuctionItemTest, BidKindsAndRaises)
{
    tAuctionItem item(tID(1), "x", 99, 99, 1.0);
    EXPECT_EQ(item.GetBidForKind(0, kA), 99u);
    // One percent of 99 is less than a whole point, so the quote does not rise.
    EXPECT_EQ(item.GetBidForKind(4, kA), 99u);
    item.SetCurrentBid(100);
    EXPECT_EQ(item.GetBidForKind(6, kA), 110u);
    EXPECT_EQ(item.GetBidForKind(5, kA), 105u);
    EXPECT_EQ(item.GetBidForKind(1, kA), 101u);
    EXPECT_EQ(item.GetBidForKind(2, kA), 105u);
    EXPECT_EQ(item.GetBidForKind(3, 11u), 110u);
    // Kind 9 is not defined and falls back to one more.
    EXPECT_EQ(item.GetBidForKind(9, kA), 101u);
    tID previous;
    uint32_t previousMaximum = 0;
    // From here A holds a maximum of 200 while the price stays 100. A's quotes now start at 200
    // and his raise is only the difference, but B's ten more is still 110 and he is charged the
    // whole of it.
    item.MakeBid(kA, 1, 200, previous, previousMaximum);
    EXPECT_EQ(item.GetBidForKind(1, kA), 201u);
    EXPECT_EQ(item.GetBidRaise(1, kA), 1u);
    EXPECT_EQ(item.GetBidRaise(0, kA), 0u);
    EXPECT_EQ(item.GetBidRaise(3, kB), 110u);
    EXPECT_EQ(item.GetBidRaise(3, 12u), 110u);
    // Puts the price at the top of the range, where both the fixed steps and the percentages must
    // stop instead of wrapping.
    item.SetCurrentBid(0xFFFFFFFFu);
    EXPECT_EQ(item.GetBidForKind(1, kB), 0xFFFFFFFFu);
    EXPECT_EQ(item.GetBidForKind(6, kB), 0xFFFFFFFFu);
}

TEST(AuctionItemTest, AnotherViewerSeesNoHighBidder)
{
    tAuctionItem item = AHighAt200();
    EXPECT_FALSE(item.HideBidFrom(kA));
    EXPECT_EQ(item.GetBidOwnerID(), kA);
    EXPECT_EQ(item.GetBidMaximum(), 200u);
    // After this the item has no high bidder, which is why the same call at the end returns false.
    // The price of 150 survives the hiding.
    EXPECT_TRUE(item.HideBidFrom(kB));
    EXPECT_FALSE(item.GetBidOwnerID().IsValid());
    EXPECT_EQ(item.GetTurnBidMade(), 0u);
    EXPECT_EQ(item.GetBidMaximum(), 0u);
    EXPECT_EQ(item.GetCurrentBid(), 150u);
    EXPECT_FALSE(item.HideBidFrom(kB));
}

TEST(AuctionItemTest, BytesAndTexts)
{
    tAuctionItem item(tID(9), "Ash'vale", 100, 100, 1.5);
    item.Attach(tID(4));
    // Integers are little-endian: 96000000 is the price of 150, and 000000000000F83F is the rate
    // 1.5 as a double. The name is preceded by its length of 8.
    const nStreamTest::tBytes golden =
        nRecordTest::Hex("04000000 00000000 00 08000000 4173682776616C65 09000000 64000000 64000000 "
                         "000000000000F83F 00000000 00000000 96000000 00000000 00000000 00000000");
    EXPECT_EQ(nStreamTest::Written(item, 0), golden);
    tAuctionItem back;
    // The count returned must equal the whole length, so no byte may be left unread.
    EXPECT_EQ(nStreamTest::ReadInto(back, golden, 8), golden.size());
    EXPECT_TRUE(nRecordTest::SameAuctionItem(item, back));
    nStreamTest::ExpectEveryCutThrows<tAuctionItem>(golden, 8);
    std::ostringstream values;
    item.WriteSQLValues(values, false);
    EXPECT_EQ(values.str(),
              "Values( 4, '1969-12-31 19:00:00', 0, 0, 'Ash''vale', 9, 100, 100, 1.5, 0, 0, 150, 0, 0, 0 )");
    std::ostringstream assignments;
    item.WriteSQLAssignments(&assignments, true);
    EXPECT_EQ(assignments.str(), "BiddingHasBegun=0, ItemName='Ash''vale', ItemID=9, ItemInfo=100, AuctionValue=100, "
                                 "AuctionRate=1.5, TurnOpened=0, TurnToClose=0, CurrentBid=150, BidOwnerID=0, "
                                 "TurnBidMade=0, BidMaximum=0");
    // Shows the two SQL number forms side by side: the information prints as signed and turns into
    // -1, the price prints as unsigned.
    item.SetItemInfo(0xFFFFFFFFu);
    item.SetCurrentBid(0xFFFFFFFFu);
    std::ostringstream large;
    item.WriteSQLAssignments(&large, true);
    EXPECT_NE(large.str().find("ItemInfo=-1, "), std::string::npos) << large.str();
    EXPECT_NE(large.str().find("CurrentBid=4294967295, "), std::string::npos) << large.str();
}

}  // namespace
