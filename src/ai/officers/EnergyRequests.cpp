/*
 * Grants add up in a request until its owner takes the whole sum, which resets it to 0.0.
 */
#include "ai/officers/EnergyRequests.h"

#include "ai/planner/AIPowerPlanner.h"

namespace nAI {

bool tEnergyRequest::AddEnergy(float amount)
{
    fGranted += amount;
    return false;
}

float tEnergyRequest::TakeEnergy()
{
    const float granted = fGranted;
    fGranted = 0.0f;
    return granted;
}

// The derived part does not exist yet during registration, so the planner must not call
// ApplyEnergy from there.
tPriorityPowerRequest::tPriorityPowerRequest(tAIPowerPlanner& planner)
    : fPlanner(&planner),
      fHandle(planner.RegisterRequest(*this))
{
}

}  // namespace nAI
