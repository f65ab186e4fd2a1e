#pragma once
// The places of the campaign client's relays and panels in the panel manager: each
// part registers a maker (a static object of its own) and the manager makes what is
// registered, in order, when it is entered; an empty place is skipped (a tab without a
// panel cannot be selected). The list-control rows of the six panels that offer them
// (player information, chat, supply dock, ship, player list, help list: orders 0 to
// 5) are read when the manager is constructed.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nSwitch {
class tDataHandler;
}
class tMetaClientPanel;

namespace nPanelMgrSlots {

using tRelayMaker = std::function<nSwitch::tDataHandler*()>;
using tPanelMaker = std::function<tMetaClientPanel*()>;
// (control id, control name).
using tControlRows = std::vector<std::pair<uint32_t, std::string>>;

struct tSideBarSlot {
    tPanelMaker fMaker;
    bool fOnlineOnly = false;
};

struct tSlots {
    // Relays: 0 the player relay, 1 the messenger relay.
    std::map<int32_t, tRelayMaker> fRelays;
    // Fixed panels: 0 player information, 1 chat.
    std::map<int32_t, tPanelMaker> fFixedPanels;
    // Side bar: 0 player list (online only), 1 help list.
    std::map<int32_t, tSideBarSlot> fSideBarPanels;
    // Tabs: 0 map, 1 missions, 2 news, 3 supply dock, 4 ship yard, 5 medals.
    std::map<int32_t, tPanelMaker> fTabPanels;
    std::map<int32_t, tControlRows> fControlRows;
};

// Each replaces what the place held.
void RegisterRelay(int32_t order, tRelayMaker maker);
void RegisterFixedPanel(int32_t order, tPanelMaker maker);
void RegisterSideBarPanel(int32_t index, tPanelMaker maker, bool onlineOnly);
void RegisterTabPanel(int32_t tab, tPanelMaker maker);
void RegisterControlRows(int32_t order, tControlRows rows);

tSlots& Slots();
// Counts the changes of the control rows (each registration one), so that a table built
// from them before a later registration is built again.
uint64_t ControlRowsGeneration();

}  // namespace nPanelMgrSlots
