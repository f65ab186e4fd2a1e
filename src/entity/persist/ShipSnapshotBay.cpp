/*
 * Translates the snapshot's kind and slot numbers into calls on the shuttle bay's own accessors
 * and keeps no state of its own. Craft counts pass through one switch for reading and one for
 * writing, which have to cover the same kinds. A fighter slot travels as a tFighterSlot value, so
 * the caller holds a copy and not a view of the bay.
 */
#include "entity/persist/ShipSnapshotBay.h"

#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"

namespace nSnapshotBay {

int32_t GetCraftCount(const tShuttleBaySystem& bay, int32_t kind)
{
    switch (kind) {
    case kPlainShuttles:
        return bay.GetShuttleCount();
    case kSuicideShuttles:
        return bay.GetSuicideShuttleCount();
    case kScatterPacks:
        return bay.GetScatterPackCount();
    case kWildWeasels:
        return bay.GetWildWeaselCount();
    default:
        // An unknown kind reads as 0 here and is ignored by SetCraftCount, so it never reaches the
        // bay.
        return 0;
    }
}

void SetCraftCount(tShuttleBaySystem& bay, int32_t kind, int32_t n)
{
    switch (kind) {
    case kPlainShuttles:
        bay.SetShuttleCount(n);
        break;
    case kSuicideShuttles:
        bay.SetSuicideShuttleCount(n);
        break;
    case kScatterPacks:
        bay.SetScatterPackCount(n);
        break;
    case kWildWeasels:
        bay.SetWildWeaselCount(n);
        break;
    default:
        break;
    }
}

// The ship goes unused: the figure comes from the bay alone, as in GetBaseShuttles.
int32_t GetMaxShuttles(const tEntityShip&, const tShuttleBaySystem& bay)
{
    return bay.GetMaxShuttles();
}

int32_t GetBaseShuttles(const tEntityShip&, const tShuttleBaySystem& bay)
{
    return bay.GetBaseShuttles();
}

int32_t CountShuttlesOut(const tShuttleBaySystem& bay)
{
    return bay.CountShuttlesOut();
}

tFighterSlot GetFighterSlot(const tShuttleBaySystem& bay, int32_t slot)
{
    tFighterSlot values;
    values.fReady = bay.GetFightersReady(slot);
    values.fOut = bay.GetFightersOut(slot);
    values.fCountB = bay.GetFighterCountB(slot);
    values.fCountC = bay.GetFighterCountC(slot);
    values.fGrade = bay.GetFighterGrade(slot);
    // The type accessors take a 16-bit slot, hence the cast; slots 0 to 3 fit.
    values.fType = bay.GetFighterType(static_cast<int16_t>(slot));
    return values;
}

void SetFighterSlot(tShuttleBaySystem& bay, int32_t slot, const tFighterSlot& values)
{
    bay.SetFightersReady(slot, values.fReady);
    bay.SetFighterCountB(slot, values.fCountB);
    bay.SetFighterCountC(slot, values.fCountC);
    bay.SetFighterGrade(slot, values.fGrade);
    bay.SetFighterType(static_cast<int16_t>(slot), values.fType);
}

}  // namespace nSnapshotBay
