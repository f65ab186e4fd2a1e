#include "ai/planner/AIPowerPlanner.h"

#include "ai/officers/AIPlan.h"
#include "ai/officers/EnergyRequests.h"
#include "ai/planner/PowerPlannerShip.h"

#include <algorithm>

namespace nAI {

namespace {

constexpr int32_t kDefaultMode = 1;
constexpr int32_t kFleetMode = 2;
constexpr int32_t kCloakMode = 3;

constexpr std::array<int32_t, tAIPowerPlanner::kCategories> kDefaultOrder{4, 0, 1, 3, 2, 5};
constexpr std::array<int32_t, tAIPowerPlanner::kCategories> kFleetOrder{4, 3, 0, 1, 5, 2};
constexpr std::array<int32_t, tAIPowerPlanner::kCategories> kCloakOrder{1, 2, 4, 0, 3, 5};

bool IsOption(int32_t option)
{
    return option >= 0 && option < tAIPowerPlanner::kOptions;
}

}  // namespace

tAIPowerPlanner::tAIPowerPlanner(int32_t shipId, tPowerPlannerShip& ship) : fShipID(shipId), fShip(&ship) {}

int32_t tAIPowerPlanner::RegisterRequest(tPriorityPowerRequest& request)
{
    fPriorityRequests.push_back(&request);
    return static_cast<int32_t>(fPriorityRequests.size() - 1);
}

void tAIPowerPlanner::AddNeed(int32_t category, float amount, uint8_t allOrNothing, int32_t handle, const tAIPlan* plan)
{
    if (category < 0 || category >= kCategories || handle < 0 ||
        static_cast<std::size_t>(handle) >= fPriorityRequests.size())
        return;
    const tEntry entry{amount, allOrNothing, fPriorityRequests[static_cast<std::size_t>(handle)]};
    auto append = [&](int32_t option) {
        tCategoryList& list = fOptions[option][category];
        if (list.fCount < kMaxEntries)
            list.fEntries[list.fCount++] = entry;
    };
    if (plan == nullptr) {
        for (int32_t option = 0; option < kOptions; ++option)
            append(option);
    } else if (IsOption(plan->fOption)) {
        append(plan->fOption);
    }
}

void tAIPowerPlanner::AddExtraRequest(tExtraEnergyRequest& request, bool tractor)
{
    if (tractor)
        fTractor = &request;
    else if (fExtraCount < kMaxExtraRequests)
        fExtraRequests[fExtraCount++] = &request;
}

void tAIPowerPlanner::BeginCycle()
{
    for (auto& option : fOptions)
        for (tCategoryList& list : option)
            list.fCount = 0;
}

void tAIPowerPlanner::SetMode(int32_t mode)
{
    if (fRequestedMode != kCloakMode)
        fRequestedMode = mode;
}

float tAIPowerPlanner::CommittedEnergy()
{
    fShieldCloak = 0;
    if (!fShip->HasShip())
        return 0.0f;
    float committed = fShip->GetShieldCost();
    for (int32_t i = 0; i < 3; ++i)
        committed += fShip->GetStandingCost(i);
    committed += fShip->GetTurnCost();
    const int32_t cloak = fShip->GetCloakState();
    if (cloak >= 1 && cloak <= 6) {
        committed += fShip->GetCloakCost();
        fShieldCloak = 1;
    }
    return committed;
}

void tAIPowerPlanner::BuildCategoryOrder()
{
    const auto& order = fCurrentMode == kFleetMode   ? kFleetOrder
                        : fCurrentMode == kCloakMode ? kCloakOrder
                                                     : kDefaultOrder;
    fCategoryOrder = order;
    fCategoryCount = order.size();
}

void tAIPowerPlanner::Distribute(const tAIPlan& plan)
{
    if (!fShip->HasShip())
        return;
    float energy = fShip->GetAvailableEnergy();
    energy -= CommittedEnergy();

    if (fShieldCloak != 0)
        fRequestedMode = kCloakMode;
    if (fRequestedMode == 0)
        fRequestedMode = kDefaultMode;
    if (fRequestedMode != fCurrentMode) {
        fCurrentMode = fRequestedMode;
        BuildCategoryOrder();
    }
    // Spent here whether it changed the mode or not: a request left standing at 3 would
    // keep the cloak's order after the cloak is gone, since SetMode never replaces 3.
    fRequestedMode = 0;

    if (fTractor != nullptr) {
        const float wanted = fTractor->GetEnergyWanted();
        if (wanted >= 0.0f && wanted <= energy) {
            fTractor->AddEnergy(wanted);
            fTractor->OnEnergyDistributed();
            energy -= wanted;
        }
    }

    if (!IsOption(plan.fOption))
        return;
    const auto& lists = fOptions[plan.fOption];
    for (std::size_t i = 0; i < fCategoryCount && energy > 0.0f; ++i) {
        const int32_t category = fCategoryOrder[i];
        if (category == kExtraCategory)
            energy = ServeExtraRequests(energy);
        else
            energy = ServeList(lists[category], energy);
    }
}

float tAIPowerPlanner::ServeList(const tCategoryList& list, float energy)
{
    for (int32_t i = 0; i < list.fCount && energy > 0.0f; ++i) {
        const tEntry& entry = list.fEntries[i];
        if (entry.fAmount <= energy) {
            entry.fRequest->AddEnergy(entry.fAmount);
            energy -= entry.fAmount;
        } else if (entry.fAllOrNothing == 0) {
            entry.fRequest->AddEnergy(energy);
            energy = 0.0f;
        }
    }
    return energy;
}

int32_t tAIPowerPlanner::RateAndChooseExtraRequest(float energy, int32_t count, bool all)
{
    // Each request is rated just before it is compared, in one pass: the same as rating
    // them all first. A priority must beat the best so far, so the first of equals wins.
    // The active ones stay in the active list, in the order they were registered.
    int32_t best = -1;
    float bestPriority = -1.0f;
    int32_t kept = 0;
    // The active list is written over in place: a request is kept at or before where it
    // was read.
    tExtraEnergyRequest* const* const from = all ? fExtraRequests.data() : fActiveList.data();
    for (int32_t n = 0; n < count; ++n) {
        tExtraEnergyRequest* const request = from[n];
        const tExtraEnergyRequest::tRating rating = request->Rating();
        const float priority = rating.fPriority;
        const float minimum = rating.fMinimum;
        const bool active = priority > 0.0f && minimum >= 0.0f && minimum <= energy;
        if (!active)
            continue;
        if (priority > bestPriority) {
            best = kept;
            bestPriority = priority;
        }
        fActiveList[static_cast<std::size_t>(kept++)] = request;
    }
    fActiveCount = kept;
    return best;
}

float tAIPowerPlanner::ServeExtraRequests(float energy)
{
    // Every pass rates all held requests first; after each step only the active ones
    // are rated again against what is left. Nothing is left: the pass ends.
    for (bool all = true; energy > 0.0f; all = false) {
        const int32_t best = RateAndChooseExtraRequest(energy, all ? fExtraCount : fActiveCount, all);
        if (best < 0)
            break;
        tExtraEnergyRequest& request = *fActiveList[static_cast<std::size_t>(best)];
        const float wanted = request.GetEnergyWanted();
        bool ends = false;
        if (wanted == -1.0f || wanted > energy) {
            request.AddEnergy(energy);
            energy = 0.0f;
        } else if (wanted >= 0.0f) {
            // A step of nothing would be served without end: it is the last one.
            ends = !request.AddEnergy(wanted) || wanted == 0.0f;
            energy -= wanted;
        } else {
            // Another negative step (or no number) gets nothing and ends the bid.
            ends = true;
        }
        if (ends) {
            std::copy(fActiveList.begin() + best + 1, fActiveList.begin() + fActiveCount, fActiveList.begin() + best);
            --fActiveCount;
        }
    }
    for (uint8_t i = 0; i < fExtraCount; ++i)
        fExtraRequests[i]->OnEnergyDistributed();
    return energy;
}

std::span<const tAIPowerPlanner::tEntry> tAIPowerPlanner::Entries(int32_t option, int32_t category) const
{
    if (!IsOption(option) || category < 0 || category >= kCategories)
        return {};
    const tCategoryList& list = fOptions[option][category];
    return {list.fEntries.data(), static_cast<std::size_t>(list.fCount)};
}

}  // namespace nAI
