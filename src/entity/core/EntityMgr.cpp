/*
 * Holds the registered entities in an id table, in two linked lists (the battle's entities and the
 * machine-local ones) and, for the battle's, in a spatial grid, and runs the simulation over them.
 * A step runs the updates, then the post-updates, then removes what has died. Adding and removing
 * must keep table, list, grid and threat takers in agreement, because lookups, passes and
 * collision queries each read a different one. Collisions sweep two spheres over their last
 * movement. Clocks, random draws, teams, scripts and presentation are reached through fServices.
 */
#include "entity/core/EntityMgr.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "Vantor/Base/Debug/Say.h"
#include "common/DataStore/FieldStream.h"
#include "entity/ProcessState.h"
#include "entity/binding/EntityPresentation.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityRandom.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/core/SearchSphere.h"
#include "entity/specs/TeamRelation.h"
#include "fx/present/FxBase.h"
#include "network/msg/NetFrame.h"
#include "platform/Clock.h"
#include "shipsys/set/MachineWeaponsState.h"
#include "sound/SndMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Kind code of the placeholder that stands for a destroyed ship.
constexpr int32_t kPlaceholderClassType = 29;
// The grid nodes kept for each registered entity: a body whose radius is at most half a
// cell touches at most 2 x 2 cells wherever it moves, so a battle of such bodies takes
// every node of its moves from the grid's spares.
constexpr std::size_t kGridNodesPerEntity = 4;
// The most steps a collision sweep takes.
constexpr float kMaxSweepSteps = 65536.0f;
// The eight directions of the free-position search, in x and y.
constexpr int32_t kDirections[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// Start and end of an entity's sweep over the last frame.
void Sweep(const tEntity& entity, tVector3& start, tVector3& end)
{
    // Velocities shift both ends: a body that went from x 0 to 10 with both velocities 10 sweeps
    // from 10 to 20. Without them it sweeps from 0 to 10.
    tVector3 previous{0, 0, 0}, current{0, 0, 0};
    if (entity.IsPhysical() && entity.GetSweepVelocities(previous, current)) {
        start = entity.fLastPos + previous;
        end = entity.fCurrPos + current;
    } else {
        start = entity.fLastPos;
        end = entity.fCurrPos;
    }
}

bool Overlap(float s1, float e1, float r1, float s2, float e2, float r2)
{
    // The ends may come in either order, as a sweep may run towards lower coordinates, and
    // touching counts. From 10 to 0 with radius 1 covers -1 to 11; from 12 to 20 with radius 1
    // begins at 11, so the two overlap.
    return std::min(s1, e1) - r1 <= std::max(s2, e2) + r2 && std::min(s2, e2) - r2 <= std::max(s1, e1) + r1;
}

}  // namespace

tEntityMgr::tEntityMgr()
    : fEntities(std::make_unique<std::array<tEntity*, kTableSlots>>()),
      fGrid(std::make_unique<tSpatialGrid>(*this)),
      fWeaponsState(std::make_unique<tMachineWeaponsState>())
{
    fEntities->fill(nullptr);
}

tEntityMgr::~tEntityMgr()
{
    RemoveLocalEntities();
    // The next pointer is read before the delete, and the slot is emptied first, so a lookup of
    // the id from a destructor finds nothing.
    for (tEntity* entity = fFirstEntity; entity != nullptr;) {
        tEntity* next = entity->fNextEntity;
        fGrid->Remove(entity, 2, true);
        (*fEntities)[SlotOf(entity->fID)] = nullptr;
        entity->fTakesThreats = false;
        if (entity->CanBeRemoved())
            delete entity;
        entity = next;
    }
}

tEntity* tEntityMgr::GetEntity(int32_t id) const
{
    // The two id ranges lead to two separate tables; an id in neither gives null.
    if (IsTableID(id))
        return (*fEntities)[SlotOf(id)];
    return nEntityIds::IsMachineLocalID(id) ? fLocalEntities[static_cast<std::size_t>(id - kLocalFirst)] : nullptr;
}

tEntity* tEntityMgr::AsShip(tEntity* entity)
{
    return entity != nullptr && entity->IsClassification(kEntityShip) ? entity : nullptr;
}

tEntity* tEntityMgr::AsPhysicalEntity(tEntity* entity)
{
    return entity != nullptr && entity->IsClassification(kEntityPhysical) ? entity : nullptr;
}

tEntity* tEntityMgr::AsWeapon(tEntity* entity)
{
    return entity != nullptr && entity->IsClassification(kEntityWeapon) ? entity : nullptr;
}

tEntity* tEntityMgr::FindEntityOrWreck(int32_t id) const
{
    if (tEntity* entity = GetEntity(id))
        return entity;
    // GetDeadShipID answers -1 for "no ship", so a negative id is refused before it can be
    // compared with that answer.
    if (id < 0 || id >= kSlots)
        return nullptr;
    // The classification must equal the physical bit exactly: an entity with a further class bit
    // is passed over, whatever its class type. The newest matching placeholder wins, as the list
    // starts with the newest.
    for (tEntity* entity = fFirstEntity; entity != nullptr; entity = entity->fNextEntity)
        if (entity->fClassification == kEntityPhysical && entity->GetClassType() == kPlaceholderClassType &&
            entity->GetDeadShipID() == id)
            return entity;
    return nullptr;
}

void tEntityMgr::Trace(const char* line) const
{
    fServices.fPresentation->Trace(line);
}

bool tEntityMgr::RefuseAdd(const char* operation, int32_t id, const char* why) const
{
    // The answer is always false, so a caller can trace the reason and refuse in one return
    // statement. A line longer than the buffer is cut, not overrun.
    char line[128];
    std::snprintf(line, sizeof line, "tEntityMgr::%s(): id %ld %s\n", operation, static_cast<long>(id), why);
    Trace(line);
    return false;
}

void tEntityMgr::LinkAtHead(tEntity* entity, tEntity*& first, tEntity*& last)
{
    // The ends come in by reference, so the same code serves both lists. In an empty list the new
    // entity becomes the last one too.
    entity->fPrevEntity = nullptr;
    entity->fNextEntity = first;
    if (first != nullptr)
        first->fPrevEntity = entity;
    else
        last = entity;
    first = entity;
}

bool tEntityMgr::AddEntity(tEntity* entity)
{
    if (entity == nullptr)
        return false;
    // Both refusals come before the first change, so a refused entity is in no list, slot or cell.
    if (!IsTableID(entity->fID))
        return RefuseAdd("AddEntity", entity->fID, "is outside the entity table");
    if ((*fEntities)[SlotOf(entity->fID)] != nullptr)
        return RefuseAdd("AddEntity", entity->fID, "is taken");
    LinkAtHead(entity, fFirstEntity, fLastEntity);
    (*fEntities)[SlotOf(entity->fID)] = entity;
    // From here on Manager() answers this manager, and through it the entity reaches its services.
    entity->fManager = this;
    // The slot was free, so the entity is in no cell: every removal from the table
    // takes it out of the grid too.
    fGrid->InsertNew(entity, 1);
    ++fRegistered;
    // The reserve follows the number of battle entities now registered: the hundredth asks for 400
    // nodes in all. Machine-local entities are in no cell and do not count.
    fGrid->ReserveNodes(kGridNodesPerEntity * fRegistered);
    // The newest entity: at the head of the takers as of the entity list.
    entity->fTakesThreats = MayTakeThreats(entity);
    if (entity->fTakesThreats)
        fThreatTakers.insert(fThreatTakers.begin(), entity);
    // A list filled before the entity came here is indexed here from now on.
    if (tPhysicalEntity* physical = entity->AsPhysicalEntityObject())
        physical->IndexThreats();
    return true;
}

bool tEntityMgr::AddLocalEntity(tEntity* entity)
{
    if (entity == nullptr)
        return false;
    // A machine-local entity gets a slot, a list place and its manager, but no grid cell and no
    // place among the threat takers, and fRegistered does not count it. RemoveEntity has a shorter
    // path to match.
    if (!nEntityIds::IsMachineLocalID(entity->fID))
        return RefuseAdd("AddLocalEntity", entity->fID, "is not a machine-local id");
    tEntity*& slot = fLocalEntities[static_cast<std::size_t>(entity->fID - kLocalFirst)];
    if (slot != nullptr)
        return RefuseAdd("AddLocalEntity", entity->fID, "is taken");
    LinkAtHead(entity, fFirstLocal, fLastLocal);
    slot = entity;
    entity->fManager = this;
    return true;
}

int32_t tEntityMgr::NextFreeLocalID()
{
    return NextFree(fNextLocalID, kLocalFirst, kLocalIds, *this);
}

void tEntityMgr::RemoveLocalEntities()
{
    // The head is read afresh each time, because the end of one entity may end others; a
    // remembered next pointer could be stale by then.
    while (tEntity* entity = fFirstLocal)
        RemoveEntity(entity->fID);
}

bool tEntityMgr::MayTakeThreats(tEntity* entity)
{
    // Class bits can be set on an object of any class, so the object itself must also answer that
    // it is a physical entity.
    return entity->IsPhysical() && entity->IsShip() && entity->AsPhysicalEntityObject() != nullptr;
}

void tEntityMgr::ClassificationChanged(tEntity* entity)
{
    // An entity that its id does not find here is not registered with this manager and is left
    // alone; one already listed must not be listed twice.
    if (entity == nullptr || entity->fTakesThreats || GetEntity(entity->fID) != entity || !MayTakeThreats(entity))
        return;
    // Right after the nearest newer taker of the entity list, else at the head.
    auto at = fThreatTakers.begin();
    // The takers keep the order of the entity list. With D, C, B, A from newest to oldest and D
    // and A as takers, B on becoming a ship walks past C to D and goes in behind it: D, B, A.
    for (const tEntity* newer = entity->fPrevEntity; newer != nullptr; newer = newer->fPrevEntity)
        if (newer->fTakesThreats) {
            at = std::find(fThreatTakers.begin(), fThreatTakers.end(), newer) + 1;
            break;
        }
    fThreatTakers.insert(at, entity);
    entity->fTakesThreats = true;
}

void tEntityMgr::LeaveThreatTakers(tEntity* entity)
{
    // The flag spares the search for an entity that is no taker. The erase keeps the order of the
    // rest.
    if (!entity->fTakesThreats)
        return;
    entity->fTakesThreats = false;
    const auto at = std::find(fThreatTakers.begin(), fThreatTakers.end(), entity);
    if (at != fThreatTakers.end())
        fThreatTakers.erase(at);
}

void tEntityMgr::Unlink(tEntity* entity)
{
    // The id decides which list's ends are mended, so fID must still be the one the entity was
    // added with.
    const bool local = nEntityIds::IsMachineLocalID(entity->fID);
    tEntity*& first = local ? fFirstLocal : fFirstEntity;
    tEntity*& last = local ? fLastLocal : fLastEntity;
    if (entity->fPrevEntity != nullptr)
        entity->fPrevEntity->fNextEntity = entity->fNextEntity;
    else
        first = entity->fNextEntity;
    if (entity->fNextEntity != nullptr)
        entity->fNextEntity->fPrevEntity = entity->fPrevEntity;
    else
        last = entity->fPrevEntity;
    // An entity that is not deleted afterwards must not point into the list it has left.
    entity->fNextEntity = nullptr;
    entity->fPrevEntity = nullptr;
}

void tEntityMgr::RemoveEntity(int32_t id)
{
    tEntity* entity = GetEntity(id);
    if (entity == nullptr)
        return;
    Unlink(entity);
    if (nEntityIds::IsMachineLocalID(id)) {
        fLocalEntities[static_cast<std::size_t>(id - kLocalFirst)] = nullptr;
        if (entity->CanBeRemoved())
            delete entity;
        return;
    }
    LeaveThreatTakers(entity);
    // The mission control is told while the table still finds the ship by its id, and before the
    // object can be deleted.
    if (entity->IsShip() && fServices.fMissionCtrl != nullptr)
        fServices.fMissionCtrl->ShipLeaves(*entity);
    fGrid->Remove(entity, 2, true);
    (*fEntities)[SlotOf(id)] = nullptr;
    --fRegistered;
    // Deletion comes last, when no list, cell or slot refers to the entity. One that answers false
    // is only unregistered and lives on.
    if (entity->CanBeRemoved())
        delete entity;
}

void tEntityMgr::RemoveAllEntities()
{
    RemoveLocalEntities();
    // The list is taken off the manager before the loop, so code called from within it sees no
    // battle entities in the list, while the table still finds those not reached yet.
    tEntity* entity = fFirstEntity;
    fFirstEntity = nullptr;
    fLastEntity = nullptr;
    // Written directly, as SetPlayersShip(-1) could release the ship to the AI just before it
    // goes.
    fPlayersControledShip = -1;
    fHazardCount = 0;
    fHazards.fill(nullptr);
    fOffered.fill(nullptr);
    fOfferedCount = 0;
    fProps = tWorldProps{};
    tEntityPlayerRecord* player = fServices.fPlayer;
    const int32_t playerTeam = player != nullptr ? player->GetTeam() : -1;
    while (entity != nullptr) {
        tEntity* next = entity->fNextEntity;
        if (entity->IsShip()) {
            // A health fraction of 0.25 gives a damage of 75; the cast drops any remainder. The
            // player's own ships have this figure recorded.
            const auto damage = static_cast<int32_t>(100.0f - entity->GetHealthFraction() * 100.0f);
            const int32_t index = player != nullptr ? player->ShipIndex(entity->fID) : -1;
            if (index >= 0) {
                // Of the other ships only those with a damage of 71 to 99 are noted as crippled,
                // and only when the player is in mode 0 or 1 and their team is hostile to the
                // player's. A ship at 100 or more is left out.
                player->RecordDamage(damage, index);
            } else if (player != nullptr && damage > 70 && damage < 100 &&
                       (player->GetMode() == 0 || player->GetMode() == 1) && fServices.fTeams != nullptr) {
                const int32_t relation = fServices.fTeams->Relation(playerTeam, entity->GetTeam());
                if (IsHostile(relation)) {
                    const int32_t value =
                        fServices.fScripts != nullptr ? fServices.fScripts->CrippledShipValue(*entity) : 0;
                    player->NoteCrippledEnemy(2, value);
                }
            }
            if (fServices.fMissionCtrl != nullptr)
                fServices.fMissionCtrl->ShipLeaves(*entity);
        }
        fGrid->Remove(entity, 2, true);
        (*fEntities)[SlotOf(entity->fID)] = nullptr;
        entity->fNextEntity = nullptr;
        entity->fPrevEntity = nullptr;
        entity->fTakesThreats = false;
        if (entity->CanBeRemoved())
            delete entity;
        entity = next;
    }
    // No list is left to hold an id: without this the index kept every battle's entries
    // (only a withdrawal takes them out) and grew for as long as the manager lives.
    fThreatHolders = tThreatHolders();
    fThreatTakers.clear();
    fRegistered = 0;
    // Only the cursor of the drawn ids starts again; the player, host and local cursors stay where
    // they are.
    fNextDrawnID = kDrawnFirst;
}

bool tEntityMgr::SetPlayer(int32_t n)
{
    // Players count from 1: player 3 gets fPlayer 2 and the ids from kHostIds + 2 * kBlockSize on,
    // one block long. A number outside the range changes nothing.
    if (n < 1 || n > kMaxPlayers)
        return false;
    fPlayer = n - 1;
    fPlayerIDBase = kHostIds + fPlayer * kBlockSize;
    fNextPlayerID = fPlayerIDBase;
    return true;
}

int32_t tEntityMgr::NextFree(int32_t& next, int32_t base, int32_t size, const tEntityMgr& manager)
{
    // A search round a ring from the cursor, so a freed id is not handed out again at once. With
    // base 0, size 4 and cursor 3, a free 3 is returned and the cursor wraps to 0; a taken 3 leads
    // on to 0, 1 and 2, and then to -1. A cursor outside the range starts at base. Nothing is
    // reserved: the id is taken only when an entity is added under it.
    const int32_t start = next >= base && next < base + size ? next : base;
    int32_t id = start;
    do {
        if (manager.GetEntity(id) == nullptr) {
            next = id + 1 == base + size ? base : id + 1;
            return id;
        }
        id = id + 1 == base + size ? base : id + 1;
    } while (id != start);
    return -1;
}

int32_t tEntityMgr::NextFreeID()
{
    return NextFree(fNextPlayerID, fPlayerIDBase, kBlockSize, *this);
}

int32_t tEntityMgr::NextFreeHostID()
{
    return NextFree(fNextHostID, 0, kHostIds, *this);
}

int32_t tEntityMgr::NextFreeDrawnID()
{
    return NextFree(fNextDrawnID, kDrawnFirst, kDrawnIds, *this);
}

bool tEntityMgr::IsControlledLocally(int32_t id) const
{
    if (fNoneLocal)
        return false;
    // The host answers for the ids below kBlockSize besides the block of its own player.
    if (fIsHost && id < kBlockSize)
        return true;
    return fPlayerIDBase <= id && id < fPlayerIDBase + kBlockSize;
}

bool tEntityMgr::SetPlayersShip(int32_t id)
{
    // A negative id means "no ship" and needs no control over anything.
    if (id >= 0 && !IsControlledLocally(id))
        return false;
    // Coming from no ship, the id is stored without a lookup or a TakeFromAI, so the ship need not
    // be registered yet.
    if (fPlayersControledShip < 0) {
        fPlayersControledShip = id;
        return true;
    }
    tEntity* old = GetEntity(fPlayersControledShip);
    if (id < 0) {
        if (old != nullptr && IsControlledLocally(fPlayersControledShip))
            old->ReleaseToAI();
        fPlayersControledShip = id;
        return true;
    }
    if (id == fPlayersControledShip)
        return true;
    // The new ship is looked up before the old one is touched, so a failure leaves the player with
    // the ship held so far.
    tEntity* ship = GetShip(id);
    if (ship == nullptr)
        return false;
    ship->TakeFromAI();
    if (AsShip(old) != nullptr && IsControlledLocally(fPlayersControledShip))
        old->ReleaseToAI();
    fPlayersControledShip = id;
    return true;
}

void tEntityMgr::RegisterHazard(tEntity* hazard, int32_t index)
{
    if (hazard == nullptr || index < 0 || index >= kHazardSlots || fHazardCount < 0)
        return;
    // Once the count reaches kHazardSlots it turns to -1, which the test above takes as full:
    // further hazards are refused until RemoveAllEntities sets the count to 0.
    if (++fHazardCount == kHazardSlots)
        fHazardCount = -1;
    fHazards[static_cast<std::size_t>(index)] = hazard;
    // The offered list is rebuilt from nothing on each registration. The walk ends at the first
    // empty slot: with slots 0, 1 and 3 filled only 0 and 1 are considered, so slots are to be
    // filled in order from 0.
    fOfferedCount = 0;
    for (tEntity* held : fHazards) {
        if (held == nullptr)
            break;
        tPhysicalEntity* physical = tPhysicalEntity::Of(held);
        if (physical != nullptr && physical->AffectsEntities())
            fOffered[fOfferedCount++] = physical;
    }
}

tEntity* tEntityMgr::GetHazard(int32_t index) const
{
    return index >= 0 && index < kHazardSlots ? fHazards[static_cast<std::size_t>(index)] : nullptr;
}

float tEntityMgr::SurfaceDistance(const tEntity* a, const tEntity* b) const
{
    // A missing entity gives -1, which no real distance can be. Centres 100 apart with radii 30
    // and 20 give 50; overlapping bodies give 0.
    if (a == nullptr || b == nullptr)
        return -1.0f;
    const float distance = (a->GetPosition() - b->GetPosition()).mLength() - a->GetRadius() - b->GetRadius();
    return std::max(0.0f, distance);
}

float tEntityMgr::SurfaceDistanceByID(int32_t a, int32_t b) const
{
    return SurfaceDistance(GetEntity(a), GetEntity(b));
}

float tEntityMgr::SurfaceDistanceToPoint(const tEntity* a, const tVector3& point) const
{
    if (a == nullptr)
        return -1.0f;
    return SurfaceDistanceOfSphere(a->GetPosition(), a->GetRadius(), point);
}

float tEntityMgr::SurfaceDistanceOfSphere(const tVector3& centre, float radius, const tVector3& point)
{
    return std::max(0.0f, (centre - point).mLength() - radius);
}

float tEntityMgr::SurfaceDistanceToPointByID(int32_t id, const tVector3& point) const
{
    return SurfaceDistanceToPoint(GetEntity(id), point);
}

uint16_t tEntityMgr::RelativeBearingToPoint(const tEntity* a, float x, float y, float z) const
{
    // 0 is also the bearing of a point straight ahead, so a caller that must tell the two apart
    // checks for null itself.
    if (a == nullptr)
        return 0;
    return BearingToPoint(BearingHeading(*a), a->GetPosition(), {x, y, z});
}

int32_t tEntityMgr::BearingHeading(const tEntity& a)
{
    // Anything that is no ship counts as heading 0, so its bearings are measured from the fixed
    // axis.
    return a.IsShip() ? a.GetHeading() : 0;
}

uint16_t tEntityMgr::BearingToPoint(int32_t heading, const tVector3& from, const tVector3& point)
{
    tVector3 direction = point - from;
    direction.mNormalize();
    // Only x and y set the angle; a difference in height does not turn it. Adding the full turn
    // keeps the sum from going negative before the mask. For an angle of a quarter turn and a
    // heading of half a turn the sum is five quarters, which the mask brings back to one quarter.
    const int32_t g = Angle16FromXY(direction.fX, direction.fY) & kAngleMask;
    return static_cast<uint16_t>((kAngleTurn - g + heading) & kAngleMask);
}

uint16_t tEntityMgr::RelativeBearing(const tEntity* a, const tEntity* b) const
{
    if (a == nullptr || b == nullptr)
        return 0;
    return RelativeBearingToPoint(a, b->GetPosition().fX, b->GetPosition().fY, b->GetPosition().fZ);
}

uint16_t tEntityMgr::RelativeBearingByID(int32_t a, int32_t b) const
{
    return RelativeBearing(GetEntity(a), GetEntity(b));
}

// Walks both spheres along their sweeps in the same number of steps and stops at the first step
// where they touch. A hit is more than an answer: both entities are moved to the contact points,
// ships get a new velocity, and fLastCollisionDir is set.
bool tEntityMgr::Collide(tEntity* a, tEntity* b, bool force)
{
    if (a == b || a == nullptr || b == nullptr)
        return false;
    // One colliding partner is enough for a meeting; force does without either.
    if (!force && !a->HasPropertyFlag(kPropertyCollides) && !b->HasPropertyFlag(kPropertyCollides))
        return false;
    const float ra = a->GetRadius();
    const float rb = b->GetRadius();
    // The smaller radius becomes the divisor of the step count below, so bodies with next to no
    // size never meet.
    if (ra <= 1e-15f || rb <= 1e-14f)
        return false;
    tVector3 sa, ea, sb, eb;
    Sweep(*a, sa, ea);
    Sweep(*b, sb, eb);
    // A cheap test of the swept boxes in x and y turns most pairs away. Height is left to the
    // walk.
    if (!Overlap(sa.fX, ea.fX, ra, sb.fX, eb.fX, rb) || !Overlap(sa.fY, ea.fY, ra, sb.fY, eb.fY, rb))
        return false;
    tVector3 ua = ea - sa;
    tVector3 ub = eb - sb;
    const float la = ua.mLength();
    const float lb = ub.mLength();
    ua.mNormalize();
    ub.mNormalize();
    const float longest = std::max(la, lb);
    // Half the smaller radius per step keeps the bodies from passing through each other between
    // two tests. Radii 10 and 4 with sweeps of 100 and 20 give a step of 2 and n 50: one moves 2
    // per step and the other 0.4, far less than the 14 at which they touch.
    const float step = std::min(ra, rb) * 0.5f;
    // Positions come from peers: a sweep of more steps than any real movement needs is
    // walked in kMaxSweepSteps coarser steps, alike on every machine, instead of for
    // ever. The counter is an integer, as a float one stops growing at 2^24.
    const float n = std::min(kMaxSweepSteps, std::max(1.0f, longest / step));
    const tVector3 stepA = ua * (la / n);
    const tVector3 stepB = ub * (lb / n);
    // Compared with the squared gap, which saves a square root per step.
    const float reach = (ra + rb) * (ra + rb);
    tVector3 pa = sa, pb = sb;
    bool hit = false;
    // Each step moves first and tests after. As n is at least 1, two bodies at rest still get one
    // test.
    for (int64_t i = 0; static_cast<float>(i) < n; ++i) {
        pa += stepA;
        pb += stepB;
        const tVector3 gap = pa - pb;
        if (gap.mDot(gap) <= reach) {
            hit = true;
            break;
        }
    }
    if (!hit)
        return false;
    for (auto [entity, contact] : {std::pair{a, pa}, std::pair{b, pb}}) {
        // A ship is stopped in x and y, its height at the contact goes into its velocity, and its
        // position returns to height 0. The contact is a copy, so this leaves the other body's
        // point alone.
        if (entity->IsShip()) {
            entity->SetVelocity({0, 0, contact.fZ});
            contact.fZ = 0.0f;
        }
        entity->MoveTo(contact);
    }
    // Measured after both moves: the bearing of a as b sees it. CheckCollision passes the entity
    // it checks as b, so swapping the arguments would turn the meaning round.
    fLastCollisionDir = RelativeBearing(b, a);
    return true;
}

bool tEntityMgr::CollideByID(int32_t a, int32_t b, bool force)
{
    return Collide(GetEntity(a), GetEntity(b), force);
}

tEntity* tEntityMgr::FindCollider(float x, float y, float z, float radius)
{
    // The probe is never added to the manager, so it is in no cell and cannot find itself. It gets
    // this manager before any setter runs, lest it fall back on the process's one.
    tTestEntity probe;
    probe.fManager = this;
    probe.SetRadius(radius);
    probe.AddProperty(kPropertyCollides);
    // Sets the last position along with the current one, so the probe stands still and only the
    // other body sweeps.
    probe.SetPositionXYZ(x, y, z);
    const tSpatialGrid::tCellIndex index = tSpatialGrid::CellOf(x, y);
    const tSpatialGrid::tCell* cell = fGrid->GetCell(static_cast<uint32_t>(index.fX), static_cast<uint32_t>(index.fY));
    // Only the cell under the point is searched, and a missing cell ends the walk at once. A hit
    // goes through Collide with all its effects on the body found.
    for (const tSpatialGrid::tNode* node = cell != nullptr ? cell->fFirst : nullptr; node != nullptr;
         node = node->fNext)
        if (Collide(node->fEntity, &probe, false))
            return node->fEntity;
    return nullptr;
}

void tEntityMgr::CheckCollision(int32_t id)
{
    tEntity* entity = GetEntity(id);
    if (entity == nullptr)
        return;
    const tSpatialGrid::tCellIndex index = tSpatialGrid::CellOf(entity->GetPosition().fX, entity->GetPosition().fY);
    const tSpatialGrid::tCell* cell = fGrid->GetCell(static_cast<uint32_t>(index.fX), static_cast<uint32_t>(index.fY));
    // Collide's first answer without the call: the entity never meets itself, and a pair
    // of which neither collides never meets. Most bodies collide with nothing, so most of
    // a crowded cell is passed over by its flags.
    const bool collides = entity->HasPropertyFlag(kPropertyCollides);
    // Nor does it meet a cell without a colliding body (most of a battle's cells, where
    // seekers and markers crowd): the count answers without the walk.
    if (!collides && (cell == nullptr || cell->fColliders == 0))
        return;
    for (const tSpatialGrid::tNode* node = cell != nullptr ? cell->fFirst : nullptr; node != nullptr;
         node = node->fNext) {
        tEntity* other = node->fEntity;
        if (other == entity || (!collides && !other->HasPropertyFlag(kPropertyCollides)))
            continue;
        if (!Collide(other, entity, false))
            continue;
        if (other->IsPhysical())
            other->OnCollision(id);
        // The first contact ends the check. Collide has moved both bodies and their grid nodes may
        // have changed with them, so the walk must not go on from this node.
        return;
    }
}

tVector3 tEntityMgr::FindFreePosition(const tVector3& pos, float radius)
{
    if (FindCollider(pos.fX, pos.fY, pos.fZ, radius) == nullptr)
        return pos;
    // The draw happens only when the wanted place is taken; a free one leaves the random sequence
    // untouched.
    const int32_t start = static_cast<int32_t>(EntityRandomSequence().mDraw() % 8u);
    const int32_t afterStart = (start + 1) % 8;
    int32_t direction = start;
    int32_t distance = 1;
    bool first = true;
    while (distance < kFreePositionReach) {
        const tVector3 candidate{pos.fX + static_cast<float>(kDirections[direction][0] * distance),
                                 pos.fY + static_cast<float>(kDirections[direction][1] * distance), pos.fZ};
        if (FindCollider(candidate.fX, candidate.fY, candidate.fZ, radius) == nullptr)
            return candidate;
        direction = (direction + 1) % 8;
        // With start 3 the first try is direction 3 at distance 1. The next is 4, which equals
        // afterStart, but first keeps the distance at 1 for the round 4, 5, 6, 7, 0, 1, 2, 3. From
        // then on the distance grows by 1 after each round of eight.
        if (direction == afterStart) {
            if (!first)
                ++distance;
            first = false;
        }
    }
    // No free place within reach: the caller gets the wanted position back although something
    // stands there.
    return pos;
}

void tEntityMgr::RemovalPass()
{
    for (tEntity* entity = fFirstEntity; entity != nullptr;) {
        tEntity* next = entity->fNextEntity;
        if (!entity->fIsAlive) {
            const int32_t id = entity->fID;
            // The threat is withdrawn while the entity is still registered and whole.
            if (entity->IsPhysical())
                entity->WithdrawAsThreat();
            if (fServices.fPlayer != nullptr) {
                const int32_t index = fServices.fPlayer->ShipIndex(id);
                // Marked lost on its own entry, then the entry leaves the fleet.
                if (index >= 0) {
                    fServices.fPlayer->RecordDamage(100, index);
                    fServices.fPlayer->ShipGone(index);
                }
            }
            RemoveEntity(id);
            // Done after the removal, so SetPlayersShip finds no old ship under the id and does
            // not release a dead one to the AI.
            if (id == fPlayersControledShip)
                SetPlayersShip(-1);
        }
        entity = next;
    }
    // The dead machine-local ones after: their ids first, as an ending one may end others.
    std::vector<int32_t> dead;
    for (const tEntity* entity = fFirstLocal; entity != nullptr; entity = entity->fNextEntity)
        if (!entity->fIsAlive)
            dead.push_back(entity->fID);
    // An id whose entity has already ended along with an earlier one finds nothing, and the call
    // does nothing.
    for (const int32_t id : dead)
        RemoveEntity(id);
}

void tEntityMgr::RunSimulationStep(float dt)
{
    ++fStepCount;
    // The grid's frame number moves on before any entity runs, so the whole step sees the same
    // one.
    fGrid->SetFrame(fGrid->GetFrame() + 1);
    if (fServices.fBeforeUpdate)
        fServices.fBeforeUpdate(dt);
    // The battle's entities first, then the machine-local ones (their list's head read
    // once the others have run), in each pass.
    const auto pass = [](tEntity* entity, auto run) {
        // Next is read before the call. A battle entity added while the battle's update pass runs
        // goes in at the head, behind the walk, so its first call is the PostUpdate of the same
        // step.
        while (entity != nullptr) {
            tEntity* next = entity->fNextEntity;
            run(*entity);
            entity = next;
        }
    };
    const auto update = [dt](tEntity& entity) { entity.Update(dt); };
    const auto postUpdate = [](tEntity& entity) { entity.PostUpdate(); };
    const auto localPass = [this, &pass](auto run) {
        // The time of both machine-local passes adds up in fLocalPassMicros, apart from that of
        // the battle's entities.
        const int64_t start = nPlatform::MonotonicMicros();
        pass(fFirstLocal, run);
        fLocalPassMicros += nPlatform::MonotonicMicros() - start;
    };
    pass(fFirstEntity, update);
    localPass(update);
    pass(fFirstEntity, postUpdate);
    localPass(postUpdate);
    // The dead leave only after all passes, so an entity that dies during an update can still be
    // found by its id for the rest of the step.
    RemovalPass();
}

bool tEntityMgr::DeliverMessage(const tNetFrame& frame)
{
    // False tells the caller that no entity has the target id and nothing was run.
    tEntity* entity = GetEntity(frame.fHeader.fTarget);
    if (entity == nullptr)
        return false;
    entity->HandleMessage(frame.fHeader, frame.fBody);
    return true;
}

void tEntityMgr::Stream(tFieldStream& stream, uint32_t mode)
{
    stream.EndBlock(mode);
    stream.BeginBlock("Entity Manager:", mode);
    stream.IncreaseDepth();
    StreamFieldI32(fPlayerIDBase, stream, mode, "fPlayerIDBase");
    StreamFieldI32(fPlayer, stream, mode, "fPlayer");
    // The stream has a signed 16-bit field, and the casts keep the bits both ways: a direction of
    // 50000 passes as -15536 and comes back as 50000. The copy back matters when the stream is
    // read.
    auto direction = static_cast<int16_t>(fLastCollisionDir);
    StreamFieldI16(direction, stream, mode, "fLastCollisionDir");
    fLastCollisionDir = static_cast<uint16_t>(direction);
    StreamFieldI32(fNextPlayerID, stream, mode, "fNextPlayerID");
    StreamFieldI32(fNextHostID, stream, mode, "fNextHostID");
    StreamFieldI32(fPlayersControledShip, stream, mode, "fPlayersControledShip");
    stream.DecreaseDepth();
}

tSequencePart& tEntityMgr::SharedRandom() const
{
    // This and the forwarding calls below use their service pointer without a test, so it must be
    // set in fServices before the first call. Only Effects has something to fall back on.
    return fServices.fDraws->SharedSequence();
}

tCRandomSequence& tEntityMgr::EntityRandomSequence() const
{
    return fServices.fDraws->EntitySequence();
}

tCRandomSequence& tEntityMgr::SetupRandomSequence() const
{
    return fServices.fDraws->SetupSequence();
}

int32_t tEntityMgr::DecidingEntityOf(int32_t target) const
{
    const tEntity* entity = GetEntity(target);
    // A seeker answers with the id of its own target; anything else, or an id without an entity,
    // gives -1.
    return entity != nullptr && entity->IsClassification(kEntitySeeker) ? entity->GetTargetID() : -1;
}

float tEntityMgr::LocalUnitFloat() const
{
    return fServices.fLocalRandom->LocalUnitFloat();
}

int32_t tEntityMgr::LocalRandomBelow(int32_t n) const
{
    if (n < 1)
        return 0;
    // With n 6 a draw of 0.5 gives 3. A product that reaches n, as with a draw of 1, is held to n
    // - 1, so the result stays usable as an index.
    const int32_t value = static_cast<int32_t>(static_cast<float>(n) * LocalUnitFloat());
    return value < n ? value : n - 1;
}

double tEntityMgr::RealMicros() const
{
    return fServices.fClocks->RealMicros();
}

uint32_t tEntityMgr::DrawDamageKey() const
{
    tCRandomSequence& random = EntityRandomSequence();
    // Two statements fix the order of the draws; in a single expression the compiler could choose
    // it, and the key would differ between builds. Draws of 1 and 2 give 65538, and the mask
    // clears the top bit so that the key is never negative as a signed number.
    const uint32_t a = random.mGenerate();
    const uint32_t b = random.mGenerate();
    return ((a << 16) + b) & 0x7FFFFFFFu;
}

double tEntityMgr::AppSeconds() const
{
    return fServices.fClocks->AppSeconds();
}

double tEntityMgr::GameSeconds() const
{
    return fServices.fClocks->GameSeconds();
}

float tEntityMgr::FrameStep() const
{
    return fServices.fClocks->FrameStep();
}

float tEntityMgr::TimeScale() const
{
    return fServices.fClocks->TimeScale();
}

float tEntityMgr::TurnRate() const
{
    return fServices.fClocks->TurnRate();
}

double tEntityMgr::TurnFraction() const
{
    return fServices.fClocks->TurnFraction();
}

int32_t tEntityMgr::ImpulseOfTurn(int32_t n) const
{
    // Cuts towards zero: 32 impulses at a turn fraction of 0.26 give 8.32, hence impulse 8.
    return static_cast<int32_t>(std::trunc(n * TurnFraction()));
}

float tEntityMgr::ChargeRate() const
{
    return fServices.fClocks->ChargeRate();
}

bool tEntityMgr::FullStepCharging() const
{
    return fServices.fClocks->FullStepCharging();
}

int32_t tEntityMgr::SessionKind() const
{
    return fServices.fSession->SessionKind();
}

tSndMgr_Base& tEntityMgr::Sound() const
{
    return fServices.fPresentation->Sound();
}

tFxCreators& tEntityMgr::Effects() const
{
    // A manager without effect creators of its own uses the process-wide ones.
    return fServices.fEffects != nullptr ? *fServices.fEffects : FxCreators();
}

t3DVisual* tEntityMgr::LoadModel(const char* name) const
{
    return fServices.fPresentation->LoadModel(name);
}

namespace {

// Made on first use; left to the end of the process unless reset.
tEntityMgr* gProcessManager = nullptr;

}  // namespace

tEntityMgr& EntityMgr()
{
    // A pointer instead of a static object lets ResetProcessEntityMgr delete the manager, after
    // which the next call here makes a new one.
    if (gProcessManager == nullptr)
        gProcessManager = new tEntityMgr();
    return *gProcessManager;
}

void nEntity::ResetProcessEntityMgr()
{
    // The old manager's entities still find it while they are deleted.
    delete gProcessManager;
    // References that callers kept from EntityMgr() are dead from here on and must be fetched
    // again.
    gProcessManager = nullptr;
}
