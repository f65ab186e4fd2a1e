/*
 * Adds to the base entity what a body in space needs: a transform, models and a radius, health,
 * tractor links, a threat list and their streaming. Hits, tractor changes and kills travel as
 * queued messages, and HandleMessage runs them on each machine that gets them: DealDamage only
 * queues, and ApplyDamage later takes off the health. The threat list is paired with the manager's
 * tThreatHolders index, which says whose list may hold an id. Each append must be entered there,
 * while a stale entry costs only an extra look.
 */
#include "entity/core/PhysicalEntity.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "common/DataStore/FieldStream.h"
#include "entity/binding/EntityNeighbours.h"
#include "entity/binding/EntityPresentation.h"
#include "entity/core/EntityMgr.h"
#include "entity/fired/TractorBeam.h"
#include "fx/present/Visual3D.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Raised on the tractoring entity, and only when its target is a ship.
constexpr uint32_t kScriptTractorEngaged = 0x2000;
constexpr uint32_t kScriptTractorReleased = 0x4000;
// The voided decoy is shot down with more points than any decoy has.
constexpr int32_t kDecoyKillPoints = 10001;
constexpr uint8_t kDamageKindRock = 12;

// Cuts the text to kNameSize - 1 characters so that the terminator fits. Null gives an empty name.
void CopyName(char (&to)[tPhysicalEntity::kNameSize], const char* text)
{
    std::size_t length = text != nullptr ? std::strlen(text) : 0;
    length = std::min<std::size_t>(length, tPhysicalEntity::kNameSize - 1);
    if (length > 0)
        std::memcpy(to, text, length);
    to[length] = '\0';
}

// Gives up one reference and deletes the model only when mRelease says so. The pointer is cleared
// either way, so a second call does nothing.
void ReleaseModel(t3DVisual*& model)
{
    if (model != nullptr && model->mRelease())
        delete model;
    model = nullptr;
}

bool IsReading(uint32_t mode)
{
    // Reading is the absence of the write flag; the text flag plays no part.
    return (mode & tFieldStream::kWrite) == 0;
}

// Streams one id list: count and capacity under their names, then the entries. A read
// fills read only when 0 <= count <= capacity <= 16384; else false, nothing filled.
bool StreamIds(const tPhysicalIdList& list, tPhysicalIdList& read, tFieldStream& stream, uint32_t mode,
               const char* countName, const char* capacityName, const char* entryName)
{
    // Copies, because a read writes into them and must not touch the list before the counts are
    // checked.
    int32_t count = list.Count();
    int32_t capacity = list.Capacity();
    StreamFieldI32(count, stream, mode, countName);
    StreamFieldI32(capacity, stream, mode, capacityName);
    char name[64];
    if (!IsReading(mode)) {
        for (int32_t i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "%s[%ld]", entryName, static_cast<long>(i));
            int32_t id = list[i];
            StreamFieldI32(id, stream, mode, name);
        }
        return true;
    }
    // Checked before the allocation, as both numbers come from the stream. A negative capacity
    // needs no test of its own: a count that is not above it is negative too.
    if (count < 0 || count > capacity || capacity > tPhysicalEntity::kMaxStreamedIds)
        return false;
    auto ids = capacity > 0 ? std::make_unique<int32_t[]>(static_cast<std::size_t>(capacity)) : nullptr;
    for (int32_t i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "%s[%ld]", entryName, static_cast<long>(i));
        // Gives the entry a defined value before the read, one that names no entity.
        ids[i] = -1;
        StreamFieldI32(ids[i], stream, mode, name);
    }
    // Hands the array over to the list, together with its capacity.
    read.Replace(std::move(ids), count, capacity);
    return true;
}

}  // namespace

tPhysicalEntity::tPhysicalEntity()
{
    AddClassification(kEntityPhysical);
}

tPhysicalEntity::~tPhysicalEntity()
{
    fTractored.Release();
    fThreats.Release();
    // Drops the records only. The beams are entities held by the manager and are not ended here.
    fTractorItems.clear();
    ReleaseModel(fModel);
    ReleaseModel(fAuxModel);
}

// Takes null and answers null, so callers can pass the result of a lookup straight in and test one
// pointer.
tPhysicalEntity* tPhysicalEntity::Of(tEntity* entity)
{
    return entity != nullptr && entity->IsPhysical() ? entity->AsPhysicalEntityObject() : nullptr;
}

// Not clamped: health of -50 with a maximum of 100 gives -0.5. The test of the maximum keeps the
// division from meeting zero.
float tPhysicalEntity::GetHealthFraction() const
{
    if (fMaxHealth <= 0)
        return 0.0f;
    return static_cast<float>(fHealth) / static_cast<float>(fMaxHealth);
}

void tPhysicalEntity::SetHealth(int32_t value)
{
    fHealth = value;
    fMaxHealth = value;
}

// Takes amount * kHealthUnits off the health at once and sends nothing about it. Only the amount
// counts here.
void tPhysicalEntity::ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID)
{
    (void)facing, (void)key, (void)kind, (void)sourceID;
    // Wide arithmetic: repeated hits on a wreck must not wrap its health round.
    const int64_t health = static_cast<int64_t>(GetHealth()) - static_cast<int64_t>(amount) * kHealthUnits;
    // Stops at INT32_MIN, so the narrowing cast cannot turn a large debt into positive health.
    fHealth = static_cast<int32_t>(std::max<int64_t>(health, INT32_MIN));
    // Further hits on a wreck come here again; Destroy returns early once the entity is no longer
    // alive.
    if (fHealth <= 0)
        Destroy();
}

// Queues the hit and leaves the health alone; it falls when the message is handled. Afterwards the
// captain may be told to go to war with the attacker.
void tPhysicalEntity::DealDamage(int32_t sourceID, uint16_t facing, int32_t amount, uint32_t key, uint8_t kind)
{
    if (amount <= 0)
        return;
    tEntityMgr& manager = Manager();
    tEntityServices& services = manager.Services();
    tNetMsg_kDamage damage;
    damage.fFacing = facing;
    // Limited before the cast, since an amount above 16 bits would otherwise wrap to a small one.
    // Zero and negative amounts have already returned.
    damage.fAmount = static_cast<uint16_t>(std::min(amount, kMaxDamage));
    damage.fKey = key;
    damage.fKind = kind;
    damage.fSourceID = sourceID;
    if (services.fNet != nullptr)
        services.fNet->QueueMsg(damage, tNetMsgId::kDamage, fID, 0.0);
    // The hit stays queued even when this finds nothing; an unknown source only means that there
    // is nobody to go to war with.
    const tEntity* source = manager.GetEntity(sourceID);
    if (fCaptainID == -1 || source == nullptr || services.fTeams == nullptr)
        return;
    if (services.fTeams->Relation(fTeam, source->GetTeam()) != 5)
        return;
    // The captain is this machine's alone: the message goes to its own queue only.
    tNetMsg_kAIChangeTeamRelationshipToWar war;
    war.fAttackerID = sourceID;
    if (services.fNet != nullptr)
        services.fNet->QueueMsgToPlayer(manager.LocalPlayer(), war, tNetMsgId::kAIChangeTeamRelationshipToWar,
                                        fCaptainID, 0.0);
}

// Works the matrix out once per simulation step and then answers from the copy. A body moved later
// in the same step still gets the old matrix unless force is true. The reference is to a member,
// so a later refresh changes what the caller holds.
const tMatrix4& tPhysicalEntity::GetTransform(bool force)
{
    const int32_t frame = Manager().StepCount();
    if (frame == fTransformFrame && !force)
        return fTransform;
    fTransformFrame = frame;
    fTransform = CurrentTransform();
    return fTransform;
}

// Rotations do not commute, so the order of these calls is part of the result. The fixed quarter
// turn about X applies even when all three angles are zero.
tMatrix4 tPhysicalEntity::CurrentTransform() const
{
    tMatrix4 transform;
    transform.mSetTranslation(fCurrPos.fX, fCurrPos.fY, fCurrPos.fZ);
    transform.mRotateX(static_cast<int16_t>(kAngleTurn / 4));
    transform.mRotateY(static_cast<int16_t>(fRotY));
    transform.mRotateZ(static_cast<int16_t>(fRotZ));
    transform.mRotateX(static_cast<int16_t>(fRotX));
    return transform;
}

const tMatrix4& tPhysicalEntity::GetDrawTransform()
{
    // Worked out on each call and kept apart from the step's matrix, so drawing never refreshes
    // what the simulation reads during a step.
    fDrawTransform = CurrentTransform();
    return fDrawTransform;
}

tVector3 tPhysicalEntity::DrawnPoint(const tVector3& point)
{
    tVector3 out;
    GetDrawTransform().mTransformPointTo(&out, &point);
    return out;
}

// Adding +0.0f changes only a coordinate of -0.0f, which becomes +0.0f. This gives the place
// without building a matrix.
tVector3 tPhysicalEntity::DrawnOrigin() const
{
    // The transform adds its rotation's zero terms (a +0) to each coordinate.
    return {fCurrPos.fX + 0.0f, fCurrPos.fY + 0.0f, fCurrPos.fZ + 0.0f};
}

tVector3 tPhysicalEntity::DrawnHeading()
{
    const tMatrix4& m = GetDrawTransform();
    // The first column is the body's own X axis in world space.
    return {m.mGetElement(0, 0), m.mGetElement(1, 0), m.mGetElement(2, 0)};
}

void tPhysicalEntity::LocalToWorld(tVector3& out, const tVector3& point, bool force)
{
    GetTransform(force).mTransformPointTo(&out, &point);
}

// Uses the step's stored matrix, so a turn made after it was worked out does not show until the
// next step.
tVector3 tPhysicalEntity::GetHeadingVector()
{
    const tMatrix4& m = GetTransform(false);
    return {m.mGetElement(0, 0), m.mGetElement(1, 0), m.mGetElement(2, 0)};
}

void tPhysicalEntity::SetRotation(uint16_t x, uint16_t y, uint16_t z)
{
    fRotX = x;
    fRotY = y;
    fRotZ = z;
}

// The entity keeps the pointer and releases it later, so the caller hands over a reference.
void tPhysicalEntity::SetModel(t3DVisual* model)
{
    // Setting the same model again must not release it, as that could delete the object about to
    // be kept.
    if (model != fModel)
        ReleaseModel(fModel);
    fModel = model;
    // A model of radius 1.2 counts as 3, one of 40 stays 40, and no model gives 0. The grid is
    // told after this, once the new size is in place.
    fRadius = model != nullptr ? std::max(model->mGetRadius(), 3.0f) : 0.0f;
    FollowInGrid();
}

void tPhysicalEntity::SetAuxModel(t3DVisual* model)
{
    if (model != fAuxModel)
        ReleaseModel(fAuxModel);
    fAuxModel = model;
}

void tPhysicalEntity::SetVelocity(const tVector3& velocity)
{
    // Holds the value before the last call, not before the last step: two calls in one step lose
    // the older velocity.
    fPrevVelocity = fVelocity;
    fVelocity = velocity;
}

void tPhysicalEntity::SetUIName(const char* text)
{
    CopyName(fUIName, text);
}

void tPhysicalEntity::SetInstanceName(const char* text)
{
    CopyName(fInstanceName, text);
}

void tPhysicalEntity::SetThirdName(const char* text)
{
    // Null leaves this name as it is, whereas the other two setters empty theirs.
    if (text != nullptr)
        CopyName(fThirdName, text);
}

void tPhysicalEntity::AddTractored(int32_t id)
{
    // Keeps the list free of repeats, so that one removal is enough to let the target go.
    if (!fTractored.Contains(id))
        fTractored.Append(id);
}

void tPhysicalEntity::RemoveTractored(int32_t id)
{
    fTractored.Remove(id);
}

// There is room for one holder only, and a later one replaces the earlier.
void tPhysicalEntity::SetTractoredBy(int32_t id, int32_t mode)
{
    fEntityWeAreBeingTractoredByID = id;
    fTractorMode = mode;
    fWeAreBeingTractored = true;
}

void tPhysicalEntity::ClearTractoredBy(int32_t id)
{
    // Only the holder on record may clear the link. If 7 took hold and then 9, the release by 7
    // changes nothing and 9 keeps its hold.
    if (id != fEntityWeAreBeingTractoredByID)
        return;
    fEntityWeAreBeingTractoredByID = -1;
    fWeAreBeingTractored = false;
}

// Being held comes before holding: the holder's id if there is one, else the first id this entity
// holds, else -1.
int32_t tPhysicalEntity::GetLinkedEntityID() const
{
    if (fWeAreBeingTractored && fEntityWeAreBeingTractoredByID != -1)
        return fEntityWeAreBeingTractoredByID;
    return fTractored.Count() > 0 ? fTractored[0] : -1;
}

bool tPhysicalEntity::IsThreat(tEntity* entity)
{
    tEntityMgr& manager = Manager();
    // Only a ship driven by this machine has threats, so on the other machines its list gains
    // nothing.
    if (entity == nullptr || !IsShip() || !manager.IsControlledLocally(fID))
        return false;
    const tEntityTeams* teams = manager.Services().fTeams;
    const auto relation = [teams](int32_t from, int32_t to) {
        // Without a team service each relation is 0, which passes neither test below, so only
        // mines remain threats.
        return teams != nullptr ? teams->Relation(from, to) : 0;
    };
    if (entity->IsWeapon()) {
        const tPhysicalEntity* weapon = Of(entity);
        // A weapon already shot down no longer counts.
        if (weapon == nullptr || weapon->GetHealth() < 1)
            return false;
        // A weapon is judged by what it is aimed at, not by who fired it: it is a threat when its
        // target's team stands at 1 to 3 with this ship's team. One whose target is gone threatens
        // nobody.
        const tEntity* target = manager.GetPhysicalEntity(entity->GetTargetID());
        if (target == nullptr)
            return false;
        const int32_t code = relation(fTeam, target->GetTeam());
        return code >= 1 && code <= 3;
    }
    // A mine counts whatever its team, the ship's own included.
    if (entity->IsClassification(kEntityMine))
        return true;
    if (!entity->IsShip() || entity->GetTeam() == fTeam)
        return false;
    return relation(fTeam, entity->GetTeam()) == 6;
}

void tPhysicalEntity::AddThreat(tEntity* entity, int32_t id)
{
    // The cheap test first: most entities are no threat to most others, and the list
    // of a ship in a large battle is long.
    if (!IsThreat(entity))
        return;
    // The index answers for most lists that the id is not there, without a walk. An
    // entity of no manager has no index (its list is indexed when it is registered).
    tThreatHolders* holders = fManager != nullptr ? &fManager->ThreatHolders() : nullptr;
    // A yes from the index is no proof: RemoveThreat and SortThreats take ids out of the list and
    // leave the index entry, so the walk decides.
    if ((holders == nullptr || holders->MayHold(id, fID)) && fThreats.Contains(id))
        return;
    fThreats.Append(id);
    // Without this entry WithdrawAsThreat would not visit this list and the id would stay in it.
    if (holders != nullptr)
        holders->Add(id, fID);
}

// Takes out one entry and leaves the index alone, which can only lead to a needless look later.
void tPhysicalEntity::RemoveThreat(int32_t id)
{
    fThreats.Remove(id);
}

// Not a full sort: one pass brings the nearest threat to the front and drops ended ones it meets.
// Distances 9, 4, 7, 2 become 9, 4, 2, 7, then 9, 2, 4, 7, then 2, 9, 4, 7. Calling it again
// improves the rest.
void tPhysicalEntity::SortThreats()
{
    if (fThreats.Count() < 2)
        return;
    const tEntityMgr& manager = Manager();
    // Nothing moves during the pass: the own position and radius are read once, and the
    // surface distance is worked out as tEntityMgr::SurfaceDistance does (the same
    // operations in the same order, so the same bits).
    const tVector3& position = GetPosition();
    const float radius = GetRadius();
    const auto distanceTo = [&position, radius](const tEntity* other) {
        // Overlapping bodies all come out as 0, and such ties keep their order.
        return std::max(0.0f, (position - other->GetPosition()).mLength() - radius - other->GetRadius());
    };
    // One pass from the tail: the nearer of each pair moves up. The entry that stays at
    // i - 1 is the next pair's nearer, so its entity and distance are carried over
    // rather than looked up and worked out again.
    const tEntity* carried = nullptr;
    float carriedDistance = 0.0f;
    // The entities a few entries ahead are asked for early: a long list's entities lie
    // all over memory, and their places are read one after another.
    constexpr int32_t kAhead = 8;
    const auto prefetch = [&manager](int32_t id) {
        if (const tEntity* ahead = manager.GetEntity(id)) {
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->GetPosition());
        }
    };
    for (int32_t i = fThreats.Count() - 1; i > 0; --i) {
        if (i >= fThreats.Count()) {
            carried = nullptr;
            continue;
        }
        // At i = 9 this asks for entry 0, the last one it can ask for; below that the index would
        // be negative.
        if (i > kAhead)
            prefetch(fThreats[i - 1 - kAhead]);
        const tEntity* nearer = carried != nullptr ? carried : manager.GetEntity(fThreats[i]);
        if (nearer == nullptr) {
            // Reached only when nothing was carried over, so there is no stale entity to forget.
            fThreats.RemoveAt(i);
            continue;
        }
        const tEntity* farther = manager.GetEntity(fThreats[i - 1]);
        if (farther == nullptr) {
            fThreats.RemoveAt(i - 1);
            // The removal has changed the places in the list, so the next pair is looked up
            // afresh.
            carried = nullptr;
            continue;
        }
        const float farDistance = distanceTo(farther);
        const float nearDistance = carried != nullptr ? carriedDistance : distanceTo(nearer);
        // Strictly greater, so equal distances are not swapped back and forth from pass to pass.
        const bool swap = farDistance > nearDistance;
        if (swap)
            std::swap(fThreats[i - 1], fThreats[i]);
        // After a swap the nearer entity sits at i - 1, otherwise the farther one does; either way
        // this is what the next round finds at its own i.
        carried = swap ? nearer : farther;
        carriedDistance = swap ? nearDistance : farDistance;
    }
}

void tPhysicalEntity::RebuildThreats()
{
    fThreats.Clear();
    // AddThreat does not append an id the list already holds, so a list built here has no repeats.
    fThreatsMayRepeat = false;
    for (tEntity* entity = Manager().FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        AddThreat(entity, entity->fID);
}

void tPhysicalEntity::AnnounceAsThreat()
{
    // Only a ship takes a threat (IsThreat): the manager's takers are every registered
    // entity that can, in the entity list's order, so the lists get the appends that a
    // walk over every entity would give them.
    const std::vector<tEntity*>& takers = Manager().ThreatTakers();
    for (std::size_t i = 0; i < takers.size(); ++i)
        if (tPhysicalEntity* physical = Of(takers[i]))
            physical->AddThreat(this, fID);
}

void tPhysicalEntity::WithdrawAsThreat()
{
    // Only the lists that may hold the id: taking it out of any other changes nothing.
    // Each list is its own, so the order of the visits does not matter.
    tEntityMgr& manager = Manager();
    tThreatHolders& index = manager.ThreatHolders();
    for (const int32_t holder : index.Take(fID))
        if (tPhysicalEntity* physical = Of(manager.GetEntity(holder))) {
            physical->RemoveThreat(fID);
            // A list read from a stream may name the id twice, and RemoveThreat takes out one of
            // them. The holder is entered again so that the next withdrawal still finds the rest.
            if (physical->fThreatsMayRepeat && physical->fThreats.Contains(fID))
                index.Add(fID, holder);
        }
}

void tPhysicalEntity::IndexThreats()
{
    // An entity read before it has a manager is left for its registration.
    if (fManager == nullptr)
        return;
    tThreatHolders& index = fManager->ThreatHolders();
    for (int32_t i = 0; i < fThreats.Count(); ++i)
        index.Add(fThreats[i], fID);
}

void tPhysicalEntity::SetWildWeasel(int32_t id)
{
    fWildWeasel = id;
    tEntityMgr& manager = Manager();
    tEntityShipSystems* systems = manager.Services().fShipSystems;
    // The id is stored on every machine, but only the one driving the ship tells its systems.
    if (IsShip() && manager.IsControlledLocally(fID) && systems != nullptr)
        systems->DecoyChanged(*this, id);
}

void tPhysicalEntity::PostUpdate()
{
    tEntity::PostUpdate();
    tEntityMgr& manager = Manager();
    // Each entity lets the hazards on offer act on it, after its own base pass.
    for (tPhysicalEntity* hazard : manager.OfferedHazards())
        hazard->AffectEntity(*this);
    if (fWildWeasel > 0 && fVoidedWildWeasels) {
        // One machine shoots the decoy down; its message reaches every copy.
        tPhysicalEntity* decoy = Of(manager.GetEntity(fWildWeasel));
        // A source of -1 names no attacker, so no captain is set against anyone.
        if (decoy != nullptr && manager.IsControlledLocally(fWildWeasel))
            decoy->DealDamage(-1, 0, kDecoyKillPoints, 0, kDamageKindRock);
        // Cleared whether or not this machine fired, or the decoy would be dealt with again in the
        // next pass.
        fWildWeasel = -1;
        fVoidedWildWeasels = false;
    }
}

void tPhysicalEntity::Draw(tView3D* view)
{
    EntityPresentation().DrawPhysical(*this, view);
}

void tPhysicalEntity::QueueKill()
{
    tEntityMgr& manager = Manager();
    if (!manager.IsControlledLocally(fID) || fKillSent)
        return;
    // Set even when there is no queue to send through, so the kill is tried once.
    fKillSent = true;
    const tNetMsg_kKillEntity kill;
    if (tNetMsgQueue* net = manager.Services().fNet)
        net->QueueMsg(kill, tNetMsgId::kKillEntity, fID, 0.0);
}

void tPhysicalEntity::Destroy()
{
    if (!fIsAlive)
        return;
    // Dead at once, before any message travels. Clearing the flag first is what makes repeated
    // calls harmless.
    fIsAlive = false;
    QueueKill();
}

// The driver with a queue only sends the kill and stays alive until that message comes back to it,
// so it ends by the same message as the copies. Without a queue, or on a copy, the entity ends
// here at once.
void tPhysicalEntity::EndEverywhere()
{
    if (!fIsAlive || fKillSent)
        return;
    tEntityMgr& manager = Manager();
    if (manager.IsControlledLocally(fID) && manager.Services().fNet != nullptr)
        QueueKill();
    else
        Destroy();
}

void tPhysicalEntity::HandleMessage(const tNetMsg_Header& message, std::span<const uint8_t> data)
{
    tEntityMgr& manager = Manager();
    switch (message.mId()) {
    case tNetMsgId::kDamage: {
        tNetMsg_kDamage damage;
        // A body that does not read in full is dropped without any change.
        if (tNetMsg::mStreamIn(damage, data.data(), data.size()) != kNetStreamRefused)
            ApplyDamage(damage.fFacing, damage.fAmount, damage.fKey, damage.fKind, damage.fSourceID);
        return;
    }
    case tNetMsgId::kTractorChangeMessage: {
        tNetMsg_kTractorChangeMessage change;
        if (tNetMsg::mStreamIn(change, data.data(), data.size()) != kNetStreamRefused)
            RunTractorChange(change.fTargetID, change.fEngage, change.fMode);
        return;
    }
    case tNetMsgId::kKillEntity:
        // A copy ends at its driver's kill, and so does the driver's own entity that waits
        // for it (EndEverywhere); one the driver ended at once is no longer alive.
        if (!manager.IsControlledLocally(fID) || (fKillSent && fIsAlive))
            Destroy();
        return;
    case tNetMsgId::kDeepScan: {
        // The driving machine skips the scan, except in sessions of kind 2; copies always go on to
        // read it.
        if (manager.IsControlledLocally(fID) && manager.SessionKind() != 2)
            return;
        tNetMsg_kDeepScan scan;
        if (tNetMsg::mStreamIn(scan, data.data(), data.size()) != kNetStreamRefused)
            DeepScan(scan.fValue);
        return;
    }
    default:
        tEntity::HandleMessage(message, data);
    }
}

void tPhysicalEntity::EndTractorItem(int32_t targetID)
{
    const auto item = std::find_if(fTractorItems.begin(), fTractorItems.end(),
                                   [targetID](const tTractorItem& it) { return it.fTargetID == targetID; });
    if (item == fTractorItems.end())
        return;
    // The beam may have ended on its own by now; its record is erased all the same.
    if (tEntity* beam = Manager().GetEntity(item->fBeamID))
        beam->Destroy();
    fTractorItems.erase(item);
}

// Brings the id list, the held entity's link, the clumps and the beam into line with one change.
// Only engage == 1 takes hold; any other value lets go.
void tPhysicalEntity::RunTractorChange(int32_t targetID, uint8_t engage, uint8_t mode)
{
    tEntityMgr& manager = Manager();
    tEntityServices& services = manager.Services();
    tEntity* target = manager.GetEntity(targetID);
    // The target has ended, so only this side's records are cleaned up; there is no entity left to
    // tell or to notify about.
    if (target == nullptr) {
        RemoveTractored(targetID);
        if (services.fTractorClumps != nullptr)
            services.fTractorClumps->Unlink(fID, targetID, fTractorClump);
        EndTractorItem(targetID);
        return;
    }
    if (!target->IsPhysical())
        return;
    tPhysicalEntity* held = Of(target);
    if (engage == 1) {
        if (target->IsShip())
            NotifyScript(kScriptTractorEngaged, targetID, 0, 0, 0);
        AddTractored(targetID);
        if (held != nullptr)
            held->SetTractoredBy(fID, mode);
        if (services.fTractorClumps != nullptr)
            services.fTractorClumps->Link(fID, targetID);
        // A repeated engage renews the links and the mode above but must not add a second beam for
        // the same target.
        const bool listed = std::any_of(fTractorItems.begin(), fTractorItems.end(),
                                        [targetID](const tTractorItem& it) { return it.fTargetID == targetID; });
        if (listed)
            return;
        tEntity* beam = tEntity_Tractor::Allocate(manager, fID, targetID);
        // The hold stands even without a beam.
        if (beam == nullptr)
            return;
        // The beam is made by each machine for itself, so its id comes from the drawn range and
        // not from a player's block.
        beam->fID = manager.NextFreeDrawnID();
        beam->SetPosition(fCurrPos);
        if (!manager.AddEntity(beam)) {
            // A refused entity was not taken over by the manager, so it is freed here.
            delete beam;
            return;
        }
        // Recorded only after the add succeeded, so that the release can find the beam by its
        // target.
        fTractorItems.push_back({beam->fID, targetID});
        return;
    }
    if (target->IsShip())
        NotifyScript(kScriptTractorReleased, targetID, 0, 0, 0);
    // Asked while the link still stands and acted on only at the end.
    const bool stops = IsShip() && services.fShipSystems != nullptr && services.fShipSystems->TractorMode(*this) == 0;
    RemoveTractored(targetID);
    if (held != nullptr)
        held->ClearTractoredBy(fID);
    if (services.fTractorClumps != nullptr)
        services.fTractorClumps->Unlink(fID, targetID, fTractorClump);
    EndTractorItem(targetID);
    // Stopped once the link is gone: the tractor tells its own hold's release by it.
    if (stops)
        services.fShipSystems->StopTractor(*this);
}

void tPhysicalEntity::Stream(tFieldStream& stream, uint32_t mode)
{
    // Drops the answer; a caller that must know whether the lists were taken has to call
    // StreamPhysical.
    StreamPhysical(stream, mode);
}

// Answers false when a read finds a bad id list. The base block, the angles and the first tractor
// fields have been overwritten by then, while both lists and all that follows them keep their old
// values.
bool tPhysicalEntity::StreamPhysical(tFieldStream& stream, uint32_t mode)
{
    tEntity::Stream(stream, mode);
    stream.EndBlock(mode);
    stream.BeginBlock("Entity physical:", mode);
    stream.IncreaseDepth();
    bool taken = false;
    // The depth comes back whatever the reads found.
    struct tDepth {
        tFieldStream& fStream;
        ~tDepth() { fStream.DecreaseDepth(); }
    } depth{stream};
    for (uint16_t* angle : {&fRotX, &fRotY, &fRotZ}) {
        // Angles travel as signed numbers: 49152 is written as -16384, and the cast back gives
        // 49152 again.
        auto value = static_cast<int16_t>(*angle);
        StreamFieldI16(value, stream, mode, angle == &fRotX ? "fRotX" : angle == &fRotY ? "fRotY" : "fRotZ");
        *angle = static_cast<uint16_t>(value);
    }
    StreamFieldBool(fWeAreBeingTractored, stream, mode, "fWeAreBeingTractored");
    StreamFieldI32(fMaxNumberWeAreBeingTractoredBy, stream, mode, "fMaxNumberWeAreBeingTractoredBy");
    StreamFieldI32(fEntityWeAreBeingTractoredByID, stream, mode, "fEntityWeAreBeingTractoredByID");
    // Both lists are taken only once both hold good counts.
    tPhysicalIdList tractored(kTractorStep), threats(kThreatStep);
    taken = StreamIds(fTractored, tractored, stream, mode, "fNumberWeAreTractoring", "fMaxNumberWeAreTractoring",
                      "fEntitiesWeAreTractoringIDs") &&
            StreamIds(fThreats, threats, stream, mode, "fNumberOfThreats", "fMaxNumberOfThreats", "fThreatListIDs");
    if (!taken)
        return false;
    // Only for a read: when writing, the two local lists stay empty, and moving them in would wipe
    // the real ones.
    if (IsReading(mode)) {
        fTractored = std::move(tractored);
        fThreats = std::move(threats);
        // The ids came in without a check for repeats, which WithdrawAsThreat has to allow for.
        fThreatsMayRepeat = true;
        // The list was replaced without AddThreat, so its ids are entered in the index here.
        IndexThreats();
    }
    StreamFieldI32(fTractorClump, stream, mode, "fTractorClump");
    StreamFieldChars(fUIName, stream, mode, "fUIName");
    StreamFieldChars(fInstanceName, stream, mode, "fInstanceName");
    // The label goes into the written text exactly as spelled, so changing it changes the stream's
    // form.
    StreamFieldFloat(fMovementRaio, stream, mode, "fMovementRaio");
    StreamFieldBool(fVoidedWildWeasels, stream, mode, "fVoidedWildWeasels");
    StreamFieldI32(fWildWeasel, stream, mode, "fWildWeasel");
    StreamFieldI32(fHealth, stream, mode, "fHealth");
    StreamFieldI32(fMaxHealth, stream, mode, "fMaxHealth");
    return true;
}
