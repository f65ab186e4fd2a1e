#pragma once
// The supply dock screen's control-id table ("SupplyDock", scene "MPSpacedock", laid out
// for 800 x 600): the total cost, two controls for each of the three ship rows, and for
// each kind of stores its current count, maximum, item cost and total cost (four fighter
// slots with a type control each, the missiles with type, speed and reloads), then the
// end pair. The ids are neither contiguous nor ascending; each name is bound to its own.
// The screen's three commands (0x11000 "SpacedockRadio", 0x11001 "Reset", 0x11002
// "Done") are not in the table.
#include "ui/VQXAppConnector.h"

#include <array>
#include <cstdint>

namespace tState_Namespace_SupplyDock {

inline constexpr const char* kSupplyDockState = "SupplyDock";
inline constexpr const char* kSupplyDockScene = "MPSpacedock";
inline constexpr int32_t kSupplyDockWidth = 800;
inline constexpr int32_t kSupplyDockHeight = 600;
inline constexpr int32_t kSupplyDockTotalCost = 0x11003;
inline constexpr size_t kSupplyDockPairs = 47;

extern const std::array<tControlTableEntry, kSupplyDockPairs> kSupplyDockControls;

// What the purchases of each ship slot of the player's fleet cost: the supply dock's
// "Done" writes the slots of its lines and leaves the others; the skirmish set-up and
// the lobby read all six.
inline constexpr size_t kSupplyDockShipSlots = 6;
extern std::array<int32_t, kSupplyDockShipSlots> SupplyDockShipCosts;

}  // namespace tState_Namespace_SupplyDock
