#pragma once
// Removes ships and cleans them out of their owner's ship list (database procedure
// 11). Body after the request header: the owner's id nested, the ship ids (u32 count,
// each nested). Answer after the result: the ids of the ships removed.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ShipIDsAnswer.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tKillShipsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tKillShipsRequest, ".?AVtKillShipsRequest@nStoredProcedureArguments@@")

    class tKillShipsResponse : public tShipIDsAnswer {
        QV_CLASS_KEY(tKillShipsResponse, ".?AVtKillShipsResponse@tKillShipsRequest@nStoredProcedureArguments@@")
    };

    tKillShipsRequest();
    tKillShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID, nDatabase::tID ownerID,
                      const std::vector<nDatabase::tID>& shipIDs);
    ~tKillShipsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    nDatabase::tID GetOwnerID() const { return fOwnerID; }
    std::vector<nDatabase::tID>& GetShipIDs() { return fShipIDs; }
    const std::vector<nDatabase::tID>& GetShipIDs() const { return fShipIDs; }

private:
    nDatabase::tID fOwnerID;
    std::vector<nDatabase::tID> fShipIDs;
};

}  // namespace nStoredProcedureArguments
