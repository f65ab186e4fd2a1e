#include "entity/ShipSnapshotBay.h"

#include "entity/EntityShip.h"
#include "shipsys/ShuttleBaySystem.h"

namespace nSnapshotBay {

int32_t GetCraftCount(const tShuttleBaySystem& bay, int32_t kind) { return bay.GetCraftCount(kind); }

void SetCraftCount(tShuttleBaySystem& bay, int32_t kind, int32_t n)
{
    if (tBayCraftCount* craft = bay.GetCraftEntry(kind))
        craft->SetCount(n);
}

// The bay keeps no maximum or base of its own yet: the row it is filled from.
int32_t GetMaxShuttles(const tEntityShip& ship, const tShuttleBaySystem&) { return ship.GetSpecs()->fShuttlesGenMax; }

int32_t GetBaseShuttles(const tEntityShip& ship, const tShuttleBaySystem&)
{
    return ship.GetSpecs()->fShuttlesGenBase;
}

// The bay launches no craft yet.
int32_t CountShuttlesOut(const tShuttleBaySystem&) { return 0; }

// The bay keeps no fighter slots yet.
tFighterSlot GetFighterSlot(const tShuttleBaySystem&, int32_t) { return {}; }

void SetFighterSlot(tShuttleBaySystem&, int32_t, const tFighterSlot&) {}

}  // namespace nSnapshotBay
