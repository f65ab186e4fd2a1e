#pragma once
// The campaign's record of one item for sale by auction (a ship): the item's name, id,
// information and value, the price factor, the turns it opened and closes, and the
// high bid: what the high bidder pays now (the opening price before the first bid),
// who he is, when he bid and his maximum. A proxy auction: the high bidder pays one
// more than the best competing maximum, up to his own, and never less than the
// opening price. Reals go to integers saturated, the bid sums stop at 0xFFFFFFFF.
//
// One layout whatever the version: the base, BiddingHasBegun, ItemName, ItemID,
// ItemInfo, AuctionValue, AuctionRate, TurnOpened, TurnToClose, CurrentBid, BidOwnerID,
// TurnBidMade, BidMaximum. Table "BidItem".
#include "common/Database/DatabaseObject.h"

#include <cstdint>
#include <ostream>
#include <string>

class tShip;

class tAuctionItem : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tAuctionItem, ".?AVtAuctionItem@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr const char* kTableName = "BidItem";
    static constexpr const char* kFieldNames =
        " ( ID, Locked, LockID, BiddingHasBegun, ItemName, ItemID, ItemInfo, AuctionValue, AuctionRate, TurnOpened, "
        "TurnToClose, CurrentBid, BidOwnerID, TurnBidMade, BidMaximum ) ";

    // What MakeBid answers.
    enum tBidResult : int { kRefused = 0, kAccepted = 1, kHighBidder = 2 };

    tAuctionItem();
    tAuctionItem(const nDatabase::tID& itemID, const std::string& itemName, uint32_t itemInfo, uint32_t value,
                 double rate);
    // The ship's id, class name and BPV (as information and value).
    tAuctionItem(double rate, const tShip& ship);
    tAuctionItem(const tAuctionItem& other) = default;
    tAuctionItem& operator=(const tAuctionItem& other) = default;
    ~tAuctionItem() override;

    // Not begun, the turns and the high bid cleared, the opening price value x rate.
    void Init(const nDatabase::tID& itemID, const std::string& itemName, uint32_t itemInfo, uint32_t value,
              double rate);

    // The bid of bidder at that turn with that maximum. previousBidder is none unless
    // the bid moved or met the high bidder's maximum from above; previousMaximum is
    // given when the high bidder changed or raised his maximum.
    int MakeBid(const nDatabase::tID& bidder, uint32_t turn, uint32_t maximum, nDatabase::tID& previousBidder,
                uint32_t& previousMaximum);
    // The price of a bid of that kind for the bidder (0 the price itself, 1 to 3 one,
    // five or ten more, 4 to 6 one, five or ten percent more).
    uint32_t GetBidForKind(int kind, const nDatabase::tID& bidder) const;
    uint32_t GetBidForKind(int kind, uint32_t bidder) const { return GetBidForKind(kind, nDatabase::tID(bidder)); }
    // For the high bidder what the bid adds to his maximum, for anybody else its price.
    uint32_t GetBidRaise(int kind, const nDatabase::tID& bidder) const;
    uint32_t GetBidRaise(int kind, uint32_t bidder) const { return GetBidRaise(kind, nDatabase::tID(bidder)); }
    bool IsHighBidder(const nDatabase::tID& character) const;
    // Begun and due to close at or before the turn.
    bool IsClosed(uint32_t turn) const;
    // What another character sees: no high bidder, turn or maximum. False, and nothing
    // changed, with no high bidder or for the high bidder himself.
    bool HideBidFrom(const nDatabase::tID& viewer);

    bool HasBiddingBegun() const { return fBiddingHasBegun; }
    void SetBiddingHasBegun(bool begun) { fBiddingHasBegun = begun; }
    std::string GetItemName() const { return fItemName; }
    void SetItemName(const std::string& name) { fItemName = name; }
    const nDatabase::tID& GetItemID() const { return fItemID; }
    void SetItemID(const nDatabase::tID& id) { fItemID = id; }
    uint32_t GetItemInfo() const { return fItemInfo; }
    void SetItemInfo(uint32_t info) { fItemInfo = info; }
    uint32_t GetAuctionValue() const { return fAuctionValue; }
    void SetAuctionValue(uint32_t value) { fAuctionValue = value; }
    double GetAuctionRate() const { return fAuctionRate; }
    void SetAuctionRate(double rate) { fAuctionRate = rate; }
    uint32_t GetTurnOpened() const { return fTurnOpened; }
    void SetTurnOpened(uint32_t turn) { fTurnOpened = turn; }
    uint32_t GetTurnToClose() const { return fTurnToClose; }
    void SetTurnToClose(uint32_t turn) { fTurnToClose = turn; }
    uint32_t GetCurrentBid() const { return fCurrentBid; }
    void SetCurrentBid(uint32_t bid) { fCurrentBid = bid; }
    const nDatabase::tID& GetBidOwnerID() const { return fBidOwnerID; }
    void SetBidOwnerID(const nDatabase::tID& id) { fBidOwnerID = id; }
    uint32_t GetTurnBidMade() const { return fTurnBidMade; }
    void SetTurnBidMade(uint32_t turn) { fTurnBidMade = turn; }
    uint32_t GetBidMaximum() const { return fBidMaximum; }
    void SetBidMaximum(uint32_t maximum) { fBidMaximum = maximum; }

    // The base's values, the item's and " )", whatever last.
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    bool fBiddingHasBegun = false;
    std::string fItemName;
    nDatabase::tID fItemID;
    uint32_t fItemInfo = 0;
    uint32_t fAuctionValue = 0;
    double fAuctionRate = 1.0;
    uint32_t fTurnOpened = 0;
    uint32_t fTurnToClose = 0;
    uint32_t fCurrentBid = 0;
    nDatabase::tID fBidOwnerID;
    uint32_t fTurnBidMade = 0;
    uint32_t fBidMaximum = 0;
};
