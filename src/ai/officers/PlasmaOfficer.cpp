/*
 * Arms and fires a ship's plasma launchers. The constructor gives each launcher a fixed option
 * with its energy costs, ChooseOptions copies that option into the plan's record, and Act spends
 * the officer's energy through ApplyEnergy, which marks the launchers that are fully paid. Damage
 * forecasts draw torpedo speeds from the manager's random generator, so the order of draws affects
 * the results. Fire leaves real shots to the base officer and may send a pseudo torpedo when none
 * went out.
 */
#include "ai/officers/PlasmaOfficer.h"

#include "ai/fleet/FleetGroup.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/FiringSolution.h"
#include "ai/officers/MomentCatches.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/CloakSystem.h"
#include "weapons/BaseWeapon.h"

#include <cmath>

namespace nAI {

namespace {

constexpr int32_t kPlasmaLow = 0, kPlasmaHigh = 5;

}  // namespace

int32_t tAIPlasmaOfficer::OptionOfKind(int32_t kind)
{
    // Kinds 3 and 5 share option 3, so the last launcher of either kind sets that option's costs
    // in the constructor; any other kind is its own option.
    return kind == 5 ? 3 : kind;
}

tAIPlasmaOfficer::tAIPlasmaOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID)
    : tAIWeaponOfficer(manager, planner, shipID, kPlasmaLow, kPlasmaHigh)
{
    for (int32_t w = 0; w < GetWeaponCount(); ++w) {
        tWeaponEntry& entry = MutableWeapon(w);
        tBaseWeapon& launcher = *entry.fWeapon;
        // The warhead at bracket 0: the launcher's expected damage there.
        fWarheads[static_cast<std::size_t>(w)] = launcher.GetExpectedDamage(0, 0, 0);
        const int32_t option = OptionOfKind(launcher.GetWeaponType());
        Option(option) = tAIWeaponOption(0, launcher.GetArmEnergy(-1, 0), launcher.GetHoldEnergy(-1, 0), -1, 0);
        entry.fFixedOption = option;
    }
}

void tAIPlasmaOfficer::ChooseOptions(const tAIPlan& plan, int32_t targetId)
{
    (void)targetId;
    tPlanRecord& record = Record(plan);
    for (int32_t w = 0; w < GetWeaponCount(); ++w) {
        tWeaponEntry& entry = MutableWeapon(w);
        // Neither range nor target plays a part. The option goes into both the weapon entry and
        // the plan's record, so the two agree.
        entry.fOption = static_cast<uint8_t>(entry.fFixedOption);
        record.fOption[static_cast<std::size_t>(w)] = static_cast<int8_t>(entry.fFixedOption);
    }
}

// Pays launchers in index order, element by element, and returns what is left. Without a target
// the energy comes back whole and the record is not touched.
float tAIPlasmaOfficer::ApplyEnergy(const tAIPlan& plan, int32_t targetId, float energy)
{
    if (targetId == -1)
        return energy;
    tPlanRecord& record = Record(plan);
    for (int32_t w = 0; w < GetWeaponCount(); ++w) {
        const tWeaponEntry& entry = Weapon(w);
        const tAIWeaponOption& option = Option(entry.fFixedOption);
        const int32_t units = entry.fWeapon->GetWorkingElements();
        int32_t paid = 0;
        // With two elements at a price of 2 and an energy of 3, the first is paid and the second
        // refused; the launcher stays unpowered and the remaining 1 goes on to the next launcher.
        while (paid < units && energy > 0.0f) {
            const bool charged = entry.fWeapon->GetTimeToCharge(static_cast<uint8_t>(paid)) == 0.0f;
            const float price = charged ? option.fHoldCost : option.fCost;
            if (energy < price)
                break;
            energy -= price;
            ++paid;
        }
        // What a launcher not fully paid got is spent all the same.
        record.fPowered[static_cast<std::size_t>(w)] = paid == units && units >= 1 ? 1.0f : 0.0f;
    }
    return energy;
}

void tAIPlasmaOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    tEntityShip* ship = Ship();
    if (ship == nullptr || ship->GetLinkedEntityID() >= 0)
        return;
    tShipSystems* set = ship->GetSystems();
    if (set != nullptr && set->GetShootToDisable())
        return;
    // The energy is taken only after the checks above, so a linked ship or one shooting to disable
    // leaves it untaken.
    ApplyEnergy(plan, targetId, TakeEnergy());
}

float tAIPlasmaOfficer::Evaluate(const tAIPlan& plan, int32_t targetId, const tMomentSamples& samples, bool force)
{
    return EvaluateUnlessHeld(plan, targetId, samples, force);
}

void tAIPlasmaOfficer::DamagesAt(int32_t first, int32_t end, const tFiringSolution& solution,
                                 const tMomentSample& sample, float* each)
{
    // Launchers that draw the same torpedo speed at the moment catch alike: each speed
    // is forecast once (the draws are as many and in the same order).
    tMomentCatches catches(Forecasts(), fShipID, TargetID(), sample.fTime);
    // The results are counted from first: launchers 2 to 4 fill each[0] to each[2], so the
    // caller's array needs end - first places.
    for (int32_t w = first; w < end; ++w)
        each[w - first] = mDamageOf(w, solution, sample, catches);
}

// Draws a torpedo speed, asks whether it catches the target at that moment and turns the catch
// into damage. The floor is drawn only after a catch, so a miss uses one random number and a catch
// two.
float tAIPlasmaOfficer::mDamageOf(int32_t weapon, const tFiringSolution& solution, const tMomentSample& sample,
                                  tMomentCatches& catches)
{
    if (TargetID() < 0)
        return 0.0f;
    tAILocalRandom& random = Manager().Random();
    const float speed = kTorpedoSpeed - static_cast<float>(random.NextBelow(kSpeedSpread));
    float value = 0.0f;
    if (!catches.Catch(speed * 10.0f, &value))
        return 0.0f;
    const float floor =
        std::trunc(WarheadStrength(weapon) / kFloorDivisor + static_cast<float>(random.NextBelow(kFloorSpread)));
    float damage = solution.SeekerDamage(Weapon(weapon).fMount, sample.fAspect, value);
    // A hit weaker than the drawn floor counts as nothing: with a floor of 10, damage of 9.5
    // becomes 0 while 10 is kept.
    if (floor > damage)
        damage = 0.0f;
    return damage;
}

int32_t tAIPlasmaOfficer::Fire(const tAIPlan& plan, bool force, int32_t most)
{
    const tEntityShip* target = tEntityShip::Of(Manager().Entities().GetEntity(TargetID()));
    if (target == nullptr || target->IsFighterOrShuttle())
        return 0;
    const int32_t result = tAIWeaponOfficer::Fire(plan, force, most);
    // Counted after the base officer has fired, so launchers it has just used are already
    // reflected in the choice of chance.
    const double chance = CountReady() == 0 ? kBluffChanceIdle : kBluffChance;
    // The chance is drawn only when no real shot went out, and MayBluff comes last because it may
    // draw again. A pseudo torpedo doesn't change the result, which stays 0.
    if (result == 0 && Manager().Random().NextFractionDouble() < chance && MayBluff(plan))
        FirePseudoTorpedo();
    return result;
}

bool tAIPlasmaOfficer::MayBluff(const tAIPlan& plan)
{
    tEntityShip* ship = Ship();
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    if (set == nullptr)
        return false;
    if (const tCloakSystem* cloak = set->GetCloak(); cloak != nullptr && cloak->GetState() == 0)
        return false;
    // Inside a fleet group both the ship's weapons-free setting and the group's leave to fire at
    // this target are needed; a ship without a group skips this check.
    if (tFleetGroup* fleet = FleetGroup();
        fleet != nullptr && (fleet->GetWeaponsFree(fShipID) == 0 || !fleet->MayFire(fShipID, TargetID(), 0.0f, false)))
        return false;
    // The limit is drawn anew at each call, between the base and the base plus the spread, so the
    // same range may pass once and fail the next time.
    return RangeNow(plan, TargetID()) <= kBluffRangeBase + kBluffRangeSpread * Manager().Random().NextFraction();
}

void tAIPlasmaOfficer::FirePseudoTorpedo()
{
    // A result of 0 means the launcher fired, which ends the loop: one pseudo torpedo at most,
    // from the first launcher able to send it.
    for (int32_t w = 0; w < GetWeaponCount(); ++w)
        if (Weapon(w).fWeapon->FireSpecial() == 0)
            return;
}

}  // namespace nAI
