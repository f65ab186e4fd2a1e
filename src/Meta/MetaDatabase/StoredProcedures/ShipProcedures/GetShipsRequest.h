#pragma once
// Reads ships by id (database procedure 5, 6 for update; the ship server's procedure 3
// forwards to 5). Body after the request header: the ids (u32 count, each nested).
// Answer after the result: the ships (u32 count, each nested).
#include "Meta/MetaDatabase/Ship.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tGetShipsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tGetShipsRequest, ".?AVtGetShipsRequest@nStoredProcedureArguments@@")

    class tGetShipsResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tGetShipsResponse, ".?AVtGetShipsResponse@tGetShipsRequest@nStoredProcedureArguments@@")

        tGetShipsResponse();
        ~tGetShipsResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        std::vector<tShip>& GetShips() { return fShips; }
        const std::vector<tShip>& GetShips() const { return fShips; }

    private:
        std::vector<tShip> fShips;
    };

    tGetShipsRequest();
    tGetShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID);
    // The id comes first.
    tGetShipsRequest(const nDatabase::tID& shipID, const tRefPtr<nSwitch::tAddress>& returnAddress,
                     uint32_t returnMessageID);
    tGetShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                     const std::vector<nDatabase::tID>& shipIDs);
    ~tGetShipsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    std::vector<nDatabase::tID>& GetShipIDs() { return fShipIDs; }
    const std::vector<nDatabase::tID>& GetShipIDs() const { return fShipIDs; }

private:
    std::vector<nDatabase::tID> fShipIDs;
};

}  // namespace nStoredProcedureArguments
