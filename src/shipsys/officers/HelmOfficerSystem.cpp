/*
 * Runs the high-energy turn as a small state machine, next to erratic manoeuvres, the cooldowns,
 * the breakdown clock and the power they cost. StartHighEnergyTurn arms a turn, TurnStep takes it
 * through wait, roll, execution and recovery on the driving machine, and Update orders the chosen
 * direction while it executes. fTurning, fExecuting, fRollDecided and fPhaseDone carry the phase
 * from one step to the next. PayHolding can drop a turn that is still waiting when the power is
 * short. Switches that concern other machines are queued as messages instead of being set on the
 * spot.
 */
#include "shipsys/officers/HelmOfficerSystem.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystemsExt.h"

#include <algorithm>

namespace {

constexpr int32_t kModeTurnPermission = 0;
constexpr int32_t kModeErratic = 6;
constexpr int32_t kModeDeceleration = 10;
// Headings wrap at 8192. Masking also brings a negative sum back into range: 100 - 2048 = -1948
// becomes 6244.
constexpr int32_t kHeadingMask = 8191;
constexpr float kMinBaseChance = 1.0f / 6.0f;
constexpr float kBonusRecovery = 0.025f;
constexpr float kErraticCooldown = 1.0f;
constexpr double kDecelerationCooldown = 0.5;
constexpr float kRankTime = 0.15f;

// Scales the wait before an ordered turn's roll: rank 1 waits 0.15 * 1.25 = 0.1875, rank 5 waits
// 0.075. Rank 4 gets 0.75 here but 0.5 in GetTurnDelay, so the two tables cannot be merged.
float RankTimeFactor(int32_t rank)
{
    switch (rank) {
    case 1:
        return 1.25f;
    case 2:
        return 1.1f;
    case 4:
        return 0.75f;
    case 5:
        return 0.5f;
    default:
        return 1.0f;
    }
}

}  // namespace

tHelmOfficerSystem::tHelmOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor*,
                                       int32_t)
    : tOfficerSystem(owner, parent, kKindHelmOfficer)
{
    fTurnProgress.mSetRange(0.0f, 1.0f);
    fTurnProgress.mSetValue(0.0f);
}

bool tHelmOfficerSystem::DrivenHere() const
{
    const tShipServices* services = Services();
    return services != nullptr && services->IsShipDrivenHere();
}

// Reads the owner's state and changes nothing; without an owner the ship counts as not broken
// down.
bool tHelmOfficerSystem::SetBrokenDown() const
{
    return fOwner != nullptr && fOwner->IsBrokenDown();
}

// Just sends: the officer's own switches stay as they are until the message is handled. Without a
// ship there is no target and the order is dropped.
void tHelmOfficerSystem::QueueModeChange(int32_t mode, bool flag) const
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return;
    tNetMsg_kEnableShipModeChange message;
    message.fValue = mode;
    message.fMode = flag ? 1 : 0;
    services->GetNetQueue().QueueMsg(message, tNetMsgId::kEnableShipModeChange, services->GetShipID(), 0.0);
}

void tHelmOfficerSystem::OrderHeading(int32_t heading) const
{
    if (tShipServices* services = Services(); services != nullptr && services->HasShip())
        services->OrderShipMoveInDirection(static_cast<int16_t>(heading & kHeadingMask));
}

void tHelmOfficerSystem::SetOfficerRank(int32_t rank)
{
    tOfficerSystem::SetOfficerRank(rank);
    if (rank == kHighestRank)
        ++fTurnBonusCount;
}

// Turns a breakdown number into sixths: 5 gives 4/6, while 1 and anything below give 0.
void tHelmOfficerSystem::SetHETBreakdown(int32_t breakdown)
{
    fBaseSuccessChance = breakdown < 1 ? 0.0f : static_cast<float>(breakdown - 1) / 6.0f;
}

float tHelmOfficerSystem::GetSuccessChance() const
{
    float chance = static_cast<float>(fTurnBonusCount) * fTurnBonus + fBaseSuccessChance;
    if (fErraticManeuvers)
        chance -= kErraticPenalty;
    return chance;
}

float tHelmOfficerSystem::ByMoveCost(float factor) const
{
    const tShipServices* services = Services();
    const float move = services != nullptr ? services->GetShipMoveCost() : 0.0f;
    return factor * (move == 0.0f ? 1.0f : move);
}

float tHelmOfficerSystem::GetTurnDelay() const
{
    switch (fOfficerRank) {
    case 1:
        return kTurnDelay * 1.25f;
    case 2:
        return kTurnDelay * 1.1f;
    case 4:
    case 5:
        return kTurnDelay * 0.5f;
    default:
        return kTurnDelay;
    }
}

float tHelmOfficerSystem::GetTurnPowerCost() const
{
    float factor = 5.0f;
    switch (fOfficerRank) {
    case 1:
        factor = 6.0f;
        break;
    case 2:
        factor = 5.5f;
        break;
    case 4:
        factor = 4.5f;
        break;
    case 5:
        factor = 4.0f;
        break;
    default:
        break;
    }
    return ByMoveCost(factor);
}

float tHelmOfficerSystem::GetErraticPowerCost() const
{
    float factor = 6.0f;
    switch (fOfficerRank) {
    case 1:
        factor = 7.2f;
        break;
    case 2:
        factor = 6.6f;
        break;
    case 4:
        factor = 4.5f;
        break;
    case 5:
        factor = 3.0f;
        break;
    default:
        break;
    }
    return ByMoveCost(factor);
}

// While broken down this is the time already served, which TurnStep runs from 0 up to
// kBreakdownLength; a ship in working order reports 1.0, as fully recovered.
float tHelmOfficerSystem::GetBreakdownRecovery() const
{
    return SetBrokenDown() ? fBreakdownTime : 1.0f;
}

void tHelmOfficerSystem::SendTurnPermission(bool flag)
{
    QueueModeChange(kModeTurnPermission, flag);
}

void tHelmOfficerSystem::SendEmergencyDeceleration(bool flag)
{
    if (!SetBrokenDown())
        QueueModeChange(kModeDeceleration, flag);
}

void tHelmOfficerSystem::OnEmergencyDeceleration()
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    fDecelerationCooldownEnd = services->Clocks().GetGameTime() + kDecelerationCooldown;
    fDecelerationReady = false;
    if (services->IsPlayerShip())
        services->Presentation().SubmitVoiceRequest(14);
}

void tHelmOfficerSystem::SendBreakDown(bool flag)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return;
    tNetMsg_kBreakDown message;
    message.fHeading = static_cast<int16_t>(services->GetShipHeading());
    message.fFlag = flag ? 1 : 0;
    services->GetNetQueue().QueueMsg(message, tNetMsgId::kBreakDown, services->GetShipID(), 0.0);
}

// Moves the clock to the end instead of clearing fExecuting, so TurnStep still goes through its
// closing steps: one withdraws the turn permission and the next ends the turn.
void tHelmOfficerSystem::EndRecovery()
{
    if (fExecuting)
        fRecoveryElapsed = fTurnLength;
}

void tHelmOfficerSystem::MarkHelmAndSensorsChanged()
{
    MarkChanged();
    if (fOwner != nullptr)
        if (tIndividualShipSystem* sensors = fOwner->GetSystem(tShipSystemsExt::kSensorGroupIndex))
            sensors->MarkChanged();
}

void tHelmOfficerSystem::ToggleErraticManeuvers()
{
    QueueModeChange(kModeErratic, !fErraticManeuvers);
}

void tHelmOfficerSystem::StartErraticManeuvers()
{
    if (fErraticCooldown > 0.0f)
        return;
    fErraticManeuvers = true;
    tShipServices* services = Services();
    if (services != nullptr && services->IsPlayerShip()) {
        MarkHelmAndSensorsChanged();
        services->Presentation().SubmitVoiceRequest(13);
    }
}

// Zeroing the charge and the rate forces them to be worked out again, so a turn still waiting is
// then billed without the erratic part. The cooldown restarts even if the manoeuvres were already
// off.
void tHelmOfficerSystem::StopErraticManeuvers()
{
    const bool wasOn = fErraticManeuvers;
    fErraticManeuvers = false;
    fCharge = 0.0f;
    fHoldingRate = 0.0f;
    fErraticCooldown = kErraticCooldown;
    if (wasOn) {
        MarkHelmAndSensorsChanged();
    }
}

void tHelmOfficerSystem::CancelTurn()
{
    fExecutionTime = 0.0f;
    fTurnLength = 0.0f;
    fTurning = false;
    fTurnProgress.mSetValue(0.0f);
    if (tShipServices* services = Services(); services != nullptr && services->HasShip())
        OrderHeading(services->GetShipHeading());
}

// A first call arms the turn. A second call before the roll cancels it, and one between the roll
// and the execution has no effect; while executing or broken down the order is ignored.
void tHelmOfficerSystem::StartHighEnergyTurn(bool immediate)
{
    if (fExecuting || SetBrokenDown())
        return;
    tShipServices* services = Services();
    if (!fTurning) {
        const float rate = services != nullptr ? services->Clocks().GetClockRate() : 0.0f;
        fRecoveryElapsed = 0.0f;
        fElapsed = 0.0f;
        fTurnLength = kTurnLength;
        fTurning = true;
        // Taking half the clock rate off the threshold lets a step that lands just short of the
        // nominal time count as reaching it; fRollTime below is shortened in the same way.
        fRecoveryEnd = kTurnLength - rate * 0.5f;
        if (services != nullptr && services->IsPlayerShip())
            services->Presentation().SubmitVoiceRequest(16);
        if (immediate) {
            fExecutionTime = 0.0f;
            fRollTime = 0.0f;
        } else {
            fExecutionTime = kRankTime * RankTimeFactor(fOfficerRank);
            fRollTime = fExecutionTime - rate * 0.5f;
        }
        return;
    }
    if (!fRollDecided)
        CancelTurn();
}

// A decision made only where the ship is driven (TurnStep rolls only there): it draws
// the process-wide RandomUnitFloat, the local generator that the turn's rule names (the
// third kind of random numbers), and its result reaches the ship's copies only by
// messages that every machine runs: the turn permission (a ship-mode change), the
// breakdown and the heading order. What it changes in the officer itself (the base
// chance, the bonus count) is known to the driving machine only and stays out of the
// world-state hash, so other machines may draw the generator any number of times.
void tHelmOfficerSystem::MakeRoll()
{
    // fPhaseDone together with fRollDecided lets TurnStep begin the execution once fExecutionTime
    // has passed; a failed roll takes fRollDecided back so that a later order can roll again.
    fRollDecided = true;
    fPhaseDone = 1;
    const float fraction = RandomUnitFloat();
    if (fraction <= GetSuccessChance()) {
        SendTurnPermission(true);
        fTurnProgress.mSetValue(fTurnLength > 0.0f ? fElapsed / fTurnLength : 0.0f);
    } else {
        SendTurnPermission(false);
        CancelTurn();
        fRollDecided = false;
        SendBreakDown(true);
        // Each failure costs a sixth down to the floor: 0.6667, 0.5, 0.3333, 0.1667 and then no
        // lower.
        fBaseSuccessChance = std::max(fBaseSuccessChance - 1.0f / 6.0f, kMinBaseChance);
        tShipServices* services = Services();
        if (services != nullptr) {
            if (services->IsPlayerShip()) {
                services->Presentation().ShowPlainScrollText("...");
                services->Presentation().ShowPlainScrollText("...");
                services->Presentation().ShowPlainScrollUiText("Hullwarning", 0);
            }
            services->Presentation().PlayShipSound(127);
        }
    }
    // Won or lost, the roll uses one bonus. Using the last one resets the count to 1 but empties
    // fTurnBonus, so the next chance is the base plus what Update has regained by then.
    if (--fTurnBonusCount < 1) {
        fTurnBonusCount = 1;
        fTurnBonus = 0.0f;
    }
}

void tHelmOfficerSystem::TurnStep(float dt)
{
    tShipServices* services = Services();
    // Only the driver turns the ship; the others count the breakdown alike.
    if (DrivenHere()) {
        if (!fExecuting && fTurning) {
            fElapsed += dt;
            // Tested before the roll, so the roll and the start of the execution take separate
            // steps even when fExecutionTime is 0.
            if (fElapsed >= fExecutionTime && fRollDecided && fPhaseDone != 0) {
                fTurning = false;
                fTurnProgress.mSetValue(1.0f);
                fExecuting = true;
                fPhaseDone = 0;
                services->Presentation().PlayShipSound(124);
            } else if (fRollDecided || fElapsed < fRollTime) {
                fTurnProgress.mSetValue(fTurnLength > 0.0f ? fElapsed / fTurnLength : 0.0f);
            } else {
                MakeRoll();
            }
        } else if (fExecuting) {
            fRecoveryElapsed += dt;
            // Here fPhaseDone means that the permission was withdrawn in an earlier step, which
            // keeps that message ahead of the end of the turn however long a step is.
            if (fRecoveryElapsed >= fTurnLength && fPhaseDone != 0) {
                fPhaseDone = 0;
                fExecuting = false;
                services->SetShipTurnPermission(false);
                fTurnProgress.mSetValue(0.0f);
            } else if (!fRollDecided || fRecoveryElapsed < fRecoveryEnd) {
                fTurnProgress.mSetValue(fTurnLength > 0.0f ? (fTurnLength - fRecoveryElapsed) / fTurnLength : 0.0f);
            } else {
                fPhaseDone = 1;
                fRollDecided = false;
                SendTurnPermission(false);
            }
        }
    }
    if (SetBrokenDown() && services != nullptr) {
        fBreakdownTime += services->Clocks().GetFrameStep();
        if (fBreakdownTime >= kBreakdownLength) {
            fBreakdownTime = 0.0f;
            if (DrivenHere())
                SendBreakDown(false);
        }
    }
    if (!fDecelerationReady && services != nullptr && services->Clocks().GetGameTime() >= fDecelerationCooldownEnd)
        fDecelerationReady = true;
}

void tHelmOfficerSystem::Update(float dt)
{
    tOfficerSystem::Update(dt);
    if (fTurnBonus != kFullBonus)
        fTurnBonus = std::min(fTurnBonus + dt * kBonusRecovery, kFullBonus);
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return;
    if (fErraticManeuvers && services->GetShipWildWeasel() >= 0) {
        if (services->IsPlayerShip())
            services->Presentation().ShowScrollingMessage("WeaselWarning", 2, 0.25f);
        services->SpendShipWildWeasel();
    }
    // A direction chosen early waits here until the turn executes. It is cleared once used,
    // because the offset is added to the current heading and would otherwise be ordered again on
    // the next Update.
    if (fTurnDirection != -1 && fExecuting) {
        int32_t offset = 4096;
        switch (fTurnDirection) {
        case 0:
            offset = -2048;
            break;
        case 1:
            offset = 2048;
            break;
        case 2:
            offset = 3072;
            break;
        case 3:
            offset = -3072;
            break;
        default:
            break;
        }
        OrderHeading(static_cast<int32_t>(services->GetShipHeading()) + offset);
        fTurnDirection = -1;
    }
}

void tHelmOfficerSystem::Tick(float dt)
{
    tOfficerSystem::Tick(dt);
    fErraticCooldown = std::max(fErraticCooldown - dt, 0.0f);
    if (fErraticManeuvers && SetBrokenDown())
        StopErraticManeuvers();
}

// The costs add up: 5 for a waiting turn and 6 for erratic manoeuvres make 11 at rank 3 with a
// movement cost of 1. An executing turn adds nothing.
void tHelmOfficerSystem::ComputeCharge()
{
    float charge = 0.0f;
    if (fTurning)
        charge += GetTurnPowerCost();
    if (fErraticManeuvers)
        charge += GetErraticPowerCost();
    fCharge = charge;
    fHoldingRate = charge;
}

float tHelmOfficerSystem::GetHoldingCost()
{
    if (fHoldingRate <= 0.0f)
        ComputeCharge();
    return tOfficerSystem::GetHoldingCost();
}

// Returns what is left of the amount. A waiting turn that is short is dropped and the amount
// handed back whole: 1 against a charge of 5 returns 1. A turn already executing takes whatever
// there is and returns 0.
float tHelmOfficerSystem::PayHolding(float amount, float)
{
    if (!fTurning && !fExecuting && !fErraticManeuvers)
        return amount;
    if (fCharge <= 0.0f)
        ComputeCharge();
    if (amount < fCharge) {
        if (fTurning) {
            fCharge = 0.0f;
            fTurning = false;
            return amount;
        }
        if (fExecuting)
            return 0.0f;
    }
    return amount - fCharge;
}
