// The full set's energy of every step, its speed and shield requests, the power classes
// and their priorities, and the Lumenar and QRB capacitors.
#include "shipsys/power/BatterySystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/power/LumenarCapacitor.h"
#include "shipsys/power/SpeedPower.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/WeaponMaker.h"
#include "shipsys/systems/ShieldGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t kPowerClasses = 5;
// Classes 0 to 4 index fPriorities. Besides their systems, class 1 places the power for speed in
// the passes and class 4 the power for the shields.
constexpr int32_t kShipSystemsPowerEngineClass = 1;
constexpr int32_t kShipSystemsPowerShieldClass = 4;
// The passes serve priorities 1 (first) to 5 (last); a class at priority 0 is stored but
// never served, so it gets no power.
constexpr uint8_t kFirstPriority = 1;
constexpr uint8_t kLastPriority = 5;
// The battle screen's event when the player's shields first get power.
constexpr uint32_t kShieldsPoweredEvent = 0x100bc;
// A charge of this much or less counts as an empty battery.
constexpr float kBatteryCharged = 0.01f;
constexpr float kNoPowerHeld = 0.0001f;
// The index ranges are inclusive: the QRB sums below still visit entry 72.
constexpr int32_t kFirstLumenarOnLineIndex = 59;
constexpr int32_t kLastSumIndex = 72;

bool IsPowerClass(int32_t powerClass)
{
    return powerClass >= 0 && powerClass < kPowerClasses;
}

}  // namespace

// One step of the set. The driving machine first shares out the energy; then every machine starts
// again from the full engine power, pays the upkeep and moves the speed, and ticks its systems
// last. On the driver the speed is thus allocated twice in a step, the second time without the
// housekeeping taken off.
void tShipSystemsExt::Update()
{
    fList.PrefetchMembers();
    RollDamageHistory();
    tShieldGroup* group = GetShieldGroup();
    if (group != nullptr)
        group->ClearUpkeepPower();
    tShipServices& services = GetServices();
    const float step = services.Clocks().GetFrameStep();
    if (services.IsShipDrivenHere())
        DistributeEnergy(group, step);
    // Every machine: the generator keeps its upkeep and the power for speed its ramp.
    float power = GetTotalEnginePower();
    // Not booked, because DistributeEnergy has already added the upkeep to the driver's
    // housekeeping and a second entry would count it twice.
    power = PayShieldUpkeep(group, power, false);
    AllocateSpeed(power);
    for (tIndividualShipSystem* system = fList.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system))
        system->Tick(step);
}

// Shares the engines' output in a fixed order: housekeeping, shield upkeep, holding costs, then
// the priority passes. What remains becomes the excess and may charge the battery. The battery's
// charge is a separate local that the holding costs and passes receive by pointer next to the
// engine power.
void tShipSystemsExt::DistributeEnergy(tShieldGroup* group, float step)
{
    float power = GetTotalEnginePower();
    tBatterySystem* battery = GetBattery();
    const bool discharging = battery != nullptr && battery->IsDischargeEnabled();
    float charge = discharging ? battery->GetCharge() : 0.0f;
    float capacity = 0.0f;
    if (charge > kBatteryCharged) {
        capacity = static_cast<float>(battery->GetMaxBoxes());
        fBatteryDischarging = true;
    } else {
        // A battery run empty is switched off and on again, once.
        if (discharging && fBatteryDischarging) {
            // The flag is set by an earlier step that found charge, so a battery that was empty
            // from the start is not cycled. Clearing it below keeps the following steps from
            // cycling it again.
            battery->SetOffLine();
            battery->SetOnLine();
        }
        fBatteryDischarging = false;
    }

    const float sizeFactor = GetSizeClassFactor();
    float desiredHousekeeping = sizeFactor;
    float usedHousekeeping = 0.0f;
    // The size part is paid when something is left after it, the weapon part below also when it
    // takes the last of the power. Both count as desired even if unpaid.
    if (GetServices().GetShipSizeClass() >= 1 && power - sizeFactor > 0.0f) {
        power -= sizeFactor;
        usedHousekeeping = sizeFactor;
    }
    const float weaponFactor = GetWeaponCountFactor();
    desiredHousekeeping += weaponFactor;
    if (power - weaponFactor >= 0.0f) {
        power -= weaponFactor;
        usedHousekeeping += weaponFactor;
    } else {
        // Too little for the weapon part: the remainder is given up and not booked as used, so the
        // passes start from 0.
        power = 0.0f;
    }
    // Stored before the upkeep is paid, since PayShieldUpkeep adds its need to these two figures.
    fList.SetHousekeeping(desiredHousekeeping, usedHousekeeping);
    fList.TotalAsked().mSetValue(0.0f);

    power = PayShieldUpkeep(group, power, true);
    power = fList.PayHoldingCosts(power, &charge, step);
    const bool moves = GetServices().GetShipMaxSpeed() > 0.0f;
    // Within one pass speed comes before the systems of that priority and the shields after them.
    // With priorities 3, 2, 1, 5, 4 for classes 0 to 4, the order is class 2, speed, class 1,
    // class 0, class 4, shields, class 3.
    for (uint8_t priority = kFirstPriority; priority <= kLastPriority; ++priority) {
        if (moves && priority == fPriorities[kShipSystemsPowerEngineClass])
            power = AllocateSpeed(power);
        power = fList.AllocateEnergy(power, &charge, step, priority);
        if (priority == fPriorities[kShipSystemsPowerShieldClass])
            power = AllocateShields(group, power, step);
    }
    fExcessPower.mSetValue(power);

    fTotalDesiredPower.mSetValue(fDesiredPowerForSpeed.GetFloatValue() + fDesiredPowerForShields.GetFloatValue() +
                                 fList.TotalAsked().GetFloatValue() + fList.GetDesiredHousekeeping());
    fTotalPowerUsed.mSetValue(fPowerUsedForSpeed.GetFloatValue() + fPowerUsedForShields.GetFloatValue() +
                              fList.TotalUsed().GetFloatValue() + fList.GetUsedHousekeeping());

    // Both totals are cut to whole units first, so 12.9 desired against 12.1 used is a deficit of
    // 0.
    const int32_t deficit = std::max(0, static_cast<int32_t>(fTotalDesiredPower.GetFloatValue()) -
                                            static_cast<int32_t>(fTotalPowerUsed.GetFloatValue()));
    if (battery != nullptr) {
        // Charges from what exceeds the deficit: an excess of 5 with a deficit of 2 offers 3.
        if (power > 0.0f && power > static_cast<float>(deficit))
            battery->ChargeBattery(power - static_cast<float>(deficit), step);
        else if (capacity > charge)
            battery->DischargeBattery(capacity - charge, step);
        const float maximum = battery->ChargeValue().mGetMax();
        fBatteryChargeRatio.mSetValue(maximum != 0.0f ? battery->ChargeValue().GetFloatValue() / maximum : 0.0f);
    } else if (fBatteryChargeRatio.GetFloatValue() != 0.0f) {
        fBatteryChargeRatio.mSetValue(0.0f);
    }
}

// Takes the shield generator's need off the power and returns the rest, or returns the power
// untouched if there is no group, too little power or the shields are down. The amount held is
// recorded in the group, where AllocateShields finds it. With booked set, the need also counts as
// housekeeping.
float tShipSystemsExt::PayShieldUpkeep(tShieldGroup* group, float power, bool booked)
{
    if (group == nullptr)
        return power;
    const float need = group->GetTotalDesiredEnergy();
    if (power < need) {
        group->SetUpkeepPower(0.0f);
        // A generator that cannot be paid loses its reinforcement too; one that is merely off line
        // keeps its level here.
        group->SetDesiredReinforcementLevel(0.0f);
        return power;
    }
    if (!group->IsTrueOnline()) {
        group->SetUpkeepPower(0.0f);
        return power;
    }
    group->SetUpkeepPower(need);
    if (booked)
        fList.SetHousekeeping(fList.GetDesiredHousekeeping() + need, fList.GetUsedHousekeeping() + need);
    return power - need;
}

float tShipSystemsExt::AllocateSpeed(float power)
{
    return nSpeedPower::Allocate(GetServices(), fPowerUsedForSpeed, fDesiredPowerForSpeed, fSpeedChangeTime, power);
}

// Runs once the upkeep is paid and returns the power left. A desired power above 0 also brings the
// shields on line.
float tShipSystemsExt::AllocateShields(tShieldGroup* group, float power, float step)
{
    if (group == nullptr)
        return power;
    tShipServices& services = GetServices();
    const float held = group->GetUpkeepPower();
    // The upkeep is handed back first, because the requested charge is then taken in full. With
    // 6.5 left, 2 held and 3 requested, 5.5 remains and not 3.5.
    power += held;
    const float wanted = fDesiredPowerForShields.GetFloatValue();
    if (wanted > 0.0f)
        group->SetTrueOnline(true);
    if (group->IsTrueOnline()) {
        group->SetDesiredReinforcementLevel(wanted > 0.0f ? wanted : 0.0f);
        // The upkeep held from before this call tells whether the shields had power already, so
        // the event is not queued again while they keep being paid.
        if (wanted > 0.0f && held < kNoPowerHeld && services.IsPlayerShip())
            services.Presentation().QueueGameEvent(kShieldsPoweredEvent);
    } else {
        group->SetUpkeepPower(0.0f);
        group->SetDesiredReinforcementLevel(0.0f);
    }
    // In a nebula the shields get no more than they held.
    const float need = services.Session().IsNebulaActive() ? held : group->GetRequestedChargePerTurn();
    if (power >= need) {
        group->UpdateShields(need, step);
        power -= need;
        fPowerUsedForShields.mSetValue(need);
    } else {
        group->UpdateShields(power, step);
        fPowerUsedForShields.mSetValue(power);
        power = 0.0f;
    }
    // Read after UpdateShields, so the reserve shows the capacitor as this step left it.
    fShieldReserve.mSetValue(group->GetReinforcementCapacitor());
    return power;
}

float tShipSystemsExt::SetDesiredPowerForSpeed(float power)
{
    return nSpeedPower::Request(GetServices(), fDesiredPowerForSpeed, fPowerUsedForSpeed, fSpeedChangeTime,
                                GetWarpEnginePower(), GetTotalEnginePower(), power);
}

float tShipSystemsExt::SetDesiredSpeed(float speed)
{
    // A speed that is no finite number changes nothing and the setting in force is returned.
    // Otherwise the speed is cut to the maximum first, so the power asked for below matches the
    // speed stored: 10 at a move cost of 1.5 asks for 15.
    if (!std::isfinite(speed))
        return fDesiredSpeed.GetFloatValue();
    speed = std::min(speed, tIndividualShipSystemList::kStatisticMaximum);
    fDesiredSpeed.mSetValue(speed);
    SetDesiredPowerForSpeed(speed * nSpeedPower::MoveCostOf(GetServices()));
    return fDesiredSpeed.GetFloatValue();
}

void tShipSystemsExt::PutAllPowerIntoSpeed()
{
    // Adds up what speed, systems and shields use and the excess, less what the shields want. With
    // 2 in use for speed, 6.5 in excess and nothing else, it asks for 8.5; the request may still
    // be capped.
    SetDesiredPowerForSpeed(fPowerUsedForSpeed.GetFloatValue() + fExcessPower.GetFloatValue() +
                            fList.TotalUsed().GetFloatValue() + fPowerUsedForShields.GetFloatValue() -
                            fDesiredPowerForShields.GetFloatValue());
}

void tShipSystemsExt::SetDesiredPowerForShields(float power)
{
    if (std::isfinite(power))
        fDesiredPowerForShields.mSetValue(power);
}

void tShipSystemsExt::SetGeneralReinforcement(float energy)
{
    // AllocateShields sets this level again from fDesiredPowerForShields, so on the driving
    // machine the value given here lasts until its next run.
    if (tShieldGroup* group = GetShieldGroup())
        group->SetDesiredReinforcementLevel(energy);
}

void tShipSystemsExt::LowerShields()
{
    if (tShieldGroup* group = GetShieldGroup())
        group->LowerShields();
}

void tShipSystemsExt::SetPowerCapacity(int32_t power)
{
    const tIndividualShipSystem* battery = EntryOfKind(kBatteryIndex, kKindBattery);
    // The power values may reach the engines plus the battery's boxes: 30 and a battery of 3 give
    // a maximum of 33. The list's energy scale below gets the 30 alone.
    const float maximum =
        static_cast<float>(power) + static_cast<float>(battery != nullptr ? battery->GetMaxBoxes() : 0);
    for (tMinMaxFloat* value :
         {&fDesiredPowerForSpeed, &fPowerUsedForSpeed, &fPowerUsedForShields, &fDesiredPowerForShields, &fExcessPower,
          &fTotalDesiredPower, &fTotalPowerUsed, &fShieldReserve})
        value->mSetMax(maximum);
    fList.SetEnergyScale(power);
}

void tShipSystemsExt::SetPowerLevel(float level)
{
    // Exactly 1 takes the full repair; any other level is applied as a fraction of health. Health
    // and engine values are computed afterwards because both depend on the boxes just changed.
    if (level == 1.0f)
        fList.RepairAllFully();
    else
        fList.SetAllHealthFractions(level);
    ComputeHealth();
    ComputeEngineValues();
}

void tShipSystemsExt::SetPriority(int32_t powerClass, uint8_t priority)
{
    if (!IsPowerClass(powerClass) || priority > kLastPriority || fPriorities[powerClass] == priority)
        return;
    fPriorities[powerClass] = priority;
    // Each system keeps its priority as its power group, so the systems of the class must follow
    // the table. A system created later is not reached by this loop.
    for (tIndividualShipSystem* system = fList.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system)) {
        if (system->GetPowerCategory() == powerClass)
            system->SetPowerGroup(priority);
    }
}

uint8_t tShipSystemsExt::GetPriority(int32_t powerClass)
{
    // A result of 0 can mean a class outside 0 to 4 as well as one that is not served.
    return IsPowerClass(powerClass) ? fPriorities[powerClass] : 0;
}

float tShipSystemsExt::GetDesiredPowerOfClass(int32_t powerClass)
{
    float desired = fList.GetEnergyDemand(powerClass);
    if (powerClass == kShipSystemsPowerEngineClass)
        desired += fDesiredPowerForSpeed.GetFloatValue();
    if (powerClass == kShipSystemsPowerShieldClass)
        desired += fDesiredPowerForShields.GetFloatValue();
    return desired;
}

void tShipSystemsExt::ComputeEngineValues()
{
    tEngineGroupSystem* engines = GetEngineGroup();
    // A set without engines hands -1 to the ratio and leaves fEnginePower as it was. Engines with
    // a maximum of 0 also give -1, which avoids the division.
    if (engines == nullptr) {
        fEnginePowerRatio.mSetValue(-1.0f);
        return;
    }
    const float total = engines->GetCurrentEnginePower();
    const float maximum = engines->GetMaxEnginePower();
    fEnginePower.Set(total);
    fEnginePowerRatio.mSetValue(maximum != 0.0f ? total / maximum : -1.0f);
}

// Capacitors. Requests that are no number are ignored.

void tShipSystemsExt::AddLumenarCharge(float amount)
{
    fLumenarCapacitor = nLumenarCapacitor::Added(fLumenarCapacitor, amount, fMaxLumenarCapacity);
}

void tShipSystemsExt::DrawLumenarCharge(float amount)
{
    fLumenarCapacitor = nLumenarCapacitor::Drawn(fLumenarCapacitor, amount);
}

void tShipSystemsExt::SetLumenarCharge(float amount)
{
    fLumenarCapacitor = nLumenarCapacitor::SetTo(fLumenarCapacitor, amount, fMaxLumenarCapacity);
}

void tShipSystemsExt::AddQRBCharge(float amount)
{
    if (std::isfinite(amount))
        fQRBCapacitor.mAddToValue(amount);
}

void tShipSystemsExt::DrawQRBCharge(float amount)
{
    if (std::isfinite(amount))
        fQRBCapacitor.mSetValue(std::max(fQRBCapacitor.GetFloatValue() - amount, 0.0f));
}

void tShipSystemsExt::SetQRBCharge(float amount)
{
    // The capacity is raised to at least 0 because std::clamp is undefined when its upper bound
    // lies below its lower one.
    if (std::isfinite(amount))
        fQRBCapacitor.mSetValue(std::clamp(amount, 0.0f, std::max(fQRBCapacity, 0.0f)));
}

float tShipSystemsExt::GetLumenarEnergyOnLine()
{
    return nLumenarCapacitor::EnergyOnLine(fTable, kFirstLumenarOnLineIndex, kLastSumIndex);
}

float tShipSystemsExt::GetLumenarEnergyToCharge()
{
    return nLumenarCapacitor::EnergyToCharge(fTable, fWeapons, kFirstWeaponIndex, kLastSumIndex);
}

float tShipSystemsExt::GetQRBEnergyOnLine()
{
    float energy = 0.0f;
    for (int32_t index = kFirstWeaponIndex; index <= kLastSumIndex; ++index) {
        const tIndividualShipSystem* entry = fTable[index];
        // Boxes times the charge of each: a bank of 3 boxes holding 2 adds 6. A bank off line adds
        // nothing.
        if (entry != nullptr && entry->IsQRBKind() && entry->IsOnLine())
            energy += static_cast<float>(entry->GetBoxesBegun()) * entry->GetMaxCharge();
    }
    return energy;
}

int32_t tShipSystemsExt::GetQRBBoxesOnLine()
{
    int32_t boxes = 0;
    for (int32_t index = kFirstWeaponIndex; index <= kLastSumIndex; ++index) {
        const tIndividualShipSystem* entry = fTable[index];
        if (entry != nullptr && entry->IsQRBKind() && entry->IsOnLine())
            boxes += entry->GetBoxesBegun();
    }
    return boxes;
}

// The QRB weapons' recovering banks come with their class.
int32_t tShipSystemsExt::GetQRBActiveCount()
{
    return 0;
}
