#pragma once
// The battle world of the ship message targets: this machine is player 2 (its ships
// from 3584 on), player 1 hosts (1024 on), models load as none; fixture ships of size
// class 4 and radius 10, and the sample cruiser's full set for a ship's maker.
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityServiceSlots.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"

#include <cstdint>
#include <cstdlib>

namespace nFuzz {

inline void SetUpShipWorld(tEntityMgr& manager)
{
    manager.SetPlayer(2);
    manager.SetHostPlayer(1);
    // No model loads: one binding for every world of the process, never destroyed.
    static nEntityTest::tServiceSlots& sNoModels = *[] {
        auto* slots = new nEntityTest::tServiceSlots;
        slots->fLoadModel = [](const char*) -> t3DVisual* { return nullptr; };
        return slots;
    }();
    sNoModels.Bind(manager.Services());
}

inline tEntityShip* AddFixtureShip(tEntityMgr& manager, int32_t id, const tVector3& at)
{
    auto* ship = new tEntityShip(manager);
    ship->fID = id;
    ship->SetSizeClass(4);
    ship->LoadModel("");
    ship->SetRadius(10.0f);
    ship->tEntity::SetPosition(at);
    if (!manager.AddEntity(ship))
        std::abort();
    return ship;
}

inline tShipSystems* MakeCruiserSet(tEntityShip& ship, tShipServices& services)
{
    auto* set = new tShipSystemsExt(&ship, services);
    BuildShipSystems(*set, nShipRows::Cruiser());
    return set;
}

}  // namespace nFuzz
