/*
 * Removes human characters that have been logged off for longer than the server settings allow,
 * and leaves their ships without an owner. No request starts this and nothing is answered.
 * Candidates are chosen from unheld copies, then read again under holds before anything is
 * removed.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/CharacterLogOnProcedures.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Timer/DateAndTime.h"

#include <cstdint>

namespace nAsyncDatabaseProcedure {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// The ids of the characters logged off longer than the allowed days.
tIDList TooLongAway(const tCharacterList& characters, int32_t allowedDays)
{
    const int64_t now = tDateAndTime().GetTime();
    tIDList ids;
    for (const tServCharacter& character : characters) {
        // The cast drops the part day: with 10 days allowed, 10.9 days away gives 10 and the
        // character stays; it goes once 11 full days have passed.
        const int64_t days = static_cast<int64_t>(double(now - int64_t(character.GetLastLoggedOn())) / kSecondsPerDay);
        if (days > allowedDays)
            ids.push_back(character.GetID());
    }
    return ids;
}

}  // namespace

tKillOldCharacters::tKillOldCharacters(tAsyncDatabase* database) : tCharacterProcedure(database)
{
    AddStep(kCode, [this](const nDataStore::tBuffer*) { Step(); });
    Next();
}

tKillOldCharacters::~tKillOldCharacters() = default;

void tKillOldCharacters::Step()
{
    // Called first so that it also happens on each early return below.
    Next();
    tServerSettings* settings = tServerSettings::Instance();
    if (!settings->Exists(kMaximumInactivityKey))
        return;
    // With this start value nobody counts as too long away if GetInt leaves it untouched.
    int32_t allowedDays = INT32_MAX;
    settings->GetInt(kMaximumInactivityKey, &allowedDays);

    tCharacterList away;
    fpAsyncDatabase->GetLoggedOffHumanCharacters(away, true);
    const tIDList ids = TooLongAway(away, allowedDays);
    if (ids.empty())
        return;
    tCharacterList characters;
    GetCharactersHeld(ids, characters);
    tIDList shipIDs;
    for (tServCharacter& character : characters) {
        if (character.IsLoggedOn()) {
            Release(character);  // came back meanwhile
            continue;
        }
        // Must precede the removal, after which the character's ships could not be listed.
        AppendShipIDs(character, shipIDs);
        RemoveWithMissions(character);
    }
    // The ships stay for scrapping and the auction, owned by nobody.
    if (shipIDs.empty())
        return;
    tShipList ships;
    GetShipsHeld(shipIDs, ships);
    for (tShip& ship : ships) {
        ship.SetOwner(nDatabase::tID());
        WriteBackShip(ship);
    }
}

}  // namespace nAsyncDatabaseProcedure
