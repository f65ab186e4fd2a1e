/*
 * Runs a queue of emergency repairs, one system at a time, and passes on warp overload orders.
 * Callers add and remove systems; Update sizes the stock while it is negative, drops waiting
 * entries when the stock is empty, repairs the head, then starts and pays for the next one. The
 * repair rate doubles as the state: 0 means that no repair is running. Used queue entries stay
 * packed at the front with null behind them. Overload orders either act on the engine group
 * directly or go out as a network message.
 */
#include "shipsys/officers/EngineeringOfficerSystem.h"

#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>

namespace {

constexpr int32_t kModeWarpOverload = 8;
constexpr uint32_t kRepairToFull = tRepairableShipSystem::kRepairFullyAndMoveOn;
constexpr int32_t kClassTypeWithoutRepairs = 1;

// Rank 3 and ranks outside 1 to 5 work at the plain rate.
float RankRateFactor(int32_t rank)
{
    switch (rank) {
    case 1:
        return 0.5f;
    case 2:
        return 0.75f;
    case 4:
        return 1.25f;
    case 5:
        return 1.5f;
    default:
        return 1.0f;
    }
}

}  // namespace

tEngineeringOfficerSystem::tEngineeringOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                                     const tSystemDescriptor*, int32_t)
    : tOfficerSystem(owner, parent, kKindEngineeringOfficer)
{
    fEmergencyRepairsValue.mSetRange(0.0f, static_cast<float>(kMostRepairs));
    fEmergencyRepairsValue.mSetValue(-1.0f);
    ResetProgress();
}

tRepairableShipSystem* tEngineeringOfficerSystem::GetQueued(int32_t index) const
{
    return index >= 0 && index < kQueueSize ? fQueue[static_cast<std::size_t>(index)] : nullptr;
}

void tEngineeringOfficerSystem::ResetProgress()
{
    fRepairProgress.mSetRange(0.0f, 1.0f);
    fRepairProgress.mSetValue(0.0f);
}

void tEngineeringOfficerSystem::SetEmergencyRepairs(int32_t count)
{
    fEmergencyRepairs = count;
    fEmergencyRepairsValue.mSetValue(static_cast<float>(count));
}

bool tEngineeringOfficerSystem::SpendEmergencyRepair()
{
    if (fEmergencyRepairs < 1)
        return false;
    SetEmergencyRepairs(fEmergencyRepairs - 1);
    return true;
}

bool tEngineeringOfficerSystem::QueueEmergencyRepair(tRepairableShipSystem* system)
{
    // A stock of -1, not yet sized by Update, refuses everything. With the head paid for and 1
    // repair left, one system can wait behind it and the next is refused.
    if (system == nullptr || fQueueLength > kQueueSize - 1 || fEmergencyRepairs < fQueueLength)
        return false;
    const auto end = fQueue.begin() + fQueueLength;
    if (std::find(fQueue.begin(), end, system) != end)
        return false;
    fQueue[static_cast<std::size_t>(fQueueLength++)] = system;
    return true;
}

bool tEngineeringOfficerSystem::RemoveEmergencyRepair(tRepairableShipSystem* system)
{
    const auto end = fQueue.begin() + fQueueLength;
    const auto at = std::find(fQueue.begin(), end, system);
    if (system == nullptr || at == end)
        return false;
    // Only the head can be under repair. The rate of 0 lets Update start the next system; a repair
    // already spent is not given back.
    if (at == fQueue.begin()) {
        // Back to the idle range, or the minimum would hold the value up.
        ResetProgress();
        fRepairRate = 0.0f;
        system->ClearRepairState();
    }
    // Closes the gap so that the order is kept; the last entry is cleared because moving a pointer
    // leaves the old copy.
    std::move(at + 1, fQueue.end(), at);
    fQueue.back() = nullptr;
    --fQueueLength;
    return true;
}

// Needs a head in the queue; Update calls it only after its null check.
void tEngineeringOfficerSystem::PopHead()
{
    std::move(fQueue.begin() + 1, fQueue.end(), fQueue.begin());
    fQueue.back() = nullptr;
    --fQueueLength;
}

void tEngineeringOfficerSystem::Update(float dt)
{
    tOfficerSystem::Update(dt);
    tDamageControlSystem* damageControl = fOwner != nullptr ? fOwner->GetDamageControl() : nullptr;
    const int32_t sizeClass = GetSizeClassIndex(damageControl);
    // Below 0 means not sized yet: size class 5 gives 5 repairs, 10 would give 8.
    if (fEmergencyRepairs < 0) {
        const tShipServices* services = Services();
        const bool noRepairs = services != nullptr && services->GetShipClassType() == kClassTypeWithoutRepairs;
        SetEmergencyRepairs(noRepairs ? 0 : std::min(sizeClass, kMostRepairs));
    }
    // The head is paid for; nothing behind it can be.
    if (fEmergencyRepairs < 1 && fQueueLength > 1) {
        std::fill(fQueue.begin() + 1, fQueue.end(), nullptr);
        fQueueLength = 1;
    }
    tRepairableShipSystem* head = fQueue[0];
    if (head != nullptr) {
        head->ApplyRepairPoints(fRepairRate * dt, 0);
        fRepairProgress.mSetMax(static_cast<float>(head->GetMaxHealth()));
        fRepairProgress.mSetValue(static_cast<float>(head->GetHealth()));
        if (fRepairProgress.Get() >= fRepairProgress.mGetMax()) {
            ResetProgress();
            fRepairRate = 0.0f;
            PopHead();
        }
    }
    // Read again, as a finished head may just have left; the next system then starts in the same
    // update.
    head = fQueue[0];
    if (head != nullptr && fEmergencyRepairs > 0 && fRepairRate == 0.0f) {
        head->SetRepairOrder(kRepairToFull, 0);
        // Progress runs from the health at the start: 40 of 100 gives the range 40 to 100.
        fRepairProgress.mSetMin(static_cast<float>(head->GetHealth()));
        fRepairProgress.mSetMax(static_cast<float>(head->GetMaxHealth()));
        // Size class 4 and rank 5 give 4 * 1.5 = 6 points per unit of dt.
        fRepairRate = static_cast<float>(sizeClass) * RankRateFactor(fOfficerRank);
        // A rate of 0 costs nothing and is tried again at the next update.
        if (fRepairRate > 0.0f)
            SpendEmergencyRepair();
    }
}

void tEngineeringOfficerSystem::StartWarpOverload()
{
    if (tEngineGroupSystem* engines = fOwner != nullptr ? fOwner->GetEngineGroup() : nullptr)
        engines->StartWarpOverload();
}

void tEngineeringOfficerSystem::StopWarpOverload()
{
    if (tEngineGroupSystem* engines = fOwner != nullptr ? fOwner->GetEngineGroup() : nullptr)
        engines->StopWarpOverload();
}

bool tEngineeringOfficerSystem::IsWarpOverloadOn() const
{
    tEngineGroupSystem* engines = fOwner != nullptr ? fOwner->GetEngineGroup() : nullptr;
    return engines != nullptr && engines->IsWarpOverloaded();
}

// Only queues the change for this ship; the engine group must be there but is not switched here.
void tEngineeringOfficerSystem::QueueOverload(bool flag) const
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip() || fOwner == nullptr || fOwner->GetEngineGroup() == nullptr)
        return;
    tNetMsg_kEnableShipModeChange message;
    message.fValue = kModeWarpOverload;
    message.fMode = flag ? 1 : 0;
    services->GetNetQueue().QueueMsg(message, tNetMsgId::kEnableShipModeChange, services->GetShipID(), 0.0);
}

void tEngineeringOfficerSystem::ToggleWarpOverload()
{
    // Goes by the engines' present state, so a second toggle before that changes asks for the same
    // again.
    QueueOverload(!IsWarpOverloadOn());
}

void tEngineeringOfficerSystem::SetWarpOverload(bool flag)
{
    QueueOverload(flag);
}
