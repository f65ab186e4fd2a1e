// The ships and the auction: reads, offers, closed bids, write-backs, removal and
// scrapping.
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "Meta/MetaDatabase/Single/HoldGuard.h"
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "common/Database/Database.h"
#include "common/Debug/Validate.h"

#include <limits>

namespace nAsyncDatabaseProcedure {

void tAsyncDatabaseSingle::GetShips(const tIDList& ids, tShipList& ships, bool readOnly)
{
    if (readOnly)
        fDatabase->SelectByIDs(ids, ships);
    else
        fDatabase->QueryByIDs(ids, ships, true);
}

// Builds the list of ships on offer to one character, keyed by ship id: stored auction items where
// they exist, and new ones for the other ships. The new items live in the map alone; nothing is
// written to the database here.
void tAsyncDatabaseSingle::GetAuctionShips(const nDatabase::tID& character, float baseValue,
                                           const std::vector<float>& classTypeRates, tAuctionShipMap& items)
{
    // Cleared before the early returns, so an unknown character or a lack of ships gives an empty
    // map rather than old entries.
    items.clear();
    tCharacterList characters;
    GetCharacters(tIDList{character}, characters, true);
    if (characters.size() != 1)
        return;
    tRecordQuery<tShip> unowned;
    // A default id as owner stands for no owner. The race must equal the character's political
    // control.
    unowned.Equal(&tShip::GetRace, characters.front().GetPoliticalControl()).Equal(&tShip::GetOwner, nDatabase::tID());
    tShipList ships;
    fDatabase->Select(unowned.Get(), ships);
    // Returning here also means that the item query below gets at least one ship id.
    if (ships.empty())
        return;
    tIDList ids;
    for (const tShip& ship : ships)
        ids.push_back(ship.GetID());
    tAuctionItemList stored;
    GetAuctionItems(ids, stored, true);
    // Stored items go in first, so that the loop below can skip their ships and keep the stored
    // values.
    for (const tAuctionItem& item : stored)
        items.emplace(item.GetItemID(), item);
    for (const tShip& ship : ships) {
        if (items.count(ship.GetID()) != 0)
            continue;
        const int32_t classType = ship.GetClassType();
        // A class type outside the table counts with rate 1. With a base value of 100 and rates
        // {1, 1.5}, class type 1 gives 150, while types 2 and -1 give 100.
        const float rate = classType >= 0 && std::size_t(classType) < classTypeRates.size()
                               ? classTypeRates[std::size_t(classType)]
                               : 1.0f;
        const float value = baseValue * rate;
        items.emplace(ship.GetID(), tAuctionItem(double(value), ship));
    }
}

void tAsyncDatabaseSingle::GetAuctionItems(const tIDList& ids, tAuctionItemList& items, bool readOnly)
{
    // The ids are alternatives, matched against the item's ship id and not the auction record's
    // own id.
    tRecordQuery<tAuctionItem> byShip(nDatabase::tQuery<tAuctionItem>::kAny);
    for (const nDatabase::tID& id : ids)
        byShip.Equal(&tAuctionItem::GetItemID, id);
    if (readOnly)
        fDatabase->Select(byShip.Get(), items);
    else
        fDatabase->Query(byShip.Get(), items, true);
}

void tAsyncDatabaseSingle::GetClosedAuctionItems(tAuctionItemList& items)
{
    const std::size_t first = items.size();
    tRecordQuery<tAuctionItem> every;
    // Waits for and holds the open items as well, since whether one is closed is decided below, on
    // the held copy.
    fDatabase->Query(every.Get(), items, true);
    tHoldGuard guard(*fDatabase);
    guard.HoldAll(items, first);
    tCampaignInfo info;
    GetCurrentTurn(info);
    const int32_t turn = info.GetCurrentTime().GetTurn();
    // Entries the caller already had are kept unexamined; the loop starts after them.
    tAuctionItemList kept(items.begin(), items.begin() + std::ptrdiff_t(first));
    // A negative turn closes nothing. Without the test, -1 would become 4294967295 in the
    // conversion to unsigned.
    for (std::size_t i = first; i < items.size(); ++i)
        if (turn >= 0 && items[i].IsClosed(uint32_t(turn))) {
            // The hold on a closed item passes to the caller, who ends it by UpdateAuctionItem,
            // RemoveAuctionItem or UnlockAuctionItem. Items still open stay with the guard, which
            // ends their holds.
            guard.Drop(items[i].GetID());
            kept.push_back(items[i]);
        }
    items.swap(kept);
}

bool tAsyncDatabaseSingle::GetShipByID(const nDatabase::tID& id, tShip* ship)
{
    QV_VALIDATE_TEXT(ship != nullptr, "ship");
    return ship != nullptr && fDatabase->FindByID(id, *ship);
}

void tAsyncDatabaseSingle::AddAuctionItem(tAuctionItem* item)
{
    QV_VALIDATE_TEXT(item != nullptr, "item");
    if (item != nullptr)
        fDatabase->Create(*item);
}

void tAsyncDatabaseSingle::AddShip(tShip* ship)
{
    QV_VALIDATE_TEXT(ship != nullptr, "ship");
    if (ship != nullptr)
        fDatabase->Create(*ship);
}

void tAsyncDatabaseSingle::UpdateAuctionItem(tAuctionItem item)
{
    WriteBack(item);
}

void tAsyncDatabaseSingle::ApplyShipUpdate(nDatabase::tDatabaseObjectUpdate update)
{
    fDatabase->Update(update, true);
}

void tAsyncDatabaseSingle::UpdateShip(tShip ship)
{
    WriteBack(ship);
}

void tAsyncDatabaseSingle::RemoveAuctionItem(tAuctionItem* item)
{
    QV_VALIDATE_TEXT(item != nullptr, "item");
    if (item != nullptr)
        Remove(*item);
}

void tAsyncDatabaseSingle::RemoveShip(tShip* ship)
{
    QV_VALIDATE_TEXT(ship != nullptr, "ship");
    if (ship != nullptr)
        Remove(*ship);
}

void tAsyncDatabaseSingle::ScrapShips(int32_t turn, int32_t age, tIDList& removed)
{
    // Computed in 64 bits, because the difference of two 32-bit values can leave their range.
    const int64_t cutOff = int64_t(turn) - int64_t(age);
    if (cutOff <= std::numeric_limits<int32_t>::min())
        return;  // no turn is before it
    tRecordQuery<tShip> old;
    // Ships must be out of the auction, without an owner and created before the cut-off. In turn
    // 10 with age 4 the cut-off is 6, so a ship from turn 5 goes and one from turn 6 stays.
    old.Equal(&tShip::IsInAuction, false)
        .Equal(&tShip::GetOwner, nDatabase::tID())
        .Less(&tShip::GetTurnCreated, cutOff);
    tShipList ships;
    // Does not wait, unlike the held reads in GetShips and GetAuctionItems.
    fDatabase->Query(old.Get(), ships, false);
    tHoldGuard guard(*fDatabase);
    guard.HoldAll(ships);
    for (tShip& ship : ships) {
        const nDatabase::tID id = ship.GetID();  // the removal clears the copy's
        RemoveShip(&ship);
        guard.Drop(id);
        // Added after the removal has returned, so the caller's list never names a ship whose
        // removal threw.
        removed.push_back(id);
    }
}

void tAsyncDatabaseSingle::UnlockAuctionItem(tAuctionItem* item)
{
    QV_VALIDATE_TEXT(item != nullptr, "item");
    if (item != nullptr)
        Release(*item);
}

void tAsyncDatabaseSingle::UnlockShip(tShip* ship)
{
    QV_VALIDATE_TEXT(ship != nullptr, "ship");
    if (ship != nullptr)
        Release(*ship);
}

}  // namespace nAsyncDatabaseProcedure
