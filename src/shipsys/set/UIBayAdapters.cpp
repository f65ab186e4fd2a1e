/*
 * Copies readings from the shuttle bay and the transporters into their panel views, at
 * construction and at each refresh, and carries a panel's choice back to the system. After a
 * choice is set the view is read again from the system, so the panel shows what the system holds
 * rather than what was asked.
 */
#include "shipsys/set/UIBayAdapters.h"

#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/systems/TransporterSystem.h"

namespace {

tShuttleBayReadings ReadBay(const tShuttleBaySystem& bay)
{
    tShuttleBayReadings readings;
    readings.fSelectedSlot = bay.GetLaunchKind();
    readings.fMode = bay.GetCraftOrder();
    for (int32_t slot = 0; slot < tShuttleBayReadings::kSlots; ++slot)
        readings.fSlotValues[slot] = bay.GetSlotValue(slot);
    return readings;
}

}  // namespace

tUIShuttleBayAdapter::tUIShuttleBayAdapter(tShuttleBaySystem& bay) : fBay(bay)
{
    mSetReadings(ReadBay(bay));
}

void tUIShuttleBayAdapter::mRefresh()
{
    mSetReadings(ReadBay(fBay));
}

void tUIShuttleBayAdapter::mSelectSlot(int32_t slot)
{
    // On any other machine the request is dropped, and the readings stay as they were.
    if (!fBay.IsOnLocallyControlledShip())
        return;
    fBay.SetLaunchKind(slot);
    mRefresh();
}

tUITransporterAdapter::tUITransporterAdapter(tTransporterSystem& transporters) : fTransporters(transporters)
{
    mSetReadMode(transporters.GetTransporterMission());
}

void tUITransporterAdapter::mRefresh()
{
    mSetReadMode(fTransporters.GetTransporterMission());
}

void tUITransporterAdapter::mSetMode(int32_t mode)
{
    if (!fTransporters.IsOnLocallyControlledShip())
        return;
    fTransporters.SetTransporterMission(mode);
    mRefresh();
}
