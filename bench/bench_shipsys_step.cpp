// One driven step of 100 cruisers' system sets (housekeeping, shield upkeep, the holding
// pass, the five priority passes with speed and shields, damage control, the battery and
// every system's Tick) against a plain loop of the same arithmetic over arrays of the
// same values: the set's top-level systems with their power groups, rates and holding
// costs (a group's summed from its members' each time), the list's ten statistics
// booked and bounded as the list books them, and each turn's change mark; the members'
// own work in the passes included (the shields' updates,
// damage control's repair checks, the paced updates with their draws, the sensors'
// charge, the tractor's charge and lock test), with 0 and 3 observers on each power
// value (goal: at most three times the plain loop); and the speed messages a ship short
// of power sends per second in a run of 10 ships (reported).
#include "PlainShipSystems.h"
#include "Ratio.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/officers/OfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/power/APRSystem.h"
#include "shipsys/power/ImpulseEngine.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/LabSystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "values/MinMaxFloat.h"
#include "values/Notifier.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kShips = 100;
constexpr float kStep = 0.03125f;
constexpr double kFrameMicros = 50000.0;

class tCountingObserver : public tNotifiee {
public:
    void mOnNotify(int32_t) override { ++fCount; }
    int64_t fCount = 0;
};

// A driven cruiser with its shields raised, power for reinforcement and a speed order.
struct tShip {
    explicit tShip(float desiredShields)
    {
        fServices.fSizeClass = 3;
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, nShipRows::Cruiser());
        fSet.SetPriority(4, 1);
        fSet.SetPriority(1, 2);
        fSet.GetShieldGroup()->RaiseShields();
        fSet.SetDesiredPowerForShields(desiredShields);
        fSet.SetDesiredSpeed(31.0f);
    }
    void Observe(int32_t observers)
    {
        for (tMinMaxFloat* value : {fSet.PowerUsedForSpeedValue(), fSet.PowerUsedForShieldsValue(),
                                    fSet.ExcessPowerValue(), fSet.TotalDesiredPowerValue(), fSet.TotalPowerUsedValue(),
                                    fSet.BatteryChargeRatioValue(), fSet.ShieldReserveValue()})
            for (int32_t i = 0; i < observers; ++i) {
                fObservers.push_back(std::make_unique<tCountingObserver>());
                value->mAttach(fObservers.back().get());
            }
    }
    void Step(double micros)
    {
        fServices.fEngineTime = micros;
        fSet.Update();
    }

    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
    std::vector<std::unique_ptr<tCountingObserver>> fObservers;
};

using nBench::tPlainDraws;
using nBench::tPlainPace;
using nBench::tPlainTimer;

// A repairable system's health and repair order as plain fields.
struct tPlainRepairable {
    int32_t fHealth = 0;
    int32_t fMaxHealth = 0;
    bool fOrdered = false;

    void Copy(const tRepairableShipSystem* system)
    {
        fHealth = system != nullptr ? system->GetHealth() : 0;
        fMaxHealth = system != nullptr ? system->GetMaxHealth() : 0;
        fOrdered = system != nullptr && system->HasRepairOrder();
    }
};

// The same step over arrays: per ship its engines' power, per top-level system its power
// group, category, holding cost and need (a group's the sum of its members' on line);
// the same passes, ramps and totals written out, with the statistics and change marks
// of the list's turns. Beside them what the set's members do in the step besides drawing power:
// each shield's update (its next update time drawn from the sequence, the group's
// counters), damage control's look at the six shields and five engines for repairs
// (with the repair rate from the lab and the science officer), the paced updates of the
// eight systems that run one (each with its draw when it runs; the transporters then
// move their 25 timers, the sensors their lock refresh time), the sensors' charge
// towards the electronic warfare asked for, and the tractor's charge, seeker ramp and
// lock-time test.
struct tPlainShip {
    static constexpr int32_t kPaced = 8;
    static constexpr int32_t kTransporters = 25;
    float fEngines = 42.0f;
    float fHousekeeping = 1.5f;
    float fUpkeep = 2.0f;
    float fSpeedUsed = 0.0f;
    float fSpeedDesired = 31.0f;
    float fShieldCharge = 0.0f;
    float fShieldGoal = 6.0f;
    float fExcess = 0.0f;
    float fTotalUsed = 0.0f;
    float fBattery = 3.0f;
    double fSpeedTime = 0.0;
    // The set's top-level systems in list order: a group's holding cost and rate are
    // summed from its members' each time they are asked for.
    struct tPlainSystem {
        int32_t fGroup = 5;
        int32_t fCategory = 3;
        bool fDraws = true;
        bool fLumenar = false;
        bool fChanged = false;
        float fHolding = 0.0f;
        float fRate = 0.0f;
        float fCharge = 0.0f;
        float fCapacity = 0.0f;
        uint8_t fMode = 0;
        std::size_t fFirstMember = 0;
        std::size_t fMembers = 0;
    };
    struct tPlainMember {
        float fHolding = 0.0f;
        float fRate = 0.0f;
        bool fOnLine = true;
    };
    std::vector<tPlainSystem> fSystems;
    std::vector<tPlainMember> fMembers;
    // The list's statistics: totals, then weapons, sensor group, tractor and the others,
    // each used and asked for.
    std::array<tPlainTimer, 10> fStatistics{};
    std::vector<float> fTicks;
    int32_t fSpeedPriority = 2;
    int32_t fShieldPriority = 1;

    tPlainDraws fDraws;
    std::array<tPlainPace, kPaced> fPaces{};
    std::array<double, kPaced> fPeriods{};
    // The shields: health, order and their own update time.
    std::array<tPlainRepairable, tShieldGroup::kPlaces> fShields{};
    std::array<bool, tShieldGroup::kPlaces> fShieldsOnLine{};
    std::array<tPlainPace, tShieldGroup::kPlaces> fShieldPaces{};
    int32_t fOnline = 0;
    int32_t fOnlineOrSwitching = 0;
    std::array<bool, tShieldGroup::kPlaces> fShieldsReinforced{};
    int32_t fReinforced = 0;
    int32_t fWillBeReinforced = 0;
    float fMinimumShields = 0.0f;
    float fReinforcement = 0.0f;
    // Damage control.
    std::array<tPlainRepairable, 5> fEngineRecords{};
    int32_t fLabBoxes = 0;
    int32_t fScienceRank = 0;
    bool fEmergency = false;
    float fEmergencyTime = 0.0f;
    // The transporters' timers and states.
    std::array<tPlainTimer, kTransporters> fTimers{};
    std::array<int32_t, kTransporters> fStates{};
    int32_t fTransporterBoxes = 0;
    int32_t fTransporterBegun = 0;
    // The sensors.
    float fDesiredECM = 0.0f;
    float fDesiredECCM = 0.0f;
    float fECM = 0.0f;
    float fECCM = 0.0f;
    float fExternalECM = 0.0f;
    float fTargetECM = 0.0f;
    float fEnvironmentalECM = 0.0f;
    float fTargetECCM = 0.0f;
    double fLockRefresh = 0.0;
    int32_t fLockRefreshes = 0;
    bool fSensorsChanged = false;
    std::array<tPlainTimer, 4> fSensorStatus{};
    // The tractor.
    float fTractorCharge = 0.0f;
    float fTractorCost = 0.0f;
    float fSeekerPower = 0.0f;
    float fSeekerWanted = 0.0f;
    bool fTractorOnLine = false;
    bool fLocked = false;
    int32_t fTractorHealth = 0;
    double fGameTime = 0.0;
    double fNextLockTime = tTractorSystem::kLockStep;
    tPlainTimer fTractorStrength;

    tPlainShip(int32_t systems, tShipSystemsExt& set) : fTicks(static_cast<std::size_t>(systems), 0.0f)
    {
        CopySystems(*set.GetSystemList());
        for (tPlainTimer& statistic : fStatistics)
            statistic.fMax = tIndividualShipSystemList::kStatisticMaximum;
        fPeriods.fill(100000.0);
        fPeriods[1] = tTractorSystem::kTickMicroseconds;
        for (int32_t place = 0; place < tShieldGroup::kPlaces; ++place) {
            const tShieldSystem* shield = set.GetShieldGroup()->GetShield(place);
            fShields[static_cast<std::size_t>(place)].Copy(shield);
            fShieldsOnLine[static_cast<std::size_t>(place)] = shield != nullptr && shield->IsOnLine();
        }
        fMinimumShields = set.GetShieldGroup()->GetMinShieldLevel();
        const std::array<tRepairableShipSystem*, 5> engines = {set.GetCenterWarp(), set.GetLeftWarp(),
                                                               set.GetRightWarp(), set.GetImpulse(), set.GetAPR()};
        for (std::size_t i = 0; i < engines.size(); ++i)
            fEngineRecords[i].Copy(engines[i]);
        fLabBoxes = set.GetLab() != nullptr ? set.GetLab()->GetBoxesBegun() : 0;
        fScienceRank = set.GetScienceOfficer() != nullptr ? set.GetScienceOfficer()->GetOfficerRank() : 0;
        fTransporterBoxes = set.GetTransporters()->GetMaxBoxes();
        fTransporterBegun = set.GetTransporters()->GetBoxesBegun();
        for (int32_t i = 0; i < kTransporters; ++i)
            fTimers[static_cast<std::size_t>(i)].fValue = set.GetTransporters()->GetTransporterTimer(i)->Get();
        for (tPlainTimer& status : fSensorStatus) {
            status.fMin = -1e9f;
            status.fMax = 1e9f;
        }
        fDesiredECM = static_cast<float>(set.GetSensorGroup()->DesiredECMStatus().mGetValue());
        fDesiredECCM = static_cast<float>(set.GetSensorGroup()->DesiredECCMStatus().mGetValue());
        fTractorCost = tTractorSystem::LevelCost(1);
        fTractorOnLine = set.GetTractor()->IsOnLine();
        fTractorHealth = set.GetTractor()->GetHealth();
    }

    // A system's category as the list books it: weapons, sensor group, tractor, others.
    static int32_t CategoryOf(int32_t kind)
    {
        if (nSystemKind::IsNonBeamWeapon(kind) || nSystemKind::IsLumenar(kind) || nSystemKind::IsDroneRack(kind))
            return 0;
        return kind == kKindSensorGroup ? 1 : kind == kKindTractors ? 2 : 3;
    }
    void CopySystems(tIndividualShipSystemList& list)
    {
        for (tIndividualShipSystem* system = list.First(); system != nullptr;
             system = tIndividualShipSystemList::Next(system)) {
            tPlainSystem plain;
            const int32_t kind = system->GetStoredKind();
            plain.fGroup = system->GetPowerGroup();
            plain.fCategory = CategoryOf(kind);
            plain.fDraws = !nSystemKind::IsShieldGenerator(kind) && system->GetBoxesBegun() != 0;
            plain.fLumenar = nSystemKind::IsLumenar(kind);
            plain.fCharge = system->GetCharge();
            plain.fCapacity = system->GetMaxCharge();
            plain.fMode = system->GetMode();
            plain.fFirstMember = fMembers.size();
            if (const tIndividualShipSystemList* members = system->GetSubSystems()) {
                for (tIndividualShipSystem* member = members->First(); member != nullptr;
                     member = tIndividualShipSystemList::Next(member))
                    fMembers.push_back({member->GetHoldingCost(), member->GetPowerConsumption(), member->IsOnLine()});
                plain.fMembers = fMembers.size() - plain.fFirstMember;
            } else {
                plain.fHolding = system->GetHoldingCost();
                plain.fRate = system->GetPowerConsumption();
            }
            fSystems.push_back(plain);
        }
    }
    // A group sums its members' holding costs or rates on line and keeps the sum as its
    // own; a plain system answers its own.
    float SumOf(tPlainSystem& system, float tPlainSystem::*own, float tPlainMember::*each)
    {
        if (system.fMembers == 0)
            return system.*own;
        float sum = 0.0f;
        for (std::size_t i = system.fFirstMember; i < system.fFirstMember + system.fMembers; ++i)
            sum += fMembers[i].fOnLine ? fMembers[i].*each : 0.0f;
        system.*own = sum;
        return sum;
    }
    // The list's turn of a system: its need booked, the offer with the reserve when it
    // needs more, what it used booked, and a change mark when its power fields moved.
    void Serve(tPlainSystem& system, float need, bool holding, float& power, float& reserve)
    {
        const std::array<float, 4> before = {system.fRate, system.fCapacity, system.fCharge, system.fHolding};
        const uint8_t mode = system.fMode;
        if (need > 0.0f) {
            fStatistics[1].Set(fStatistics[1].fValue + need);
            tPlainTimer& asked = fStatistics[static_cast<std::size_t>(3 + 2 * system.fCategory)];
            asked.Set(asked.fValue + need);
        }
        const float offer = need > power ? power + reserve : power;
        const float left = holding ? (offer > need ? offer - need : offer) : offer - std::min(need, offer);
        if (need != 0.0f) {
            const float used = offer - left;
            if (used > power) {
                reserve -= used - power;
                power = 0.0f;
            } else {
                power -= used;
            }
            if (used > 0.0f) {
                fStatistics[0].Set(fStatistics[0].fValue + used);
                tPlainTimer& spent = fStatistics[static_cast<std::size_t>(2 + 2 * system.fCategory)];
                spent.Set(spent.fValue + used);
            }
        }
        const std::array<float, 4> after = {system.fRate, system.fCapacity, system.fCharge, system.fHolding};
        if (!system.fChanged && (before != after || mode != system.fMode))
            system.fChanged = true;
    }
    float Speed(float power, double micros)
    {
        float used = std::min(fSpeedUsed, power);
        const float desired = std::min(fSpeedDesired, power);
        if (desired != used && micros - fSpeedTime > 100000.0) {
            used += std::clamp(desired - used, -1.0f, 1.0f);
            fSpeedTime = micros;
        }
        fSpeedUsed = used;
        return power - used;
    }
    // Each shield's update, then the group's counters.
    void UpdateShields(double micros, float step)
    {
        fOnline = 0;
        fOnlineOrSwitching = 0;
        fReinforced = 0;
        fWillBeReinforced = 0;
        for (std::size_t place = 0; place < fShields.size(); ++place) {
            tPlainPace& pace = fShieldPaces[place];
            pace.fPending += step;
            pace.fNext = micros + fDraws.Draw() * 100000.0;
            pace.fPending = 0.0f;
            if (fShieldsOnLine[place] && fShields[place].fHealth == 0)
                fShieldsOnLine[place] = false;
            fOnline += fShieldsOnLine[place] ? 1 : 0;
            fOnlineOrSwitching += fShieldsOnLine[place] ? 1 : 0;
            fReinforced += fShieldsReinforced[place] ? 1 : 0;
            fWillBeReinforced += fShieldsReinforced[place] ? 1 : 0;
        }
        if (fOnlineOrSwitching == 0)
            fShieldGoal = 0.0f;
        else if (fShieldGoal < fMinimumShields)
            fShieldGoal = fMinimumShields;
        fReinforcement = std::max(fShieldCharge - fMinimumShields, 0.0f);
    }
    // Damage control: the shields and engines that need an order get one, the ordered
    // ones their points (none here: the ships are whole).
    void DamageControl(float step)
    {
        const float points = (0.15f + static_cast<float>(fLabBoxes) * 0.05f + (fScienceRank == 5 ? 0.5f : 0.0f)) * step;
        for (tPlainRepairable& shield : fShields) {
            if (!shield.fOrdered && shield.fHealth < shield.fMaxHealth)
                shield.fOrdered = true;
            if (shield.fOrdered)
                shield.fHealth = std::min(shield.fHealth + static_cast<int32_t>(points), shield.fMaxHealth);
        }
        bool ordered = false;
        bool damaged = false;
        for (tPlainRepairable& engine : fEngineRecords) {
            ordered = ordered || engine.fOrdered;
            damaged = damaged || engine.fHealth != engine.fMaxHealth;
            if (ordered)
                engine.fHealth = std::min(
                    engine.fHealth + static_cast<int32_t>(tDamageControlSystem::kEngineRate * step), engine.fMaxHealth);
            fEmergencyTime -= step;
            if (fEmergencyTime < 0.0f) {
                fEmergencyTime = 0.0f;
                fEmergency = false;
            }
        }
        if (!ordered && damaged)
            fEngineRecords[static_cast<std::size_t>(fDraws.Draw() * 5.0)].fOrdered = true;
    }
    // The sensors' charge towards what is asked for, and the status values it moves.
    void ChargeSensors(float fraction, float step)
    {
        const float oldECM = std::trunc(fECM);
        const float oldECCM = std::trunc(fECCM);
        const auto toward = [](float value, float goal, float up, float down) {
            return value < goal ? std::min(value + up, goal) : value > goal ? std::max(value - down, goal) : value;
        };
        fExternalECM = 0.0f;
        fECM = toward(fECM, fDesiredECM * fraction, 4.0f * step, 8.0f * step);
        fECCM = toward(fECCM, fDesiredECCM * fraction, 4.0f * step, 4.0f * step);
        fSensorsChanged = fSensorsChanged || oldECM != fECM || oldECCM != fECCM;
        fSensorStatus[0].Set(fECM);
        fSensorStatus[1].Set(fECCM);
        fSensorStatus[2].Set(fECCM - fEnvironmentalECM - fTargetECM);
        fSensorStatus[3].Set(fECM - fTargetECCM);
    }
    // The tractor's turn of the pass: its charge towards its level's cost, the seeker
    // beams' ramp and, when the game clock has reached it, the lock test.
    float PayTractor(float power, float step)
    {
        const bool working = fTractorOnLine && fTractorHealth > 0;
        if (working)
            power -= fTractorCost;
        const float before = fTractorCharge;
        fTractorCharge =
            working ? std::min(fTractorCharge + step * tTractorSystem::kChargePerTurn, fTractorCost) : 0.0f;
        if (fSeekerPower < fSeekerWanted)
            fSeekerPower = std::min(fSeekerPower + step * tTractorSystem::kChargePerTurn, fSeekerWanted);
        else if (fSeekerPower > fSeekerWanted)
            fSeekerPower = std::max(fSeekerPower - step * tTractorSystem::kChargePerTurn, fSeekerWanted);
        power -= fSeekerPower;
        if (fTractorHealth != 0 && fGameTime >= fNextLockTime) {
            fNextLockTime = fGameTime + tTractorSystem::kLockStep;
            fLocked = fTractorOnLine && fTractorCharge >= fTractorCost;
        }
        if (fTractorCharge != before)
            fTractorStrength.Set(fTractorCost != 0.0f ? fTractorCharge / fTractorCost : 0.0f);
        return power;
    }
    // The paced updates; the transporters move their timers, the sensors their lock
    // refresh time.
    void Pace(double micros, float step)
    {
        for (std::size_t i = 0; i < fPaces.size(); ++i) {
            float work = 0.0f;
            if (!fPaces[i].Due(micros, fPeriods[i], step, work, fDraws))
                continue;
            if (i == 2) {
                nBench::MoveTransporterTimers(fTimers, fStates, fTransporterBoxes, fTransporterBegun, work);
            } else if (i == 3) {
                fLockRefresh += work;
                if (fLockRefresh > 0.025) {
                    fLockRefresh = 0.0;
                    ++fLockRefreshes;
                }
            }
        }
    }
    void Step(double micros)
    {
        float power = fEngines - fHousekeeping;
        float reserve = fBattery;
        power -= fUpkeep;
        for (std::size_t i = 0; i < 8; ++i)
            fStatistics[i].Set(0.0f);
        for (tPlainSystem& system : fSystems)
            if (system.fDraws)
                Serve(system, SumOf(system, &tPlainSystem::fHolding, &tPlainMember::fHolding), true, power, reserve);
        for (int32_t priority = 1; priority <= 5; ++priority) {
            if (priority == fSpeedPriority)
                power = Speed(power, micros);
            bool lumenarServed = false;
            for (std::size_t i = 0; i < fSystems.size(); ++i) {
                tPlainSystem& system = fSystems[i];
                if (system.fGroup != priority)
                    continue;
                if (system.fDraws && !(system.fLumenar && lumenarServed)) {
                    Serve(system, SumOf(system, &tPlainSystem::fRate, &tPlainMember::fRate), false, power, reserve);
                    lumenarServed = lumenarServed || system.fLumenar;
                }
                fTicks[i] += kStep;
            }
            if (priority == 5) {
                ChargeSensors(1.0f, kStep);
                power = PayTractor(power, kStep);
                DamageControl(kStep);
                Pace(micros, kStep);
            }
            if (priority == fShieldPriority) {
                power += fUpkeep;
                const float given = std::min(fShieldCharge, power);
                fShieldCharge = std::min(fShieldCharge + kStep * 8.0f, fShieldGoal);
                UpdateShields(micros, kStep);
                power -= given;
            }
        }
        fExcess = power;
        fTotalUsed = fSpeedUsed + fShieldCharge + fHousekeeping + fUpkeep;
        fBattery = std::min(fBattery + std::max(power, 0.0f) * kStep, 3.0f);
        Speed(fEngines - fUpkeep, micros);
        for (float& tick : fTicks)
            tick += kStep;
    }
};

// The systems of the list and of their groups at any depth: each pass sums a group's
// members.
int32_t SystemsOf(const tIndividualShipSystemList& list)
{
    int32_t count = 0;
    for (const tIndividualShipSystem* system = list.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system)) {
        ++count;
        if (system->GetSubSystems() != nullptr)
            count += SystemsOf(*system->GetSubSystems());
    }
    return count;
}

void BM_DrivenStepOf100Cruisers(benchmark::State& state)
{
    const auto observers = static_cast<int32_t>(state.range(0));
    std::vector<std::unique_ptr<tShip>> ships;
    std::vector<tPlainShip> plain;
    for (int32_t i = 0; i < kShips; ++i) {
        ships.push_back(std::make_unique<tShip>(4.0f));
        ships.back()->Observe(observers);
        plain.emplace_back(SystemsOf(*ships.back()->fSet.GetSystemList()), ships.back()->fSet);
    }
    double micros = 0.0;
    double plainMicros = 0.0;
    nBench::Ratio(
        state,
        [&] {
            micros += kFrameMicros;
            for (auto& ship : ships)
                ship->Step(micros);
            benchmark::ClobberMemory();
        },
        [&] {
            plainMicros += kFrameMicros;
            for (tPlainShip& ship : plain)
                ship.Step(plainMicros);
            benchmark::DoNotOptimize(plain.data());
            benchmark::ClobberMemory();
        },
        "ratio_to_plain_loop");
}
BENCHMARK(BM_DrivenStepOf100Cruisers)->Arg(0)->Arg(3);

// Ten driven ships whose shields take the power speed wants: every short allocation
// sends a speed message.
void BM_SpeedMessagesShortOfPower(benchmark::State& state)
{
    constexpr int32_t kRunShips = 10;
    constexpr int32_t kFramesPerSecond = 20;
    std::vector<std::unique_ptr<tShip>> ships;
    for (int32_t i = 0; i < kRunShips; ++i)
        ships.push_back(std::make_unique<tShip>(30.0f));
    double micros = 0.0;
    int64_t seconds = 0;
    for (auto _ : state) {
        for (int32_t frame = 0; frame < kFramesPerSecond; ++frame) {
            micros += kFrameMicros;
            for (auto& ship : ships)
                ship->Step(micros);
        }
        ++seconds;
        for (auto& ship : ships)
            ship->fServices.fNet.fQueued.clear();
    }
    // Counted once more over a last second, after the shields have taken their share.
    std::size_t messages = 0;
    for (int32_t frame = 0; frame < kFramesPerSecond; ++frame) {
        micros += kFrameMicros;
        for (auto& ship : ships)
            ship->Step(micros);
    }
    for (auto& ship : ships)
        messages += ship->fServices.fNet.fQueued.size();
    state.counters["speed_messages_per_ship_per_second"] =
        static_cast<double>(messages) / static_cast<double>(kRunShips);
    state.counters["seconds_run"] = static_cast<double>(seconds);
}
BENCHMARK(BM_SpeedMessagesShortOfPower);

}  // namespace
