/*
 * Keeps one team's captains, contacts and stances, and turns orders into calls on captains.
 * Captains and contacts are held as entity ids and looked up at each use, so one that is gone
 * gives null instead of a stale pointer. An order to a single ship may have a captain made for it
 * on the way; an order to all reaches only the captains already listed.
 */
#include "ai/admiral/AIAdmiral.h"

#include "ai/captain/AICaptain.h"
#include "ai/manager/AIManager.h"
#include "ai/orders/Commands.h"
#include "entity/core/EntityMgr.h"
#include "entity/teams/TeamMgr.h"

#include <algorithm>

namespace nAI {

tAIAdmiral::tAIAdmiral(tAIManager& manager, int32_t team) : fAI(manager), fTeamIndex(team)
{
    AddClassification(kEntityAIAdmiral);
    fContacts.reserve(kReservedContacts);
    // Each team starts at 3, this one included, so a stance alone does not make a target;
    // IsTargetable also asks for the relation.
    fStances.fill(kDefaultStance);
}

tAIAdmiral::~tAIAdmiral() = default;

tAICaptain* tAIAdmiral::GetCaptain(int32_t id) const
{
    tEntity* entity = fAI.Entities().GetEntity(id);
    // The classification bit is tested first because the static cast checks nothing itself.
    return entity != nullptr && entity->IsClassification(kEntityAICaptain) ? static_cast<tAICaptain*>(entity) : nullptr;
}

tAICaptain* tAIAdmiral::GetCaptainOfShip(tEntity* ship)
{
    if (ship == nullptr || ship->GetTeam() != fTeamIndex)
        return nullptr;
    if (ship->GetCaptainID() == -1 && !fAI.CreateCaptain(ship))
        return nullptr;
    // The id is read again, since a captain may just have been made for a ship that had -1.
    return GetCaptain(ship->GetCaptainID());
}

bool tAIAdmiral::GiveOrder(int32_t shipID, const tShipCommand& order)
{
    tAICaptain* captain = GetCaptainOfShip(fAI.Entities().GetEntity(shipID));
    if (captain == nullptr)
        return false;
    captain->AddOrder(order);
    return true;
}

bool tAIAdmiral::GiveOrderToAll(const tShipCommand& order)
{
    // Ids without a captain entity are skipped, and the answer is true even when nobody took the
    // order.
    for (const int32_t id : fCaptains)
        if (tAICaptain* captain = GetCaptain(id))
            captain->AddOrder(order);
    return true;
}

void tAIAdmiral::AddCaptain(int32_t captainID)
{
    fCaptains.push_back(captainID);
    if (tAICaptain* captain = GetCaptain(captainID)) {
        captain->SetAdmiral(fID);
        captain->AddOrder(tCommandClearCurrentOrders(1));
    }
}

bool tAIAdmiral::RemoveCaptain(int32_t captainID)
{
    if (tAICaptain* captain = GetCaptain(captainID))
        captain->SetAdmiral(-1);
    // Done before the membership test, so queued events of a captain not listed here are dropped
    // as well.
    fEvents.remove_if([captainID](const tAdmiralEvent& event) { return event.fCaptainID == captainID; });
    const auto found = std::find(fCaptains.begin(), fCaptains.end(), captainID);
    if (found == fCaptains.end())
        return false;
    fCaptains.erase(found);
    return true;
}

bool tAIAdmiral::SetStance(int32_t team, uint32_t stance)
{
    // The range test stands before the index and the relation query; stances 0 to 3 pass.
    if (team < 0 || team >= kTeamCount || stance > kDefaultStance ||
        fAI.Relation(fTeamIndex, team) != tAIRelations::kAtWar)
        return false;
    fStances[static_cast<std::size_t>(team)] = stance;
    return true;
}

uint32_t tAIAdmiral::GetStance(int32_t team) const
{
    // A team out of range answers 0, which IsTargetable takes as not to be targeted.
    return team >= 0 && team < kTeamCount ? fStances[static_cast<std::size_t>(team)] : 0;
}

bool tAIAdmiral::IsTargetable(const tEntity* entity, bool includeNeutrals) const
{
    if (entity == nullptr || GetStance(entity->GetTeam()) == 0)
        return false;
    const int32_t relation = fAI.Relation(fTeamIndex, entity->GetTeam());
    if (relation == tAIRelations::kAtWar)
        return true;
    // Outside war a target needs includeNeutrals, and relation 2 is refused even then.
    return includeNeutrals && relation != 2;
}

bool tAIAdmiral::AddContact(int32_t id, int32_t priority)
{
    const tEntity* ship = fAI.Entities().GetShip(id);
    // An id that belongs to an entity other than a ship answers true but adds no contact.
    if (ship == nullptr)
        return fAI.Entities().GetEntity(id) != nullptr;
    for (tAIContact& contact : fContacts) {
        if (contact.fTargetID == id) {
            contact.fPriority = priority;
            return true;
        }
    }
    // The team is noted at this moment; a later call for the same id updates only the priority.
    fContacts.push_back({id, ship->GetTeam(), priority, 0});
    return true;
}

void tAIAdmiral::AddTeamContacts(int32_t team, int32_t priority)
{
    const tTeam* record = fAI.Teams().FindTeam(team);
    if (record == nullptr)
        return;
    for (const int32_t id : record->Members())
        AddContact(id, priority);
}

bool tAIAdmiral::RemoveContact(int32_t id)
{
    const auto before = fContacts.size();
    std::erase_if(fContacts, [id](const tAIContact& contact) { return contact.fTargetID == id; });
    return fContacts.size() != before;
}

void tAIAdmiral::RemoveTeamContacts(int32_t team)
{
    // Compares the team noted when the contact was added, not the ship's present one.
    std::erase_if(fContacts, [team](const tAIContact& contact) { return contact.fTeam == team; });
}

}  // namespace nAI
