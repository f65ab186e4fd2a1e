#pragma once
// Repairs a character's ships. The client sends it without rates to the ship server
// (procedure 6), which adds a repair price factor per ship and forwards it to the
// database (procedure 9). The answer is its result only.
//
// Body after the request header: the character's id nested, the ship ids (u32 count,
// each nested), the repair rates (map of id to f64).
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ShipMaps.h"
#include "common/Database/ID.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>
#include <vector>

namespace nStoredProcedureArguments {

class tRepairShipsRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tRepairShipsRequest, ".?AVtRepairShipsRequest@nStoredProcedureArguments@@")

    static constexpr const char* kMissingRateMessage = "shipID not found in fRepairRates";

    class tRepairShipsResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tRepairShipsResponse, ".?AVtRepairShipsResponse@tRepairShipsRequest@nStoredProcedureArguments@@")
    };

    tRepairShipsRequest();
    tRepairShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                        const nDatabase::tID& characterID, const std::vector<nDatabase::tID>& shipIDs);
    tRepairShipsRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                        const nDatabase::tID& characterID, const std::vector<nDatabase::tID>& shipIDs,
                        const tRateMap& repairRates);
    ~tRepairShipsRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    std::vector<nDatabase::tID>& GetShipIDs() { return fShipIDs; }
    const std::vector<nDatabase::tID>& GetShipIDs() const { return fShipIDs; }
    tRateMap& GetRepairRates() { return fRepairRates; }
    const tRateMap& GetRepairRates() const { return fRepairRates; }
    // Throws nException::tBaseException when the ship has no rate.
    double GetRepairRate(const nDatabase::tID& shipID) const;

private:
    nDatabase::tID fCharacterID;
    std::vector<nDatabase::tID> fShipIDs;
    tRateMap fRepairRates;
};

}  // namespace nStoredProcedureArguments
