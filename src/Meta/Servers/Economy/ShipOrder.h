#pragma once
// The auction ships one empire orders at a turn break, from its economic status.
//
// Budget: the empire's points x (logged-on players / player modifier step + 1; a step
// of 0 counts as 1). A class's cost: the average points of all empires x its build cost
// factor. The level (5 x the empire's share, shifted by one for the expansive and the
// cautious empires on a draw, 0 to 5) picks the base and the big ship, each ordered at
// most once when above its threshold on a turn its frequency divides (a frequency of
// 0 orders none); normal ships are drawn until the budget is spent or the tries run out.
// The order lists the base, the big ship, then the normal ships; at most kMaxShips
// (more is a Warning). An empty order for a status with no empires.
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/Servers/Economy/EconomySettings.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace nEconomy {

inline constexpr size_t kMaxShips = 1024;
inline constexpr uint32_t kAuctionRoleMask = 1654;

struct tEmpireStatus {
    int32_t fEmpire = 0;
    int32_t fPoints = 0;
    float fShare = 0.0f;
    uint32_t fTotal = 0;
    uint32_t fEmpires = 0;
};

// The empire's budget, and the cost of a ship of the class for it.
double Budget(tEconomySettings& settings, uint32_t loggedOn, const tEmpireStatus& status);
double ShipCost(tEconomySettings& settings, const tEmpireStatus& status, int32_t classType);

// The entry of one auction ship of the class.
tMetaSpecLoader::tCreateShipParams AuctionShip(int32_t classType);

std::vector<tMetaSpecLoader::tCreateShipParams> PlanShipOrder(tEconomySettings& settings, uint32_t turn,
                                                              uint32_t loggedOn, const tEmpireStatus& status,
                                                              const std::function<int32_t()>& random);

}  // namespace nEconomy
