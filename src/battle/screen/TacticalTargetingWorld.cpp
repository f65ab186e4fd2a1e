/*
 * Answers the targeting queries from the live entity manager: an ID goes in, the entity is looked
 * up afresh and a plain value comes out, so callers hold no entity pointers. Simple queries on one
 * entity go through AskEntity, which supplies the answer for an ID that names none. Those that
 * relate an entity to the player also depend on the player's ship, and some on the team service.
 * FindCandidate walks the linked entities directly.
 */
#include "app/GameStateMgr.h"
#include "battle/screen/TacticalTargeting.h"
#include "entity/binding/EntityServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/EntityBits.h"
#include "entity/teams/TeamMgr.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"

namespace tState_Namespace_Tactical {
namespace {

int32_t IdOf(const tEntity* entity)
{
    return entity != nullptr ? entity->fID : -1;
}

// The answer of the entity of the ID; otherwise for an ID that names none.
template <class tAnswer, class tAsk>
tAnswer AskEntity(const tEntityMgr& manager, int32_t id, tAnswer otherwise, tAsk ask)
{
    // The type of otherwise fixes the type of the answer, and ask's result is cast to it: false
    // makes a yes-or-no question, -1 an ID.
    const tEntity* entity = manager.GetEntity(id);
    return entity != nullptr ? static_cast<tAnswer>(ask(*entity)) : otherwise;
}

}  // namespace

int32_t tEntityTargetingWorld::PlayerShipId() const
{
    return IdOf(fManager.GetPlayerShip());
}
int32_t tEntityTargetingWorld::FirstId() const
{
    return IdOf(fManager.FirstEntity());
}
int32_t tEntityTargetingWorld::LastId() const
{
    return IdOf(fManager.LastEntity());
}

int32_t tEntityTargetingWorld::NextId(int32_t id) const
{
    return AskEntity(fManager, id, -1, [](const tEntity& e) { return IdOf(e.fNextEntity); });
}

int32_t tEntityTargetingWorld::PreviousId(int32_t id) const
{
    return AskEntity(fManager, id, -1, [](const tEntity& e) { return IdOf(e.fPrevEntity); });
}

bool tEntityTargetingWorld::Exists(int32_t id) const
{
    return fManager.GetEntity(id) != nullptr;
}

bool tEntityTargetingWorld::IsShip(int32_t id) const
{
    return AskEntity(fManager, id, false, [](const tEntity& e) { return e.IsShip(); });
}

bool tEntityTargetingWorld::IsPlanet(int32_t id) const
{
    return AskEntity(fManager, id, false, [](const tEntity& e) { return e.IsClassification(kEntityPlanet); });
}

bool tEntityTargetingWorld::IsWeapon(int32_t id) const
{
    return AskEntity(fManager, id, false, [](const tEntity& e) { return e.IsWeapon(); });
}

bool tEntityTargetingWorld::IsTargetable(int32_t id) const
{
    return AskEntity(fManager, id, false, [](const tEntity& e) { return e.HasPropertyFlag(kPropertyTargetable); });
}

bool tEntityTargetingWorld::HasWarpedOut(int32_t id) const
{
    return AskEntity(fManager, id, false, [](const tEntity& e) { return e.IsWarpingOut(); });
}

int32_t tEntityTargetingWorld::TargetOf(int32_t id) const
{
    return AskEntity(fManager, id, -1, [](const tEntity& e) { return e.GetTargetID(); });
}

int32_t tEntityTargetingWorld::VisibilityToPlayer(int32_t id) const
{
    tEntity* player = fManager.GetPlayerShip();
    // Without a player's ship object nothing is perceived: the answer is 13, which is not below
    // kHiddenVisibility, so AcceptsCycleCandidate would turn every ship down.
    tEntityShip* ship = player != nullptr ? player->AsShipObject() : nullptr;
    return ship != nullptr ? ship->GetIntelligenceOn(fManager.GetEntity(id)) : kHiddenVisibility;
}

int32_t tEntityTargetingWorld::RelationToPlayer(int32_t id) const
{
    const tEntity* player = fManager.GetPlayerShip();
    const tEntity* entity = fManager.GetEntity(id);
    const tEntityTeams* teams = fManager.Services().fTeams;
    // Relation 0 lies outside the friendly range of 1 to 3 and is not hostile, so an entity whose
    // relation cannot be told is taken for neither friend nor foe.
    if (player == nullptr || entity == nullptr || teams == nullptr)
        return 0;
    return teams->Relation(entity->GetTeam(), player->GetTeam());
}

float tEntityTargetingWorld::SurfaceDistanceToPlayer(int32_t id) const
{
    return fManager.SurfaceDistance(fManager.GetPlayerShip(), fManager.GetEntity(id));
}

bool tEntityTargetingWorld::IsJumpableTeamShip(int32_t id) const
{
    const tEntity* player = fManager.GetPlayerShip();
    // Looking up a team takes a tTeamMgr, hence the cast; any other implementation of the team
    // service gives null and no ship can be jumped to.
    const auto* teams = dynamic_cast<const tTeamMgr*>(fManager.Services().fTeams);
    const tTeam* team = player != nullptr && teams != nullptr ? teams->FindTeam(player->GetTeam()) : nullptr;
    if (team == nullptr || !team->HasMember(id))
        return false;
    tEntityShip* ship = tEntityShip::Of(fManager.GetEntity(id));
    tShipSystems* systems = ship != nullptr ? ship->GetSystems() : nullptr;
    const tBridgeGroupSystem* bridges = systems != nullptr ? systems->GetBridgeGroup() : nullptr;
    // bridges is set only when ship was found, so the last test can use ship without a check of
    // its own; the order of the tests must stay.
    return bridges != nullptr && !bridges->IsCaptured() && !ship->IsFighterOrShuttle();
}

// Gives the base walk's result without a lookup by ID for each step: it follows the entities' own
// links, skips the player's ship and leaves the decision to the same AcceptsCycleCandidate. A rule
// added to one walk belongs in the other too.
int32_t tEntityTargetingWorld::FindCandidate(int32_t start, int32_t direction, int32_t kind) const
{
    tEntity* own = fManager.GetPlayerShip();
    tEntityShip* ownShip = own != nullptr ? own->AsShipObject() : nullptr;
    const tEntityTeams* teams = fManager.Services().fTeams;
    for (tEntity* entity = fManager.GetEntity(start); entity != nullptr;
         entity = direction >= 1 ? entity->fNextEntity : entity->fPrevEntity) {
        if (entity == own)
            continue;
        // Both lambdas are called only when the earlier answers leave the matter open: a hidden
        // ship is not asked for its relation.
        const auto visibility = [&] {
            return ownShip != nullptr ? ownShip->GetIntelligenceOn(entity) : kHiddenVisibility;
        };
        const auto relation = [&] {
            return own != nullptr && teams != nullptr ? teams->Relation(entity->GetTeam(), own->GetTeam()) : 0;
        };
        if (AcceptsCycleCandidate(kind, entity->HasPropertyFlag(kPropertyTargetable), entity->IsShip(), visibility,
                                  relation))
            return entity->fID;
    }
    return -1;
}

bool tEntityTargetingWorld::IsShiftDown() const
{
    return tGameStateMgr::IsShiftDown();
}
bool tEntityTargetingWorld::IsKeyDown(int32_t key) const
{
    return tGameStateMgr::IsKeyDown(key);
}

}  // namespace tState_Namespace_Tactical
