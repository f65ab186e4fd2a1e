// Tractor groups and the transport systems, each against a plain loop in the same run
// (the ratio is what matters):
//   the velocity pass of 200 groups of three (a ship towing a ship and a body) against
//   a plain loop doing the same flight steps on flight-only copies of the ships held in
//   an array, weighted by the same masses (goal <= 2x); the heap allocations of a pass
//   are counted (goal 0);
//   one tick of the transporters, the tractor and the science, security and weapons
//   officers of 100 cruisers (update and energy payment of each) against a plain loop
//   over the same fields (goal <= 3x).
#include "PlainShipSystems.h"
#include "Ratio.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityServiceSlots.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "platform/testing/CountingNewTestSupport.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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

// A plain observable number: every set stores and asks whether anyone watches.
struct tPlainValue {
    float fValue = 0.0f;
    int32_t fObservers = 0;
    int64_t fNotes = 0;

    void Set(float value)
    {
        fValue = value;
        fNotes += fObservers;
    }
};

// What a system of the set keeps for a tick, as plain fields: its health and maximum
// (the boxes are worked out of them on every use, a begun half box rounded up), its
// flicker time, and the time it has to catch up when its paced update comes.
struct tPlainSystem {
    int32_t fHealth = 0;
    int32_t fMaxHealth = 0;
    float fFlicker = 0.0f;
    nBench::tPlainPace fPace;

    int32_t MaxBoxes() const { return fMaxHealth / tIndividualShipSystem::kHealthPerBox; }
    int32_t BoxesBegun() const
    {
        return (fHealth + tIndividualShipSystem::kHealthPerHalfBox) / tIndividualShipSystem::kHealthPerBox;
    }
    // The paced update of one tick.
    bool Throttle(double micros, double period, float& work, nBench::tPlainDraws& draws)
    {
        return fPace.Due(micros, period, kStep, work, draws);
    }
    void Flicker(float work)
    {
        if (fFlicker > 0.0f)
            fFlicker -= work;
    }
};

// The same fields as plain records: each transporter's timer and state, the bomb
// cooldown and the spare parts the engineer reports, the tractor's charge towards its
// level's cost, its seeker beams, the ship facts its checks read (cloak, breakdown,
// nebula, wild weasel, links, threat list, target, game time) and its next lock time,
// the self-destruct countdown, the deep-scan charge and the mine timer; a draw of a
// sequence for each paced tick.
struct tPlainShip {
    explicit tPlainShip(tShipSystemsExt& set)
    {
        for (auto [plain, system] :
             {std::pair{&fTransporters, static_cast<tIndividualShipSystem*>(set.GetTransporters())},
              std::pair{&fTractor, static_cast<tIndividualShipSystem*>(set.GetTractor())}}) {
            plain->fHealth = system->GetHealth();
            plain->fMaxHealth = system->GetMaxHealth();
        }
        for (int32_t i = 0; i < 25; ++i) {
            fTimers[static_cast<std::size_t>(i)].fValue = set.GetTransporters()->GetTransporterTimer(i)->Get();
            fStates[static_cast<std::size_t>(i)] = set.GetTransporters()->GetTransporterStatus(i);
        }
        fTransportersOnLine = set.GetTransporters()->IsOnLine();
        fTractorOnLine = set.GetTractor()->IsOnLine();
        fEmergencyRepairs = set.GetEngineeringOfficer()->GetEmergencyRepairs();
        fStrength.fValue = set.GetTractor()->StrengthRatio().Get();
    }

    std::array<nBench::tPlainTimer, 25> fTimers{};
    std::array<int32_t, 25> fStates{};
    tPlainSystem fTransporters;
    tPlainSystem fTractor;
    bool fTransportersOnLine = false;
    bool fTractorOnLine = false;
    float fBombCooldown = 0.0f;
    int32_t fEmergencyRepairs = -1;
    int32_t fSpareParts = 0;
    float fTractorCharge = 0.0f;
    int32_t fTractorLevel = 1;
    int32_t fTractorMode = 0;
    float fSeekerPower = 0.0f;
    float fSeekerWanted = 0.0f;
    tPlainValue fChargeValue;
    nBench::tPlainTimer fStrength;
    bool fLocked = false;
    int32_t fRotateSound = 0;
    bool fHasShip = true;
    bool fCloaked = false;
    bool fBrokenDown = false;
    bool fNebula = false;
    bool fHasThreatList = true;
    int32_t fWildWeasel = -1;
    int32_t fTarget = -1;
    std::vector<int32_t> fLinks;
    std::vector<int32_t> fThreats;
    double fGameTime = 0.0;
    double fNextLockTime = tTractorSystem::kLockStep;
    float fCountdown = -1.0f;
    float fScanCharge = 0.0f;
    float fMineTimer = 0.0f;
    float fReadiness = 0.0f;
    nBench::tPlainDraws fDraws;
    bool Cloaked() const { return fHasShip && fCloaked; }
    void Transport(double micros)
    {
        float work = 0.0f;
        if (!fTransporters.Throttle(micros, 100000.0, work, fDraws))
            return;
        fTransporters.Flicker(work);
        const int32_t maximum = fTransporters.MaxBoxes();
        const int32_t begun = fTransporters.BoxesBegun();
        nBench::MoveTransporterTimers(fTimers, fStates, maximum, begun, work);
        if (fBombCooldown > 0.0f)
            fBombCooldown = std::max(0.0f, fBombCooldown - work);
        fSpareParts = std::max(fEmergencyRepairs, 0);
    }
    void TractorUpdate(double micros)
    {
        float work = 0.0f;
        if (!fTractor.Throttle(micros, 25000.0, work, fDraws))
            return;
        fTractor.Flicker(work);
        if ((Cloaked() && fTractorMode == 0) || (fTractorOnLine && fTractor.fHealth <= 0) || fBrokenDown)
            fTractorOnLine = false;
        if (fSeekerPower > 0.0f && fTractor.fHealth <= 0)
            fSeekerPower = 0.0f;
        // The seeker beams: the links kept or let go, then the threats (none asked for).
        int32_t n = static_cast<int32_t>(fSeekerPower);
        int32_t held = 0;
        const bool weasel = fHasShip && fWildWeasel >= 0;
        for (const int32_t link : fLinks)
            held += link != fTarget && !weasel ? 1 : 0;
        if (n > 0 && (Cloaked() || weasel || fBrokenDown))
            n = 0;
        if (held < n && fHasThreatList)
            for (const int32_t threat : fThreats)
                if (threat != fTarget && ++held >= n)
                    break;
        if (fLocked && fTractorMode == 0)
            ++fRotateSound;
    }
    float TractorPay(float energy)
    {
        const float before = fTractorCharge;
        const float cost = tTractorSystem::LevelCost(fTractorLevel);
        if (Cloaked() && fTractorMode == 0)
            fTractorCharge = 0.0f;
        if (fNebula) {
            fTractorCharge = 0.0f;
            return energy;
        }
        const bool working = fTractorOnLine && fTractor.BoxesBegun() > 0;
        if (working)
            energy -= cost;
        fTractorCharge = working ? std::min(fTractorCharge + kStep * tTractorSystem::kChargePerTurn, cost) : 0.0f;
        float power = fSeekerPower;
        if (power < fSeekerWanted)
            power = std::min(power + kStep * tTractorSystem::kChargePerTurn, fSeekerWanted);
        else if (power > fSeekerWanted)
            power = std::max(power - kStep * tTractorSystem::kChargePerTurn, fSeekerWanted);
        energy -= power;
        fSeekerPower = power;
        // The lock logic's turn comes with the game clock (not advanced in this tick).
        const bool runs = fBrokenDown ? false : fTractor.fHealth != 0 && fHasShip && fGameTime >= fNextLockTime;
        if (runs) {
            fNextLockTime = fGameTime + tTractorSystem::kLockStep;
            fLocked = fTractorOnLine && fTarget != -1 && fTractorCharge >= cost;
        }
        fChargeValue.Set(fTractorCharge);
        if (fTractorCharge != before)
            fStrength.Set(cost != 0.0f ? fTractorCharge / cost : 0.0f);
        return energy;
    }
    float Tick(double micros)
    {
        Transport(micros);
        TractorUpdate(micros);
        if (fCountdown > 0.0f)
            fCountdown -= kStep;
        float energy = 20.0f;
        if (fTransportersOnLine) {
            const int32_t begun = fTransporters.BoxesBegun();
            const float holding = begun <= 0 ? 0.0f : 0.5f * static_cast<float>((begun + 4) / 5);
            energy = holding <= energy ? energy - holding : energy;
        }
        energy = TractorPay(energy);
        energy -= fScanCharge;
        if (fReadiness < 1.0f) {
            fMineTimer += kStep;
            fReadiness = fMineTimer < 0.5f ? fMineTimer / 0.5f : 1.0f;
        }
        return energy + fTimers[1].fValue + fReadiness;
    }
    // True when every transporter, the tractor's line and its charge are as the set's.
    bool SameAs(tShipSystemsExt& set) const
    {
        for (int32_t i = 0; i < 25; ++i)
            if (set.GetTransporters()->GetTransporterTimer(i)->Get() != fTimers[static_cast<std::size_t>(i)].fValue ||
                set.GetTransporters()->GetTransporterStatus(i) != fStates[static_cast<std::size_t>(i)])
                return false;
        return set.GetTractor()->IsOnLine() == fTractorOnLine &&
               set.GetTractor()->ChargeValue().Get() == fTractorCharge;
    }
};

void BM_TransportTick(benchmark::State& state)
{
    std::vector<std::unique_ptr<tShip>> ships;
    for (int32_t i = 0; i < kShips; ++i)
        ships.push_back(std::make_unique<tShip>());
    std::vector<tPlainShip> plain;
    for (auto& ship : ships)
        plain.emplace_back(ship->fSet);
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
    // The plain records must have come to the same state as the systems.
    for (std::size_t i = 0; i < ships.size(); ++i)
        if (!plain[i].SameAs(ships[i]->fSet)) {
            state.SkipWithError("the plain records left the systems' state");
            return;
        }
    state.SetItemsProcessed(state.iterations() * kShips);
}

}  // namespace

BENCHMARK(BM_TractorGroupVelocities)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransportTick)->Unit(benchmark::kMicrosecond);
