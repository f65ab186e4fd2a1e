// Tractor groups and the transport systems, each against a plain loop in the same run
// (the ratio is what matters):
//   the velocity pass of 200 groups of three (a ship towing a ship and a body) against
//   a plain loop doing the same flight steps on flight-only copies of the ships held in
//   an array, weighted by the same masses (goal <= 2x); the heap allocations of a pass
//   are counted (goal 0);
//   one tick of the transporters, the tractor and the science, security and weapons
//   officers of 100 cruisers (update and energy payment of each) against a plain loop
//   over the same fields (goal <= 3x).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Ratio.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityServiceSlots.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "platform/testing/CountingNewTestSupport.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

namespace {

constexpr int32_t kGroups = 200;
constexpr int32_t kShips = 100;
constexpr float kStep = 1.0f / 30.0f;

// ---- tractor groups ----

class tBody : public tPhysicalEntity {
public:
    int32_t GetClassType() const override { return 3; }
    float GetMass() const override { return 2.0f; }
};

// A towing or towed ship's flight fields: a cruiser-sized ship at offset's thrust.
void SetFlight(tEntityShip& ship, float offset)
{
    ship.SetSizeClass(3);
    ship.SetTurnMode(0);
    ship.SetRadius(10.0f);
    ship.tEntity::SetPosition({offset * 100.0f, 0, 0});
    ship.SetCurrentThrust(20.0f + offset);
    ship.SetDesiredThrust(20.0f + offset);
}

// Ship 2k tows ship 2k + 1 and a body, in groups of three.
struct tTows {
    tTows()
    {
        manager.SetPlayer(1);
        manager.SetHostPlayer(1);
        slots.fFrameStep = [] { return kStep; };
        groups.Bind();
        for (int32_t g = 0; g < kGroups; ++g) {
            const int32_t holder = 1024 + 3 * g;
            AddShip(holder, static_cast<float>(g));
            AddShip(holder + 1, static_cast<float>(g) + 0.5f);
            auto* body = new tBody;
            body->fID = holder + 2;
            manager.AddEntity(body);
            for (int32_t held : {holder + 1, holder + 2}) {
                tPhysicalEntity::Of(manager.GetEntity(holder))->AddTractored(held);
                tPhysicalEntity::Of(manager.GetEntity(held))->SetTractoredBy(holder, 1);
                groups.Link(holder, held);
            }
        }
    }
    ~tTows()
    {
        groups.Unbind();
        manager.RemoveAllEntities();
    }
    void AddShip(int32_t id, float offset)
    {
        auto* ship = new tEntityShip(manager);
        ship->fID = id;
        ship->LoadModel("");
        SetFlight(*ship, offset);
        manager.AddEntity(ship);
    }
    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
    tTractorGroupMgr groups{manager};
};

// The same pass over an array of flight-only copies of the ships: per group the body's
// mass and each ship's flight step of the step weighted by its mass, from the last
// member to the first.
struct tPlainGroups {
    explicit tPlainGroups(tEntityMgr& manager)
    {
        for (int32_t g = 0; g < kGroups; ++g)
            for (const float offset : {static_cast<float>(g), static_cast<float>(g) + 0.5f}) {
                ships.push_back(std::make_unique<tEntityShip>(manager, tEntityShip::tFlightOnly{}));
                SetFlight(*ships.back(), offset);
            }
    }
    float Pass(float dt)
    {
        constexpr float kBodyMass = 2.0f;
        float checksum = 0.0f;
        for (int32_t g = 0; g < kGroups; ++g) {
            float total = kBodyMass;
            tVector3 sum{0, 0, 0};
            for (int32_t m = 1; m >= 0; --m) {
                tEntityShip& ship = *ships[static_cast<std::size_t>(2 * g + m)];
                tVector3 motion{0, 0, 0};
                ship.FlightStep(motion, dt);
                const float mass = ship.GetMass();
                sum += motion * mass;
                total += mass;
            }
            velocities[static_cast<std::size_t>(g)] = sum * (1.0f / total);
            checksum += velocities[static_cast<std::size_t>(g)].fX;
        }
        return checksum;
    }
    std::vector<std::unique_ptr<tEntityShip>> ships;
    std::array<tVector3, kGroups> velocities{};
};

void BM_TractorGroupVelocities(benchmark::State& state)
{
    tTows tows;
    tPlainGroups plain(tows.manager);
    float sum = 0.0f;
    long allocations = 0;
    int64_t passes = 0;
    nBench::Ratio(
        state,
        [&] {
            const nTesting::tCountAllocations count;
            tows.groups.ComputeVelocities(kStep);
            allocations += count.Count();
            ++passes;
        },
        [&] {
            sum += plain.Pass(kStep);
            benchmark::DoNotOptimize(sum);
        },
        "velocities_over_plain_loop");
    state.counters["groups"] = tows.groups.GroupCount();
    state.counters["allocations_per_pass"] =
        passes > 0 ? static_cast<double>(allocations) / static_cast<double>(passes) : 0.0;
    state.SetItemsProcessed(state.iterations() * kGroups);
}

// ---- transporters, tractor and officers ----

// A driven cruiser, its tractor on line at level 1 and charging, a mine being readied.
struct tShip {
    tShip()
    {
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, nShipRows::Cruiser());
        fSet.GetTractor()->SetOnLine();
    }
    void Tick(double micros)
    {
        fServices.fEngineTime = micros;
        tTransporterSystem* transporters = fSet.GetTransporters();
        tTractorSystem* tractor = fSet.GetTractor();
        transporters->Update(kStep);
        tractor->Update(kStep);
        fSet.GetScienceOfficer()->Update(kStep);
        fSet.GetSecurityOfficer()->Update(kStep);
        fSet.GetWeaponsOfficer()->Update(kStep);
        float energy = 20.0f;
        energy = transporters->PayHolding(energy, kStep);
        energy = tractor->PayHolding(energy, kStep);
        energy = fSet.GetScienceOfficer()->PayHolding(energy, kStep);
        fSet.GetWeaponsOfficer()->PayHolding(energy, kStep);
    }

    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

// The same fields as plain records: each transporter's timer and state, the bomb
// cooldown, the tractor's charge towards its level's cost, the self-destruct countdown,
// the deep-scan charge and the mine timer; a draw of a sequence for each paced tick.
struct tPlainShip {
    std::array<float, 25> fTimers{};
    std::array<int32_t, 25> fStates{};
    int32_t fBoxes = 3;
    float fBombCooldown = 0.0f;
    float fTractorCharge = 0.0f;
    float fTractorCost = 1.0f;
    float fCountdown = -1.0f;
    float fScanCharge = 0.0f;
    float fMineTimer = 0.0f;
    float fReadiness = 0.0f;
    double fNextTransport = 0.0;
    double fNextTractor = 0.0;
    uint32_t fSeed = 1;

    double Draw()
    {
        fSeed = fSeed * 1103515245u + 12345u;
        return static_cast<double>(fSeed & 0x7fffffff) / 2147483648.0;
    }
    float Tick(double micros)
    {
        if (micros - fNextTransport >= 100000.0) {
            fNextTransport = micros + 100000.0 * Draw();
            for (int32_t i = 0; i < 25; ++i) {
                auto& timer = fTimers[static_cast<std::size_t>(i)];
                auto& status = fStates[static_cast<std::size_t>(i)];
                if (i < fBoxes) {
                    timer = std::min(timer + kStep, 1.0f);
                    status = status == 3 ? 2 : status;
                } else {
                    status = 0;
                    timer = 0.0f;
                }
                if (status == 2 && timer == 1.0f)
                    status = 1;
            }
            fBombCooldown = std::max(0.0f, fBombCooldown - kStep);
        }
        if (micros - fNextTractor >= 25000.0)
            fNextTractor = micros + 25000.0 * Draw();
        if (fCountdown > 0.0f)
            fCountdown -= kStep;
        float energy = 20.0f;
        const float holding = 0.5f * static_cast<float>((fBoxes + 4) / 5);
        energy = holding <= energy ? energy - holding : energy;
        fTractorCharge = std::min(fTractorCharge + kStep * 4.0f, fTractorCost);
        energy -= fTractorCharge;
        energy -= fScanCharge;
        if (fReadiness < 1.0f) {
            fMineTimer += kStep;
            fReadiness = fMineTimer < 0.5f ? fMineTimer / 0.5f : 1.0f;
        }
        return energy + fTimers[1] + fReadiness;
    }
};

void BM_TransportTick(benchmark::State& state)
{
    std::vector<std::unique_ptr<tShip>> ships;
    for (int32_t i = 0; i < kShips; ++i)
        ships.push_back(std::make_unique<tShip>());
    std::vector<tPlainShip> plain(kShips);
    double micros = 1000000.0;
    float sum = 0.0f;
    nBench::Ratio(
        state,
        [&] {
            micros += 200000.0;
            for (auto& ship : ships)
                ship->Tick(micros);
        },
        [&] {
            for (tPlainShip& ship : plain)
                sum += ship.Tick(micros);
            benchmark::DoNotOptimize(sum);
        },
        "tick_over_plain_loop");
    state.SetItemsProcessed(state.iterations() * kShips);
}

}  // namespace

BENCHMARK(BM_TractorGroupVelocities)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransportTick)->Unit(benchmark::kMicrosecond);
