#pragma once
// Buys and sells ship stores and renames ships. The client sends names and wanted
// stores per ship to the ship server (procedure 7), which adds the item rates and the
// campaign time and forwards it to the database (procedure 10); the answer, the ships
// after the transaction, goes back to the client.
//
// Body after the request header: the character's id nested, the ship ids (u32 count,
// each nested), the names (map of id to string; empty keeps the name), the stores (map
// of id to nested stores), the item rates (map of id to nested rates), the time
// nested. A missing lookup is reported and answers "", default rates or stores.
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ShipMaps.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "common/Database/ID.h"
#include "shipsys/records/StoresState.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nStoredProcedureArguments {

class tTransactionUpdateStoresRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tTransactionUpdateStoresRequest, ".?AVtTransactionUpdateStoresRequest@nStoredProcedureArguments@@")

    class tTransactionUpdateStoresResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tTransactionUpdateStoresResponse,
                     ".?AVtTransactionUpdateStoresResponse@tTransactionUpdateStoresRequest@"
                     "nStoredProcedureArguments@@")

        tTransactionUpdateStoresResponse();
        // The request is not looked at.
        tTransactionUpdateStoresResponse(const tTransactionUpdateStoresRequest& request,
                                         const std::vector<tShip>& ships);
        ~tTransactionUpdateStoresResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        std::vector<tShip>& GetShips() { return fShips; }
        const std::vector<tShip>& GetShips() const { return fShips; }

    private:
        std::vector<tShip> fShips;
    };

    tTransactionUpdateStoresRequest();
    tTransactionUpdateStoresRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                    const nDatabase::tID& characterID, const std::vector<nDatabase::tID>& shipIDs,
                                    const tShipNameMap& shipNames, const tStoresStateMap& storesStates);
    tTransactionUpdateStoresRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                                    const nDatabase::tID& characterID, const std::vector<nDatabase::tID>& shipIDs,
                                    const tShipNameMap& shipNames, const tStoresStateMap& storesStates,
                                    const tItemRateMap& itemRates, const tCurrentTime& time);
    ~tTransactionUpdateStoresRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    std::vector<nDatabase::tID>& GetShipIDs() { return fShipIDs; }
    const std::vector<nDatabase::tID>& GetShipIDs() const { return fShipIDs; }
    tShipNameMap& GetShipNames() { return fShipNames; }
    const tShipNameMap& GetShipNames() const { return fShipNames; }
    tStoresStateMap& GetStoresStates() { return fStoresStates; }
    const tStoresStateMap& GetStoresStates() const { return fStoresStates; }
    tItemRateMap& GetItemRateMap() { return fItemRates; }
    const tItemRateMap& GetItemRateMap() const { return fItemRates; }
    tCurrentTime& GetTime() { return fTime; }
    const tCurrentTime& GetTime() const { return fTime; }

    // "" for a ship without a name entry, reported.
    void GetShipName(std::string& name, const nDatabase::tID& shipID) const;
    // The defaults, reported, for a ship without an entry.
    tStoresState::tItemRates GetItemRates(const nDatabase::tID& shipID) const;
    tStoresState GetStoresState(const nDatabase::tID& shipID) const;

private:
    nDatabase::tID fCharacterID;
    std::vector<nDatabase::tID> fShipIDs;
    tShipNameMap fShipNames;
    tStoresStateMap fStoresStates;
    tItemRateMap fItemRates;
    tCurrentTime fTime;
};

}  // namespace nStoredProcedureArguments
