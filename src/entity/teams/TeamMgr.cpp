/*
 * Holds the 20 team slots and routes each question or change to the team in its slot. Most
 * operations go through FindTeam, which answers null for a bad index or an empty slot; GetTeam
 * fills an empty slot, tells the AI, then settles the campaign identifier and the race.
 * BeginBattle and EndBattle empty the slots, while the campaign identifiers stay until
 * ResetCampaignTeamIDs.
 */
#include "entity/teams/TeamMgr.h"

#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"

namespace {

bool InRange(int32_t team)
{
    return team >= 0 && team < tTeamMgr::kTeams;
}

}  // namespace

tTeamMgr::tTeamMgr(tEntityMgr& entities, tTeamAI* ai, tTeamCampaign* campaign)
    : fEntities(entities),
      fAI(ai),
      fCampaign(campaign)
{
    ResetCampaignTeamIDs();
    BeginBattle();
    // BeginBattle has just set the flag; it is cleared so that the first real BeginBattle is not
    // taken for a repeat.
    fBattleActive = false;
}

tTeamMgr::~tTeamMgr()
{
    EndBattle();
}

tTeamFleet* tTeamMgr::Fleet(int32_t team)
{
    // Unlike GetFleet, this does not make a missing team, though it may make the fleet of a team
    // that exists.
    tTeam* found = FindTeam(team);
    return found != nullptr ? found->GetFleet() : nullptr;
}

void tTeamMgr::TakeRaceIfUnset(int32_t team, int32_t race)
{
    // GetTeam makes a missing team, and the race chooser may then set its race at once; in that
    // case the race passed here is not used.
    tTeam* found = GetTeam(team);
    if (found != nullptr && found->GetRace() == tTeam::kNoRace)
        found->SetRace(race);
}

void tTeamMgr::SetAI(tTeamAI* ai)
{
    fAI = ai;
    // The teams are switched before any is announced, so when the new AI hears of one, they all
    // report to it already.
    for (const std::unique_ptr<tTeam>& team : fTeams)
        if (team != nullptr)
            team->SetAI(ai);
    if (ai == nullptr)
        return;
    for (int32_t i = 0; i < kTeams; ++i)
        if (fTeams[static_cast<std::size_t>(i)] != nullptr)
            ai->TeamMade(i);
}

tTeam* tTeamMgr::FindTeam(int32_t i) const
{
    return InRange(i) ? fTeams[static_cast<std::size_t>(i)].get() : nullptr;
}

tTeam* tTeamMgr::GetTeam(int32_t i)
{
    if (!InRange(i))
        return nullptr;
    std::unique_ptr<tTeam>& slot = fTeams[static_cast<std::size_t>(i)];
    if (slot != nullptr)
        return slot.get();
    const tEntityPlayerRecord* player = fEntities.Services().fPlayer;
    slot = std::make_unique<tTeam>(i, player != nullptr && player->GetTeam() == i, fEntities, fAI);
    // The slot is filled before the AI is told, so a lookup from TeamMade finds the team. Its
    // campaign identifier and race are not set yet at that point.
    if (fAI != nullptr)
        fAI->TeamMade(i);
    int32_t& entry = fCampaignTeamIDs[static_cast<std::size_t>(i)];
    if (fCampaign != nullptr && fCampaign->IsCampaignGame()) {
        int32_t identifier = kNotLookedUp;
        if (fCampaign->MatchedMissionTeam(i, identifier)) {
            // An entry already found in an earlier battle is kept. A matched mission team also
            // rules out the description, even when the entry is not written.
            if (entry == kNotLookedUp)
                entry = identifier;
        } else if (fCampaign->DescriptionTeam(i, identifier) && entry == kNotLookedUp) {
            entry = identifier;
        }
    }
    slot->SetCampaignTeamID(entry);
    if (fChooseRace && slot->GetRace() == tTeam::kNoRace)
        slot->SetRace(fChooseRace(i));
    return slot.get();
}

int32_t tTeamMgr::GetRelation(int32_t a, int32_t b) const
{
    // The first team must exist even when a equals b. The second only needs an index in range: a
    // team that was never made still has its entry in the first team's table.
    const tTeam* team = FindTeam(a);
    if (team == nullptr)
        return 0;
    // Answered without the table, so a code stored for a team towards itself has no effect here.
    if (a == b)
        return 1;
    if (!InRange(b))
        return 0;
    return team->GetRelation(b);
}

int32_t tTeamMgr::GetRelationByID(int32_t a, int32_t b) const
{
    const tEntity* first = fEntities.GetEntity(a);
    const tEntity* second = fEntities.GetEntity(b);
    if (first == nullptr || second == nullptr)
        return 0;
    return GetRelation(first->GetTeam(), second->GetTeam());
}

int32_t tTeamMgr::GetRelationToEntity(const tEntity* entity, int32_t team) const
{
    if (entity == nullptr || FindTeam(team) == nullptr)
        return 0;
    // Read from the team's table towards the entity's team, not the other way round.
    return GetRelation(team, entity->GetTeam());
}

void tTeamMgr::SetRelation(int32_t a, int32_t b, int32_t code)
{
    tTeam* team = FindTeam(a);
    if (team == nullptr || !InRange(b))
        return;
    // Writes one direction only; the reverse needs a call of its own. The AI is told after the
    // write, so it can already read the new code.
    team->SetRelationEntry(b, code);
    if (fAI != nullptr)
        fAI->RelationChanged(a, b);
}

int32_t tTeamMgr::FindTeamWithRelation(int32_t team, int32_t code) const
{
    // The lowest index wins, and the team found need not exist: a new team 2 asked for code 6
    // answers 0.
    for (int32_t u = 0; u < kTeams; ++u)
        if (GetRelation(team, u) == code)
            return u;
    return -1;
}

int32_t tTeamMgr::TeamOfEntity(int32_t id) const
{
    const tEntity* entity = fEntities.GetEntity(id);
    return entity != nullptr ? entity->GetTeam() : -1;
}

bool tTeamMgr::IsTeammate(int32_t id, int32_t other) const
{
    const tEntity* entity = fEntities.GetEntity(id);
    const tTeam* team = entity != nullptr ? FindTeam(entity->GetTeam()) : nullptr;
    // Decided by the member list of the first entity's team; the other id's own team number is not
    // read.
    return team != nullptr && team->HasMember(other);
}

void tTeamMgr::AddTally(int32_t team, int32_t value, int32_t which)
{
    if (tTeam* found = FindTeam(team))
        found->AddTally(which, value);
}

int32_t tTeamMgr::SumTallies(int32_t team, int32_t code, int32_t which) const
{
    int32_t sum = 0;
    for (int32_t u = kTeams - 1; u >= 0; --u) {
        const tTeam* other = FindTeam(u);
        // Teams that were not made add nothing. With code 1 the sum is the team's own tally.
        if (other != nullptr && GetRelation(team, u) == code)
            sum += other->GetTally(which);
    }
    return sum;
}

void tTeamMgr::AddRecent(int32_t team, int32_t id)
{
    if (tTeam* found = FindTeam(team))
        found->AddRecent(id);
}

bool tTeamMgr::IsRecent(int32_t id, int32_t team) const
{
    const tTeam* found = FindTeam(team);
    return found != nullptr && found->IsRecent(id);
}

void tTeamMgr::AddPending(int32_t team, int32_t id, int32_t value)
{
    if (tTeam* found = FindTeam(team))
        found->AddPending(id, value);
}

void tTeamMgr::RemovePending(int32_t team, int32_t id)
{
    if (tTeam* found = FindTeam(team))
        found->RemovePending(id);
}

const std::vector<tTeam::tPending>* tTeamMgr::GetPending(int32_t team)
{
    tTeam* found = FindTeam(team);
    // The pointer leads into the team's own list, so it must not be kept past the team's deletion
    // or relied on across changes to the pairs.
    return found != nullptr ? &found->GetPending() : nullptr;
}

int32_t tTeamMgr::GetPendingCount(int32_t team) const
{
    // Counts without dropping pairs whose entity is gone, so it can exceed the size of the list
    // GetPending returns.
    const tTeam* found = FindTeam(team);
    return found != nullptr ? found->GetPendingCount() : 0;
}

tTeamFleet* tTeamMgr::GetFleet(int32_t team)
{
    tTeam* found = GetTeam(team);
    return found != nullptr ? found->GetFleet() : nullptr;
}

void tTeamMgr::ResetCampaignTeamIDs()
{
    fCampaignTeamIDs.fill(kNotLookedUp);
}

int32_t tTeamMgr::GetCampaignTeamIDEntry(int32_t team) const
{
    return InRange(team) ? fCampaignTeamIDs[static_cast<std::size_t>(team)] : kNotLookedUp;
}

void tTeamMgr::DeleteTeams()
{
    for (std::unique_ptr<tTeam>& team : fTeams)
        team.reset();
}

void tTeamMgr::BeginBattle()
{
    // A repeated call during a battle must not delete the teams already made.
    if (fBattleActive)
        return;
    fBattleActive = true;
    DeleteTeams();
}

void tTeamMgr::EndBattle()
{
    // Runs whether or not a battle is active, so teams made outside one are deleted too.
    DeleteTeams();
    fBattleActive = false;
}

void tTeamMgr::AddMember(int32_t team, int32_t id, int32_t flag)
{
    if (tTeam* found = FindTeam(team))
        found->AddMember(id, flag);
}

void tTeamMgr::DropMember(int32_t team, int32_t id)
{
    if (tTeam* found = FindTeam(team))
        found->RemoveMember(id);
}
