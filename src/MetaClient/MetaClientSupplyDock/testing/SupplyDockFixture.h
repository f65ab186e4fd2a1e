#pragma once
// Test support: a ship's stores for the supply dock (a shuttle bay of 4 holding 2, four
// fighter bays of 6, drone racks, marines and mines) and rates with a three-class
// fighter list.
#include "shipsys/records/StoresState.h"

namespace nSupplyDockTest {

inline tStoresState ShipStores()
{
    tStoresState stores;
    stores.fShuttles[tStoresState::kPlainShuttles] = {2, 4, 2};
    for (int bay = 0; bay < tStoresState::kFighterBayCount; ++bay) {
        stores.fCountC[bay] = 6;
        stores.fCountB[bay] = 6;
        stores.fFighters[bay] = 6;
        stores.fFighterType[bay] = "Wasp";
    }
    stores.fStockMaximum = {4, 3, 2};
    stores.fStockBase = {2, 1, 1};
    stores.fStockCount = {2, 1, 1};
    tStoresState::tMissileInfo& missiles = stores.fMissiles;
    missiles.fReloadMultiple = 1;
    missiles.fRacks[0] = 2;
    missiles.fRackCapacity[0] = 4;
    missiles.fRacks[1] = 1;
    missiles.fRackCapacity[1] = 4;
    missiles.DistributeMissiles(12);
    return stores;
}

// Fighter classes "Wasp" 10, "Hornet" 20, "Drake" 30.
inline tStoresState::tItemRates Rates()
{
    tStoresState::tItemRates rates;
    rates.fFighterTypes = {{"Wasp", 10}, {"Hornet", 20}, {"Drake", 30}};
    return rates;
}

}  // namespace nSupplyDockTest
