/*
 * Runs a ship's tractor: a lock on one target ship, weaker seeker beams on nearby weapons, and the
 * ship's side of being held by another. Energy drives it: PayHolding takes the cost from the
 * amount offered, builds the charge and then calls LockLogic, which starts, raises or ends the
 * lock by that charge. Update, on its own tick, takes the tractor off line when it may not work
 * and shares out the seeker beams. Both paths meet in fLocked, fLockTarget and fOnLine, and holds
 * are asked for and released by queued messages. A release names fLockTarget, so it must be sent
 * before that field is cleared.
 */
#include "shipsys/systems/TractorSystem.h"

#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/StreamCase.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemSetUp.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by power level, and used both as the energy paid and as the charge to reach: level 3
// costs 4 and locks only at a charge of 4.
constexpr float kLevelCosts[tTractorSystem::kLevelCount] = {0.0f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
constexpr uint32_t kPlanetClass = 8;
// The helm's breakdown recovery from which a broken down ship's tractor works again.
constexpr float kBreakdownWorking = 0.25f;
// Too small to alter an ordinary remainder, but it keeps a zero one above zero.
constexpr double kFinishedRemainder = 1e-21;

// The tractors' descriptor among a group's, else the first; null for none.
const tSystemDescriptor* TractorsOf(const tSystemDescriptor* descriptors, int32_t count)
{
    if (descriptors == nullptr || count <= 0)
        return nullptr;
    // The first match wins. With no match the first descriptor serves, whatever its kind.
    for (int32_t i = 0; i < count; ++i)
        if (descriptors[i].fKind == kKindTractors)
            return &descriptors[i];
    return descriptors;
}

}  // namespace

tTractorSystem::tTractorSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                               int32_t count)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindTractors, 20, 7, 3}, TractorsOf(descriptors, count));
    SetBPV(LookUpBPV("Tractor", 15000));
    // The first lock attempt waits one kLockStep from construction.
    if (const tShipServices* services = Services())
        fNextLockTime = services->Clocks().GetGameTime() + kLockStep;
    fSeekerBeamsWanted.mSetValue(0.0f);
    fStrengthRatio.mSetRange(0.0f, 1.0f);
    fStrengthRatio.mSetValue(0.0f);
    fPowerLevel.Set(1);
    fCharge = 0.0f;
    fOnLine = false;
    fNextUpdateTime = 0.0;
    fPendingUpdateTime = 0.0f;
}

tTractorSystem::~tTractorSystem()
{
    // Without services no release can be sent, so there is nothing to undo.
    if (Services() == nullptr)
        return;
    // Releases the ship lock first and sets fLockTarget to -1, so the pass below no longer skips
    // that link. With the seeker power at 0 the forced pass then lets the held seekers go.
    SetOffLine();
    fSeekerBeamPower.Set(0.0f);
    SeekerBeamPass(true);
    StopHoldSound();
}

float tTractorSystem::LevelCost(int32_t level)
{
    // A level outside the table costs nothing, including the -1 that stands for no holder.
    return level >= 0 && level < kLevelCount ? kLevelCosts[level] : 0.0f;
}

uint32_t tTractorSystem::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    flags = tRepairableShipSystem::StreamOwnFields(stream, flags, mode);
    const tStreamCase which = StreamCaseOf(flags);
    // The flags returned by the base decide: when nothing or only health is streamed, the
    // tractor's own part is left out.
    if (which == tStreamCase::kNone || which == tStreamCase::kHealth)
        return flags;
    return StreamHeader(stream, flags, mode);
}

bool tTractorSystem::IsCloaked() const
{
    const tShipServices* services = Services();
    return services != nullptr && services->HasShip() && services->IsShipCloaked();
}

bool tTractorSystem::IsErratic() const
{
    const tHelmOfficerSystem* helm = fOwner != nullptr ? fOwner->GetHelmOfficer() : nullptr;
    return helm != nullptr && helm->IsErraticManeuvers();
}

bool tTractorSystem::MayWork() const
{
    // A ship that is not broken down may work. A broken down one needs a helm officer with enough
    // recovery, so without a helm it may not.
    if (fOwner == nullptr || !fOwner->IsBrokenDown())
        return true;
    const tHelmOfficerSystem* helm = fOwner->GetHelmOfficer();
    return helm != nullptr && helm->GetBreakdownRecovery() >= kBreakdownWorking;
}

void tTractorSystem::Update(float step)
{
    float work = 0.0f;
    // Until ThrottleUpdate lets a tick through nothing below runs; the base then gets work, not
    // the step passed in.
    if (!ThrottleUpdate(step, work, kTickMicroseconds))
        return;
    tRepairableShipSystem::Update(work);
    const bool mayWork = MayWork();
    // A cloak stops the tractor in mode 0 only; mode 1 stays on line.
    if (IsCloaked() && fTractorMode == 0)
        SetOffLine();
    if ((fOnLine && fCurrentHealth <= 0) || !mayWork)
        SetOffLine();
    // Cleared before the seeker pass, which reads this power as the number of beams it may keep.
    if (fSeekerBeamPower.Get() > 0.0f && fCurrentHealth <= 0)
        fSeekerBeamPower.Set(0.0f);
    // LockLogic clears this after it sends an engage, so it tells whether an update has run since.
    fUpdateSeen = true;
    SeekerBeamPass(false);
    RotationSound();
}

void tTractorSystem::RotationSound()
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    if (fLocked && services->World().Facts(fLockTarget).fExists && fTractorMode == 0 && fRotateMode != 1) {
        // Started again whenever the earlier sound has run out, so it lasts as long as the
        // rotation does.
        if (fRotateSound == 0 || !services->Presentation().IsSoundPlaying(fRotateSound))
            fRotateSound = services->Presentation().PlayShipSoundHandle(kSoundRotate);
    } else if (fRotateSound != 0) {
        services->Presentation().StopSound(fRotateSound);
        fRotateSound = 0;
    }
}

void tTractorSystem::SetOnLine()
{
    tRepairableShipSystem::SetOnLine();
    fLockTarget = GetShipTargetID();
}

void tTractorSystem::SetOffLine()
{
    // The release goes out while fLockTarget still names the held ship. Clearing fLocked keeps a
    // second call from sending it again, and the change is marked only if the tractor was on line.
    if (fLocked) {
        SendRelease();
        fLocked = false;
        StopHoldSound();
    }
    fLockTarget = -1;
    if (fOnLine)
        MarkChanged();
    fOnLine = false;
}

void tTractorSystem::Engage()
{
    if (!fOnLine)
        SetOnLine();
}

void tTractorSystem::HoldReleased()
{
    // Cleared before SetOffLine, which would otherwise answer the release with another one.
    fLocked = false;
    StopHoldSound();
    SetOffLine();
}

float tTractorSystem::GetPowerConsumption()
{
    // The tractor draws nothing by this route; its energy is asked for by GetHoldingCost and taken
    // by PayHolding.
    fPowerConsumptionRate = 0.0f;
    return 0.0f;
}

float tTractorSystem::GetHoldingCost()
{
    ClampSeekerBeams();
    const float seekers = fSeekerBeamPower.Get();
    // The level's cost counts only on line with a working beam, seekers count either way: level 3
    // with a seeker power of 2 asks for 4 + 2 = 6.
    if (fOnLine && GetWorkingBeams() > 0)
        fHoldingRate = LevelCost(GetPowerLevel()) + seekers;
    else
        fHoldingRate = seekers;
    return fHoldingRate;
}

float tTractorSystem::TakeEnergy(float amount, float)
{
    return amount;
}

// Returns what is left of the amount. The level's cost is served before the seeker beams, and
// LockLogic runs last so that it judges the new charge.
float tTractorSystem::PayHolding(float amount, float step)
{
    const float before = fCharge;
    const float cost = LevelCost(GetPowerLevel());
    if (IsCloaked() && fTractorMode == 0)
        fCharge = 0.0f;
    const tShipServices* services = Services();
    // In a nebula the charge is lost, nothing is paid and LockLogic does not run.
    if (services != nullptr && services->Session().IsNebulaActive()) {
        fCharge = 0.0f;
        return amount;
    }
    if (fOnLine && GetWorkingBeams() > 0) {
        // A cost that cannot be paid is not paid: the tractor goes off line instead.
        if (amount - cost < 0.0f)
            SetOffLine();
        else
            amount -= cost;
    }
    // Tested again because the payment above may have taken the tractor off line. The charge
    // climbs by the step up to the cost, and drops straight to the cost when the level was
    // lowered.
    if (fOnLine && GetWorkingBeams() > 0)
        fCharge = fCharge <= cost ? std::min(fCharge + step * kChargePerTurn, cost) : cost;
    else
        fCharge = 0.0f;
    float power = fSeekerBeamPower.Get();
    const float wanted = fSeekerBeamsWanted.Get();
    if (power < wanted)
        power = std::min(power + step * kChargePerTurn, wanted);
    else if (power > wanted)
        power = std::max(power - step * kChargePerTurn, wanted);
    // A shortfall comes off the seeker power: power 2 with 1.5 left gives -0.5, so the power
    // becomes 1.5 and the amount 0.
    amount -= power;
    if (amount < 0.0f) {
        power += amount;
        amount = 0.0f;
    }
    if (power != fSeekerBeamPower.Get())
        fSeekerBeamPower.Set(power);
    LockLogic();
    fChargeValue.Set(fCharge);
    if (fCharge != before)
        fStrengthRatio.mSetValue(cost != 0.0f ? fCharge / cost : 0.0f);
    return amount;
}

int32_t tTractorSystem::GetPowerCategory() const
{
    return 3;
}

float tTractorSystem::ResetRepair()
{
    fRepairToThisHealth = 0;
    fSubSystemToRepairID = 0;
    fRepairMode = 0;
    const float remainder = static_cast<float>(static_cast<double>(fExcessRepair) + kFinishedRemainder);
    fExcessRepair = 0.0f;
    return remainder;
}

// No target, or one that is not physical, passes, so that LockLogic still runs and can take the
// tractor off line when its target is gone.
bool tTractorSystem::TargetCheckPasses(int32_t target)
{
    tShipServices* services = Services();
    if (services == nullptr || target < 0)
        return true;
    // One look, without the health that sums a ship's systems.
    const tShipEntityFacts facts = services->World().BriefFacts(target);
    if (!facts.fPhysical)
        return true;
    if (((facts.fClassification & (kPlanetClass)) != 0) || !facts.fTractorable)
        return false;
    if (fOwner == nullptr || !fOwner->IsSensorLockActive())
        return false;
    if (facts.fWildWeasel) {
        if (fOnLine)
            services->Presentation().ShowScrollingMessage("TractorWarn", 0, 0.25f);
        return false;
    }
    return true;
}

void tTractorSystem::LockLogic()
{
    tShipServices* services = Services();
    if (services == nullptr || fOwner == nullptr)
        return;
    const tHelmOfficerSystem* helm = fOwner->GetHelmOfficer();
    const double now = services->Clocks().GetGameTime();
    // Once broken down, only the helm's recovery counts. Otherwise health, a ship, the target
    // check and the lock time must all agree; with no helm the lock time is not waited for.
    const bool runs = fOwner->IsBrokenDown() ? helm != nullptr && helm->GetBreakdownRecovery() >= kBreakdownWorking
                                             : fCurrentHealth != 0 && services->HasShip() &&
                                                   TargetCheckPasses(services->GetShipTargetID()) &&
                                                   (helm == nullptr || now >= fNextLockTime);
    if (!runs)
        return;
    fNextLockTime = now + kLockStep;
    const int32_t target = services->GetShipTargetID();
    const int32_t level = GetPowerLevel();
    // Engages when nothing is locked, or when the level has changed on the same target. A lock on
    // another target is not replaced here.
    const bool engaging = fOnLine && target != -1 && fCharge >= LevelCost(level) && fTractorMode != 1 && !IsErratic() &&
                          ((level != fSentLevel && fLockTarget == target) || !fLocked);
    if (engaging) {
        // A target that is gone has no distance; it is not engaged.
        const float distance = services->World().GetSurfaceDistance(services->GetShipID(), target);
        // Locks at a distance below 25: 24 gives 2.4 and passes, 25 gives 2.5 and does not. A
        // negative distance would be raised to 1 and pass, hence the separate test for it.
        const float d = std::max(distance * 0.1f, 1.0f);
        if (distance >= 0.0f && d < 2.5f) {
            fLocked = true;
            // A change of level comes through here with a sound already running; its handle must
            // be stopped before it is overwritten.
            StopHoldSound();
            fLockSound = services->Presentation().StartShipHoldSound();
            fLockTarget = target;
            SendEngage();
            fUpdateSeen = false;
        }
    } else if (target == -1 && fTractorMode != 1 && !services->World().Facts(fLockTarget).fExists) {
        SetOffLine();
    }
    if (fLocked) {
        if (!fOnLine || fTractorMode == 1 || IsErratic() || !services->World().Facts(fLockTarget).fShip) {
            // The hold ends here at once, so that it is released once only.
            SendRelease();
            fLocked = false;
            StopHoldSound();
        }
        const int32_t next = fSentLevel + 1;
        if (fLocked && next <= level && next < 5 && fCharge >= LevelCost(next) && fLockTarget == target) {
            SendEngage();
            fUpdateSeen = false;
        }
    }
    // In mode 1 the held ship breaks free once its charge matches the holder's level: held at
    // level 3, it needs 4. The holder is told, then forgotten, so this is sent once.
    if (fHeldByID >= 0 && GetWorkingBeams() > 0 && fTractorMode == 1 && fChargeValue.Get() >= LevelCost(fHeldByLevel)) {
        Send(fHeldByID, services->GetShipID(), 0, 0, 0);
        fHeldByID = -1;
        fHeldByLevel = -1;
    }
}

void tTractorSystem::Send(int32_t to, int32_t other, uint8_t engage, uint8_t level, uint8_t refused)
{
    tShipServices* services = Services();
    // A ship not driven here queues nothing, though its callers still change their own state.
    if (services == nullptr || !services->IsShipDrivenHere())
        return;
    tNetMsg_kTractorChangeMessage message;
    message.fTargetID = other;
    message.fEngage = engage;
    message.fMode = level;
    message.fExtra = refused;
    services->GetNetQueue().QueueMsg(message, tNetMsgId::kTractorChangeMessage, to, 0.0);
}

void tTractorSystem::SendEngage()
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    // Stored before sending because the message carries it; LockLogic later compares it with the
    // wanted level to see a change.
    fSentLevel = GetPowerLevel();
    Send(services->GetShipID(), fLockTarget, 1, static_cast<uint8_t>(fSentLevel), 0);
    services->Presentation().PlayShipSound(kSoundEngage);
}

void tTractorSystem::SendRelease()
{
    if (const tShipServices* services = Services())
        Send(services->GetShipID(), fLockTarget, 0, 0, 0);
}

void tTractorSystem::StopHoldSound()
{
    if (fLockSound == 0)
        return;
    if (tShipServices* services = Services())
        services->Presentation().StopShipHoldSound(fLockSound);
    fLockSound = 0;
}

void tTractorSystem::SetTractorMode(int32_t mode)
{
    if (mode != 0 && mode != 1)
        return;
    if (IsCloaked() && mode == 0)
        return;
    if (mode != fTractorMode) {
        const bool wasOnLine = fOnLine;
        // Run before the mode changes, so a lock held in the old mode is released. The tractor is
        // then put back on line directly, not through SetOnLine, so fLockTarget stays -1 and the
        // charge starts again from 0.
        SetOffLine();
        if (wasOnLine) {
            fOnLine = true;
            fCharge = 0.0f;
            MarkChanged();
        }
    }
    fTractorMode = mode;
}

void tTractorSystem::SetRotateMode(int32_t mode)
{
    if (mode >= 0 && mode <= 2)
        fRotateMode = mode;
}

void tTractorSystem::SetPowerLevel(int32_t level)
{
    fPowerLevel.Set(std::clamp(level, 0, kLevelCount - 1));
}

void tTractorSystem::SetSeekerBeams(float n)
{
    // The half makes the later cut to a whole number round to the nearest: 1.6 becomes 2.1 and
    // then 2.
    fSeekerBeamsWanted.mSetValue(n + 0.5f);
    ClampSeekerBeams();
}

int32_t tTractorSystem::GetBeamCount() const
{
    return std::max(GetMaxBoxes(), 0);
}

int32_t tTractorSystem::GetWorkingBeams() const
{
    return std::max(GetBoxesBegun(), 0);
}

// Brings the wanted count to a whole number from 0 to the working beams: 3.7 with two working
// becomes 2. The range is tested before the cast, since converting a float that does not fit an
// int32_t is undefined.
void tTractorSystem::ClampSeekerBeams()
{
    const float wanted = fSeekerBeamsWanted.Get();
    // What a panel stored out of range, or not finite, counts as none.
    int32_t n = std::isfinite(wanted) && wanted > -2.0e9f && wanted < 2.0e9f ? static_cast<int32_t>(wanted) : 0;
    if (n < 0) {
        n = 0;
        fSeekerBeamsWanted.mSetMax(0.0f);
    }
    const int32_t working = GetWorkingBeams();
    if (n > working) {
        n = working;
        fSeekerBeamsWanted.mSetMax(static_cast<float>(working));
    }
    fSeekerBeamsWanted.mSetValue(static_cast<float>(n));
}

// Keeps one holder at a time. The same holder may change its level; another must be strictly
// stronger, and the old one is then sent a release. Held at level 2, a second ship at level 2 is
// refused and one at level 3 takes over.
bool tTractorSystem::AcceptHold(int32_t holderID, int8_t level)
{
    tShipServices* services = Services();
    const int32_t own = services != nullptr ? services->GetShipID() : -1;
    if (fHeldByID < 0 || holderID == fHeldByID) {
        fHeldByID = holderID;
        fHeldByLevel = level;
        return true;
    }
    if (level > fHeldByLevel) {
        Send(fHeldByID, own, 0, 0, 0);
        fHeldByID = holderID;
        fHeldByLevel = level;
        return true;
    }
    Send(holderID, own, 0, 0, 1);
    return false;
}

void tTractorSystem::DropHold()
{
    fHeldByID = -1;
    fHeldByLevel = -1;
}

void tTractorSystem::SeekerBeamPass(bool forced)
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    const float power = fSeekerBeamPower.Get();
    // Only whole beams count: a power of 1.9 keeps one.
    int32_t n = std::isfinite(power) && power < 2.0e9f ? static_cast<int32_t>(power) : 0;
    int32_t held = 0;
    const int32_t own = services->GetShipID();
    const bool weasel = services->HasShip() && services->GetShipWildWeasel() >= 0;
    const int32_t links = services->GetShipLinkCount();
    for (int32_t i = 0; i < links; ++i) {
        const int32_t link = services->GetShipLink(i);
        const bool exists = services->World().Facts(link).fExists;
        // Counts living links that are not ships as held seekers, leaving out the ship lock. A
        // link that is gone, or any link while weasel is set, is released and also lowers n, so
        // this pass takes one fewer.
        if (link != fLockTarget && exists && services->HasShip() && !weasel) {
            if (!services->World().Facts(link).fShip)
                ++held;
        } else if (!exists || weasel) {
            Send(own, link, 0, 0, 0);
            --n;
        }
    }
    if (!forced && n > 0 && (IsErratic() || IsCloaked() || weasel || (fOwner != nullptr && fOwner->IsBrokenDown())))
        n = 0;
    // Lets the surplus go from the end of the link list, so the earliest links are kept: three
    // held with n at 1 sends two releases.
    for (int32_t i = links - 1; i >= 0 && held > n; --i) {
        const int32_t link = services->GetShipLink(i);
        if (link == fLockTarget)
            continue;
        Send(own, link, 0, 0, 0);
        --held;
    }
    if (held >= n || !services->HasShipThreatList())
        return;
    const int32_t team = services->GetShipTeam();
    const int32_t threats = services->GetShipThreatCount();
    for (int32_t i = 0; i < threats; ++i) {
        const int32_t threat = services->GetShipThreat(i);
        if (!services->World().Facts(threat).fPhysical || services->World().Facts(threat).fTeam == team)
            continue;
        // Ends the whole scan, not just this threat, which relies on the list running from near to
        // far.
        if (services->World().GetSurfaceDistance(own, threat) >= kSeekerDistance)
            return;
        if (services->World().Facts(threat).fWeapon && services->World().Facts(threat).fTractorable &&
            !services->World().Facts(threat).fHeld) {
            Send(own, threat, 1, 0, 0);
            services->Presentation().PlayShipSound(kSoundEngage);
            // Counted here because the new hold is only a queued message so far; without it the
            // loop would take more than n.
            if (++held >= n)
                return;
        }
    }
}
