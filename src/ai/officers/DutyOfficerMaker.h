#pragma once
// tAIDutyOfficerMaker: fills a captain's officer table with the duty officers, in the
// order they are made: ECM, ECCM, tractor, repair, seeking-weapon defence, hit-and-run,
// T-bomb, high-energy turn, cloak (with the captain's helm and power planner), fighter,
// planet killer and shield reinforcement, and the shuttle officer over the conversion
// maker given (none: it orders nothing). The captain drops those that cannot act.
#include "ai/captain/AIOfficerMaker.h"

namespace nAI {

class tAIConversionMaker;

class tAIDutyOfficerMaker : public tAIOfficerMaker {
public:
    explicit tAIDutyOfficerMaker(const tAIConversionMaker* conversions = nullptr) : fConversions(conversions) {}

    tOfficerTable MakeOfficers(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner,
                               tAICaptainHelm& helm) const override;

private:
    const tAIConversionMaker* fConversions;
};

}  // namespace nAI
