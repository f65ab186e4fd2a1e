// Charging, holding and the fire check of the weapon base.
#include "shipsys/seams/ShipServices.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>
#include <utility>

namespace {

// Weapon types of the plasma torpedoes, which only a Lumenar bank may shoot at.
bool IsPlasmaTorpedoType(int32_t weaponType)
{
    return weaponType >= 0 && weaponType <= 4;
}

// An element charged in a step: it gains amount (up to the capacity), the step's energy
// loses it, and the rate left for other systems loses the element's share, not below 0.
void ChargeElement(float& charge, float amount, float capacity, float share, float& avail, float& energy)
{
    charge = std::min(charge + amount, capacity);
    // The whole amount is paid even where the cap cuts the gain: 0.9 + 0.25 stops at a capacity of
    // 1.0 and still costs 0.25.
    avail -= amount;
    energy = std::max(energy - share, 0.0f);
}

// An element that could not charge loses charge, not below empty.
void Decay(float& charge, float decay)
{
    charge = std::max(charge - decay, 0.0f);
}

}  // namespace

float tBaseWeapon::GetPowerConsumption()
{
    fPowerConsumptionRate = 0.0f;
    if (fOnLine)
        fPowerConsumptionRate = static_cast<float>(GetWorkingElements() - fReadyCount) * fChargeRate;
    return fPowerConsumptionRate;
}

float tBaseWeapon::TakeEnergy(float energy, float step)
{
    if (!fOnLine)
        return energy;
    float avail = energy * step;
    const int32_t working = GetWorkingElements();
    if (working <= 0) {
        fStepCharge = 0.0f;
        return energy;
    }
    const tShipServices* services = Services();
    const float chargeRate = services != nullptr ? services->Clocks().GetChargeRate() : 1.0f;
    const bool fullStep = services != nullptr && services->Clocks().GetFullStepCharging();
    fStepCharge = step * fChargeRate * chargeRate;
    // While the full step is asked for, an element charges only in a step that can pay it.
    const float need = fullStep ? fStepCharge : 0.0f;
    const float first = LimitElementStep(1, std::min(avail, fStepCharge));
    const float decay = 1.0f * step;

    if (fReadyCount < 1) {
        // Without the full-step rule need is 0, so a step with no energy adds 0 here instead of
        // letting the charge decay.
        if (avail >= need && ChargesElement(1))
            ChargeElement(fCharge, first, fMaxCharge, fChargeRate, avail, energy);
        else
            Decay(fCharge, decay);
    }
    for (int32_t element = 2; element <= kMaxElements; ++element) {
        // The last sort left the full charges in front, so the first fReadyCount elements are the
        // ready ones; they neither gain nor decay here.
        if (fReadyCount >= element)
            continue;
        float& charge = ElementCharge(element);
        if (working >= element && avail >= need && ChargesElement(element))
            ChargeElement(charge, LimitElementStep(element, std::min(avail, fStepCharge)), fMaxCharge, fChargeRate,
                          avail, energy);
        else
            Decay(charge, decay);
    }
    // Must come before the count: the tests below look at the smallest charge first and take a
    // full fCharge4 to mean that all four are full.
    SortCharges();

    // Exact tests: the clamp to the capacity is what makes a charge full.
    const uint8_t ready = GetReadyCount();
    if (fCharge4 == fMaxCharge) {
        if (ready != 4)
            SetReadyCount(4);
    } else if (fCharge3 == fMaxCharge) {
        if (ready != 3)
            SetReadyCount(3);
    } else if (fCharge2 == fMaxCharge) {
        if (ready != 2)
            SetReadyCount(2);
    } else if (fCharge == fMaxCharge) {
        if (ready != 1) {
            MarkChanged();
            SetReadyCount(1);
        }
    } else if (ready != 0) {
        SetReadyCount(0);
    }
    return energy;
}

float tBaseWeapon::LimitedByShots(float amount) const
{
    // A negative count means no limit, 0 stops the charging, and a positive count scales it.
    const int32_t shots = GetShotsLeft();
    if (shots > 0)
        return amount * static_cast<float>(GetLimitedChargeFactor());
    return shots == 0 ? 0.0f : amount;
}

float tBaseWeapon::LimitElementStep(int32_t element, float amount) const
{
    return element == 1 ? LimitedByShots(amount) : amount;
}

bool tBaseWeapon::ChargesElement(int32_t) const
{
    return true;
}

// Holding takes strictly more than the rate: with a rate of 2, 2.5 leaves 0.5, while 2.0 is handed
// back whole and no element counts as ready any more. The charge itself stays, so the next
// TakeEnergy that can pay its step counts a full element as ready again.
float tBaseWeapon::PayHolding(float energy, float step)
{
    (void)step;
    if (!fOnLine)
        return energy;
    if (energy > fHoldingRate)
        return energy - fHoldingRate;
    SetReadyCount(0);
    return energy;
}

void tBaseWeapon::ScaleCharge(float factor)
{
    // Written as a negated range so that a NaN is turned away as well.
    if (!(factor > 0.0f && factor < 1.0f))
        return;
    const int32_t working = GetWorkingElements();
    fCharge *= factor;
    if (working > 1)
        fCharge2 *= factor;
    if (working > 2)
        fCharge3 *= factor;
    if (working > 3)
        fCharge4 *= factor;
}

void tBaseWeapon::SortCharges()
{
    float* charges[kMaxElements] = {&fCharge, &fCharge2, &fCharge3, &fCharge4};
    for (int32_t i = 0; i < kMaxElements - 1; ++i)
        for (int32_t j = i + 1; j < kMaxElements; ++j)
            if (*charges[j] > *charges[i])
                std::swap(*charges[i], *charges[j]);
}

// Empties element 1, which after a sort holds the largest charge; the empty one stays in front
// until SortCharges runs again.
void tBaseWeapon::ResetCharge()
{
    fCharge = 0.0f;
    MarkChanged();
    if (GetShotsLeft() > 0)
        SetShotsLeft(GetShotsLeft() - 1);
}

float tBaseWeapon::GetTimeToCharge(uint8_t element) const
{
    if (element >= kMaxElements)
        return 0.0f;
    const float missing = fMaxCharge - ElementCharge(element + 1);
    // Keeps a rate of 0 out of the division below; a full element still needs no time.
    if (fChargeRate == 0.0f)
        return missing > 0.0f ? kNeverCharges : 0.0f;
    return missing / fChargeRate;
}

// The first failing test gives the answer, so the order decides which reason a caller sees: a
// cloaked ship aiming at a friend gets kNoTarget, not kFriendly.
int32_t tBaseWeapon::CheckFire(int32_t)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return kNotUsable;
    if (fDamageFlickerTime > 0.0f)
        return kNotUsable;
    const bool lumenar = IsLumenarWeaponType(fWeaponType);
    if (!lumenar && IsShootToDisable())
        return kNotAllowed;
    const int32_t target = fTargetID;
    if (services->IsShipCloaked() || target < 0)
        return kNoTarget;
    // One look-up serves every question below: the line of sight changes no fact.
    const tShipEntityFacts facts = services->World().BriefFacts(target);
    if (!facts.fExists)
        return kNoTarget;
    if (!lumenar && IsPlasmaTorpedoType(facts.fWeaponType))
        return kNotAllowed;
    if (!services->World().HasStrictLineOfSight(target, services->GetShipID()))
        return kNotAllowed;
    const int32_t ownTeam = services->GetShipTeam();
    const int32_t targetTeam = facts.fTeam;
    if (ownTeam == targetTeam)
        return kFriendly;
    const int32_t relation = services->Teams().GetRelation(ownTeam, targetTeam);
    if (relation == 2 || relation == 3)
        return kFriendly;
    return kClearToFire;
}

int32_t tBaseWeapon::CheckPass()
{
    const int32_t status = CheckFire(0);
    if (status != kClearToFire)
        return status;
    if (!IsReady())
        return kNotReady;
    if (fTargetID == -1)
        return kNotAllowed;
    if (!UpdateTargetBearing(-1))
        return kNotInArc;
    if (!fOnLine)
        return kNotUsable;
    const int32_t range = CheckRange();
    // CheckRange answers with a sign: below 0 is too close, above 0 too far.
    if (range != 0)
        return range < 0 ? kTooClose : kOutOfRange;
    return kClearToFire;
}

int32_t tBaseWeapon::RunFiringSequence(bool all)
{
    const int32_t passes = all ? kMaxShotsPerFire : 1;
    bool fired = false;
    int32_t status = kNotReady;
    for (int32_t pass = 0; pass < passes; ++pass) {
        status = CheckPass();
        if (status != kClearToFire)
            break;
        Shoot();
        SetMode(fFiringMode);
        // Brings the next largest charge to element 1 for the following pass.
        SortCharges();
        fired = true;
    }
    // Once a shot has gone off, the refusal that ended a later pass is dropped.
    return fired ? kFired : status;
}
