#pragma once
// The ship auction's procedures: the ships a character may bid for (55), a bid (56)
// and the closing of the due auctions (57). A bid takes the bidder, the ship and the
// item waiting and the outbid character without waiting; a close takes the due items
// waiting and each one's ship and winner without waiting. A record held elsewhere makes
// the step give back what it took and try again 50 ms later (at most 20 times), so no
// waiter ever holds what another waiter needs.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/OneStepProcedure.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/CloseBidsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "switch/Address.h"

#include <cstdint>

namespace nAsyncDatabaseProcedure {

class tAuctionProcedure : public tCharacterProcedure {
public:
    using tCharacterProcedure::tCharacterProcedure;

    static constexpr uint32_t kRetryMilliseconds = 50;
    static constexpr int kMaximumRetries = 20;

protected:
    enum eTake : uint8_t { kTaken, kMissing, kBusy };

    // Held and listed when taken; busy when the record exists but is held elsewhere.
    eTake TakeCharacter(const nDatabase::tID& id, tServCharacter& character);
    eTake TakeShip(const nDatabase::tID& id, tShip& ship);
    // The items of the ship, waiting, every one listed.
    void GetItemsHeld(const nDatabase::tID& shipID, tAuctionItemList& items);

    void ReleaseShip(tShip& ship);
    void ReleaseItem(tAuctionItem& item);
    void WriteBackItem(tAuctionItem& item);
    void RemoveItem(tAuctionItem& item);
    // The prestige moved by the amount, kept within 0 and the largest prestige.
    static void AddPrestige(tServCharacter& character, int64_t amount);
};

// The unowned ships of the character's empire, each with its stored item or one made
// for the answer; an unknown character gets an empty map. The result stays 1.
class tGetAuctionShips : public tOneStepProcedure<55, nStoredProcedureArguments::tGetAuctionShipsRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tGetAuctionShips() override;

private:
    void Serve(nStoredProcedureArguments::tGetAuctionShipsRequest& request) override;
};

// Result 0 (the outcome says what the bid did), 1 no item or none could be made, 2 no
// such unowned ship or not one of the bidder's empire, 3 no such bidder, 4 too little
// prestige, 5 too many ships and bids. A bid that closes its auction at once asks the
// database for a close (57) and ends with its answer.
class tMakeBid : public tAuctionProcedure {
public:
    static constexpr uint16_t kCode = 56;
    static constexpr uint16_t kClosedCode = 57;
    static constexpr uint16_t kRetryCode = 156;
    static constexpr const char* kTurnsUntilCloseKey = "Economy/Auction/Ship/TurnsUntilClose";
    static constexpr const char* kMaximumOwnedShipsKey = "Economy/Auction/Ship/MaximumOwnedShips";
    static constexpr int32_t kDefaultTurnsUntilClose = 3;
    static constexpr int32_t kDefaultMaximumOwnedShips = 10;

    explicit tMakeBid(tAsyncDatabase* database);
    ~tMakeBid() override;

private:
    struct tAttempt {
        uint32_t fResult = 1;
        uint32_t fOutcome = nStoredProcedureArguments::tBidRequest::tBidResponse::kRefused;
        tAuctionItem fItem;
        bool fBusy = false;
    };

    void Attempt();
    void Bid(tAttempt& attempt);
    // The rate of a new item for the ship; false for a negative or non-finite one.
    bool RateFor(const tShip& ship, double& rate) const;

    nStoredProcedureArguments::tBidRequest fRequest;
    tRefPtr<nSwitch::tAddress> fDatabaseAddress;
    tIDList fItemsToClose;
    int fRetries = 0;
};

// Gives each due item's ship to its highest bidder, who gets back his maximum above the
// price, and removes the item. Without the ship the winner gets his whole maximum back;
// without the winner the ship leaves the auction. Answers 0 when done.
class tCloseBids : public tAuctionProcedure {
public:
    static constexpr uint16_t kCode = 57;
    static constexpr uint16_t kRetryCode = 157;

    explicit tCloseBids(tAsyncDatabase* database);
    ~tCloseBids() override;

private:
    void Pass(tAuctionItemList& due);
    // False, nothing changed and nothing held, when the ship or the winner is busy.
    bool Close(tAuctionItem& item);
    // The items left for a later pass, held again, while they are still due.
    void TakeLeftItems(tAuctionItemList& due);

    nStoredProcedureArguments::tCloseBidsRequest fRequest;
    tIDList fLeft;  // the ship ids of the items left for a later pass
    int fPasses = 0;
};

}  // namespace nAsyncDatabaseProcedure
