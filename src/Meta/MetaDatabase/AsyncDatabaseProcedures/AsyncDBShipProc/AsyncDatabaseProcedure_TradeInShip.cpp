/*
 * Trades in one ship of a character for prestige, in up to three steps. Ask requests the character
 * from the character server, and Trade checks the ship, values it, removes it and sends the
 * character back. Confirmed then publishes the change and answers; without a valid server address
 * Trade writes the character and does this itself. fShipID and fCharacter carry the outcome
 * between steps. The character goes back even when no trade takes place, because it was read under
 * a lock.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"
#include "Meta/Servers/NotifierAgent.h"
#include "common/Debug/Validate.h"

#include <limits>

namespace nAsyncDatabaseProcedure {

namespace {
constexpr uint16_t kAsk = 12;
constexpr uint16_t kTrade = 13;
constexpr uint16_t kConfirmed = 14;
}  // namespace

tTradeInShip::tTradeInShip(tAsyncDatabase* database) : tCharacterServerProcedure(database)
{
    AddStep(kAsk, [this](const nDataStore::tBuffer* data) { Ask(data); });
    AddStep(kTrade, [this](const nDataStore::tBuffer* data) { Trade(data); });
    AddStep(kConfirmed, [this](const nDataStore::tBuffer* data) { Confirmed(data); });
    Next();
}

tTradeInShip::~tTradeInShip() = default;

void tTradeInShip::Ask(const nDataStore::tBuffer* data)
{
    ReadRequest(data, fRequest);
    Next();
    if (!AskForCharacter(fRequest.GetCharacterID(), kTrade)) {
        Finish();
        AnswerShip();
    }
}

// The ship must be in the cache and must not be the last one without flag bit 0. With one base and
// one other ship, the base may be traded but the other may not; with two others, either may go. A
// cache of one ship or none refuses every trade.
bool tTradeInShip::MayTrade(const tServCharacter& character) const
{
    auto cache = character.GetShipCache();
    if (cache->size() <= 1)
        return false;
    bool listed = false;
    int others = 0;
    nDatabase::tID lastOther;
    for (const tServCharacter::tShipCache& entry : *cache) {
        listed = listed || entry.GetID() == fRequest.GetShipID();
        if ((entry.GetFlags() & 1u) == 0) {
            ++others;
            lastOther = entry.GetID();
        }
    }
    // A character keeps a ship that is not a base.
    return listed && !(others <= 1 && lastOther == fRequest.GetShipID());
}

void tTradeInShip::Trade(const nDataStore::tBuffer* data)
{
    tServCharacter character;
    const bool found = ReadCharacter(data, character);
    Next();
    if (!found) {
        // Nobody to trade for: nothing is held, nothing traded.
        Finish();
        AnswerShip();
        return;
    }
    if (MayTrade(character)) {
        tShipList ships;
        GetShipsHeld(tIDList{fRequest.GetShipID()}, ships);
        if (ships.size() == 1 && ships.front().GetID() == fRequest.GetShipID()) {
            tShip& ship = ships.front();
            fShipID = ship.GetID();
            // The value is credited by subtracting its negative: 300 becomes a subtraction of
            // -300, and a value of -40 takes 40 prestige.
            const int32_t value = ship.GetTradeInValue(fRequest.GetTradeInRate(fShipID),
                                                       fRequest.GetRepairRate(fShipID), fRequest.GetItemRates(fShipID));
            character.RemoveShipFromCache(fShipID);
            // A value of the least int has no negation: it takes as much as any.
            character.SubtractCurrentPrestige(
                value == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -value);
            RemoveShip(ship);
            tNotifierAgent().NotifyShipRemoved(fShipID);
        } else {
            // Whatever was read instead of the wanted ship is unlocked and struck off the list,
            // and the character keeps its ships and prestige.
            for (tShip& ship : ships) {
                const nDatabase::tID id = ship.GetID();
                fpAsyncDatabase->UnlockShip(&ship);
                Handed(id);
            }
        }
    }
    // This copy outlives the step: Confirmed has no character of its own and takes the ID for the
    // notifications from here.
    fCharacter = character;
    if (SendCharacterBack(fCharacter, kConfirmed))
        return;
    Finish();
    WriteBack(character);  // no character server since the read: written back here
    PublishAndAnswer();
}

void tTradeInShip::Confirmed(const nDataStore::tBuffer*)
{
    Next();
    PublishAndAnswer();
}

void tTradeInShip::PublishAndAnswer()
{
    tNotifierAgent notifier;
    notifier.NotifyCharacterEvent6(fCharacter.GetID());
    notifier.NotifyCharacterPrestigeChanged(fCharacter.GetID());
    AnswerShip();
}

void tTradeInShip::AnswerShip()
{
    nShipArgs::tSellShipRequest::tSellShipResponse response(fRequest);
    // fShipID is set only once Trade has the ship in hand, so a refused or failed trade answers
    // with the ID as it was constructed.
    response.GetShipID() = fShipID;
    Answer(fRequest, response);
}

}  // namespace nAsyncDatabaseProcedure
