#pragma once
// Makes a real helm and a real offensive officer for every captain of a manager; the
// defence seat stays empty.
#include "ai/helm/AIHelmOfficer.h"

namespace nAI {

class tAICombatCrew : public tAIHelmCrew {
public:
    tAICaptainCrew MakeCrewFor(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner) const override;
};

}  // namespace nAI
