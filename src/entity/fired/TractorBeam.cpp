/*
 * Keeps a tractor beam drawn and turning between two entities. Each update looks both ends up
 * again by ID, destroys the beam when either is missing or dead, and places the effect between
 * them. It then measures the game time since the last turn and hands it to Turn, which moves the
 * held entity.
 */
#include "entity/fired/TractorBeam.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "fx/present/FxBase.h"
#include "shipsys/set/ShipSystems.h"

#include <cmath>
#include <new>

namespace {

tPhysicalEntity* Living(tEntity* entity)
{
    return entity != nullptr && entity->fIsAlive ? tPhysicalEntity::Of(entity) : nullptr;
}

}  // namespace

tEntity_Tractor* tEntity_Tractor::Allocate(tEntityMgr& manager, int32_t shooterID, int32_t targetID)
{
    return new (std::nothrow) tEntity_Tractor(manager, shooterID, targetID);
}

tEntity_Tractor::tEntity_Tractor(tEntityMgr& manager, int32_t shooterID, int32_t targetID)
    : tEntity_Blast(manager, "Entity tractor:", 0),
      fBeamTargetID(targetID),
      fBeamShooterID(shooterID)
{
    fEffect = Manager().Effects().Tractor();
}

void tEntity_Tractor::PostUpdate()
{
    if (!fIsAlive)
        return;
    tEntityMgr& manager = Manager();
    tEntityShip* shooter = tEntityShip::Of(manager.GetEntity(fBeamShooterID));
    tPhysicalEntity* held = Living(manager.GetEntity(fBeamTargetID));
    if (shooter == nullptr || !shooter->fIsAlive || held == nullptr) {
        Destroy();
        return;
    }
    const double now = manager.GameSeconds();
    // The negative start value marks a beam that has not been updated yet; its first update gives
    // dt = 0 and so turns nothing.
    if (fLastTurnTime < 0.0)
        fLastTurnTime = now;
    const double dt = now - fLastTurnTime;
    if (fEffect != nullptr) {
        fEffect->Setup(shooter->GetPosition(), held->GetPosition(), fScale);
        fEffect->Update();
    }
    // Returning before the clock is stored lets short steps add up: two updates 0.002 s apart give
    // 0.002, then 0.004, which turns.
    if (dt < kMinStep)
        return;
    fLastTurnTime = now;
    tShipSystems* set = shooter->GetSystems();
    const int32_t mode = set != nullptr ? set->GetTractorMode() : -1;
    // A shooter without systems gives mode -1, and testing that first keeps the null set from
    // being used.
    if (mode >= 0 && mode != 1 && set->GetTractorStateWord() == 0)
        Turn(*shooter, *held, mode, dt);
}

void tEntity_Tractor::Turn(tPhysicalEntity& shooter, tPhysicalEntity& held, int32_t mode, double dt)
{
    const tVector3& from = shooter.GetPosition();
    const tVector3& at = held.GetPosition();
    const float dx = at.fX - from.fX;
    const float dy = at.fY - from.fY;
    int32_t a = Angle16FromXY(dx, dy);
    const float r = std::sqrt(dx * dx + dy * dy);
    // Adding 0.501 before the cut rounds to the nearest unit: 0.05 s gives 102.4 + 0.501, so 102.
    const int32_t step = static_cast<uint16_t>(static_cast<int32_t>(dt * 2048.0 + 0.501));
    if (mode == 0)
        a += step;
    else if (mode == 2)
        a -= step;
    if (a < 0)
        a += kAngleTurn;
    const auto angle = static_cast<int16_t>(a & kAngleMask);
    // The radius was taken from x and y alone, so the horizontal distance is kept and the held
    // entity stays at its own height.
    held.MoveTo({from.fX + CosTable(angle) * r, from.fY + SinTable(angle) * r, at.fZ});
}
