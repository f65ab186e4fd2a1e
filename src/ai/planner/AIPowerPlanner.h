#pragma once
// A captain's model of its ship's energy. Each cycle the officers file their needs per
// manoeuvre option (AddNeed); once the captain has chosen its plan, Distribute hands the
// free energy to the needs of the plan's option, category by category in the order of
// the mode, and category 5 runs the extra requests' pass.
//
// Modes and their category orders: 1 (default) 4, 0, 1, 3, 2, 5; 2 (an active member of
// a fleet group) 4, 3, 0, 1, 5, 2; 3 (the cloak in effect) 1, 2, 4, 0, 3, 5. The captain
// requests 2 or 0 every step (SetMode); Distribute makes 0 into 1, the cloak makes it 3,
// and the request is spent by each Distribute, so the first one after the cloak drops
// goes back to the captain's choice.
//
// Nothing is allocated once the priority requests are registered. Main thread only.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace nAI {

class tEnergyRequest;
class tExtraEnergyRequest;
class tPowerPlannerShip;
class tPriorityPowerRequest;
struct tAIPlan;

class tAIPowerPlanner {
public:
    static constexpr int32_t kOptions = 4;
    static constexpr int32_t kCategories = 6;
    static constexpr int32_t kMaxEntries = 45;
    static constexpr int32_t kMaxExtraRequests = 25;
    // The category whose turn runs the extra pass.
    static constexpr int32_t kExtraCategory = 5;

    struct tEntry {
        float fAmount = 0.0f;
        uint8_t fAllOrNothing = 0;
        tPriorityPowerRequest* fRequest = nullptr;
    };

    tAIPowerPlanner(int32_t shipId, tPowerPlannerShip& ship);
    tAIPowerPlanner(const tAIPowerPlanner&) = delete;
    tAIPowerPlanner& operator=(const tAIPowerPlanner&) = delete;

    // The tPriorityPowerRequest constructor's registration: the request's handle.
    int32_t RegisterRequest(tPriorityPowerRequest& request);
    // A need of the request under the handle: in the plan's option, or in all four
    // without a plan. Dropped when that list holds kMaxEntries, and for a category,
    // option or handle the planner does not have.
    void AddNeed(int32_t category, float amount, uint8_t allOrNothing, int32_t handle, const tAIPlan* plan);
    // An extra request, held for the planner's life: the tractor officer's is held apart
    // (replacing an earlier one), the others up to kMaxExtraRequests.
    void AddExtraRequest(tExtraEnergyRequest& request, bool tractor = false);
    // Empties every option's category lists.
    void BeginCycle();
    // The mode requested for the next Distribute, unless 3 is requested.
    void SetMode(int32_t mode);
    // Hands this cycle's free energy out for the plan (nothing without the ship).
    void Distribute(const tAIPlan& plan);

    // The energy already bound this cycle; sets the shield-cloak flag while the cloak
    // is in effect or changing (states 1 to 6).
    float CommittedEnergy();

    int32_t ShipID() const { return fShipID; }
    int32_t CurrentMode() const { return fCurrentMode; }
    int32_t RequestedMode() const { return fRequestedMode; }
    bool IsShieldCloaked() const { return fShieldCloak != 0; }
    std::span<const int32_t> CategoryOrder() const { return {fCategoryOrder.data(), fCategoryCount}; }
    std::span<const tEntry> Entries(int32_t option, int32_t category) const;
    int32_t ExtraRequestCount() const { return fExtraCount; }
    tExtraEnergyRequest* TractorRequest() const { return fTractor; }

private:
    struct tCategoryList {
        int32_t fCount = 0;
        std::array<tEntry, kMaxEntries> fEntries{};
    };
    void BuildCategoryOrder();
    float ServeList(const tCategoryList& list, float energy);
    float ServeExtraRequests(float energy);
    // Rates the first count held requests (all) or the first count of the active list,
    // keeps the active ones in the list and answers the list position of the one of the
    // highest priority (-1 none).
    int32_t RateAndChooseExtraRequest(float energy, int32_t count, bool all);

    uint8_t fExtraCount = 0;
    std::array<tExtraEnergyRequest*, kMaxExtraRequests> fExtraRequests{};
    // The extra pass's active requests, in the order they were registered.
    std::array<tExtraEnergyRequest*, kMaxExtraRequests> fActiveList{};
    int32_t fActiveCount = 0;
    int32_t fShipID;
    tPowerPlannerShip* fShip;
    uint8_t fShieldCloak = 0;
    int32_t fCurrentMode = 0;
    int32_t fRequestedMode = 0;
    std::array<std::array<tCategoryList, kCategories>, kOptions> fOptions{};
    std::size_t fCategoryCount = 0;
    std::array<int32_t, kCategories> fCategoryOrder{};
    std::vector<tPriorityPowerRequest*> fPriorityRequests;
    tExtraEnergyRequest* fTractor = nullptr;
};

}  // namespace nAI
