#pragma once
// Makes a real helm, a real offensive officer and the defensive officer for every captain
// of a manager.
#include "ai/helm/AIHelmOfficer.h"

namespace nAI {

class tAICombatCrew : public tAIHelmCrew {
public:
    tAICaptainCrew MakeCrewFor(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner) const override;
};

}  // namespace nAI
