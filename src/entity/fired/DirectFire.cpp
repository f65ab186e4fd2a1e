/*
 * Runs a beam from launch to end. The first step with both ends present aims it, choosing a shield
 * point or a hull point; later steps age it, land its single hit, and draw it until its life is
 * over. Random draws are kept apart: the shared sequence is used only where the shooter is
 * controlled, while looks use local draws. The explosion of a hull hit is added on every machine,
 * but the damage message is sent from one.
 */
#include "entity/fired/DirectFire.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "common/DataStore/FieldStream.h"
#include "entity/core/ETrait.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHasher.h"
#include "entity/ship/EntityShip.h"
#include "fx/present/FxBase.h"
#include "lockstep/RandomSequence.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>
#include <new>

namespace {

// The facing index of the highest bit of a facing mask; -1 for none.
int32_t HighestFacing(uint32_t mask)
{
    // Later bits overwrite earlier ones, so mask 6 (bits 1 and 2) gives 2.
    int32_t facing = -1;
    for (int32_t bit = 0; bit < 32; ++bit)
        if ((mask & (1u << bit)) != 0)
            facing = bit;
    return facing;
}

}  // namespace

tEntity_DirectFire::tEntity_DirectFire()
{
    AddClassification(kEntityDirectFire);
    AddProperty(kPropertyDrawn | kPropertyDirectFire);
}

tEntity_DirectFire* tEntity_DirectFire::Allocate()
{
    return new (std::nothrow) tEntity_DirectFire();
}

tEntity_DirectFire::~tEntity_DirectFire()
{
    FinishEffect(fEffect);
    FinishEffect(fMuzzleEffect);
}

void tEntity_DirectFire::PostUpdate()
{
    if (!fIsAlive)
        return;
    tEntityShip* shooter = Shooter();
    tPhysicalEntity* target = Target();
    // A missing target ends the beam only before it has aimed; afterwards it can be drawn without
    // one. The shooter is needed throughout.
    if (shooter == nullptr || (target == nullptr && !fAimed)) {
        Destroy();
        return;
    }
    if (!fAimed)
        Aim(*shooter, *target);
    const double t = AgeFraction();
    // The hit comes before the end: a frame longer than the beam's life (25 ms against
    // 33 ms at 30 frames a second) still lands it, once.
    if (!fHitShip && fMaxDamage > 0.0f && t >= kHitFraction) {
        fHitShip = true;
        if (!fHitShields && target != nullptr && target->IsShip())
            AddExplosionTrait(*target);
        // The fraction is dropped, so 8.9 deals 8, and anything under 1 sends no message.
        const int32_t amount = TruncatedStrength(fMaxDamage);
        // The seed is drawn inside this branch, so a machine that sends no damage takes nothing
        // from the sequence for it.
        if (target != nullptr && amount >= 1 && Manager().IsControlledLocally(fFromID))
            target->DealDamage(fFromID, static_cast<uint16_t>(fImpactBearing), amount, DrawHitSeed(),
                               static_cast<uint8_t>(fSpecialDamageFlags));
    }
    if (t >= 1.0) {
        Destroy();
        return;
    }
    if (fEffect != nullptr)
        DrawBeam(*shooter, target);
}

void tEntity_DirectFire::PlaceEffectsAtLaunch()
{
    tEntityShip* shooter = Shooter();
    tPhysicalEntity* target = Target();
    if (fEffect == nullptr || shooter == nullptr || target == nullptr)
        return;
    const tVector3 start = shooter->DrawnPoint(fOffset);
    const tVector3 end = target->DrawnPoint(fHitPoint);
    // Raising the age to at least the hit fraction shows a beam that already reaches its target at
    // launch.
    fEffect->Setup(start, end, static_cast<float>(std::max(AgeFraction(), kHitFraction)));
    fEffect->Update();
}

void tEntity_DirectFire::DrawBeam(tEntityShip& shooter, tPhysicalEntity* target)
{
    const double now = Manager().GameSeconds();
    const float t = static_cast<float>(AgeFraction());
    const tVector3 start = shooter.DrawnPoint(fOffset);
    tVector3 end;
    if (target != nullptr) {
        end = target->DrawnPoint(fHitPoint);
        fLastEndPoint = end;
        fLastEndTime = now;
    } else {
        // The end moves outward along the last known line, by one beam length for each 60th of a
        // second: 1/60 s after the target was last seen the factor is 2.
        end = start + (fLastEndPoint - start) * static_cast<float>((now - fLastEndTime) * 60.0 + 1.0);
    }
    fEffect->Setup(start, end, t);
    fEffect->Update();
}

void tEntity_DirectFire::Aim(tEntityShip& shooter, tPhysicalEntity& target)
{
    // Set before the early returns below, so a target that is no ship, or a hull hit, is not aimed
    // at again.
    fAimed = true;
    tEntityMgr& manager = Manager();
    fImpactBearing = static_cast<int16_t>(manager.RelativeBearing(&target, &shooter));
    tEntityShip* ship = tEntityShip::Of(&target);
    if (ship == nullptr)
        return;
    tShipSystems* set = ship->GetSystems();
    const int32_t facing =
        set != nullptr && set->HasShieldSystem() ? HighestFacing(set->GetShieldFacingMask(fImpactBearing)) : -1;
    // A facing of -1 also covers a missing system set, so it must be tested before the set is
    // used. A facing with strength under 1 no longer holds and lets the beam through to the hull.
    if (facing < 0 || !(set->GetShieldFacingStrength(facing) >= 1.0f)) {
        fHitPoint = HullPoint(*ship);
        fHitPoint.fX += 0.5f * manager.LocalUnitFloat();
        fHitPoint.fY += 0.5f * manager.LocalUnitFloat();
        fHitPoint.fZ += 0.5f * manager.LocalUnitFloat();
        return;
    }
    fHitShields = true;
    // The bearing is the hit's facing where the hit is decided; elsewhere it only places
    // the drawn end.
    const float r = manager.IsControlledLocally(fFromID) ? manager.EntityRandomSequence().mRandomFractionFloat()
                                                         : manager.LocalUnitFloat();
    // The jitter runs from -400 for a draw of 0 up to 400; 0.25 gives -200. The shifted bearing is
    // also the facing sent with the damage.
    fImpactBearing = static_cast<int16_t>(fImpactBearing + static_cast<int32_t>(800.0f * r - 400.0f));
    const float radius = target.GetRadius();
    fHitPoint = tVector3{CosTable(fImpactBearing), 0.0f, SinTable(fImpactBearing)} * radius;
}

tVector3 tEntity_DirectFire::HullPoint(tEntityShip& target)
{
    tShipSystems* set = target.GetSystems();
    if (set == nullptr)
        return {0, 0, 0};
    tBaseWeapon* bearing[tShipSystems::kWeaponTableSize] = {};
    int32_t n = 0;
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index) {
        tBaseWeapon* weapon = set->GetWeapon(index);
        if (weapon != nullptr && weapon->BearsOn(fFromID))
            bearing[n++] = weapon;
    }
    // Three bearing weapons give 3 / 6 = 0.5: a draw of 0.4 takes the set's point and 0.6 goes on
    // to a mount. With none the chance is 0, so only a draw of exactly 0 takes the set's point.
    const float p = n > 0 ? static_cast<float>(n) / static_cast<float>(n + 3) : 0.0f;
    tEntityMgr& manager = Manager();
    if (manager.LocalUnitFloat() <= p) {
        const tVector3* point = set->GetHitLocation(fImpactBearing);
        return point != nullptr ? *point : tVector3{0, 0, 0};
    }
    const int32_t k = manager.LocalRandomBelow(n);
    return n > 0 ? bearing[k]->GetMountPoint() : tVector3{0, 0, 0};
}

void tEntity_DirectFire::AddExplosionTrait(tPhysicalEntity& target)
{
    tETrait* trait = tETrait_Creator::Create("tETrait_Explosion");
    if (trait == nullptr)
        return;
    float scale = target.GetRadius() * 0.25f;
    trait->HandleMessage(tETrait::kTraitSetup, &fHitPoint, &scale);
    // A trait the target refuses is still owned here and has to be deleted.
    if (!target.AddTrait(trait))
        delete trait;
}

int32_t tEntity_DirectFire::GetLightCount() const
{
    // The second light joins about 3.1 ms into a 25 ms life, shortly before the hit at about 4.1
    // ms.
    return AgeFraction() < kOneLightFraction ? 1 : 2;
}

void tEntity_DirectFire::GetLight(int32_t index, tEntityLight& light) const
{
    // An index out of range leaves the caller's light untouched.
    if (index < 0 || index >= GetLightCount())
        return;
    const double t = AgeFraction();
    light.fKind = 5;
    light.fPosition = {0, 0, 0};
    if (index == 0) {
        if (tEntityShip* shooter = Shooter())
            light.fPosition = shooter->DrawnPoint(fOffset);
    } else if (tPhysicalEntity* target = Target()) {
        light.fPosition = target->DrawnPoint(fHitPoint);
    }
    const double range = t < 0.0 ? 0.0 : (1.0 - t) * 5.0;
    light.fRange = range > 0.0 ? static_cast<float>(range) : 0.0f;
    light.fRed = fColour.fX;
    light.fGreen = fColour.fY;
    light.fBlue = fColour.fZ;
}

void tEntity_DirectFire::Stream(tFieldStream& stream, uint32_t mode)
{
    // When the base part reports failure, this block is left out altogether.
    if (!StreamWeapon(stream, mode))
        return;
    stream.EndBlock(mode);
    stream.BeginBlock("Entity direct Fire:", mode);
    stream.IncreaseDepth();
    StreamFieldBool(fHitShip, stream, mode, "fHitShip");
    stream.DecreaseDepth();
}

void tEntity_DirectFire::HashState(tWorldHasher& hash, uint32_t parts) const
{
    tEntity_Weapon::HashState(hash, parts);
    hash.Add(fHitShip);
}
