#pragma once
// The procedures of the ship records (5-8, 11, 58) and of the ship economy: repair (9),
// stores (10) and trade-in (12). 8, 11 and 12 have the character server read the
// character for update and write it back; the others hold their records themselves.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/OneStepProcedure.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/KillShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/StoreShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "common/Thread/RefCount.h"
#include "switch/Address.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace nAsyncDatabaseProcedure {

namespace nShipArgs = nStoredProcedureArguments;

// A procedure that asks the character server (9 reads for update, 10 writes back).
class tCharacterServerProcedure : public tCharacterProcedure {
public:
    static constexpr uint32_t kGetCharactersForUpdate = 9;
    static constexpr uint32_t kUpdateCharacters = 10;

    explicit tCharacterServerProcedure(tAsyncDatabase* database);

protected:
    // False, nothing sent, without a character server.
    bool AskForCharacter(const nDatabase::tID& id, int16_t answerState);
    bool SendCharacterBack(const tServCharacter& character, int16_t answerState);
    // The one character of the answer, listed as held; false when there is not one.
    bool ReadCharacter(const nDataStore::tBuffer* data, tServCharacter& character);

private:
    tRefPtr<nSwitch::tAddress> fCharacterServer;
};

// Answers the ships of the request's ids; 1 when some are missing.
class tGetShips : public tOneStepProcedure<5, nShipArgs::tGetShipsRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tGetShips() override;

private:
    void Serve(nShipArgs::tGetShipsRequest& request) override;
};

// As 5, the ships held for the asker; always 0.
class tGetShipsForUpdate : public tOneStepProcedure<6, nShipArgs::tGetShipsRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tGetShipsForUpdate() override;

private:
    void Serve(nShipArgs::tGetShipsRequest& request) override;
};

// Applies each update, which releases the ship, and answers the ships read back.
class tUpdateShips : public tOneStepProcedure<7, nShipArgs::tUpdateShipsRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tUpdateShips() override;

private:
    void Serve(nShipArgs::tUpdateShipsRequest& request) override;
};

// Removes the unowned ships out of the auction that are old enough.
class tScrapShips : public tOneStepProcedure<58, nShipArgs::tScrapShipsRequest> {
public:
    using tOneStepProcedure::tOneStepProcedure;
    ~tScrapShips() override;

private:
    void Serve(nShipArgs::tScrapShipsRequest& request) override;
};

// Stores new ships for an owner (its cache extended and written back through the
// character server); the answer goes when the procedure is removed.
class tStoreShips : public tCharacterServerProcedure {
public:
    explicit tStoreShips(tAsyncDatabase* database);
    ~tStoreShips() override;

    void OnEnd() override;

private:
    void Store(const nDataStore::tBuffer* data);

    nDatabase::tID fOwnerID;
    nShipArgs::tStoreShipsRequest fRequest;
    std::unique_ptr<nShipArgs::tStoreShipsRequest::tStoreShipsResponse> fResponse;
};

// Removes ships destroyed in battle and takes them out of the character's cache.
class tKillShips : public tCharacterServerProcedure {
public:
    explicit tKillShips(tAsyncDatabase* database);
    ~tKillShips() override;

private:
    void Ask(const nDataStore::tBuffer* data);
    void Kill(const nDataStore::tBuffer* data);
    void Confirmed(const nDataStore::tBuffer* data);
    void AnswerFailure();

    nShipArgs::tKillShipsRequest fRequest;
    nShipArgs::tKillShipsRequest::tKillShipsResponse fResponse;
};

// Spends the character's prestige on repairing its ships by the repair plan.
class tRepairShips : public tOneStepProcedure<9, nShipArgs::tRepairShipsRequest> {
public:
    explicit tRepairShips(tAsyncDatabase* database);
    ~tRepairShips() override;

private:
    void Serve(nShipArgs::tRepairShipsRequest& request) override;
};

// Buys and sells the stores of the character's ships within its prestige.
class tTransactionUpdateStores : public tOneStepProcedure<10, nShipArgs::tTransactionUpdateStoresRequest> {
public:
    explicit tTransactionUpdateStores(tAsyncDatabase* database);
    ~tTransactionUpdateStores() override;

private:
    void Serve(nShipArgs::tTransactionUpdateStoresRequest& request) override;
};

// Trades one ship of the character in for its value.
class tTradeInShip : public tCharacterServerProcedure {
public:
    explicit tTradeInShip(tAsyncDatabase* database);
    ~tTradeInShip() override;

private:
    void Ask(const nDataStore::tBuffer* data);
    void Trade(const nDataStore::tBuffer* data);
    void Confirmed(const nDataStore::tBuffer* data);
    // Whether the cache lets the ship go.
    bool MayTrade(const tServCharacter& character) const;
    void PublishAndAnswer();
    void AnswerShip();

    nShipArgs::tSellShipRequest fRequest;
    tServCharacter fCharacter;
    nDatabase::tID fShipID;
};

}  // namespace nAsyncDatabaseProcedure
