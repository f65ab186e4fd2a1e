/*
 * Ends a Vortane charge by putting a blast in its place. The blast is built from the target ID and
 * accrued damage before the seeker's own Destroy runs.
 */
#include "entity/fired/VortaneSeeker.h"

#include "entity/core/EntityMgr.h"
#include "entity/fired/VortaneBlast.h"
#include "fx/present/FxBase.h"

#include <new>

tEntity_VortaneSeeker* AllocateVortaneSeeker()
{
    return new (std::nothrow) tEntity_VortaneSeeker();
}

void tEntity_VortaneSeeker::Destroy()
{
    // Without this check a second call would leave a second blast.
    if (!fIsAlive)
        return;
    // The bolt finishes itself once stopped: never touched again.
    StopEffect(fEffect);
    tEntityMgr& manager = Manager();
    if (tEntity_VortaneBlast* blast = tEntity_VortaneBlast::Allocate(manager, fTargetID, fDamageAccrued)) {
        blast->fID = manager.NextFreeDrawnID();
        blast->SetPosition(fCurrPos);
        blast->SetTargetID(fTargetID);
        // A refused blast is still owned here, so it is deleted.
        if (!manager.AddEntity(blast))
            delete blast;
    }
    tEntity_Seeker::Destroy();
}

void tEntity_VortaneSeeker::PlaceEffectsAtLaunch()
{
    if (fEffect == nullptr)
        return;
    fEffect->Setup(fCurrPos, fDirection, fScale);
    fEffect->Update();
}

void tEntity_VortaneSeeker::GetLight(int32_t index, tEntityLight& light) const
{
    tEntity_Seeker::GetLight(index, light);
    // Set after the base call, which would otherwise overwrite the range.
    light.fRange = 5.0f;
}
