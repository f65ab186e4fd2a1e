#pragma once
// The supply dock's offer to one character: its ships and, per ship, the repair and
// trade-in price factors and the stores prices. The ship server fills it from its
// settings.
//
// Body: the ships (u32 count, each nested), then the repair rates, the trade-in rates
// (maps of id to f64) and the item rates (map of id to the nested rates). The points
// that refits added to each of the six fleet positions while the dock was open stay in
// this machine (they are not streamed): the lobby adds them to its fleet on return.
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ShipMaps.h"
#include "common/DataStore/Streamable.h"

#include <array>
#include <cstdint>
#include <vector>

class tSupplyDockInfo : public nDataStore::tStreamable {
    QV_CLASS_KEY(tSupplyDockInfo, ".?AVtSupplyDockInfo@@")

    static constexpr uint8_t kVersion = 0;

    tSupplyDockInfo() : tStreamable(kVersion) {}
    tSupplyDockInfo(const std::vector<tShip>& ships, const nStoredProcedureArguments::tRateMap& repairRates,
                    const nStoredProcedureArguments::tRateMap& tradeInRates,
                    const nStoredProcedureArguments::tItemRateMap& itemRates);
    tSupplyDockInfo(const tSupplyDockInfo& other) = default;
    tSupplyDockInfo& operator=(const tSupplyDockInfo& other) = default;
    ~tSupplyDockInfo() override;

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

    std::vector<tShip>& GetShips() { return fShips; }
    const std::vector<tShip>& GetShips() const { return fShips; }
    nStoredProcedureArguments::tRateMap& GetRepairRates() { return fRepairRates; }
    const nStoredProcedureArguments::tRateMap& GetRepairRates() const { return fRepairRates; }
    nStoredProcedureArguments::tRateMap& GetTradeInRates() { return fTradeInRates; }
    const nStoredProcedureArguments::tRateMap& GetTradeInRates() const { return fTradeInRates; }
    nStoredProcedureArguments::tItemRateMap& GetItemRates() { return fItemRates; }
    const nStoredProcedureArguments::tItemRateMap& GetItemRates() const { return fItemRates; }
    std::array<int32_t, 6>& GetRefitCosts() { return fRefitCosts; }

private:
    std::vector<tShip> fShips;
    nStoredProcedureArguments::tRateMap fRepairRates;
    nStoredProcedureArguments::tRateMap fTradeInRates;
    nStoredProcedureArguments::tItemRateMap fItemRates;
    std::array<int32_t, 6> fRefitCosts{};
};
