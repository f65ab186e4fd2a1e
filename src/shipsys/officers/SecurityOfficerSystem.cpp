/*
 * Each update on the player's ship adopts the player's target, sweeps the raid queue against that
 * ship's systems and then orders one transport for each entry left, while transporters last. The
 * sequence matters: hard points are indexes into one ship's table, so a new target has to clear
 * them before any lookup. Live entries are packed into the first fRaidTargetCount slots, and
 * whatever lies behind them is stale. A raid does not consume its entry, so a surviving system is
 * raided again by later updates.
 */
#include "shipsys/officers/SecurityOfficerSystem.h"

#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"

#include <algorithm>

namespace {

constexpr int32_t kVoiceRaidTargetLost = 17;
constexpr float kMessageDuration = 0.25f;

}  // namespace

tSecurityOfficerSystem::tSecurityOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                               const tSystemDescriptor*, int32_t)
    : tOfficerSystem(owner, parent, kKindSecurityOfficer)
{
}

bool tSecurityOfficerSystem::AddRaidTarget(int32_t hardPoint)
{
    // Duplicates are not refused: a system queued twice gets two raids in one round.
    if (fRaidTargetCount >= kMaxRaidTargets || !tShipSystems::IsSystemIndex(hardPoint))
        return false;
    fRaidTargets[static_cast<std::size_t>(fRaidTargetCount++)] = hardPoint;
    return true;
}

bool tSecurityOfficerSystem::RemoveRaidTarget(int32_t hardPoint)
{
    const auto end = fRaidTargets.begin() + fRaidTargetCount;
    const auto at = std::find(fRaidTargets.begin(), end, hardPoint);
    if (at == end)
        return false;
    // Copying forwards suits the overlap, as the destination starts before the source: 13, 14, 16
    // without 14 becomes 13, 16. Only the first match is removed.
    std::copy(at + 1, end, at);
    --fRaidTargetCount;
    return true;
}

int32_t tSecurityOfficerSystem::GetRaidTarget(int32_t index) const
{
    // -1 is never a queued value, since AddRaidTarget refuses it.
    return index >= 0 && index < fRaidTargetCount ? fRaidTargets[static_cast<std::size_t>(index)] : -1;
}

void tSecurityOfficerSystem::FollowPlayerTarget()
{
    const tShipServices* services = Services();
    const int32_t target = services->GetShipTargetID();
    if (target == fTargetShipID)
        return;
    ClearRaidTargets();
    fTargetShipID = target;
}

// Compacts the queue in place. The write position never passes the read position, so no unread
// entry is overwritten: with slot 0 destroyed and slot 1 alive, slot 1 is written to slot 0 and
// the count becomes 1. Without a target set, all entries go, each with its own message.
void tSecurityOfficerSystem::DropDestroyedTargets()
{
    tShipServices* services = Services();
    tShipSystems* targetSet = fTargetShipID >= 0 ? services->World().Facts(fTargetShipID).fSystems : nullptr;
    int32_t kept = 0;
    for (int32_t i = 0; i < fRaidTargetCount; ++i) {
        const int32_t hardPoint = fRaidTargets[static_cast<std::size_t>(i)];
        const tIndividualShipSystem* system = targetSet != nullptr ? targetSet->GetSystem(hardPoint) : nullptr;
        if (system != nullptr && system->GetHealth() > 0) {
            fRaidTargets[static_cast<std::size_t>(kept++)] = hardPoint;
            continue;
        }
        services->Presentation().ShowScrollingMessage("HnRDestroy", 0, kMessageDuration);
        if (services->IsPlayerShip())
            services->Presentation().SubmitVoiceRequest(kVoiceRaidTargetLost);
    }
    fRaidTargetCount = kept;
}

void tSecurityOfficerSystem::Update(float dt)
{
    tOfficerSystem::Update(dt);
    const tShipServices* services = Services();
    // The queue belongs to the local player's ship: on other ships it stays empty.
    if (services == nullptr || !services->HasShip() || !services->IsPlayerShip())
        return;
    FollowPlayerTarget();
    DropDestroyedTargets();
    RunRaids();
}

void tSecurityOfficerSystem::RunRaids()
{
    if (fRaidsSuspended || fTargetShipID < 0 || fRaidTargetCount == 0 || fOwner == nullptr)
        return;
    tTransporterSystem* transporters = fOwner->GetTransporters();
    if (transporters == nullptr)
        return;
    transporters->SetTransportTarget(fTargetShipID);
    const tBridgeGroupSystem* bridges = fOwner->GetBridgeGroup();
    if (!transporters->AnyTransporterReady() || bridges == nullptr || bridges->GetBoardingParties(true) < 1)
        return;
    // The queue was checked against the target's set just before: every entry names a
    // live system there.
    tShipSystems* targetSet = Services()->World().Facts(fTargetShipID).fSystems;
    for (int32_t i = 0; i < fRaidTargetCount && targetSet != nullptr; ++i) {
        // A transport clears the transport target; the next raid names it again.
        transporters->SetTransportTarget(fTargetShipID);
        // Asked again on each pass because every transport uses transporters up: with two ready
        // and five queued, the first two are raided.
        if (!transporters->CanTransport())
            break;
        const int32_t hardPoint = fRaidTargets[static_cast<std::size_t>(i)];
        const tIndividualShipSystem* system = targetSet->GetSystem(hardPoint);
        transporters->SetTransporterMission(tTransporterSystem::kHitAndRun);
        // Mission, hard point and number of men must be set before Transport, which acts on them.
        transporters->SetHitAndRunTarget(system != nullptr && system->IsWeapon(), hardPoint);
        transporters->SetNumberOfMen(1);
        transporters->Transport();
    }
}
