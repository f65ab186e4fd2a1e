// The auction records' own bytes, the listing's order and the hiding of other bids.
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/CloseBidsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace nStoredProcedureArguments;
using nDatabase::tID;
using nRecordTest::Hex;
using nStreamTest::tBytes;
using nStreamTest::Written;

tRefPtr<nSwitch::tAddress> Address()
{
    return tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12));
}

const tBytes kHeader = Hex("01 05000000 0C000000 04000000");

tBytes AfterHeader(const tBytes& bytes)
{
    return tBytes(bytes.begin() + static_cast<std::ptrdiff_t>(kHeader.size()), bytes.end());
}

// Bid for by 21 up to 400 (high bidder), then by 22 up to 300.
tAuctionItem BidItem()
{
    const std::unique_ptr<nDatabase::tDatabaseObject> record = nRecordTest::FilledAuctionItem();
    return dynamic_cast<const tAuctionItem&>(*record);
}

TEST(AuctionRecordsTest, AClientsBidHasTheDefaultFactorAndNoRates)
{
    const tBidRequest bid(Address(), 4, tID(7), tID(9), 2, 1);
    const tBytes bytes = Written(bid, 0);
    EXPECT_EQ(tBytes(bytes.begin(), bytes.begin() + 13), kHeader);
    EXPECT_EQ(AfterHeader(bytes), Hex("07000000 09000000 02000000 01000000 000000000000F03F 00000000"));
}

TEST(AuctionRecordsTest, ADefaultListingWritesItsFactorAsAFloat)
{
    EXPECT_EQ(Written(tGetAuctionShipsRequest(), 0), Hex("00 | 00000000 | 0000803F | 00000000"));
}

TEST(AuctionRecordsTest, AListingsItemsAreInAscendingShipOrder)
{
    tGetAuctionShipsRequest::tGetAuctionShipsResponse listing;
    listing.GetAuctionItems()[tID(12)] = tAuctionItem(tID(12), "B", 0, 0, 1.0);
    listing.GetAuctionItems()[tID(5)] = tAuctionItem(tID(5), "A", 0, 0, 1.0);
    const tBytes bytes = Written(listing, 0);
    // The result, the count, then ship 5 and its item's record id and lock id.
    EXPECT_EQ(tBytes(bytes.begin(), bytes.begin() + 20), Hex("01000000 02000000 | 05000000 | 00000000 00000000"));
    tGetAuctionShipsRequest::tGetAuctionShipsResponse back;
    EXPECT_EQ(nStreamTest::ReadInto(back, bytes, nDataStore::tInput::kKeepOwnVersion), bytes.size());
    ASSERT_EQ(back.GetAuctionItems().size(), 2u);
    EXPECT_EQ(back.GetAuctionItems().at(tID(5)).GetItemName(), "A");
}

TEST(AuctionRecordsTest, ABidAnswerWithoutAnItemHasAnEmptyOne)
{
    const tBidRequest::tBidResponse answer(2, nullptr, tID(9), 2, tBidRequest::tBidResponse::kRefused);
    EXPECT_EQ(answer.GetResult(), 2u);
    EXPECT_EQ(answer.GetAuctionItem().GetItemID(), tID());
    EXPECT_EQ(answer.GetCharacterID(), tID(9));
    const tAuctionItem item = BidItem();
    const tBidRequest::tBidResponse withItem(0, &item, tID(9), 2, tBidRequest::tBidResponse::kOutbid);
    EXPECT_EQ(withItem.GetAuctionItem().GetItemID(), tID(9));
}

TEST(AuctionRecordsTest, ClosingIsTheHeaderAndTheResultAlone)
{
    EXPECT_EQ(Written(tCloseBidsRequest(Address(), 4), 0), kHeader);
    EXPECT_EQ(Written(tCloseBidsRequest::tCloseBidsResponse(), 0), Hex("01000000"));
}

TEST(AuctionRecordsTest, AListingHidesEveryOtherBidderFromTheViewer)
{
    tGetAuctionShipsRequest::tGetAuctionShipsResponse listing;
    listing.GetAuctionItems()[tID(9)] = BidItem();
    listing.HideBidsFrom(tID(22));
    EXPECT_EQ(listing.GetAuctionItems().at(tID(9)).GetBidOwnerID(), tID());
    EXPECT_EQ(listing.GetAuctionItems().at(tID(9)).GetBidMaximum(), 0u);
    tGetAuctionShipsRequest::tGetAuctionShipsResponse own;
    own.GetAuctionItems()[tID(9)] = BidItem();
    own.HideBidsFrom(tID(21));
    EXPECT_EQ(own.GetAuctionItems().at(tID(9)).GetBidOwnerID(), tID(21));
}

TEST(AuctionRecordsTest, ABidAnswerHidesAnotherBidder)
{
    const tAuctionItem item = BidItem();
    tBidRequest::tBidResponse answer(0, &item, tID(22), 2, tBidRequest::tBidResponse::kOutbid);
    answer.HideBidFrom(tID(22));
    EXPECT_EQ(answer.GetAuctionItem().GetBidOwnerID(), tID());
}

}  // namespace
