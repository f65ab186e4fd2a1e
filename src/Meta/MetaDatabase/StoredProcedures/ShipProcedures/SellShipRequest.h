#pragma once
// Trades a ship in. The client sends it without rates to the ship server (procedure
// 4), which adds the three rate maps and forwards it to the database (procedure 12).
// The answer names the ship traded in, 0 when none was.
//
// Body after the request header: a reserved u32 (always 0xFFFFFFFF), the ship's and
// the character's ids nested, the trade-in and repair rates (maps of id to f64), the
// item rates (map of id to the nested rates). A missing lookup is reported and answers
// NaN or the default rates: values no price accepts.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ShipMaps.h"
#include "common/Database/ID.h"
#include "shipsys/records/StoresState.h"
#include "switch/RequestWithResponse.h"
#include "switch/Response.h"

#include <cstdint>

namespace nStoredProcedureArguments {

class tSellShipRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tSellShipRequest, ".?AVtSellShipRequest@nStoredProcedureArguments@@")

    static constexpr uint32_t kReserved = 0xFFFFFFFFu;

    class tSellShipResponse : public nSwitch::tResponse {
        QV_CLASS_KEY(tSellShipResponse, ".?AVtSellShipResponse@tSellShipRequest@nStoredProcedureArguments@@")

        tSellShipResponse();
        // The request is not looked at.
        explicit tSellShipResponse(const tSellShipRequest& request);
        ~tSellShipResponse() override;

        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        nDatabase::tID& GetShipID() { return fShipID; }
        const nDatabase::tID& GetShipID() const { return fShipID; }

    private:
        nDatabase::tID fShipID;
    };

    tSellShipRequest();
    tSellShipRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                     const nDatabase::tID& shipID, const nDatabase::tID& characterID);
    tSellShipRequest(const tRefPtr<nSwitch::tAddress>& returnAddress, uint32_t returnMessageID,
                     const nDatabase::tID& shipID, const nDatabase::tID& characterID, const tRateMap& tradeInRates,
                     const tRateMap& repairRates, const tItemRateMap& itemRates);
    ~tSellShipRequest() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    const nDatabase::tID& GetShipID() const { return fShipID; }
    const nDatabase::tID& GetCharacterID() const { return fCharacterID; }
    tRateMap& GetTradeInRates() { return fTradeInRates; }
    const tRateMap& GetTradeInRates() const { return fTradeInRates; }
    tRateMap& GetRepairRates() { return fRepairRates; }
    const tRateMap& GetRepairRates() const { return fRepairRates; }
    tItemRateMap& GetItemRateMap() { return fItemRates; }
    const tItemRateMap& GetItemRateMap() const { return fItemRates; }

    // NaN, reported, for a ship without a rate.
    double GetTradeInRate(const nDatabase::tID& shipID) const;
    double GetRepairRate(const nDatabase::tID& shipID) const;
    // The default rates, reported, for a ship without any.
    tStoresState::tItemRates GetItemRates(const nDatabase::tID& shipID) const;

private:
    uint32_t fReserved = kReserved;
    nDatabase::tID fShipID;
    nDatabase::tID fCharacterID;
    tRateMap fTradeInRates;
    tRateMap fRepairRates;
    tItemRateMap fItemRates;
};

}  // namespace nStoredProcedureArguments
