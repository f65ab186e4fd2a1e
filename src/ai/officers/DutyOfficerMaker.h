#pragma once
// tAIDutyOfficerMaker: fills a captain's officer table with the duty officers, in the
// order they are made: ECM, ECCM, tractor, repair, hit-and-run, T-bomb, high-energy
// turn, cloak (with the captain's helm and power planner), fighter, planet killer and
// shield reinforcement. The captain drops those that cannot act.
#include "ai/captain/AIOfficerMaker.h"

namespace nAI {

class tAIDutyOfficerMaker : public tAIOfficerMaker {
public:
    tOfficerTable MakeOfficers(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner,
                               tAICaptainHelm& helm) const override;
};

}  // namespace nAI
