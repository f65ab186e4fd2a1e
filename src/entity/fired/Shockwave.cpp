/*
 * Makes a shockwave with one of three effects and stamps its birth in game seconds. Its update
 * must age it on that same clock, and places the effect at the current position.
 */
#include "entity/fired/Shockwave.h"

#include "entity/core/EntityMgr.h"
#include "fx/present/FxBase.h"

#include <new>

tEntity_Shockwave* tEntity_Shockwave::Allocate(tEntityMgr& manager)
{
    return new (std::nothrow) tEntity_Shockwave(manager);
}

tEntity_Shockwave::tEntity_Shockwave(tEntityMgr& manager)
    : tEntity_Blast(manager, "Entity shockwave:", kEntityBlastOrBeam)
{
    // A draw of 0.5 gives 1.5, cut to 1, the second look. The mask keeps the result within 0 to 3,
    // and both 2 and 3 take the last look.
    const int32_t look = static_cast<int32_t>(manager.LocalUnitFloat() * 3.0f) & 3;
    tFxCreators& fx = manager.Effects();
    if (look == 0)
        TakeEffect(tFxKind::kShockwave, fx.Shockwave());
    else if (look == 1)
        TakeEffect(tFxKind::kShockwave2, fx.Shockwave2());
    else
        TakeEffect(tFxKind::kYorlExplosion, fx.YorlExplosion());
    fBirthTime = manager.GameSeconds();
}

void tEntity_Shockwave::PostUpdate()
{
    if (!fIsAlive || !Age(Manager().GameSeconds(), kDuration))
        return;
    if (fEffect != nullptr)
        fEffect->Setup(fCurrPos, fCurrPos, fScale);
}

void tEntity_Shockwave::GetLight(int32_t index, tEntityLight& light) const
{
    if (index == 0)
        FillLight(light, 1, fCurrPos, 10.0f, 500.0f, {1, 1, 1});
}
