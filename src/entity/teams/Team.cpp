/*
 * Keeps one team's state and passes its changes on to two optional listeners: the AI, told of
 * members and of the team's end, and the fleet, which GetFleet makes through that AI for the local
 * team. Ids are resolved through the entity manager when they are used, so a pending pair can
 * outlive its entity until the next AddPending or GetPending drops it. Noting an id as recent also
 * takes it out of the pending pairs.
 */
#include "entity/teams/Team.h"

#include "entity/core/EntityMgr.h"
#include "entity/teams/TeamMgr.h"

#include <algorithm>
#include <limits>

tTeam::tTeam(int32_t index, bool isLocal, tEntityMgr& entities, tTeamAI* ai)
    : fIsLocalTeam(isLocal),
      fIndex(index),
      fEntities(entities),
      fAI(ai)
{
    fRelations.fill(6);
    if (index >= 0 && index < kTeams)
        fRelations[static_cast<std::size_t>(index)] = 1;
    fRecent.fill(-1);
}

tTeam::~tTeam()
{
    fPending.clear();
    fMembers.clear();
    // The AI hears of the end while the fleet it made still exists; the fleet goes last.
    if (fAI != nullptr)
        fAI->TeamGone(fIndex);
    fFleet.reset();
}

void tTeam::AddMember(int32_t id, int32_t flag)
{
    fMembers.push_back(id);
    if (fAI != nullptr)
        fAI->MemberAdded(fIndex, id);
    // Only ships enter the fleet; other entities are members of the team alone.
    if (fFleet != nullptr && fEntities.GetShip(id) != nullptr)
        fFleet->AddShip(id, flag);
}

void tTeam::RemoveMember(int32_t id)
{
    if (fAI != nullptr)
        fAI->MemberRemoved(fIndex, id);
    const auto found = std::find(fMembers.begin(), fMembers.end(), id);
    if (found != fMembers.end())
        fMembers.erase(found);
    if (fFleet != nullptr)
        fFleet->DropShip(id);
}

bool tTeam::HasMember(int32_t id) const
{
    return std::find(fMembers.begin(), fMembers.end(), id) != fMembers.end();
}

void tTeam::AddRecent(int32_t id)
{
    // The head starts at kRecent (20), so the first id steps it to 21 and wraps to slot 0. The
    // 21st id lands in slot 0 again and replaces the oldest.
    if (++fRecentHead < 0 || fRecentHead >= kRecent)
        fRecentHead = 0;
    fRecent[static_cast<std::size_t>(fRecentHead)] = id;
    fRecentCount = std::min(fRecentCount + 1, kRecent);
    std::erase_if(fPending, [id](const tPending& pair) { return pair.first == id; });
}

bool tTeam::IsRecent(int32_t id) const
{
    int32_t at = fRecentHead;
    // Walks back from the newest id over the filled slots only, so the -1 fill is not taken for a
    // noted id.
    for (int32_t i = 0; i < fRecentCount; ++i) {
        if (at < 0 || at >= kRecent)
            at = kRecent - 1;
        if (fRecent[static_cast<std::size_t>(at)] == id)
            return true;
        --at;
    }
    return false;
}

void tTeam::DropMissingPending()
{
    std::erase_if(fPending, [this](const tPending& pair) { return fEntities.GetEntity(pair.first) == nullptr; });
}

void tTeam::AddPending(int32_t id, int32_t value)
{
    DropMissingPending();
    // The pairs grow in fixed steps.
    if (fPending.size() == fPending.capacity())
        fPending.reserve(fPending.size() + kPendingStep);
    fPending.emplace_back(id, value);
}

void tTeam::RemovePending(int32_t id)
{
    for (auto it = fPending.rbegin(); it != fPending.rend(); ++it)
        if (it->first == id) {
            // std::next(it).base() is the forward iterator to the element it refers to. Searching
            // from the back removes the pair added last when an id occurs twice.
            fPending.erase(std::next(it).base());
            return;
        }
}

const std::vector<tTeam::tPending>& tTeam::GetPending()
{
    DropMissingPending();
    return fPending;
}

int32_t tTeam::GetTally(int32_t which) const
{
    if (which >= 0 && which < 3)
        return fTallies[static_cast<std::size_t>(which)];
    // Any index outside 0 to 2 reads the sum of tallies 1 and 2, whereas AddTally ignores such an
    // index.
    return fTallies[1] + fTallies[2];
}

// Held to the 32-bit range: a tally grows by what peers' broadcasts report.
void tTeam::AddTally(int32_t which, int32_t value)
{
    if (which < 0 || which >= 3)
        return;
    int32_t& tally = fTallies[static_cast<std::size_t>(which)];
    // Added in 64 bits, so the sum cannot overflow before it is clamped.
    tally = static_cast<int32_t>(std::clamp<int64_t>(int64_t{tally} + value, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

int32_t tTeam::TakeAdmiralID()
{
    const int32_t id = fAdmiralID;
    fAdmiralID = -1;
    return id;
}

void tTeam::SetAI(tTeamAI* ai)
{
    // Binding the same AI again keeps the fleet.
    if (ai != fAI)
        fFleet.reset();
    fAI = ai;
}

tTeamFleet* tTeam::GetFleet()
{
    if (fFleet != nullptr || !fIsLocalTeam || fAI == nullptr)
        return fFleet.get();
    fFleet = fAI->MakeFleet(fIndex);
    // The ships that joined before the fleet was made are its first members.
    for (const int32_t id : std::vector<int32_t>(fMembers))
        if (fFleet != nullptr && fEntities.GetShip(id) != nullptr)
            fFleet->AddShip(id, 0);
    return fFleet.get();
}
