#pragma once
// The supply dock's prices of a character's ships, computed from the server settings at
// each call: the difficulty factor D ("Economy/Cost/Difficulty/<level>") times the
// repair, trade-in (and class type) and store keys under "Economy/Cost/Ship/". Each
// product is formed in single precision and kept as a double. A missing key takes the
// price record's default (1.0; the kind rates 2.0, 4.0, 4.0); a negative or non-finite
// one the same, with a Warning. Each operation clears its output first. The ship
// server's relay calls them under its lock.
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/Ship.h"
#include "common/Database/ID.h"
#include "shipsys/records/StoresState.h"

#include <cstdint>
#include <map>
#include <vector>

namespace nShipPrices {

using tRates = std::map<nDatabase::tID, double>;
using tItemRates = std::map<nDatabase::tID, tStoresState::tItemRates>;

void GetRepairRates(int32_t difficultyLevel, const std::vector<tShip>& ships, tRates& rates);
void GetTradeInRates(int32_t difficultyLevel, const std::vector<tShip>& ships, tRates& rates);
// The store rates of each ship with the fighter types it may buy.
void GetItemRates(int32_t difficultyLevel, const tMetaSpecLoader& loader, const std::vector<tShip>& ships,
                  tItemRates& rates);

}  // namespace nShipPrices
