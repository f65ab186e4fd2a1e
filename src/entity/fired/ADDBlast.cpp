/*
 * Runs a blast on the real-time clock. The constructor notes the birth time and takes the main
 * effect; PostUpdate turns elapsed time into fScale, moves the effects to match, calls Hit once a
 * quarter has passed and destroys the blast at 1. Target, shooter and damage come through the
 * setters, and without a target ID above 0 the blast only plays its effect.
 */
#include "entity/fired/ADDBlast.h"

#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "fx/present/FxBase.h"
#include "sound/SndMgr.h"

#include <new>

tEntity_ADDBlast* tEntity_ADDBlast::Allocate(tEntityMgr& manager)
{
    return new (std::nothrow) tEntity_ADDBlast(manager);
}

tEntity_ADDBlast::tEntity_ADDBlast(tEntityMgr& manager) : tEntity_Blast(manager, "Entity ADDBlast:", kEntityBlastOrBeam)
{
    TakeEffect(tFxKind::kADDBlast, Manager().Effects().ADDBlast(2.5f));
    fBirthTime = manager.RealMicros();
}

tEntity_ADDBlast::~tEntity_ADDBlast()
{
    FinishEffect(fBurstEffect);
}

// A frame that runs past the end still delivers a hit not yet delivered.
void tEntity_ADDBlast::PostUpdate()
{
    if (!fIsAlive)
        return;
    tEntityMgr& manager = Manager();
    // At 625,000 microseconds the scale is 0.25, which is kHitFraction.
    fScale = static_cast<float>((manager.RealMicros() - fBirthTime) / kDurationMicros);
    FollowInGrid();
    tPhysicalEntity* shooter = tPhysicalEntity::Of(manager.GetEntity(fBlastShooterID));
    if (fEffect != nullptr && shooter != nullptr) {
        fEffect->Setup(shooter->DrawnPoint({0, 0, 0}), fCurrPos, fScale);
    }
    if (fBurstEffect != nullptr)
        fBurstEffect->Setup(fCurrPos, fCurrPos, fScale);
    if (fBlastTargetID > 0 && fScale >= kHitFraction)
        Hit();
    if (fScale >= 1.0f)
        Destroy();
}

void tEntity_ADDBlast::Hit()
{
    tEntityMgr& manager = Manager();
    tPhysicalEntity* target = tPhysicalEntity::Of(manager.GetEntity(fBlastTargetID));
    if (target != nullptr && fBlastDamage >= 1 && manager.IsControlledLocally(fBlastTargetID))
        target->DealDamage(fBlastShooterID, 0, fBlastDamage, 0, 0);
    if (fBurstEffect == nullptr && fBlastDamage > kBurstPoints) {
        fBurstEffect = Manager().Effects().MineBlast(2.5f);
        if (fBurstEffect != nullptr)
            fBurstEffect->Setup(fCurrPos, fCurrPos, fScale);
        manager.Sound().mPlay(kBurstSound, fBlastTargetID);
    }
    // Clearing the ID is what limits the blast to one hit, and it happens even when the target no
    // longer exists.
    fBlastTargetID = -1;
}

void tEntity_ADDBlast::GetLight(int32_t index, tEntityLight& light) const
{
    if (index == 0)
        FillLight(light, 1, fCurrPos, 4.0f, 100.0f, {1.0f, 0.25f, 0.25f});
}
