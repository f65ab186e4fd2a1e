#pragma once
// Stores newly built ships for an owner (database procedure 8; 0 for ships without an
// owner). The answer carries the ships as stored, with their new ids and owner.
//
// Body after the request header, and answer after the result: the ships (u32 count,
// each nested), the owner's id nested.
#include "Meta/MetaDatabase/Ship.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tStoreShipsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tStoreShipsRequest, ".?AVtStoreShipsRequest@nStoredProcedureArguments@@")

    class tStoreShipsResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tStoreShipsResponse, ".?AVtStoreShipsResponse@tStoreShipsRequest@nStoredProcedureArguments@@")

        tStoreShipsResponse();
        // The request's owner; no ships yet.
        explicit tStoreShipsResponse(const tStoreShipsRequest& request);
        ~tStoreShipsResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        std::vector<tShip>& GetShips() { return fShips; }
        const std::vector<tShip>& GetShips() const { return fShips; }
        const nDatabase::tID& GetOwnerID() const { return fOwnerID; }

    private:
        std::vector<tShip> fShips;
        nDatabase::tID fOwnerID;
    };

    tStoreShipsRequest();
    tStoreShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                       std::vector<tShip> ships, nDatabase::tID ownerID);
    ~tStoreShipsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    std::vector<tShip>& GetShips() { return fShips; }
    const std::vector<tShip>& GetShips() const { return fShips; }
    const nDatabase::tID& GetOwnerID() const { return fOwnerID; }

private:
    std::vector<tShip> fShips;
    nDatabase::tID fOwnerID;
};

}  // namespace nStoredProcedureArguments
