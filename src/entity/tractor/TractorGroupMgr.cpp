/*
 * Rebuilds groups from the entities' own links instead of editing them in place. Link and Unlink
 * clear the groups concerned, note the former members and flood fill again, so the caller must
 * change the links on the entities first. An entity's clump number is a position in fGroups, or -1
 * for none, so records never move to another index. Once bound, the velocity pass runs before each
 * update, and Displacement hands out its result.
 */
#include "entity/tractor/TractorGroupMgr.h"

#include "entity/binding/EntityServices.h"
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/core/WorldHash.h"
#include "entity/core/WorldHasher.h"

tTractorGroupMgr::~tTractorGroupMgr()
{
    Unbind();
}

void tTractorGroupMgr::Bind()
{
    // A second Bind would capture the manager's own hook as the previous one and run the velocity
    // pass twice.
    if (fBound)
        return;
    tEntityServices& services = fManager.Services();
    fPreviousFirstStep = services.fBeforeUpdate;
    services.fTractorClumps = this;
    // The hook keeps its own copy of the previous function to call; fPreviousFirstStep is the copy
    // that Unbind puts back. It also holds this, which is why the destructor has to unbind.
    services.fBeforeUpdate = [this, previous = fPreviousFirstStep](float dt) {
        if (previous)
            previous(dt);
        ComputeVelocities(dt);
    };
    fBound = true;
}

void tTractorGroupMgr::Unbind()
{
    if (!fBound)
        return;
    tEntityServices& services = fManager.Services();
    if (services.fTractorClumps == this)
        services.fTractorClumps = nullptr;
    // This overwrites whatever is bound now, so hooks added after Bind must be undone before it.
    services.fBeforeUpdate = fPreviousFirstStep;
    fPreviousFirstStep = nullptr;
    fBound = false;
}

tTractorGroup* tTractorGroupMgr::GetGroup(int32_t index) const
{
    // A clump of -1 gives null here, so callers pass an entity's clump without testing it.
    if (index < 0 || index >= GroupCount())
        return nullptr;
    return fGroups[static_cast<std::size_t>(index)].get();
}

void tTractorGroupMgr::ClearGroup(tTractorGroup& group, std::vector<int32_t>& former)
{
    for (int32_t i = 0; i < group.Count(); ++i)
        former.push_back(group.Member(i));
    group.Clear();
}

void tTractorGroupMgr::ClearGroupOf(int32_t id, std::vector<int32_t>& former)
{
    const tPhysicalEntity* entity = tPhysicalEntity::Of(fManager.GetEntity(id));
    if (entity == nullptr)
        return;
    if (tTractorGroup* group = GetGroup(entity->GetTractorClump()))
        ClearGroup(*group, former);
}

void tTractorGroupMgr::Link(int32_t a, int32_t b)
{
    if (tPhysicalEntity::Of(fManager.GetEntity(a)) == nullptr || tPhysicalEntity::Of(fManager.GetEntity(b)) == nullptr)
        return;
    std::vector<int32_t> former;
    ClearGroupOf(a, former);
    // When a and b shared a group, the first call has already reset b's clump to -1, so no member
    // is noted twice.
    ClearGroupOf(b, former);
    FormGroup(a);
    Regroup(former);
}

void tTractorGroupMgr::Unlink(int32_t a, int32_t b, int32_t clump)
{
    std::vector<int32_t> former;
    if (tTractorGroup* group = GetGroup(clump))
        ClearGroup(*group, former);
    // The search goes by listed id, so it finds a even when the entity has ended, which
    // ClearGroupOf can't do.
    for (const std::unique_ptr<tTractorGroup>& group : fGroups)
        if (group->Contains(a))
            ClearGroup(*group, former);
    FormGroup(a);
    FormGroup(b);
    // With 1030 holding 1031 and 1031 holding 1032, releasing 1031 leaves 1030 loose, while the
    // fill from 1031 takes in 1032; the pass over former then finds nothing more to do.
    Regroup(former);
}

void tTractorGroupMgr::Regroup(const std::vector<int32_t>& former)
{
    // A holder whose held entity another one holds too is reached only from itself.
    for (const int32_t id : former)
        FormGroup(id);
}

bool tTractorGroupMgr::Displacement(int32_t clump, tVector3& out)
{
    const tTractorGroup* group = GetGroup(clump);
    // On false, out is left as the caller set it.
    if (group == nullptr || group->Count() == 0)
        return false;
    out = group->GetVelocity();
    return true;
}

void tTractorGroupMgr::RebuildAll()
{
    // Every clump must be -1 before the second walk, because FormGroup passes over an entity that
    // has one. That same test later skips those an earlier fill has reached.
    for (tEntity* entity = fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        if (tPhysicalEntity* physical = tPhysicalEntity::Of(entity))
            physical->SetTractorClump(-1);
    for (const std::unique_ptr<tTractorGroup>& group : fGroups)
        group->Clear();
    for (tEntity* entity = fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
        FormGroup(entity->fID);
}

void tTractorGroupMgr::FormGroup(int32_t id)
{
    const tPhysicalEntity* entity = tPhysicalEntity::Of(fManager.GetEntity(id));
    if (entity == nullptr || entity->GetTractorClump() != -1)
        return;
    if (entity->Tractored().Count() == 0 && !entity->IsBeingTractored())
        return;
    FloodFill(FreeGroup(), id);
}

tTractorGroup& tTractorGroupMgr::FreeGroup()
{
    for (const std::unique_ptr<tTractorGroup>& group : fGroups)
        if (group->Count() == 0)
            return *group;
    // A new record's index equals its position: with 16 present, the next ones are 16 to 31.
    // Growth moves only the pointers, so references to groups stay valid.
    const int32_t first = GroupCount();
    fGroups.reserve(fGroups.size() + kGroupStep);
    for (int32_t i = 0; i < kGroupStep; ++i)
        fGroups.push_back(std::make_unique<tTractorGroup>(fManager, first + i));
    return *fGroups[static_cast<std::size_t>(first)];
}

void tTractorGroupMgr::FloodFill(tTractorGroup& start, int32_t id)
{
    // A work list in the order of the recursive walk: an entity, then each of its links
    // in order with all they reach, then its holder. Meeting a member of another group
    // (one that holds an entity held by a third) joins this group to that one.
    tTractorGroup* group = &start;
    fWork.clear();
    fWork.push_back(id);
    while (!fWork.empty()) {
        const int32_t next = fWork.back();
        fWork.pop_back();
        const tPhysicalEntity* entity = tPhysicalEntity::Of(fManager.GetEntity(next));
        // Each link is met from both ends, so a holder turns up again from what it holds; this
        // test ends such loops.
        if (entity == nullptr || entity->GetTractorClump() == group->GetIndex())
            continue;
        // If group 1 has only 1030 when the walk meets 1032 of group 0, 1030 moves to group 0,
        // group 1 is empty again and the remaining work goes on in group 0.
        if (tTractorGroup* other = GetGroup(entity->GetTractorClump())) {
            std::vector<int32_t> moved;
            ClearGroup(*group, moved);
            for (const int32_t member : moved)
                other->Add(member);
            group = other;
            continue;
        }
        group->Add(next);
        // Add turns down an id already listed and leaves its clump alone; following its links
        // regardless could go round without end.
        if (entity->GetTractorClump() != group->GetIndex())
            continue;
        // The list is taken from its back, so the holder goes in first to come out last, and the
        // links go in backwards: links 2, 3 are pushed as 3, 2 and walked as 2, 3.
        if (entity->IsBeingTractored())
            fWork.push_back(entity->GetTractoredByID());
        const tPhysicalIdList& links = entity->Tractored();
        for (int32_t i = links.Count() - 1; i >= 0; --i)
            fWork.push_back(links[i]);
    }
}

void tTractorGroupMgr::ComputeVelocities(float step)
{
    for (const std::unique_ptr<tTractorGroup>& group : fGroups)
        if (group->Count() > 0)
            group->ComputeVelocity(step);
}

void tTractorGroupMgr::AddToHash(tWorldHasher& hash) const
{
    // A member that has ended counts as none, as every held id does (HashedEntityID): the
    // machines unlink it in different steps. A group of ended members only is left out, as
    // an empty one is.
    for (const std::unique_ptr<tTractorGroup>& group : fGroups) {
        const tTractorGroup& members = *group;
        const auto memberAt = [&members](int32_t i) { return members.Member(i); };
        bool held = false;
        for (int32_t i = 0; i < members.Count() && !held; ++i)
            held = HashedEntityID(fManager, memberAt(i)) >= 0;
        if (!held)
            continue;
        // The index is hashed too, so peers must use the same records, not just form the same
        // sets; taking the lowest empty record keeps that repeatable.
        hash.Add(members.GetIndex());
        AddHeldEntityIDs(hash, fManager, members.Count(), memberAt);
    }
}
