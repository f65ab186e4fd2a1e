/*
 * Settles the auctions whose closing turn has come. The first step holds the due items and Pass
 * tries to close each one, which needs the ship and the winner as well. Where either is held
 * elsewhere, the item is released and its id kept in fLeft for a later pass, which reads it
 * afresh. The request is kept in a member because its answer goes out after the last pass.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBEconomyProc/AuctionProcedures.h"
#include "Meta/Servers/NotifierAgent.h"

#include <algorithm>

namespace nAsyncDatabaseProcedure {

using nStoredProcedureArguments::tCloseBidsRequest;

tCloseBids::tCloseBids(tAsyncDatabase* database) : tAuctionProcedure(database)
{
    AddStep(kCode, [this](const nDataStore::tBuffer* data) {
        ReadRequest(data, fRequest);
        tAuctionItemList due;
        fpAsyncDatabase->GetClosedAuctionItems(due);
        HoldAll(due);
        Pass(due);
    });
    AddStep(kRetryCode, [this](const nDataStore::tBuffer*) {
        tAuctionItemList due;
        TakeLeftItems(due);
        Pass(due);
    });
    Next();
}

tCloseBids::~tCloseBids() = default;

// Counts a pass only when something was left over. With a kMaximumRetries of 3, the first pass and
// three retries would run before the answer is sent regardless. The result is success even then;
// items still left were released and stay in the database.
void tCloseBids::Pass(tAuctionItemList& due)
{
    fLeft.clear();
    for (tAuctionItem& item : due)
        if (!Close(item))
            fLeft.push_back(item.GetItemID());
    if (!fLeft.empty() && ++fPasses <= kMaximumRetries) {
        GoToCode(kRetryCode);
        ResumeAfter(kRetryMilliseconds, kRetryCode);
        return;
    }
    tCloseBidsRequest::tCloseBidsResponse response;
    response.SetResult(kSuccess);
    Answer(fRequest, response);
    Finish();
}

// The items were released between passes and may have changed, so they are read again by ship id
// and checked against the current turn. Those no longer due are released.
void tCloseBids::TakeLeftItems(tAuctionItemList& due)
{
    tCampaignInfo campaign;
    fpAsyncDatabase->GetCurrentTurn(campaign);
    const int32_t turn = campaign.GetCurrentTime().GetTurn();
    for (const nDatabase::tID& shipID : fLeft) {
        tAuctionItemList items;
        GetItemsHeld(shipID, items);
        for (tAuctionItem& item : items) {
            // A negative turn must be ruled out before the cast, since -1 would become 4294967295.
            if (turn >= 0 && item.IsClosed(uint32_t(turn)))
                due.push_back(item);
            else
                ReleaseItem(item);
        }
    }
}

// Returns false only when the ship or the winner is busy, and then gives back whatever it had
// taken, with nothing changed.
bool tCloseBids::Close(tAuctionItem& item)
{
    tShip ship;
    const eTake shipTaken = TakeShip(item.GetItemID(), ship);
    if (shipTaken == kBusy) {
        ReleaseItem(item);
        return false;
    }
    tServCharacter winner;
    const eTake winnerTaken = TakeCharacter(item.GetBidOwnerID(), winner);
    if (winnerTaken == kBusy) {
        if (shipTaken == kTaken)
            ReleaseShip(ship);
        ReleaseItem(item);
        return false;
    }

    tNotifierAgent notifier;
    if (shipTaken == kTaken && winnerTaken == kTaken) {
        // The winner paid his maximum when bidding and owes just the current bid: with a maximum
        // of 500 and a current bid of 320, 180 goes back. Signed 64-bit arithmetic keeps the
        // difference from wrapping.
        const int64_t rest = int64_t(item.GetBidMaximum()) - int64_t(item.GetCurrentBid());
        AddPrestige(winner, std::max<int64_t>(rest, 0));
        ship.SetOwner(winner.GetID());
        winner.AddShipToCache(ship);
        winner.RemoveOpenShipBid(ship.GetID());
        WriteBack(winner);
        WriteBackShip(ship);
        RemoveItem(item);
        notifier.NotifyCharacterEvent5(winner.GetID());
        notifier.NotifyCharacterBidsChanged(winner.GetID());
        notifier.NotifyCharacterPrestigeChanged(winner.GetID());
        notifier.NotifyShipChanged(ship.GetID());
        return true;
    }
    if (winnerTaken == kTaken) {
        // The ship is gone: the winner gets back all he paid and loses the bid.
        AddPrestige(winner, item.GetBidMaximum());
        winner.RemoveOpenShipBid(item.GetItemID());
        WriteBack(winner);
    } else if (shipTaken == kTaken) {
        // Nobody to give it to: the ship may be offered again.
        ship.SetInAuction(false);
        WriteBackShip(ship);
    }
    RemoveItem(item);
    if (winnerTaken == kTaken) {
        notifier.NotifyCharacterBidsChanged(winner.GetID());
        notifier.NotifyCharacterPrestigeChanged(winner.GetID());
    }
    return true;
}

}  // namespace nAsyncDatabaseProcedure
