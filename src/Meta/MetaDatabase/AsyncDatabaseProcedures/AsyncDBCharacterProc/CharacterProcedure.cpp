/*
 * Shared steps with which the character procedures fetch records, change them and give them back.
 * A fetch for change passes its records to HoldAll, and each write-back, release or removal then
 * reports the record's ID to Handed. A procedure must therefore end every hold through one of
 * these methods, or the record stays held. Read-only fetches take no part in this.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/OneStepProcedure.h"

namespace nAsyncDatabaseProcedure {

void AppendShipIDs(const tServCharacter& character, tIDList& shipIDs)
{
    auto cache = character.GetShipCache();
    for (const tServCharacter::tShipCache& entry : *cache)
        shipIDs.push_back(entry.GetID());
}

// Keeps the order and any duplicates of ids, and drops those not in the character's ship cache.
tIDList CachedShipIDs(const tServCharacter& character, const tIDList& ids)
{
    tIDList cached;
    for (const nDatabase::tID& id : ids)
        if (character.IsShipInCache(id))
            cached.push_back(id);
    return cached;
}

// Succeeds only for exactly one match. On false, character is untouched and nothing stays held; on
// true without readOnly, the caller must write back, release or remove it.
bool tCharacterProcedure::GetOneCharacter(const nDatabase::tID& id, tServCharacter& character, bool readOnly)
{
    tCharacterList found;
    if (readOnly)
        fpAsyncDatabase->GetCharacters(tIDList{id}, found, true);
    else
        GetCharactersHeld(tIDList{id}, found);
    if (found.size() == 1) {
        character = found.front();
        return true;
    }
    // Two or more matches were all fetched for change, so each is given back here.
    if (!readOnly)
        for (tServCharacter& held : found)
            Release(held);
    return false;
}

void tCharacterProcedure::GetCharactersHeld(const tIDList& ids, tCharacterList& characters)
{
    fpAsyncDatabase->GetCharacters(ids, characters, false);
    HoldAll(characters);
}

void tCharacterProcedure::GetShipsHeld(const tIDList& ids, tShipList& ships)
{
    fpAsyncDatabase->GetShips(ids, ships, false);
    HoldAll(ships);
}

void tCharacterProcedure::GetCampaignInfoHeld(std::vector<tCampaignInfo>& campaigns)
{
    fpAsyncDatabase->GetCampaignInfo(campaigns, false);
    HoldAll(campaigns);
}

void tCharacterProcedure::WriteBack(tServCharacter& character)
{
    fpAsyncDatabase->UpdateCharacter(character);
    Handed(character.GetID());
}

void tCharacterProcedure::Release(tServCharacter& character)
{
    const nDatabase::tID id = character.GetID();
    fpAsyncDatabase->UnlockCharacter(&character);
    Handed(id);
}

void tCharacterProcedure::RemoveWithMissions(tServCharacter& character)
{
    const nDatabase::tID id = character.GetID();  // the removal clears the copy's
    fpAsyncDatabase->RemoveCharacter(&character);
    Handed(id);
    fpAsyncDatabase->RemovePreparedMissions(id, true);
}

void tCharacterProcedure::RemoveShip(tShip& ship)
{
    const nDatabase::tID id = ship.GetID();
    fpAsyncDatabase->RemoveShip(&ship);
    Handed(id);
}

void tCharacterProcedure::WriteBackShip(tShip& ship)
{
    fpAsyncDatabase->UpdateShip(ship);
    Handed(ship.GetID());
}

void tCharacterProcedure::WriteBack(std::vector<tCampaignInfo>& campaigns)
{
    for (tCampaignInfo& campaign : campaigns) {
        // Read before the update, which gets a pointer to the copy and so could alter it.
        const nDatabase::tID id = campaign.GetID();
        fpAsyncDatabase->UpdateCampaignInfo(&campaign);
        Handed(id);
    }
}

}  // namespace nAsyncDatabaseProcedure
