#pragma once
// The fleet of the flight-path benchmarks: 40 ships of one machine, flying and turning at
// speeds 100 to 295 with the helm's rates, each ordered to a heading of its own and
// targeting the next ship, over the flight-path cache of their AI records. The frame
// reading is the test's: a path is rebuilt once per reading.
#include "ai/data/AIData.h"
#include "ai/paths/FlightPathCache.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityServiceSlots.h"

#include <cstdint>

namespace nBench {

struct tAIPathFleet {
    static constexpr int32_t kShips = 40;
    static constexpr int32_t kFirst = 1024;

    tAIPathFleet()
    {
        manager.SetPlayer(1);
        manager.SetHostPlayer(1);
        slots.fRealMicros = [this] { return micros; };
        slots.fLoadModel = [](const char*) -> t3DVisual* { return nullptr; };
        for (int32_t i = 0; i < kShips; ++i) {
            auto* ship = new tEntityShip(manager);
            ship->fID = kFirst + i;
            ship->SetSizeClass(4);
            ship->LoadModel("");
            ship->SetRadius(10.0f);
            ship->tEntity::SetPosition({static_cast<float>(i % 8) * 120.0f, static_cast<float>(i / 8) * 120.0f, 0});
            ship->SetHeading(static_cast<uint16_t>((i * 997) & 8191));
            ship->SetCurrentThrust(100.0f + 5.0f * static_cast<float>(i));
            ship->SetMaxSpeed(310.0f);
            ship->SetMaxSpeedYaw(270.0f);
            ship->SetYawRate(i % 2 == 0 ? 600.0f : -450.0f);
            manager.AddEntity(ship);
            ship->GetHelm()->OrderTurn((i * 811 + 2000) & 8191, 0);
        }
        for (int32_t i = 0; i < kShips; ++i)
            manager.GetEntity(kFirst + i)->SetTargetID(kFirst + (i + 1) % kShips);
    }
    ~tAIPathFleet() { manager.RemoveAllEntities(); }
    tEntityShip& Ship(int32_t i) { return *tEntityShip::Of(manager.GetEntity(kFirst + i)); }
    void NextFrame() { micros += 33333.0; }

    double micros = 1000000.0;
    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
    nAI::tAIDataSlots records{manager};
    nAI::tFlightPathCache cache{manager, records};
};

}  // namespace nBench
