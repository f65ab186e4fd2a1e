/*
 * Repairs a character's ships with the character's prestige, in a single step. The character is
 * read first, its ships are then held, and each one is priced by the rate the request gives for
 * it. A ship that costs nothing is unlocked unchanged; the others are repaired as far as the
 * prestige goes and written back one by one. The character is written once after the loop if a
 * ship was repaired, and is otherwise released.
 */
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/RepairPlan.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipArithmetic.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/ShipProcedures.h"
#include "Meta/Servers/NotifierAgent.h"
#include "common/Debug/Validate.h"

#include <cmath>

namespace nAsyncDatabaseProcedure {

namespace {

constexpr uint32_t kNoCharacter = 2;

// The ship's rate when it has a usable one.
bool RepairRateOf(const nShipArgs::tRepairShipsRequest& request, const nDatabase::tID& shipID, double& rate)
{
    const auto found = request.GetRepairRates().find(shipID);
    if (found == request.GetRepairRates().end())
        return false;
    // The rate is written even when it is refused, so the caller must go by the return value. NaN,
    // infinite and negative rates are refused.
    rate = found->second;
    return std::isfinite(rate) && rate >= 0.0;
}

// Repairs the ship for at most the prestige; the prestige paid.
uint32_t Repair(tShip& ship, int32_t cost, uint32_t prestige)
{
    const uint32_t pay = uint32_t(cost) < prestige ? uint32_t(cost) : prestige;
    int32_t total = 0;
    int32_t intact = 0;
    ship.GetDamageStateConst().DamageFraction(&total, &intact);
    // The share paid is the share of the damage repaired. With cost 200 and prestige 50 the share
    // is 0.25; a total of 120 with 80 intact leaves 40, so 10 points go to the repair plan. The
    // division needs a cost above 0, which Serve checks before calling.
    const double share = double(pay) / double(cost);
    const auto points = static_cast<uint32_t>(Truncated64(double(int64_t(total) - intact) * share));
    ApplyRepairPlan(ship.GetDamageState(), points);
    return pay;
}

}  // namespace

tRepairShips::tRepairShips(tAsyncDatabase* database) : tOneStepProcedure(database)
{
    QV_VALIDATE_TEXT(database != nullptr, "pDB");
}

tRepairShips::~tRepairShips() = default;

void tRepairShips::Serve(nShipArgs::tRepairShipsRequest& request)
{
    nShipArgs::tRepairShipsRequest::tRepairShipsResponse response;
    tServCharacter character;
    if (!GetOneCharacter(request.GetCharacterID(), character, false)) {
        response.SetResult(kNoCharacter);
        Answer(request, response);
        return;
    }
    QV_VALIDATE(character.GetID() == request.GetCharacterID());

    const tIDList owned = CachedShipIDs(character, request.GetShipIDs());
    response.SetResult(kSuccess);
    // An empty list must not go on to GetShipsHeld, since it would name every ship to the backend.
    // Having nothing to repair still counts as success.
    if (owned.empty()) {
        Release(character);
        Answer(request, response);
        return;
    }

    tShipList ships;
    GetShipsHeld(owned, ships);
    tNotifierAgent notifier;
    bool changed = false;
    for (tShip& ship : ships) {
        double rate = 0.0;
        // A missing or unusable rate prices nothing: that ship stays as it is.
        const int32_t cost = RepairRateOf(request, ship.GetID(), rate) ? ship.GetRepairCost(rate) : 0;
        if (cost <= 0) {
            // The ID is kept from before the unlock so that the hold can be struck off the list;
            // otherwise a later exception would unlock the ship again.
            const nDatabase::tID id = ship.GetID();
            fpAsyncDatabase->UnlockShip(&ship);
            Handed(id);
            continue;
        }
        // Prestige is read anew for each ship, after the earlier payments. With 100 prestige and
        // costs of 80 and 50, the first ship is repaired in full and the second for the remaining
        // 20.
        const uint32_t paid = Repair(ship, cost, PrestigeOf(character.GetCurrentPrestige()));
        character.SubtractCurrentPrestige(static_cast<int32_t>(paid));
        character.UpdateShipInCache(ship);
        changed = true;
        WriteBackShip(ship);
        notifier.NotifyShipChanged(ship.GetID());
    }
    if (changed) {
        // Written after the loop because each repair changes both the prestige and the cached copy
        // of the ship.
        WriteBack(character);
        notifier.NotifyCharacterPrestigeChanged(character.GetID());
    } else {
        Release(character);
    }
    Answer(request, response);
}

}  // namespace nAsyncDatabaseProcedure
