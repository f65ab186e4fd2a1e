/*
 * Takes and gives back the records that an auction step works on. The take methods read a record
 * without waiting where the backend is a tAsyncDatabaseSingle, and pass its id to Hold only when
 * it was really taken. The release, write-back and remove methods make the backend call first and
 * then pass the id to Handed, so each id given to Hold should later reach Handed once.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBEconomyProc/AuctionProcedures.h"
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "common/Database/Database.h"

#include <algorithm>
#include <limits>

namespace nAsyncDatabaseProcedure {

namespace {

// Without an object database behind the backend the waiting read is the only one
// (one id finds at most one record).
template <class T, class tWaitingRead>
uint8_t Take(tAsyncDatabase* backend, const nDatabase::tID& id, T& record, tWaitingRead read)
{
    std::vector<T> found;
    auto* single = dynamic_cast<tAsyncDatabaseSingle*>(backend);
    if (single == nullptr)
        read(found);
    else
        single->GetDatabase()->QueryByIDs(tIDList{id}, found, false);
    if (found.size() == 1) {
        record = found.front();
        return 0;
    }
    if (single == nullptr)
        return 1;
    // The record was not obtained, so this second read only tells the two reasons apart: found
    // here it is busy (2), otherwise missing (1). The numbers must keep the order of eTake,
    // because the callers cast them.
    std::vector<T> stored;
    single->GetDatabase()->SelectByIDs(tIDList{id}, stored);
    return stored.empty() ? 1 : 2;
}

}  // namespace

tAuctionProcedure::eTake tAuctionProcedure::TakeCharacter(const nDatabase::tID& id, tServCharacter& character)
{
    const auto taken = static_cast<eTake>(Take(fpAsyncDatabase, id, character, [&](tCharacterList& found) {
        fpAsyncDatabase->GetCharacters(tIDList{id}, found, false);
    }));
    if (taken == kTaken)
        Hold(character.GetID());
    return taken;
}

tAuctionProcedure::eTake tAuctionProcedure::TakeShip(const nDatabase::tID& id, tShip& ship)
{
    const auto taken = static_cast<eTake>(Take(
        fpAsyncDatabase, id, ship, [&](tShipList& found) { fpAsyncDatabase->GetShips(tIDList{id}, found, false); }));
    if (taken == kTaken)
        Hold(ship.GetID());
    return taken;
}

void tAuctionProcedure::GetItemsHeld(const nDatabase::tID& shipID, tAuctionItemList& items)
{
    fpAsyncDatabase->GetAuctionItems(tIDList{shipID}, items, false);
    HoldAll(items);
}

void tAuctionProcedure::ReleaseShip(tShip& ship)
{
    // Read before the call, which gets the record by pointer, so that Handed does not depend on
    // what the call leaves in it.
    const nDatabase::tID id = ship.GetID();
    fpAsyncDatabase->UnlockShip(&ship);
    Handed(id);
}

void tAuctionProcedure::ReleaseItem(tAuctionItem& item)
{
    const nDatabase::tID id = item.GetID();
    fpAsyncDatabase->UnlockAuctionItem(&item);
    Handed(id);
}

void tAuctionProcedure::WriteBackItem(tAuctionItem& item)
{
    fpAsyncDatabase->UpdateAuctionItem(item);
    Handed(item.GetID());
}

void tAuctionProcedure::RemoveItem(tAuctionItem& item)
{
    const nDatabase::tID id = item.GetID();
    fpAsyncDatabase->RemoveAuctionItem(&item);
    Handed(id);
}

void tAuctionProcedure::AddPrestige(tServCharacter& character, int64_t amount)
{
    // Added in 64 bits, so a gain on a nearly full int32_t prestige is clamped instead of
    // overflowing; 100 with an amount of -150 gives 0.
    const int64_t sum = int64_t(character.GetCurrentPrestige()) + amount;
    character.SetCurrentPrestige(int32_t(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max())));
}

}  // namespace nAsyncDatabaseProcedure
