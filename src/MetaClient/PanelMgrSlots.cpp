/*
 * Holds the one table of makers and control rows that parts fill by registering, each registration
 * overwriting its place; control rows also raise a counter so that tables built from older rows
 * can be recognised.
 */
#include "MetaClient/PanelMgrSlots.h"

#include <atomic>

namespace nPanelMgrSlots {

tSlots& Slots()
{
    static tSlots slots;
    return slots;
}

void RegisterRelay(int32_t order, tRelayMaker maker)
{
    Slots().fRelays[order] = std::move(maker);
}

void RegisterFixedPanel(int32_t order, tPanelMaker maker)
{
    Slots().fFixedPanels[order] = std::move(maker);
}

void RegisterSideBarPanel(int32_t index, tPanelMaker maker, bool onlineOnly)
{
    Slots().fSideBarPanels[index] = tSideBarSlot{std::move(maker), onlineOnly};
}

void RegisterTabPanel(int32_t tab, tPanelMaker maker)
{
    Slots().fTabPanels[tab] = std::move(maker);
}

namespace {

std::atomic<uint64_t>& Generation()
{
    static std::atomic<uint64_t> generation{0};
    return generation;
}

}  // namespace

void RegisterControlRows(int32_t order, tControlRows rows)
{
    Slots().fControlRows[order] = std::move(rows);
    // Raised after the rows are stored, so a rebuild prompted by the new number finds them.
    ++Generation();
}

uint64_t ControlRowsGeneration()
{
    return Generation().load();
}

}  // namespace nPanelMgrSlots
