/*
 * Each cycle the officer compares the target's distance with a random limit and sends the bay's
 * craft out once, or calls them back after it has been disabled. fLaunched ties the two together:
 * it blocks a second launch and lets a recall happen only after a launch, which in turn permits
 * the next one.
 */
#include "ai/officers/FighterOfficer.h"

#include "ai/manager/AIManager.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/seams/ShipSession.h"
#include "shipsys/set/ShipSystems.h"

namespace nAI {

tShuttleBaySystem* tAIFighterOfficer::Bay() const
{
    const tEntityShip* ship = tEntityShip::Of(fAI.Entities().GetEntity(fShipID));
    tShipSystems* set = ship != nullptr ? ship->GetSystems() : nullptr;
    return set != nullptr ? set->GetShuttleBay() : nullptr;
}

bool tAIFighterOfficer::CanAct()
{
    const tShuttleBaySystem* bay = Bay();
    if (bay == nullptr)
        return false;
    // Craft in flight count too, so an officer whose bay is empty can still act and recall them.
    int32_t craft = 0;
    for (int32_t kind = 0; kind < tShuttleBaySystem::kCraftKinds; ++kind)
        craft += bay->GetCraftCount(kind) + bay->GetFightersOut(kind);
    return craft >= 1;
}

void tAIFighterOfficer::Act(const tAIPlan& plan, int32_t targetId)
{
    (void)plan;
    tEntity* ship = fAI.Entities().GetEntity(fShipID);
    const tEntity* target = targetId >= 0 ? tEntityShip::Of(fAI.Entities().GetEntity(targetId)) : nullptr;
    tShuttleBaySystem* bay = Bay();
    if (ship == nullptr || target == nullptr || bay == nullptr)
        return;
    if (fEnabled == 0) {
        if (fLaunched == 0)
            return;
        // Cleared so that the recall is given once and a later enabling can launch again.
        fLaunched = 0;
        for (int32_t kind = 0; kind < tShuttleBaySystem::kCraftKinds; ++kind) {
            bay->SetCraftOrder(tShuttleBaySystem::kOrderRecall);
            bay->OrderSquadron(kind, tShuttleBaySystem::kOrderRecall);
            NotePanelOperation();
        }
        return;
    }
    const float range = fAI.Entities().SurfaceDistance(ship, target);
    // Drawn before fLaunched is checked, so a cycle uses up a random number even after the launch.
    // A draw of 6 gives (6 + 25) x 10 = 310: a target at 300 triggers the launch, one at exactly
    // 310 does not.
    const float limit = (static_cast<float>(fAI.Random().NextBelow(kLimitDraw)) + kLimitBase) * kLimitScale;
    if (fLaunched != 0 || !(range < limit))
        return;
    const bool nebula = bay->GetOwner()->GetServices().Session().IsNebulaActive();
    for (int32_t kind = 0; kind < tShuttleBaySystem::kCraftKinds; ++kind) {
        // A nebula keeps craft aboard, but a kind that already has craft out still gets the order
        // below.
        const bool launch = bay->GetCraftCount(kind) >= 1 && !nebula;
        if (!launch && bay->GetFightersOut(kind) <= 0)
            continue;
        bay->SetCraftOrder(tShuttleBaySystem::kOrderOverrun);
        bay->OrderSquadron(kind, tShuttleBaySystem::kOrderOverrun);
        if (launch)
            bay->LaunchSquadron(kind);
        NotePanelOperation();
    }
    // Set even if no craft left, as in a nebula; the officer then does not try again until it has
    // been disabled and enabled.
    fLaunched = 1;
}

}  // namespace nAI
