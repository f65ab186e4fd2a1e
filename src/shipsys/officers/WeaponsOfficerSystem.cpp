/*
 * Laying a mine takes two steps: a request only raises a flag, and the next holding payment queues
 * the message, spends the mine and times the next one. PayHolding therefore serves as the mine's
 * clock and hands its amount back untouched. The bomb count is held twice, plainly and XORed with
 * a mask; the masked copy wins whenever they differ. Erratic maneuvers and a nebula are tested at
 * the request and again at the laying, since either may begin in between.
 */
#include "shipsys/officers/WeaponsOfficerSystem.h"

#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"

namespace {

constexpr uint8_t kMineTransporterBomb = 0;
constexpr uint8_t kMineNuclear = 2;
constexpr int32_t kVoiceMineLaid = 6;
constexpr float kStatusDuration = 0.25f;
constexpr int32_t kStatusNoBombs = 0;
constexpr int32_t kStatusNotReady = 1;
constexpr int32_t kStatusErratic = 2;

}  // namespace

tWeaponsOfficerSystem::tWeaponsOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                             const tSystemDescriptor*, int32_t)
    : tOfficerSystem(owner, parent, kKindWeaponsOfficer)
{
    fMineReadiness.mSetRange(0.0f, 1.0f);
    fMineReadiness.mSetValue(0.0f);
    // Decided once, at construction, so the services must already know the ship's race and class
    // type.
    if (const tShipServices* services = Services(); services != nullptr && services->HasShip())
        fNuclearMine = services->GetShipRace() == kNuclearRace && services->GetShipClassType() != kNoNuclearClassType;
}

bool tWeaponsOfficerSystem::HelmErratic() const
{
    // Without an owner or a helm officer the ship counts as flying steadily.
    const tHelmOfficerSystem* helm = fOwner != nullptr ? fOwner->GetHelmOfficer() : nullptr;
    return helm != nullptr && helm->IsErraticManeuvers();
}

void tWeaponsOfficerSystem::CheckGuard()
{
    // A second XOR with the same mask gives back the count: 2 ^ mask ^ mask is 2. If the plain
    // field says 99, it is set to 2 again.
    const int32_t copy = static_cast<int32_t>(fGuardedBombs ^ kGuardMask);
    if (fTransporterBombs.Get() == copy)
        return;
    fTransporterBombs.Set(copy);
    // Every mismatch is corrected, but only the first is reported.
    if (fTamperReported)
        return;
    fTamperReported = true;
    if (tShipServices* services = Services())
        services->Session().ReportShipTampered();
}

int32_t tWeaponsOfficerSystem::GetTransporterBombs()
{
    CheckGuard();
    return fTransporterBombs.Get();
}

void tWeaponsOfficerSystem::SetTransporterBombs(int32_t count)
{
    // Both copies must change together, or the next check would undo the new count and report it.
    fGuardedBombs = static_cast<uint32_t>(count) ^ kGuardMask;
    fTransporterBombs.Set(count);
}

void tWeaponsOfficerSystem::Update(float dt)
{
    tRepairableShipSystem::Update(dt);
    CheckGuard();
}

void tWeaponsOfficerSystem::RequestLayMine(bool nuclear)
{
    tShipServices* services = Services();
    const bool nebula = services != nullptr && services->Session().IsNebulaActive();
    const bool erratic = HelmErratic();
    const int32_t bombs = GetTransporterBombs();
    if (fMineReady && !erratic && !nebula) {
        // The timer restarts here while fMineReady stays true: PayHolding needs that flag to lay
        // the requested mine.
        fMineReadyTimer = 0.0f;
        if (!nuclear) {
            if (bombs > 0)
                fLayBombRequested = true;
        } else {
            fLayNuclearRequested = true;
        }
        fMineReadiness.mSetValue(fMineReadyTimer / kMineReadyTime);
        return;
    }
    if (services == nullptr || !services->IsPlayerShip())
        return;
    // The first reason that fits is shown, with lack of bombs ahead of the rest. A ready mine held
    // back by a nebula alone shows nothing.
    if (bombs <= 0)
        services->Presentation().ShowScrollingMessage("MineStatus", kStatusNoBombs, kStatusDuration);
    else if (fMineReady && erratic)
        services->Presentation().ShowScrollingMessage("MineStatus", kStatusErratic, kStatusDuration);
    else if (!fMineReady)
        services->Presentation().ShowScrollingMessage("MineStatus", kStatusNotReady, kStatusDuration);
}

void tWeaponsOfficerSystem::LayMine(uint8_t kind)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip() || services->Session().IsNebulaActive())
        return;
    tNetMsg_kLayMine message;
    message.fPosition = services->GetShipPosition();
    message.fMineID = services->World().NextFreeID();
    message.fMineType = kind;
    message.fBeamFlag = 0;
    services->GetNetQueue().QueueMsg(message, tNetMsgId::kLayMine, services->GetShipID(), 0.0);
    // Reached only once the message is queued, so a laying stopped by a nebula keeps the nuclear
    // mine.
    if (kind == kMineNuclear)
        fNuclearMine = false;
    if (services->IsPlayerShip())
        services->Presentation().SubmitVoiceRequest(kVoiceMineLaid);
}

float tWeaponsOfficerSystem::PayHolding(float amount, float dt)
{
    // During erratic maneuvers the requests and the ready mine are kept, and the first payment
    // afterwards lays it. In a nebula the request is dropped instead.
    if (fMineReady && (fLayBombRequested || fLayNuclearRequested) && !HelmErratic()) {
        fMineReady = false;
        if (fLayBombRequested) {
            const tShipServices* services = Services();
            // Repeats LayMine's own conditions so that no bomb is removed when LayMine would
            // return without sending.
            if (services != nullptr && services->HasShip() && !services->Session().IsNebulaActive()) {
                RemoveTransporterBomb();
                LayMine(kMineTransporterBomb);
            }
        }
        if (fLayNuclearRequested)
            LayMine(kMineNuclear);
        fLayBombRequested = false;
        fLayNuclearRequested = false;
    }
    // Runs in the same call as a laying, so the next mine gets this step at once.
    if (!fMineReady && (GetTransporterBombs() > 0 || fNuclearMine)) {
        fMineReadyTimer += dt;
        if (fMineReadyTimer < kMineReadyTime) {
            fMineReadiness.mSetValue(fMineReadyTimer / kMineReadyTime);
        } else {
            // Set to 1 outright, since the timer may overshoot: 0.375 + 0.25 over 0.5 would be
            // 1.25, outside the range.
            fMineReadiness.mSetValue(1.0f);
            fMineReady = true;
        }
    }
    return amount;
}
