/*
 * Shows the glow of a Vortane hit on a target. The constructor works out the attachment point from
 * the ship's shields once, then gives the effect a lookup by which it can ask for the ship's
 * radius and transform later. Birth and age both run on real microseconds.
 */
#include "entity/fired/VortaneBlast.h"

#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "fx/present/FxBase.h"
#include "shipsys/set/ShipSystems.h"

#include <cmath>
#include <new>
#include <numbers>

tFxShipLookup tEntity_VortaneBlast::ShipLookup(const tEntityMgr& manager)
{
    // The manager is captured by reference and must outlive the effect that holds this lookup. The
    // ship is found afresh on each call, so a dead or missing one answers false and leaves both
    // outputs as they were.
    return [&manager](int32_t id, const tVector3& local, float& radius, tVector3& world) {
        tEntityShip* ship = tEntityShip::Of(manager.GetShip(id));
        if (ship == nullptr || !ship->fIsAlive)
            return false;
        radius = ship->GetRadius();
        ship->CurrentTransform().mTransformPointTo(&world, &local);
        return true;
    };
}

tEntity_VortaneBlast* tEntity_VortaneBlast::Allocate(tEntityMgr& manager, int32_t targetID, int32_t damage)
{
    return new (std::nothrow) tEntity_VortaneBlast(manager, targetID, damage);
}

tEntity_VortaneBlast::tEntity_VortaneBlast(tEntityMgr& manager, int32_t targetID, int32_t damage)
    : tEntity_Blast(manager, "Entity VortaneBlast:", kEntityBlastOrBeam),
      fBlastDamage(damage)
{
    fTargetID = targetID;
    tEntityShip* ship = tEntityShip::Of(manager.GetEntity(targetID));
    if (ship != nullptr) {
        tShipSystems* set = ship->GetSystems();
        int32_t weakest = 0;
        // The strict comparison keeps the lowest of equal facings: strengths 5, 3, 3, 4, 4, 4 give
        // facing 1. Without systems the loop does not run and facing 0 stays.
        for (int32_t facing = 1; set != nullptr && facing < 6; ++facing)
            if (set->GetShieldFacingStrength(facing) < set->GetShieldFacingStrength(weakest))
                weakest = facing;
        // Facings lie 60 degrees apart. Facing 2 is at 120 degrees, so a ship of radius 10 gets
        // about (-5, 8.66, 0).
        const float angle = static_cast<float>(weakest) * std::numbers::pi_v<float> / 3.0f;
        fAttachment = tVector3{std::cos(angle), std::sin(angle), 0.0f} * ship->GetRadius();
    }
    // The attachment has to be settled by now, as it is passed to the effect here along with ten
    // times the damage: 7 becomes 70.
    TakeEffect(tFxKind::kVortaneBlast,
               Manager().Effects().VortaneBlast(2.5f, targetID, ShipLookup(manager), fAttachment,
                                                static_cast<float>(fBlastDamage) * 10.0f));
    fBirthTime = manager.RealMicros();
}

void tEntity_VortaneBlast::PostUpdate()
{
    if (!fIsAlive || !Age(Manager().RealMicros(), kDurationMicros))
        return;
    if (fEffect == nullptr)
        return;
    const tEntity* target = Manager().GetEntity(fTargetID);
    fEffect->Setup(fCurrPos, target != nullptr ? target->GetPosition() : fCurrPos, fScale);
}

void tEntity_VortaneBlast::Destroy()
{
    if (fEffect != nullptr)
        fEffect->Stop();
    if (fIsAlive)
        fIsAlive = false;
}

void tEntity_VortaneBlast::GetLight(int32_t index, tEntityLight& light) const
{
    if (index != 0)
        return;
    const tEntity* target = Manager().GetEntity(fTargetID);
    const bool ship = target != nullptr && target->IsShip();
    FillLight(light, 5, ship ? target->GetPosition() : fCurrPos, 4.0f, 100.0f, {1.0f, 1.0f, 0.0f});
}
