#pragma once
// The supply dock's rows of the client's list-control table: the three ship rows'
// selector, name, repair and trade-in controls, then the number fields of every kind of
// stores (shuttles; fighter classes, counts, unit costs and bay costs; missiles with
// their three settings; marines; mines; spare parts), each id with its control name.
// Registered as the panel manager's third place of rows at start-up.
#include "MetaClient/PanelMgrSlots.h"

#include <cstddef>

namespace nSupplyDockRows {

inline constexpr std::size_t kRowCount = 51;
inline constexpr int32_t kControlRowsOrder = 2;

const nPanelMgrSlots::tControlRows& Rows();

}  // namespace nSupplyDockRows
