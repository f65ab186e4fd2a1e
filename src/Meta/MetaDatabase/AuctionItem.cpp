/*
 * Holds the arithmetic of a proxy auction on one record and moves that record to and from SQL text
 * and byte streams. Init sets the opening price, MakeBid then decides each bid from the current
 * price, the high bidder and his maximum, and GetBidForKind and GetBidRaise quote prices from
 * those same fields without changing them. The turn to close is not set by Init, so it has to be
 * set before bids are judged against it. The SQL and stream methods list the fields in one fixed
 * order that their counterparts must share.
 */
#include "Meta/MetaDatabase/AuctionItem.h"

#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/RecordForm.h"
#include "Meta/MetaDatabase/Ship.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"

#include <algorithm>

tClassAllocator<tAuctionItem> gAuctionItemAllocator;

// Without an item the value is 0, so the opening price is 0 as well, whatever the rate.
tAuctionItem::tAuctionItem() : tDatabaseObject(kVersion)
{
    Init(nDatabase::tID(), "", 0, 0, 1.0);
}

tAuctionItem::tAuctionItem(const nDatabase::tID& itemID, const std::string& itemName, uint32_t itemInfo, uint32_t value,
                           double rate)
    : tDatabaseObject(kVersion)
{
    Init(itemID, itemName, itemInfo, value, rate);
}

// The BPV serves as both information and value: a BPV of 120 at rate 0.5 opens at 60.
tAuctionItem::tAuctionItem(double rate, const tShip& ship) : tDatabaseObject(kVersion)
{
    const auto bpv = static_cast<uint32_t>(ship.GetBPV());
    Init(ship.GetID(), ship.GetShipClassName(), bpv, bpv, rate);
}

tAuctionItem::~tAuctionItem() = default;

void tAuctionItem::Init(const nDatabase::tID& itemID, const std::string& itemName, uint32_t itemInfo, uint32_t value,
                        double rate)
{
    fBiddingHasBegun = false;
    fItemName = itemName;
    fItemID = itemID;
    fItemInfo = itemInfo;
    fAuctionValue = value;
    fAuctionRate = rate;
    fTurnOpened = 0;
    fTurnToClose = 0;
    // The fraction is dropped, so 100 x 0.333 opens at 33.
    fCurrentBid = nRecordForm::TruncToUInt32(double(value) * rate);
    fTurnBidMade = 0;
    fBidMaximum = 0;
}

int tAuctionItem::MakeBid(const nDatabase::tID& bidder, uint32_t turn, uint32_t maximum, nDatabase::tID& previousBidder,
                          uint32_t& previousMaximum)
{
    // Cleared ahead of the checks, so a refused bid never leaves the caller's old id in place.
    // previousMaximum has no such reset and keeps the caller's value unless the high bid is
    // replaced or raised.
    previousBidder.Clear();
    if (!bidder.IsValid() || IsClosed(turn))
        return kRefused;
    // A first bid skips this whole block: it wins at any maximum, and the price stays at the
    // opening.
    if (fBiddingHasBegun) {
        // A maximum equal to the price is refused too; later bids must exceed it.
        if (maximum <= fCurrentBid)
            return kRefused;
        const bool isHigh = IsHighBidder(bidder);
        // A losing bid only pushes the price up. With a high maximum of 200, a rival's 180 makes
        // the price 181 and the high bidder stays. Since the rival's maximum is below the high
        // one, one more can at most equal it.
        if (maximum < fBidMaximum) {
            if (isHigh)
                return kRefused;
            fCurrentBid = nRecordForm::SaturatedAdd(maximum, uint64_t(1));
            previousBidder = fBidOwnerID;
            return kAccepted;
        }
        // On a tie the earlier bidder keeps the item and the price rises to the shared maximum;
        // neither out value is filled.
        if (maximum == fBidMaximum) {
            fCurrentBid = maximum;
            return kAccepted;
        }
        // The winner pays one above the maximum he beat, and never below the opening price.
        if (!isHigh)
            fCurrentBid = std::max(fCurrentBid, nRecordForm::SaturatedAdd(fBidMaximum, uint64_t(1)));
        // These must be read before the lines below overwrite the high bid. When the high bidder
        // raises his own maximum, previousBidder is the bidder himself and the price does not
        // move.
        previousBidder = fBidOwnerID;
        previousMaximum = fBidMaximum;
    }
    fBiddingHasBegun = true;
    fBidOwnerID = bidder;
    fTurnBidMade = turn;
    fBidMaximum = maximum;
    return kHighBidder;
}

uint32_t tAuctionItem::GetBidForKind(int kind, const nDatabase::tID& bidder) const
{
    // The high bidder steps up from his own maximum, others from the price. At price 150 and
    // maximum 200, one more is 201 for him and 151 for a rival.
    const uint32_t base = IsHighBidder(bidder) ? fBidMaximum : fCurrentBid;
    // The sum is truncated after the share is added, so one percent on 99 gives 99.99 and stays
    // 99.
    const auto percent = [base](double share) {
        return nRecordForm::TruncToUInt32(double(base) + double(base) * share);
    };
    switch (kind) {
    case 0:
        return fBiddingHasBegun ? base : fCurrentBid;
    case 2:
        return nRecordForm::SaturatedAdd(base, uint64_t(5));
    case 3:
        return nRecordForm::SaturatedAdd(base, uint64_t(10));
    case 4:
        return percent(0.01);
    case 5:
        return percent(0.05);
    case 6:
        return percent(0.1);
    // Takes kind 1 and also any unknown kind, which therefore count as one more.
    default:
        return nRecordForm::SaturatedAdd(base, uint64_t(1));
    }
}

uint32_t tAuctionItem::GetBidRaise(int kind, const nDatabase::tID& bidder) const
{
    const uint32_t price = GetBidForKind(kind, bidder);
    if (!IsHighBidder(bidder))
        return price;
    // The comparison keeps the unsigned subtraction from wrapping. Kind 0 prices at the maximum
    // itself and so adds 0.
    return price >= fBidMaximum ? price - fBidMaximum : 0;
}

bool tAuctionItem::IsHighBidder(const nDatabase::tID& character) const
{
    // Both ids must be valid, otherwise an empty id would match an item that has no high bidder.
    return character.IsValid() && fBidOwnerID.IsValid() && character == fBidOwnerID;
}

bool tAuctionItem::IsClosed(uint32_t turn) const
{
    // The closing turn itself already counts as closed, while an item without a bid stays open
    // past it.
    return fBiddingHasBegun && fTurnToClose <= turn;
}

bool tAuctionItem::HideBidFrom(const nDatabase::tID& viewer)
{
    if (!fBidOwnerID.IsValid() || IsHighBidder(viewer))
        return false;
    // The price and the begun flag stay, so the viewer can still see what has to be beaten.
    fBidOwnerID.Clear();
    fTurnBidMade = 0;
    fBidMaximum = 0;
    return true;
}

void tAuctionItem::WriteSQLValues(std::ostream& stream, bool) const
{
    nRecordForm::WriteBaseValues(*this, stream);
    // Values follow the column order of kFieldNames. ItemInfo and AuctionValue are written as
    // signed numbers, so 0xFFFFFFFF becomes -1, while the turns and bids stay unsigned.
    stream << nRecordForm::Bool(fBiddingHasBegun) << ", " << nRecordForm::Text(fItemName) << ", "
           << nRecordForm::Number(fItemID.Get()) << ", " << nRecordForm::Number(static_cast<int32_t>(fItemInfo)) << ", "
           << nRecordForm::Number(static_cast<int32_t>(fAuctionValue)) << ", " << nRecordForm::Real(fAuctionRate)
           << ", " << nRecordForm::Number(fTurnOpened) << ", " << nRecordForm::Number(fTurnToClose) << ", "
           << nRecordForm::Number(fCurrentBid) << ", " << nRecordForm::Number(fBidOwnerID.Get()) << ", "
           << nRecordForm::Number(fTurnBidMade) << ", " << nRecordForm::Number(fBidMaximum) << " )";
}

void tAuctionItem::WriteSQLAssignments(std::ostream* stream, bool last) const
{
    // The base is called even for a null stream; only the item's own text is skipped then.
    tDatabaseObject::WriteSQLAssignments(stream, last);
    if (stream == nullptr)
        return;
    *stream << "BiddingHasBegun=" << nRecordForm::Bool(fBiddingHasBegun)
            << ", ItemName=" << nRecordForm::Text(fItemName) << ", ItemID=" << nRecordForm::Number(fItemID.Get())
            << ", ItemInfo=" << nRecordForm::Number(static_cast<int32_t>(fItemInfo))
            << ", AuctionValue=" << nRecordForm::Number(static_cast<int32_t>(fAuctionValue))
            << ", AuctionRate=" << nRecordForm::Real(fAuctionRate)
            << ", TurnOpened=" << nRecordForm::Number(fTurnOpened)
            << ", TurnToClose=" << nRecordForm::Number(fTurnToClose)
            << ", CurrentBid=" << nRecordForm::Number(fCurrentBid)
            << ", BidOwnerID=" << nRecordForm::Number(fBidOwnerID.Get())
            << ", TurnBidMade=" << nRecordForm::Number(fTurnBidMade)
            << ", BidMaximum=" << nRecordForm::Number(fBidMaximum);
}

// ReadBody takes the fields in exactly this order, so a change here needs the same change there.
// The flag takes one byte and the rate eight.
void tAuctionItem::WriteBody(nDataStore::tOutput& output) const
{
    tDatabaseObject::WriteBody(output);
    output.WriteU8(fBiddingHasBegun ? 1 : 0).WriteString(fItemName);
    nDataStore::WriteStreamable(output, fItemID);
    output.WriteU32(fItemInfo).WriteU32(fAuctionValue).WriteU64(fAuctionRate);
    output.WriteU32(fTurnOpened).WriteU32(fTurnToClose).WriteU32(fCurrentBid);
    nDataStore::WriteStreamable(output, fBidOwnerID);
    output.WriteU32(fTurnBidMade).WriteU32(fBidMaximum);
}

void tAuctionItem::ReadBody(nDataStore::tInput& input)
{
    // The single layout, whatever the version the framing left in place.
    tDatabaseObject::ReadBody(input);
    input.ReadBool(fBiddingHasBegun).ReadString(fItemName);
    nDataStore::ReadStreamable(input, fItemID);
    input.BufferTransfer32(fItemInfo).BufferTransfer32(fAuctionValue).ReadU64(fAuctionRate);
    input.BufferTransfer32(fTurnOpened).BufferTransfer32(fTurnToClose).BufferTransfer32(fCurrentBid);
    nDataStore::ReadStreamable(input, fBidOwnerID);
    input.BufferTransfer32(fTurnBidMade).BufferTransfer32(fBidMaximum);
}
