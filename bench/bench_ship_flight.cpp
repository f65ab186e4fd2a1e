// One simulation step of 100 flying ships (flight model and helm: speed, turning, the
// wobble, drift, motion and the helm's steering) against a plain loop of the same
// arithmetic over 100 records in the same run (the ratio is what matters).
#include "CORE/vxr3d/math/AngleTables.h"
#include "Ratio.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityServiceSlots.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kShips = 100;
constexpr float kStep = 1.0f / 30.0f;

struct tFleet {
    tFleet()
    {
        manager.SetPlayer(1);
        manager.SetHostPlayer(1);
        slots.fFrameStep = [] { return kStep; };
        for (int32_t i = 0; i < kShips; ++i) {
            auto* ship = new tEntityShip(manager);
            ship->fID = 1024 + i;
            ship->SetSizeClass(1 + i % 6);
            ship->SetTurnMode(i % 7);
            ship->LoadModel("");
            ship->SetRadius(10.0f);
            ship->tEntity::SetPosition({static_cast<float>(i % 10) * 300.0f, static_cast<float>(i / 10) * 300.0f, 0});
            ship->SetDesiredThrust(100.0f + static_cast<float>(i));
            ship->SetInertia({50.0f, 0.0f, 0.0f});
            manager.AddEntity(ship);
            ship->GetHelm()->OrderTurn((i * 811) & kAngleMask, 0);
        }
    }
    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
};

// The same arithmetic on plain records: speed towards the desired, a turn with its
// remainder, the wobble's sine, the drift's decay and the motion along the heading.
struct tPlain {
    float fCurrent = 0, fDesired = 0, fRemainder = 0, fCounter = 0, fYawRate = 0;
    int32_t fHeading = 0;
    float fX = 0, fY = 0, fDriftX = 50;
};

void StepPlain(std::vector<tPlain>& ships, float dt)
{
    for (tPlain& s : ships) {
        const float a = 15.0f * dt * 10.0f;
        s.fCurrent = s.fDesired > s.fCurrent ? std::min(s.fCurrent + a, s.fDesired) : s.fCurrent;
        const float t = s.fYawRate * dt + s.fRemainder;
        const float whole = std::trunc(t);
        s.fRemainder = t - whole;
        s.fHeading = (s.fHeading + static_cast<int32_t>(whole)) & kAngleMask;
        s.fCounter += 610.0f * dt;
        const auto wobble = static_cast<int16_t>(182.0 * std::sin(s.fCounter * M_PI / 180.0));
        const auto heading = static_cast<int16_t>((s.fHeading + wobble) & kAngleMask);
        s.fX += CosTable(heading) * s.fCurrent * dt + s.fDriftX * dt;
        s.fY += SinTable(heading) * s.fCurrent * dt;
        s.fDriftX = std::max(0.0f, s.fDriftX - 2500.5f * dt);
        s.fYawRate = (s.fHeading & 1) != 0 ? 1000.0f : -1000.0f;
    }
}

void BM_ShipFlightStep(benchmark::State& state)
{
    tFleet fleet;
    std::vector<tPlain> plain(kShips);
    for (int32_t i = 0; i < kShips; ++i)
        plain[static_cast<size_t>(i)].fDesired = 100.0f + static_cast<float>(i);
    nBench::Ratio(
        state, [&] { fleet.manager.RunSimulationStep(kStep); },
        [&] {
            StepPlain(plain, kStep);
            benchmark::DoNotOptimize(plain.data());
        },
        "ship_step_over_plain_loop");
    state.SetItemsProcessed(state.iterations() * kShips);
}

}  // namespace

BENCHMARK(BM_ShipFlightStep);
