/*
 * Builds the helm crew's result first and then fills in two more posts; the offensive officer
 * shares the captain's power planner, while the defensive one gets none.
 */
#include "ai/officers/CombatCrew.h"

#include "ai/officers/OffensiveOfficer.h"
#include "ai/officers/ShieldOfficers.h"

namespace nAI {

tAICaptainCrew tAICombatCrew::MakeCrewFor(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner) const
{
    tAICaptainCrew crew = tAIHelmCrew::MakeCrewFor(shipID, manager, planner);
    crew.fOffence = std::make_unique<tAIOffensiveOfficer>(manager, planner, shipID);
    crew.fDefence = std::make_unique<tAIDefensiveOfficer>(manager, shipID);
    return crew;
}

}  // namespace nAI
