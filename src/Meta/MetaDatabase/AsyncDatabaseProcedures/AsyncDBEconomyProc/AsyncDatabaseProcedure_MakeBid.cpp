/*
 * Places one character's bid on a ship, opening the auction if there is none yet. Bid does the
 * work under holds on the bidder, the ship, the item and any outbid character, and reports through
 * a tAttempt. Attempt then answers, or tries again later when the outbid character was busy. If
 * the auction is to close at once, the procedure asks the database server to close it and stays
 * until that is answered.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBEconomyProc/AuctionProcedures.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/CommitGate.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "common/DataStore/SettingsInstances.h"
#include "switch/SwitchAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nAsyncDatabaseProcedure {

using nStoredProcedureArguments::tBidRequest;
using tBidResponse = nStoredProcedureArguments::tBidRequest::tBidResponse;

namespace {

// The fallback is put in first, so it is what comes back when GetInt writes nothing.
int32_t Setting(const char* key, int32_t fallback)
{
    int32_t value = fallback;
    tServerSettings::Instance()->GetInt(key, &value);
    return value;
}

}  // namespace

tMakeBid::tMakeBid(tAsyncDatabase* database)
    : tAuctionProcedure(database),
      fDatabaseAddress(tAddressMgr::Instance()->GetDataBaseHandlerAddress())
{
    AddStep(kCode, [this](const nDataStore::tBuffer* data) {
        ReadRequest(data, fRequest);
        Attempt();
    });
    // Runs when the close request has been answered; the bidder had his answer earlier, so all
    // that remains is to finish.
    AddStep(kClosedCode, [this](const nDataStore::tBuffer*) { Finish(); });
    AddStep(kRetryCode, [this](const nDataStore::tBuffer*) { Attempt(); });
    Next();
}

tMakeBid::~tMakeBid() = default;

// Each try starts with a fresh tAttempt, so nothing from a busy one carries over. Once the retries
// are used up, the bidder is told 1 and refused.
void tMakeBid::Attempt()
{
    tAttempt attempt;
    Bid(attempt);
    if (attempt.fBusy) {
        if (++fRetries <= kMaximumRetries) {
            GoToCode(kRetryCode);
            ResumeAfter(kRetryMilliseconds, kRetryCode);
            return;
        }
        attempt.fResult = 1;
        attempt.fOutcome = tBidResponse::kRefused;
    }
    Answer(fRequest, tBidResponse(attempt.fResult, &attempt.fItem, fRequest.GetCharacterID(), fRequest.GetRace(),
                                  attempt.fOutcome));
    if (fItemsToClose.empty() || !fDatabaseAddress.IsValid()) {
        Finish();
        return;
    }
    GoToCode(kClosedCode);
    tCommitGate::SendThrough(fDatabaseAddress, kClosedCode,
                             nStoredProcedureArguments::tCloseBidsRequest(GetAddress(), MessageID(kClosedCode)));
}

// A class outside the table counts as 1.0: with factor 2 and rates {1, 1.5}, class 1 gives 3 and
// class 5 gives 2. The rate is written even on failure, so callers must check the result before
// using it.
bool tMakeBid::RateFor(const tShip& ship, double& rate) const
{
    const std::vector<float>& rates = fRequest.GetClassTypeRates();
    const int32_t classType = ship.GetClassType();
    const double classRate =
        classType >= 0 && std::size_t(classType) < rates.size() ? double(rates[std::size_t(classType)]) : 1.0;
    rate = fRequest.GetBaseValueFactor() * classRate;
    return std::isfinite(fRequest.GetBaseValueFactor()) && fRequest.GetBaseValueFactor() >= 0.0 &&
           std::isfinite(classRate) && classRate >= 0.0 && std::isfinite(rate);
}

void tMakeBid::Bid(tAttempt& attempt)
{
    const int32_t turnsUntilClose = Setting(kTurnsUntilCloseKey, kDefaultTurnsUntilClose);
    const int32_t maximumOwnedShips = Setting(kMaximumOwnedShipsKey, kDefaultMaximumOwnedShips);
    tCampaignInfo campaign;
    fpAsyncDatabase->GetCurrentTurn(campaign);
    const uint32_t turn = uint32_t(std::max(campaign.GetCurrentTime().GetTurn(), 0));
    // Summed in 64 bits and clamped, so a negative setting cannot wrap: turn 10 with 3 turns gives
    // 13, turn 2 with -5 gives 0.
    const uint32_t closingTurn =
        uint32_t(std::clamp<int64_t>(int64_t(turn) + turnsUntilClose, 0, std::numeric_limits<uint32_t>::max()));
    const nDatabase::tID bidderID = fRequest.GetCharacterID();
    const nDatabase::tID shipID = fRequest.GetShipID();

    tServCharacter bidder;
    if (!GetOneCharacter(bidderID, bidder, false)) {
        attempt.fResult = 3;
        return;
    }
    // Open bids count as ships already owned, since each may be won. Raising a bid already open
    // adds none, so it is allowed even at the limit.
    const int64_t ownedAndBid = int64_t(bidder.GetShipCache()->size()) + int64_t(bidder.GetOpenShipBids().size());
    if (ownedAndBid >= maximumOwnedShips && !bidder.HasOpenShipBid(shipID)) {
        attempt.fResult = 5;
        GiveBackHolds();
        return;
    }
    tShipList ships;
    GetShipsHeld(tIDList{shipID}, ships);
    if (ships.size() != 1 || ships.front().GetOwner().IsValid()) {
        attempt.fResult = 2;
        GiveBackHolds();
        return;
    }
    tShip& ship = ships.front();

    tAuctionItemList items;
    GetItemsHeld(shipID, items);
    if (items.empty()) {
        // Only a free ship of the bidder's own empire opens an auction.
        if (ship.IsInAuction() || ship.GetRace() != bidder.GetPoliticalControl()) {
            attempt.fResult = 2;
            GiveBackHolds();
            return;
        }
        double rate = 1.0;
        if (!RateFor(ship, rate)) {
            GiveBackHolds();
            return;
        }
        tAuctionItem made(rate, ship);
        made.SetTurnOpened(turn);
        made.SetTurnToClose(closingTurn);
        fpAsyncDatabase->AddAuctionItem(&made);
        // Read back for update, so that a new item is held from here on just like one that already
        // existed.
        GetItemsHeld(shipID, items);
        if (items.empty()) {
            GiveBackHolds();
            return;
        }
    }
    tAuctionItem& item = items.front();
    attempt.fItem = item;
    attempt.fResult = kSuccess;

    const int kind = int(fRequest.GetIncrementKind());
    // The prestige this bidder must still find for the bid. The same sum is taken from him below,
    // while amount is what the item records.
    const uint32_t needed = item.GetBidRaise(kind, bidderID);
    const uint32_t amount = item.GetBidForKind(kind, bidderID);
    if (uint32_t(bidder.GetCurrentPrestige()) < needed) {
        attempt.fResult = 4;
        GiveBackHolds();
        return;
    }
    nDatabase::tID previous;
    uint32_t refund = 0;
    const int outcome = item.MakeBid(bidderID, turn, amount, previous, refund);
    attempt.fOutcome = uint32_t(outcome);
    // The bid was recorded without making him the high bidder, so the item is stored but no
    // prestige moves.
    if (outcome == tAuctionItem::kAccepted) {
        WriteBackItem(item);
        attempt.fItem = item;
    }
    if (outcome != tAuctionItem::kHighBidder) {
        GiveBackHolds();
        return;
    }

    const bool outbid = previous.IsValid() && previous != bidderID;
    tServCharacter loser;
    bool loserTaken = false;
    if (outbid) {
        const eTake taken = TakeCharacter(previous, loser);
        // The changed item exists only in memory so far, so giving back the holds drops this bid
        // and the retry begins from the stored state.
        if (taken == kBusy) {
            attempt.fBusy = true;
            GiveBackHolds();
            return;
        }
        loserTaken = taken == kTaken;
    }
    bidder.AddOpenShipBid(shipID);
    if (loserTaken) {
        AddPrestige(loser, refund);
        loser.RemoveOpenShipBid(shipID);
        WriteBack(loser);
    } else if (!previous.IsValid()) {
        // The first bid on the item marks the ship as being in auction; later ones find it marked.
        ship.SetInAuction(true);
        WriteBackShip(ship);
    }
    AddPrestige(bidder, -int64_t(needed));
    WriteBackItem(item);
    attempt.fItem = item;
    // With no turns to wait, the item is noted here and Attempt sends the close request after the
    // holds on item, ship and bidder are given back, as closing needs all three.
    if (turnsUntilClose == 0) {
        fItemsToClose.push_back(item.GetItemID());
        attempt.fOutcome = tBidResponse::kClosedAtOnce;
    }
    WriteBack(bidder);
    GiveBackHolds();

    tNotifierAgent notifier;
    if (loserTaken) {
        notifier.NotifyCharacterBidsChanged(loser.GetID());
        notifier.NotifyCharacterPrestigeChanged(loser.GetID());
    }
    notifier.NotifyCharacterPrestigeChanged(bidderID);
}

}  // namespace nAsyncDatabaseProcedure
