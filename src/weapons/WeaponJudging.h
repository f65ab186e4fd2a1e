#pragma once
// A judging die of a weapon, 0 to faces - 1: the thresholds of the expected damage the AI
// and the panels read draw this machine's judging generator (its weapons state's), so
// that judging a weapon never moves a battle sequence. A weapon without services judges
// with the process's.
#include "shipsys/seams/ShipServices.h"
#include "shipsys/seams/ShipSession.h"
#include "shipsys/set/MachineWeaponsState.h"

#include <cstdint>

namespace nWeapons {

inline int32_t JudgeBelow(const tShipServices* services, int32_t faces)
{
    tMachineWeaponsState& state =
        services != nullptr ? services->Session().GetMachineWeaponsState() : ProcessWeaponsState();
    return state.JudgeBelow(faces);
}

}  // namespace nWeapons
