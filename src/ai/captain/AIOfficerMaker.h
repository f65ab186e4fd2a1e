#pragma once
// The captain's table of optional duty officers, indexed: 0 ECM, 1 ECCM, 2 tractor,
// 3 repair, 4 seeking-weapon defence, 5 hit-and-run, 6 T-bomb, 7 high-energy turn,
// 8 cloak, 9 fighter, 10 planet killer, 11 shield reinforcement, 12 shuttle; an empty
// slot has no officer. An officer maker fills it for each new captain; this base makes
// none. The captain then drops the officers that cannot act and registers the energy
// bids of the others with its power planner.
#include "ai/officers/AIOfficer.h"

#include <array>
#include <cstdint>
#include <memory>

namespace nAI {

class tAICaptainHelm;
class tAIManager;
class tAIPowerPlanner;

inline constexpr std::size_t kOfficerSlots = 13;
enum tOfficerSlot : std::size_t {
    kSlotECM,
    kSlotECCM,
    kSlotTractor,
    kSlotRepair,
    kSlotSeekerDefense,
    kSlotHitAndRun,
    kSlotTBomb,
    kSlotHET,
    kSlotCloak,
    kSlotFighter,
    kSlotPlanetKiller,
    kSlotShieldReinforcement,
    kSlotShuttle,
};
using tOfficerTable = std::array<std::unique_ptr<tAIOfficer>, kOfficerSlots>;

class tAIOfficerMaker {
public:
    virtual ~tAIOfficerMaker() = default;
    // The officers of the captain of the ship, over the captain's manager, power planner
    // and helm.
    virtual tOfficerTable MakeOfficers(int32_t shipID, tAIManager& manager, tAIPowerPlanner& planner,
                                       tAICaptainHelm& helm) const
    {
        (void)shipID, (void)manager, (void)planner, (void)helm;
        return {};
    }
};

}  // namespace nAI
