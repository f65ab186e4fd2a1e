/*
 * Runs a mine from laying to blast. PostUpdate first arms it, then lets the controller call
 * CheckTrigger, which ApplyDamage also reaches when the hit points run out. CheckTrigger deals the
 * damage and asks for the end on every machine, while Destroy does the visible part: flash, sound
 * and kill. SetType must come before Setup, which derives damage, hit points and visibility from
 * the type.
 */
#include "entity/fired/Mine.h"

#include "common/DataStore/FieldStream.h"
#include "common/ProcessSwitches.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/WorldHash.h"
#include "entity/core/WorldHasher.h"
#include "entity/fired/MineBlast.h"
#include "entity/fired/WeaponEntity.h"
#include "entity/ship/EntityShip.h"
#include "lockstep/RandomSequence.h"
#include "sound/SndMgr.h"

#include <new>

namespace {

bool MineRulesMode()
{
    return nCommon::ProcessSwitches().fRulesMode.load();
}

bool InNebula(const tEntityMgr& manager)
{
    return manager.Services().fSession->NebulaActive();
}

}  // namespace

tEntity_Mine::tEntity_Mine(tEntityMgr& manager)
{
    fManager = &manager;
    AddClassification(kEntityMine);
    SetHealth(256);
    fExpiryTime = manager.GameSeconds() + kLife + (MineRulesMode() ? kRulesModeExtraLife : 0.0);
    SetModel(manager.LoadModel(kModel));
    SetPosition({0, 0, 0});
}

tEntity_Mine* AllocateMine(tEntityMgr& manager)
{
    return new (std::nothrow) tEntity_Mine(manager);
}

void tEntity_Mine::Setup()
{
    if ((fType & kTypeNuclear) != 0) {
        fMineDamage = 35;
        fHealth = 384;
        SetHealth(384);
    }
    // Being untargetable also keeps the mine out of other mines' blasts, since CheckTrigger takes
    // only targetable victims.
    RemoveProperty(kPropertyTargetable);
    if (!MineRulesMode() || (fType & kTypeShown) != 0 || Manager().IsControlledLocally(fID))
        AddProperty(kPropertyDrawn);
    else
        RemoveProperty(kPropertyDrawn);
}

void tEntity_Mine::Arm()
{
    AnnounceAsThreat();
    fActivated = true;
}

void tEntity_Mine::PostUpdate()
{
    if (!fIsAlive)
        return;
    tPhysicalEntity::PostUpdate();
    tEntityMgr& manager = Manager();
    // In a nebula the accumulator stands still and the mine neither arms nor checks, but its
    // expiry below still runs.
    if (!InNebula(manager)) {
        if (!fActivated) {
            if (fPercentOfTimeSinceLastCheck <= kCheckInterval) {
                fPercentOfTimeSinceLastCheck += manager.FrameStep();
            } else if (fID < 0) {
                // A mine with a negative id arms without the distance test.
                Arm();
            } else {
                const float distance = manager.SurfaceDistanceByID(fParentID, fID);
                // A distance of exactly -1 needs its own test, as it would never exceed the
                // radius. Otherwise 25 arms the mine and 20 does not.
                if (distance > GetBlastRadius() || distance == -1.0f)
                    Arm();
                fPercentOfTimeSinceLastCheck = 0.0f;
            }
        } else if (fPercentOfTimeSinceLastCheck <= kCheckInterval) {
            // Every machine keeps the accumulator alike; only the controller checks.
            fPercentOfTimeSinceLastCheck += manager.FrameStep();
        } else if (manager.IsControlledLocally(fID)) {
            // The accumulator is not reset here, so once it has passed the interval the controller
            // checks in every later update outside a nebula.
            CheckTrigger(true);
        }
    }
    if (fIsAlive && manager.GameSeconds() > fExpiryTime)
        Destroy();
}

bool tEntity_Mine::IsTriggeredBy(tEntity& entity, bool& stop) const
{
    stop = false;
    if (tEntityShip* ship = tEntityShip::Of(tEntityMgr::AsShip(&entity))) {
        if (!ship->HasPropertyFlag(kPropertyTargetable))
            return false;
        const float speed = ship->GetMeasuredSpeed();
        // A cloaked ship has the higher limit and skips the coverage test: at speed 50 it passes
        // unnoticed, where an uncloaked one can set the mine off.
        if (ship->IsCloaked())
            return speed > kCloakedTriggerSpeed;
        int32_t reach = -1;
        return speed > kTriggerSpeed && !ship->GetQRBCoverage(reach);
    }
    const tEntity_Weapon* weapon = tEntity_Weapon::Of(&entity);
    if (weapon == nullptr || !weapon->HasPropertyFlag(kPropertyTargetable))
        return false;
    const int32_t kind = weapon->GetWeaponType();
    // Both end kinds count, so 25 and 38 can trigger, while a speed of exactly 40 cannot.
    if (kind < 25 || kind > 38 || weapon->GetSpeed() <= kTriggerSpeed)
        return false;
    // One such weapon settles the matter and ends the scan; a ship that triggers lets it run on.
    stop = true;
    return true;
}

bool tEntity_Mine::CheckTrigger(bool explode)
{
    // Between the controller's decision and the kill message the mine is still alive; without the
    // second test it would deal its damage again.
    if (!fIsAlive || AwaitsItsKill())
        return false;
    tEntityMgr& manager = Manager();
    tSpatialGrid& grid = manager.Grid();
    bool triggered = false;
    for (tEntity* entity : grid.QueryNeighbours(fCurrPos.fX, fCurrPos.fY, fCurrPos.fZ, GetTriggerRadius())) {
        if (entity == this || !entity->IsPhysical())
            continue;
        bool stop = false;
        if (IsTriggeredBy(*entity, stop))
            triggered = true;
        if (stop)
            break;
    }
    int32_t hit = 0;
    if (triggered) {
        // The grid's list is overwritten by any query the damage leads to.
        fVictims.clear();
        // The blast reaches wider than the trigger: a ship passing at 8 units also brings harm to
        // a targetable one at 18.
        for (tEntity* entity : grid.QueryNeighbours(fCurrPos.fX, fCurrPos.fY, fCurrPos.fZ, GetBlastRadius()))
            if (entity != this && entity->IsPhysical() && entity->HasPropertyFlag(kPropertyTargetable))
                fVictims.push_back(entity->fID);
        tCRandomSequence& random = manager.EntityRandomSequence();
        for (const int32_t id : fVictims) {
            // Ids are looked up afresh because damage to one victim may remove another, which is
            // then skipped.
            tPhysicalEntity* victim = Of(manager.GetEntity(id));
            if (victim == nullptr)
                continue;
            // Separate statements fix the order of the draws, which one expression would leave
            // open. The mask keeps the key within 31 bits: high 40000 and low 5 give 473956357.
            const uint32_t high = random.mDraw();
            const uint32_t low = random.mDraw();
            const uint32_t key = (high * 65536u + low) & 0x7FFFFFFFu;
            victim->DealDamage(fParentID, manager.RelativeBearing(victim, this), fMineDamage, key, kBlastKind);
            ++hit;
        }
    }
    // Only the controller checks: the mine ends where its kill runs, on every machine in
    // the same frame, the controller's too (its blast and sound come then).
    if (hit > 0 || !explode)
        EndEverywhere();
    return hit > 0;
}

void tEntity_Mine::ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID)
{
    (void)facing, (void)key, (void)sourceID;
    if (!fIsAlive)
        return;
    // The hit points are signed, so a hit of 50 on 10 leaves -40 and does not wrap.
    fHealth -= amount;
    if (fHealth >= 1)
        return;
    // Quiet damage goes straight to Destroy, so no victims are sought.
    if (kind == kQuietKind)
        Destroy();
    else if (Manager().IsControlledLocally(fID))
        CheckTrigger(true);
}

void tEntity_Mine::Destroy()
{
    if (!fIsAlive)
        return;
    // Cleared first, so a repeated call returns above and makes no second flash or sound.
    fIsAlive = false;
    tEntityMgr& manager = Manager();
    if (tEntity_MineBlast* blast = tEntity_MineBlast::Allocate(manager)) {
        blast->fID = manager.NextFreeDrawnID();
        blast->SetPosition(fCurrPos);
        // A refused blast still belongs to this method and must be deleted. Without a blast the
        // mine ends all the same.
        if (!manager.AddEntity(blast))
            delete blast;
    }
    manager.Sound().mPlay(kBlastSound, fID);
    if (GetType() == kTypeNuclear) {
        manager.Services().fPresentation->ScrollText(kNuclearText);
    }
    QueueKill();
}

void tEntity_Mine::Stream(tFieldStream& stream, uint32_t mode)
{
    stream.EndBlock(mode);
    stream.BeginBlock("EntityMine:", mode);
    stream.IncreaseDepth();
    StreamFieldByte(fMineDamage, stream, mode, "fMineDamage");
    StreamFieldI32(fHealth, stream, mode, "fHealth");
    StreamFieldBool(fActivated, stream, mode, "fActivated");
    StreamFieldI32(fParentID, stream, mode, "fParentID");
    StreamFieldFloat(fPercentOfTimeSinceLastCheck, stream, mode, "fPercentOfTimeSinceLastCheck");
    StreamFieldU8(fType, stream, mode, "fType");
    stream.DecreaseDepth();
}

void tEntity_Mine::HashState(tWorldHasher& hash, uint32_t) const
{
    hash.Add(static_cast<int32_t>(fMineDamage));
    hash.Add(fHealth);
    hash.Add(fActivated);
    // The mine keeps its layer's id after the layer has gone, so the raw id is not hashed.
    hash.Add(HashedEntityID(Manager(), fParentID));
    hash.Add(fPercentOfTimeSinceLastCheck);
    hash.Add(static_cast<uint32_t>(fType));
    hash.Add(fExpiryTime);
}
