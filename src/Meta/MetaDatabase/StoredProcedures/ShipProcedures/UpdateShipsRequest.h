#pragma once
// Writes changed ships back (database procedure 7), one update per ship made from its
// held copy; the database applies them in order. The answer lists the ids and the
// ships as the database holds them afterwards.
//
// Body after the request header: the updates (u32 count, each nested). Answer after
// the result: the ids, then the ships (each a u32 count and nested elements).
#include "Meta/MetaDatabase/Ship.h"
#include "common/Database/DatabaseObjectUpdate.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tUpdateShipsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tUpdateShipsRequest, ".?AVtUpdateShipsRequest@nStoredProcedureArguments@@")

    class tUpdateShipsResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tUpdateShipsResponse, ".?AVtUpdateShipsResponse@tUpdateShipsRequest@nStoredProcedureArguments@@")

        tUpdateShipsResponse();
        // The request is not looked at.
        explicit tUpdateShipsResponse(const tUpdateShipsRequest& request);
        ~tUpdateShipsResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        std::vector<nDatabase::tID>& GetShipIDs() { return fShipIDs; }
        const std::vector<nDatabase::tID>& GetShipIDs() const { return fShipIDs; }
        std::vector<tShip>& GetShips() { return fShips; }
        const std::vector<tShip>& GetShips() const { return fShips; }

    private:
        std::vector<nDatabase::tID> fShipIDs;
        std::vector<tShip> fShips;
    };

    tUpdateShipsRequest();
    tUpdateShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID);
    tUpdateShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                        const std::vector<tShip>& ships);
    ~tUpdateShipsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    // Appends one update per ship, in order.
    void AddShipUpdates(const std::vector<tShip>& ships);
    std::vector<nDatabase::tDatabaseObjectUpdate>& GetUpdates() { return fUpdates; }
    const std::vector<nDatabase::tDatabaseObjectUpdate>& GetUpdates() const { return fUpdates; }

private:
    std::vector<nDatabase::tDatabaseObjectUpdate> fUpdates;
};

}  // namespace nStoredProcedureArguments
