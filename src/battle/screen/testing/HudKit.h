#pragma once
// Test kit of the 3D head-up display: a ship system set whose shield group shows the
// levels a test sets per facing (the ring reads them as any group's), and a mine whose
// activation the test sets. Header only.
#include "entity/fired/Mine.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/TestShipSystems.h"

#include <array>
#include <cstdint>

namespace nHudKit {

class tLevelShields : public tShieldGroup {
public:
    tLevelShields() : tShieldGroup(nullptr, nullptr, nullptr, 0) {}
    int32_t GetShieldLevel(int32_t place) override { return fLevels[static_cast<size_t>(place)]; }
    std::array<int32_t, 6> fLevels{};
};

class tShieldSet : public tTestShipSystems {
public:
    using tTestShipSystems::tTestShipSystems;
    tShieldGroup* GetShieldGroup() override { return &fShields; }
    tLevelShields fShields;
};

// The ship's set replaced by one whose shields show the levels the caller sets.
inline tLevelShields& LevelShieldsOf(tEntityShip& ship)
{
    tShipSystems*& systems = tEntityShipTestAccess::Systems(ship);
    auto* set = new tShieldSet(systems->GetServices());
    delete systems;
    systems = set;
    return set->fShields;
}

class tTestMine : public tEntity_Mine {
public:
    using tEntity_Mine::tEntity_Mine;
    bool IsActivated() const override { return fOn; }
    bool fOn = false;
};

}  // namespace nHudKit
