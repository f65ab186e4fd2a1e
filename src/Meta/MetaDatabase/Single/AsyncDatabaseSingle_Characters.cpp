// The characters: reads by id, state and name, holds, additions, write-backs and removal.
#include "Meta/MetaDatabase/Single/AsyncDatabaseSingle.h"
#include "Meta/MetaDatabase/Single/HoldGuard.h"
#include "Meta/MetaDatabase/Single/RecordQuery.h"
#include "common/Database/Database.h"
#include "common/Debug/Validate.h"

namespace nAsyncDatabaseProcedure {

namespace {

using tCharacterQuery = tRecordQuery<tServCharacter>;

// Copies, or held copies (waiting).
void Run(nDatabase::tDatabase& database, tCharacterQuery& query, tCharacterList& characters, bool readOnly)
{
    if (readOnly)
        database.Select(query.Get(), characters);
    else
        database.Query(query.Get(), characters, true);
}

}  // namespace

// An empty id list reads the whole class, which GetLoggedOnCharacterIDs relies on. Copies read
// with readOnly carry no hold. Otherwise the call waits for the records, and the caller has to end
// each hold later, by UpdateCharacter, RemoveCharacter or UnlockCharacter.
void tAsyncDatabaseSingle::GetCharacters(const tIDList& ids, tCharacterList& characters, bool readOnly)
{
    if (readOnly)
        fDatabase->SelectByIDs(ids, characters);
    else
        fDatabase->QueryByIDs(ids, characters, true);
}

// The result is a set of copies without holds, so a record may have changed by the time the caller
// looks at it. To change one, get it again with a hold.
void tAsyncDatabaseSingle::GetMovingCharacters(tCharacterList& characters)
{
    tCharacterQuery moving;
    moving.Equal(&tServCharacter::HasMoveDestination, true);
    fDatabase->Select(moving.Get(), characters);
}

void tAsyncDatabaseSingle::GetLoggedOnCharacters(const tIDList& ids, tCharacterList& characters, bool readOnly)
{
    // Marks where this call's records begin, so that the guard takes on these and not records the
    // caller already had in the list.
    const std::size_t first = characters.size();
    GetCharacters(ids, characters, readOnly);
    tHoldGuard guard(*fDatabase);
    if (!readOnly)
        guard.HoldAll(characters, first);
    tCharacterList kept;
    for (tServCharacter& character : characters)
        if (character.IsLoggedOn() && character.IsHuman()) {
            // A chosen record leaves the guard before it is kept, so its hold outlives this method
            // and passes to the caller. The records not chosen stay with the guard, which ends
            // their holds when it goes out of scope.
            guard.Drop(character.GetID());
            kept.push_back(character);
        }
    characters.swap(kept);
}

void tAsyncDatabaseSingle::GetLoggedOnCharacterIDs(tIDList& ids, bool includeComputer)
{
    tCharacterList characters;
    GetCharacters(tIDList(), characters, true);
    for (const tServCharacter& character : characters) {
        // A human must be logged on, while a computer character is chosen by includeComputer
        // alone, whatever its log-on state.
        const bool chosen = character.IsHuman() ? character.IsLoggedOn() : includeComputer;
        // Characters without a ship in their cache are left out, even when they are logged on.
        if (chosen && !character.GetShipCache()->empty())
            ids.push_back(character.GetID());
    }
}

void tAsyncDatabaseSingle::GetLoggedOnAICharactersAnyForUpdate(tCharacterList& characters)
{
    tCharacterQuery active;
    active.Equal(&tServCharacter::IsAI, true)
        .Equal(&tServCharacter::IsBaseAI, false)
        .Equal(&tServCharacter::IsDead, false)
        .Equal(&tServCharacter::IsLoggedOn, true);
    // The last argument is false here, so this read does not wait as the other held reads of
    // characters do.
    fDatabase->Query(active.Get(), characters, false);
}

void tAsyncDatabaseSingle::GetLoggedOffHumanCharacters(tCharacterList& characters, bool readOnly)
{
    tCharacterQuery loggedOff;
    loggedOff.Equal(&tServCharacter::IsHuman, true).Equal(&tServCharacter::IsLoggedOn, false);
    Run(*fDatabase, loggedOff, characters, readOnly);
}

// When the id is not found, the caller's object stays as it was. A caller that passes a fresh
// object can therefore tell from its id whether the read succeeded, as SetMustPlay does.
void tAsyncDatabaseSingle::GetCharacter(const nDatabase::tID& id, tServCharacter* character, bool readOnly)
{
    QV_VALIDATE_TEXT(character != nullptr, "character");
    // The pointer is tested again after the validation, so a null one still ends the call here if
    // the validation lets it go on.
    if (character == nullptr)
        return;
    tCharacterList found;
    GetCharacters(tIDList{id}, found, readOnly);
    if (found.size() == 1)
        *character = found.front();
}

void tAsyncDatabaseSingle::LockCharacter(const tServCharacter* character, tServCharacter* characterStore)
{
    QV_VALIDATE_TEXT(character != nullptr, "character");
    QV_VALIDATE_TEXT(characterStore != nullptr, "characterStore");
    if (character == nullptr || characterStore == nullptr)
        return;
    // The id is all that GetForUpdate needs to find the record; the rest of the object is filled
    // by the read. The caller's character is not touched.
    tServCharacter held;
    held.SetID(character->GetID());
    fDatabase->GetForUpdate(held);
    // The lock state tells whether the hold was obtained. If it was not, characterStore keeps its
    // old contents, so the caller must check it before writing.
    if (held.IsLocked())
        *characterStore = held;
}

// The record is created from the caller's own object rather than a copy, so the new id can be read
// from that object afterwards.
void tAsyncDatabaseSingle::AddCharacter(tServCharacter* character)
{
    QV_VALIDATE_TEXT(character != nullptr, "character");
    if (character != nullptr)
        fDatabase->Create(*character);
}

void tAsyncDatabaseSingle::ApplyCharacterUpdate(nDatabase::tDatabaseObjectUpdate update)
{
    fDatabase->Update(update, true);
}

// The character comes by value, so whatever the write-back does to its lock state does not reach
// the caller's object.
void tAsyncDatabaseSingle::UpdateCharacter(tServCharacter character)
{
    WriteBack(character);
}

// Removal clears the id in the caller's object. Copy the id first if it is needed afterwards.
void tAsyncDatabaseSingle::RemoveCharacter(tServCharacter* character)
{
    QV_VALIDATE_TEXT(character != nullptr, "character");
    if (character != nullptr)
        Remove(*character);
}

void tAsyncDatabaseSingle::UnlockCharacter(tServCharacter* character)
{
    QV_VALIDATE_TEXT(character != nullptr, "character");
    if (character != nullptr)
        Release(*character);
}

void tAsyncDatabaseSingle::FindCharacterByLogOn(std::string logOn, tCharacterList& characters)
{
    tCharacterQuery byLogOn;
    byLogOn.Equal(&tServCharacter::GetWONLogon, logOn);
    fDatabase->Select(byLogOn.Get(), characters);
}

void tAsyncDatabaseSingle::FindCharacterByName(std::string name, tCharacterList& characters)
{
    tCharacterQuery byName;
    byName.Equal(&tServCharacter::GetCharacterName, name);
    fDatabase->Select(byName.Get(), characters);
}

void tAsyncDatabaseSingle::GetCharactersAtHexes(const tHexMap& hexes, tCharacterList& characters)
{
    // The conditions are alternatives: a character matches if it stands on one of the hexes. Under
    // the default mode it would have to stand on all of them at once.
    tCharacterQuery atHexes(nDatabase::tQuery<tServCharacter>::kAny);
    for (const auto& [key, position] : hexes)
        atHexes.Equal(&tServCharacter::GetLocation, position);
    fDatabase->Select(atHexes.Get(), characters);
}

bool tAsyncDatabaseSingle::SetMustPlay(const nDatabase::tID& id, bool mustPlay)
{
    tServCharacter character;
    // Reads with a hold, so that nobody else can change the record between this read and the
    // write-back below.
    GetCharacter(id, &character, false);
    // A default-made character has no valid id, so an invalid id here means that nothing was found
    // and nothing is held.
    if (!character.GetID().IsValid())
        return false;
    tHoldGuard guard(*fDatabase);
    // Covers the stretch up to the write-back: if a step in between throws, the guard still ends
    // the hold.
    guard.Hold(character.GetID());
    character.SetMustPlay(mustPlay);
    UpdateCharacter(character);
    // The write-back has already ended the hold, so the guard must forget it.
    guard.DropAll();
    return true;
}

}  // namespace nAsyncDatabaseProcedure
