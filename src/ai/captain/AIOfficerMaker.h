#pragma once
// The captain's table of optional duty officers, indexed: 0 ECM, 1 ECCM, 2 tractor,
// 3 repair, 4 seeking-weapon defence, 5 hit-and-run, 6 T-bomb, 7 high-energy turn,
// 8 cloak, 9 fighter, 10 planet killer, 11 shield reinforcement, 12 shuttle; an empty
// slot has no officer. An officer maker fills it for each new captain; this base makes
// none.
#include <array>
#include <cstdint>
#include <memory>

#include "ai/officers/AIOfficer.h"

namespace nAI {

class tAIPowerPlanner;

inline constexpr std::size_t kOfficerSlots = 13;
using tOfficerTable = std::array<std::unique_ptr<tAIOfficer>, kOfficerSlots>;

class tAIOfficerMaker {
public:
    virtual ~tAIOfficerMaker() = default;
    virtual tOfficerTable MakeOfficers(int32_t shipID, tAIPowerPlanner& planner) const
    {
        (void)shipID, (void)planner;
        return {};
    }
};

}  // namespace nAI
