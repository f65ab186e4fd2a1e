/*
 * Shows a mine's explosion as an effect and a reddish light. Both the birth time and the ageing
 * use real microseconds, so the flash does not follow game time.
 */
#include "entity/fired/MineBlast.h"

#include "entity/core/EntityMgr.h"
#include "fx/present/FxBase.h"

#include <new>

tEntity_MineBlast* tEntity_MineBlast::Allocate(tEntityMgr& manager)
{
    return new (std::nothrow) tEntity_MineBlast(manager);
}

tEntity_MineBlast::tEntity_MineBlast(tEntityMgr& manager)
    : tEntity_Blast(manager, "Entity MineBlast:", kEntityBlastOrBeam)
{
    TakeEffect(tFxKind::kMineBlast, Manager().Effects().MineBlast(1.0f));
    fBirthTime = manager.RealMicros();
}

void tEntity_MineBlast::PostUpdate()
{
    // Once Age returns false the effect is no longer placed.
    if (!fIsAlive || !Age(Manager().RealMicros(), kDurationMicros))
        return;
    if (fEffect != nullptr)
        fEffect->Setup(fCurrPos, fCurrPos, fScale);
}

void tEntity_MineBlast::GetLight(int32_t index, tEntityLight& light) const
{
    // Any index but 0 leaves the caller's light untouched.
    if (index == 0)
        FillLight(light, 1, fCurrPos, 4.0f, 100.0f, {1.0f, 0.25f, 0.25f});
}
