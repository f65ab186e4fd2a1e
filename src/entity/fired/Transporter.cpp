/*
 * Draws a transporter beam from a ship to an entity or to a fixed point. Both public constructors
 * delegate to a private one that makes the effect and stamps the birth in real microseconds, the
 * clock PostUpdate ages by. PostUpdate then places the effect while both ends can be found.
 */
#include "entity/fired/Transporter.h"

#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "fx/present/FxBase.h"

#include <new>

tEntity_Transporter* tEntity_Transporter::Allocate(tEntityMgr& manager, int32_t shooterID, int32_t targetID)
{
    return new (std::nothrow) tEntity_Transporter(manager, shooterID, targetID);
}

tEntity_Transporter* tEntity_Transporter::Allocate(tEntityMgr& manager, int32_t shooterID, const tVector3& point)
{
    return new (std::nothrow) tEntity_Transporter(manager, shooterID, point);
}

tEntity_Transporter::tEntity_Transporter(tEntityMgr& manager, int32_t shooterID)
    : tEntity_Blast(manager, "Entity transporter:", kEntityBlastOrBeam),
      fBeamShooterID(shooterID)
{
    fEffect = Manager().Effects().Transporter(2.5f);
    fBirthTime = manager.RealMicros();
}

tEntity_Transporter::tEntity_Transporter(tEntityMgr& manager, int32_t shooterID, int32_t targetID)
    : tEntity_Transporter(manager, shooterID)
{
    fToEntity = true;
    fBeamTargetID = targetID;
}

tEntity_Transporter::tEntity_Transporter(tEntityMgr& manager, int32_t shooterID, const tVector3& point)
    : tEntity_Transporter(manager, shooterID)
{
    // fToEntity stays false here, so PostUpdate uses this point and does not look up the target
    // ID.
    fBeamPoint = point;
}

void tEntity_Transporter::PostUpdate()
{
    // Age is asked before the effect is tested, so a beam without an effect still ages.
    if (!fIsAlive || !Age(Manager().RealMicros(), kDurationMicros) || fEffect == nullptr)
        return;
    tEntityMgr& manager = Manager();
    const tEntity* shooter = tEntityShip::Of(manager.GetEntity(fBeamShooterID));
    if (shooter == nullptr)
        return;
    const tEntity* far = fToEntity ? manager.GetEntity(fBeamTargetID) : nullptr;
    // Leaving without a Setup call keeps the ends last placed; a lost shooter is handled the same
    // way above.
    if (fToEntity && far == nullptr)
        return;
    fEffect->Setup(shooter->GetPosition(), fToEntity ? far->GetPosition() : fBeamPoint, fScale);
}
