#pragma once
// The bids through which officers ask their captain's power planner for energy. An
// officer is a tAIOfficer first and one of these second, so the captain hands the same
// object to its officer list and to its planner; it is destroyed through tAIOfficer.
//
// - tPriorityPowerRequest files needs per plan (tAIPowerPlanner::AddNeed) under the
//   handle its registration gave it; the owner spends what it got with ApplyEnergy.
// - tExtraEnergyRequest bids step by step against the other extra requests in the
//   planner's extra pass: GetEnergyWanted is the next step (-1.0 everything left),
//   AddEnergy answers whether it wants another, a negative GetMinimumEnergy keeps it
//   out; its priority is GetPriority + GetPriorityBonus. Rating gives the priority and
//   the minimum at once, as the planner reads them for every bid at every step: a
//   request overrides it with RatingOf(*this) where its own three answers are defined,
//   so that a rating is one call.
#include <cstdint>

namespace nAI {

class tAIPowerPlanner;
struct tAIPlan;

class tEnergyRequest {
public:
    tEnergyRequest() = default;
    tEnergyRequest(const tEnergyRequest&) = delete;
    tEnergyRequest& operator=(const tEnergyRequest&) = delete;

    // Adds to the granted energy; answers whether the request wants more (never here).
    virtual bool AddEnergy(float amount);
    // Once at the end of every distribution that reaches the request.
    virtual void OnEnergyDistributed() {}

    // The energy granted and not yet used, which becomes 0.0.
    float TakeEnergy();

protected:
    ~tEnergyRequest() = default;

private:
    float fGranted = 0.0f;
};

class tPriorityPowerRequest : public tEnergyRequest {
public:
    // Registers with the planner, which serves the request for its whole life.
    explicit tPriorityPowerRequest(tAIPowerPlanner& planner);

    // Spends energy (what TakeEnergy gave) on the plan; answers what is left. The owner
    // calls it, never the planner.
    virtual float ApplyEnergy(const tAIPlan& plan, int32_t targetId, float energy) = 0;

    tAIPowerPlanner& Planner() const { return *fPlanner; }
    // The index the planner stored the request at.
    int32_t Handle() const { return fHandle; }

protected:
    ~tPriorityPowerRequest() = default;

private:
    tAIPowerPlanner* fPlanner;
    int32_t fHandle;
};

class tExtraEnergyRequest : public tEnergyRequest {
public:
    // The least amount worth giving now; negative: the request takes no part.
    virtual float GetMinimumEnergy() = 0;
    // The amount of the next step; -1.0: everything that is left.
    virtual float GetEnergyWanted() = 0;
    virtual float GetPriority() = 0;
    virtual float GetPriorityBonus() = 0;

    struct tRating {
        // GetPriority() + GetPriorityBonus().
        float fPriority = 0.0f;
        // GetMinimumEnergy().
        float fMinimum = 0.0f;
    };
    virtual tRating Rating() { return {GetPriority() + GetPriorityBonus(), GetMinimumEnergy()}; }

protected:
    ~tExtraEnergyRequest() = default;

    // The rating from the three answers of tRequest itself, called directly (in the order
    // the planner asked them one by one).
    template <class tRequest>
    static tRating RatingOf(tRequest& request)
    {
        const float priority = request.tRequest::GetPriority() + request.tRequest::GetPriorityBonus();
        return {priority, request.tRequest::GetMinimumEnergy()};
    }
};

}  // namespace nAI
