#include "weapons/PlasmaLauncher.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "common/DataStore/FieldStream.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "weapons/WeaponCreators.h"
#include "weapons/WeaponDamageLog.h"
#include "weapons/WeaponShots.h"
#include "weapons/WeaponStreamFlags.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kLoads = 6;
constexpr std::array<int32_t, kLoads> kStrength = {50, 30, 20, 20, 20, 10};
// Maximum charge and charge rate by load, in mode 0 and in the other modes. The F
// load's mode-0 rate is that of an F launcher; other launchers charge it at 2.5.
constexpr std::array<float, kLoads> kMaxNormal = {9.0f, 8.0f, 7.0f, 5.0f, 5.0f, 5.0f};
constexpr std::array<float, kLoads> kRateNormal = {3.0f, 2.66f, 2.33f, 1.67f, 1.67f, 1.67f};
constexpr std::array<float, kLoads> kMaxOther = {14.0f, 12.0f, 10.0f, 5.0f, 5.0f, 5.0f};
constexpr std::array<float, kLoads> kRateOther = {4.66f, 4.0f, 3.33f, 1.67f, 1.67f, 1.67f};
constexpr float kForeignFRate = 2.5f;
// Holding costs of the R, S and G loads in mode 0 and in the other modes.
constexpr std::array<float, 3> kHoldNormal = {3.0f, 2.0f, 1.0f};
constexpr std::array<float, 3> kHoldOther = {5.0f, 4.0f, 2.5f};
constexpr std::array<const char*, kLoads> kBPVKeys = {"PlasmaRLauncher", "PlasmaSLauncher", "PlasmaGLauncher",
                                                      "PlasmaFLauncher", "PlasmaILauncher", "PlasmaDLauncher"};
constexpr std::array<int32_t, kLoads> kBPVDefaults = {220170, 126070, 78380, 46750, 46750, 46750};
constexpr std::array<const char*, kLoads> kRefusals = {"",
                                                       "Plasma Larger than an S attempted to be loaded into an S",
                                                       "Plasma Larger than an G attempted to be loaded into an G",
                                                       "Plasma Larger than an F attempted to be loaded into an F",
                                                       "Plasma Larger than an I attempted to be loaded into an I",
                                                       "Plasma Larger than an I attempted to be loaded into an I"};
constexpr uint32_t kRefusalMask = 2;
constexpr float kPlasmaLauncherDelayPerDegree = 4.444f;
constexpr float kPlasmaLauncherScrollInterval = 0.25f;
constexpr float kSelfHitRange = 10.0f;
constexpr float kShotgunReach = 150.0f;
constexpr float kDefenceReach = 100.0f;
constexpr double kDefenceInterval = 100000.0;
constexpr double kDefenceJitter = 20000.0;
constexpr float kImpulse = 0.03125f;
constexpr float kTurn = 1.0f;
constexpr int16_t kShotgunStrength = 20;
constexpr uint8_t kShotgunKind = 3;

bool IsLoad(int32_t load)
{
    return load >= 0 && load < kLoads;
}

std::size_t At(int32_t load)
{
    return static_cast<std::size_t>(std::clamp(load, 0, kLoads - 1));
}

// The charge factor of a change of load in a mode; 0 for pairs that keep the charge.
float LoadFactor(int32_t from, int32_t to, bool normalMode)
{
    using L = tPlasmaLauncher;
    if (!normalMode) {
        if (to != L::kF)
            return 0.0f;
        return from == L::kR ? 5.0f / 14.0f : from == L::kS ? 5.0f / 12.0f : from == L::kG ? 0.5f : 0.0f;
    }
    if (from == L::kR)
        return to == L::kS ? 8.0f / 9.0f : to == L::kG ? 7.0f / 9.0f : to == L::kF ? 5.0f / 9.0f : 0.0f;
    if (from == L::kS)
        return to == L::kG ? 7.0f / 8.0f : to == L::kF ? 5.0f / 8.0f : 0.0f;
    if (from == L::kG)
        return to == L::kF ? 5.0f / 7.0f : 0.0f;
    return 0.0f;
}

}  // namespace

tPlasmaLauncher::tPlasmaLauncher(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    fCharge = fCharge2 = fCharge3 = fCharge4 = 0.0f;
    SetBPV(LookUpBPV(kBPVKeys[At(fWeaponType)], kBPVDefaults[At(fWeaponType)]));
    fPreviousLoad = std::clamp(fWeaponType, 0, kLoads - 1);
    SetLoad(fPreviousLoad);
    fFiringMode = kModeNormal;
    SetMode(kModeNormal);
    SetReadyCount(0);
    fSpecialReadiness.mSetMin(0.0f);
    fSpecialReadiness.mSetMax(1.0f);
    fSpecialShots.Set(IsPlasmaI() ? 0 : 1);
    fSpecialReadiness.mSetValue(IsPlasmaI() ? 0.0f : 1.0f);
    fSpecialTimer = 0.0f;
    BuildRangeTable();
}

int32_t tPlasmaLauncher::WarheadStrength(int32_t load)
{
    return IsLoad(load) ? kStrength[static_cast<std::size_t>(load)] : 0;
}

int32_t tPlasmaLauncher::GetShotgunTarget(int32_t entry) const
{
    return entry >= 0 && entry < kShotgunEntries ? fShotgunTargets[static_cast<std::size_t>(entry)] : -1;
}

uint32_t tPlasmaLauncher::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    tBaseWeapon::StreamOwnFields(stream, flags, mode);
    return nWeapons::StreamsOwnFields(flags) ? StreamHeader(stream, flags, mode) : flags;
}

bool tPlasmaLauncher::IsOnPF() const
{
    const tShipServices* services = Services();
    return services != nullptr && services->HasShip() && services->GetShipClassType() == kClassTypePF;
}

bool tPlasmaLauncher::IsErratic() const
{
    tShipSystems* set = GetOwner();
    const tHelmOfficerSystem* helm = set != nullptr ? set->GetHelmOfficer() : nullptr;
    return helm != nullptr && helm->IsErraticManeuversOn();
}

bool tPlasmaLauncher::LacksLock()
{
    tShipSystems* set = GetOwner();
    const tSensorGroupSystem* sensors = set != nullptr ? set->GetSensorGroup() : nullptr;
    if (sensors == nullptr || sensors->IsLockOn())
        return false;
    tShipServices* services = Services();
    if (services != nullptr && services->IsPlayerShip())
        services->Presentation().ShowHudScrollText("NoLockOn", nullptr, kPlasmaLauncherScrollInterval);
    return true;
}

bool tPlasmaLauncher::IsSmallTarget(int32_t id) const
{
    const tShipServices* services = Services();
    return services != nullptr && services->World().Facts(id).fShip &&
           (services->World().Facts(id).fSmallCraft || services->World().Facts(id).fClassType == kClassTypePF);
}

void tPlasmaLauncher::Update(float step)
{
    tRepairableShipSystem::Update(step);
    fShotDelay -= step;
    if (fSpecialShots.Get() == 0 && !IsPlasmaI() && !IsOnPF()) {
        fSpecialTimer += step;
        if (fSpecialTimer >= kSpecialRecharge) {
            fSpecialShots.Set(1);
            fSpecialTimer = kSpecialRecharge;
        }
        fSpecialReadiness.mSetValue(fSpecialTimer / kSpecialRecharge);
    }
    if (fGraceTimer > 0.0f) {
        fGraceTimer -= step;
        if (fGraceTimer <= 0.0f) {
            tBaseWeapon::ResetChargeFields();
            fGraceTimer = 0.0f;
        }
    }
    if (fReloadTimer > 0.0f)
        fReloadTimer = std::max(0.0f, fReloadTimer - step);
    tShipServices* services = Services();
    if (!IsPlasmaI() || services == nullptr)
        return;
    const double now = services->Clocks().GetEngineTimeMicroseconds();
    if (now - fNextDefenceTime < kDefenceInterval)
        return;
    fNextDefenceTime = now + RollFraction() * kDefenceJitter;
    CheckDefence();
}

void tPlasmaLauncher::CheckDefence()
{
    tShipServices* services = Services();
    if (!IsPlasmaI() || services == nullptr || !services->HasShip() || !(services->GetPlasmaIDefenceDelay() < 1e-8f))
        return;
    if (fFiringMode == kModeNormal)
        return;
    const int32_t working = GetWorkingElements();
    int32_t full = 0;
    for (int32_t element = 1; element <= std::min<int32_t>(working, kMaxElements); ++element)
        if (ElementCharge(element) >= fMaxCharge)
            ++full;
    if (fFiringMode == kModeEnveloping)
        --full;
    if (full <= 0 || !IsReady() || services->GetShipWildWeasel() != -1 || services->IsShipCloaked())
        return;
    if (!services->HasShipThreatList() || services->GetShipThreatCount() <= 0)
        return;
    tTimedIDList& engaged = services->Session().GetMachineWeaponsState().GetPlasmaEngaged();
    engaged.RefreshAt(services->Clocks().GetGameTime());
    const int32_t ship = services->GetShipID();
    const int32_t team = services->GetShipTeam();
    for (int32_t i = 0; i < services->GetShipThreatCount(); ++i) {
        const int32_t id = services->GetShipThreat(i);
        if (!services->World().Facts(id).fExists || !(services->World().GetSurfaceDistance(ship, id) < kDefenceReach))
            continue;
        if (!UpdateTargetBearing(id) || !IsSmallTarget(id) || services->Teams().WasThreatRemoved(id, team))
            continue;
        if (services->World().IsEntityChasedByWeaponType(id, kI) || engaged.Contains(id) ||
            !services->World().Facts(id).fAlive)
            continue;
        FireAtTarget(false, id);
        engaged.Add(id);
        services->StartPlasmaIDefenceDelay();
        return;
    }
}

void tPlasmaLauncher::SetMode(uint8_t mode)
{
    const uint8_t old = fFiringMode;
    if (mode == 1)
        mode = kModeEnveloping;
    fFiringMode = mode;
    SetByteFlag(mode == kModeNormal || mode == kModeShotgun ? 0 : 3);
    const std::size_t load = At(fLoad);
    if (fLoad == kF) {
        SetByteFlag(0);
        fFiringMode = kModeNormal;
    } else if ((fLoad == kI || fLoad == kD) && mode != kModeEnveloping && mode != kModeShotgun) {
        SetByteFlag(0);
        fFiringMode = kModeNormal;
    }
    const bool normal = fFiringMode == kModeNormal;
    fMaxCharge = normal ? kMaxNormal[load] : kMaxOther[load];
    float rate = normal ? kRateNormal[load] : kRateOther[load];
    if (fLoad == kF && fWeaponType != kF)
        rate = kForeignFRate;
    fPowerConsumptionRate = rate;
    if (fLoad == kR || fLoad == kS || fLoad == kG) {
        const float ratio = kMaxNormal[load] / kMaxOther[load];
        if (normal && old != kModeNormal)
            ScaleCharge(ratio);
        else if (!normal && old == kModeNormal)
            ScaleCharge(1.0f / ratio);
    }
    fChargeRate = rate;
    SetReadyCount(fReadyCount);
}

void tPlasmaLauncher::SetLoad(int32_t load)
{
    if (!IsLoad(load))
        return;
    if (load >= fWeaponType) {
        fLoad = load;
    } else if (tDebugPart::IsAvailable()) {
        // Without a debug part the refusal is dropped.
        if (tDebugPart* debug = tDebugPart::Instance())
            debug->mPrint(kRefusals[At(fWeaponType)], kRefusalMask);
    }
    const float factor = LoadFactor(fPreviousLoad, load, fFiringMode == kModeNormal);
    SetMode(fFiringMode);
    // A refused load is not remembered: the next change scales from the load held.
    fPreviousLoad = fLoad;
    ScaleCharge(factor);
}

void tPlasmaLauncher::SetReadyCount(int32_t count)
{
    tBaseWeapon::SetReadyCount(count);
    fPowerConsumptionRate = static_cast<float>(4 - fReadyCount) * fChargeRate;
    const bool normal = fFiringMode == kModeNormal;
    float hold = 0.0f;
    switch (fLoad) {
    case kR:
    case kS:
    case kG:
        hold = (normal ? kHoldNormal : kHoldOther)[static_cast<std::size_t>(fLoad)];
        break;
    case kF:
        hold = fWeaponType == kF ? 0.0f : 1.0f;
        break;
    case kI:
        hold = fWeaponType == kI ? 0.0f : 1.0f;
        break;
    default:
        return;
    }
    fHoldingRate = static_cast<float>(fReadyCount) * hold;
}

float tPlasmaLauncher::GetHoldEnergy(int8_t element, uint8_t option)
{
    if (!nWeapons::IsPricedForHolding(*this, element))
        return 0.0f;
    if (fLoad == kR || fLoad == kS || fLoad == kG)
        return (option == 0 ? kHoldNormal : kHoldOther)[static_cast<std::size_t>(fLoad)];
    if (fLoad == kF && option == 0)
        return fWeaponType == kF ? 0.0f : 1.0f;
    return 0.0f;
}

float tPlasmaLauncher::GetArmEnergy(int8_t element, uint8_t)
{
    if (!nWeapons::IsPricedForArming(*this, element))
        return 0.0f;
    const bool normal = fFiringMode == kModeNormal;
    switch (fLoad) {
    case kR:
    case kS:
    case kG:
        return (normal ? kRateNormal : kRateOther)[static_cast<std::size_t>(fLoad)];
    case kF:
        return fWeaponType == kF ? kRateNormal[kF] : kForeignFRate;
    case kI:
        return kRateNormal[kI];
    default:
        return 0.0f;
    }
}

float tPlasmaLauncher::TakeEnergy(float energy, float step)
{
    if (fOnLine && GetShotsLeft() == 0)
        fCharge = 0.0f;
    return tBaseWeapon::TakeEnergy(energy, step);
}

float tPlasmaLauncher::LimitElementStep(int32_t, float amount) const
{
    return LimitedByShots(amount);
}

bool tPlasmaLauncher::ChargesElement(int32_t element) const
{
    return element == 1 || !(IsPlasmaI() && fFiringMode == kModeNormal);
}

void tPlasmaLauncher::ResetChargeFields()
{
    if (fCurrentHealth > 0) {
        tBaseWeapon::ResetChargeFields();
        return;
    }
    if (fGraceTimer == 0.0f)
        fGraceTimer = kGraceTime;
}

float tPlasmaLauncher::GetExpectedDamage(uint8_t, int32_t, int32_t dieShift)
{
    // A negative shift counts as none.
    return dieShift <= 0 ? static_cast<float>(WarheadStrength(fLoad)) : 0.0f;
}

float tPlasmaLauncher::GetMinDamage(uint8_t)
{
    return 0.0f;
}

float tPlasmaLauncher::GetMaxDamage(uint8_t)
{
    return static_cast<float>(WarheadStrength(fLoad));
}

void tPlasmaLauncher::BuildRangeTable()
{
    fRangeTable.Clear();
    fRangeTable.ZeroExpected();
    const float range = 300.0f;
    fRangeTable.AddRanges(&range, 1);
}

bool tPlasmaLauncher::IsReady() const
{
    return fCharge >= fMaxCharge && GetWorkingElements() >= 1 && fOnLine;
}

uint8_t tPlasmaLauncher::GetByteFlag() const
{
    return fFireFlag;
}

int32_t tPlasmaLauncher::Fire(bool all)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return kNotUsable;
    const int32_t passes = all && !IsPlasmaI() ? kMaxShotsPerFire : 1;
    bool fired = false;
    int32_t status = kNotReady;
    for (int32_t pass = 0; pass < passes; ++pass) {
        status = CheckFire(0);
        if (status != kClearToFire && status != kNotUsable)
            break;
        if (IsErratic()) {
            if (services->IsPlayerShip())
                services->Presentation().ShowHudScrollText("ErraticSeeking", nullptr, kPlasmaLauncherScrollInterval);
            status = kNotInArc;
            break;
        }
        if (fMaxCharge > fCharge || fReloadTimer > 0.0001f ||
            (IsPlasmaI() && (fFiringMode == kModeShotgun || services->GetPlasmaILaunchDelay() > 1e-7f))) {
            status = kNotReady;
            break;
        }
        if (LacksLock())
            return kNotAllowed;
        if (fTargetID == -1 || GetByteFlag() == kShootToDisableFlag) {
            status = kNotAllowed;
            break;
        }
        if (IsOnPF() && fShotDelay > 0.0f) {
            status = kNotReady;
            break;
        }
        status = CheckAim(-1);
        if (status != kClearToFire)
            break;
        SpendShot(fTargetID, true);
        const float angle = GetOffCentreAngle();
        if (fFiringMode == kModeShotgun)
            LaunchShotgun(angle);
        else
            LaunchTorpedo(fTargetID, angle);
        AfterShot();
        fired = true;
    }
    return fired ? kFired : status;
}

int32_t tPlasmaLauncher::FireAtTarget(bool all, int32_t targetID)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return kNotUsable;
    const int32_t passes = all && !IsPlasmaI() ? kMaxShotsPerFire : 1;
    bool fired = false;
    int32_t status = kNotReady;
    for (int32_t pass = 0; pass < passes; ++pass) {
        const int32_t kept = fTargetID;
        fTargetID = targetID;
        status = CheckFire(0);
        fTargetID = kept;
        if (status != kClearToFire && status != kNotUsable)
            break;
        if (IsErratic()) {
            status = kNotInArc;
            break;
        }
        if (fMaxCharge > fCharge || (IsOnPF() && fShotDelay > 0.0f)) {
            status = kNotReady;
            break;
        }
        status = CheckAim(targetID);
        if (status != kClearToFire)
            break;
        SpendShot(targetID, false);
        LaunchTorpedo(targetID, GetOffCentreAngle());
        AfterShot();
        fired = true;
    }
    return fired ? kFired : status;
}

int32_t tPlasmaLauncher::CheckAim(int32_t targetID)
{
    if (!UpdateTargetBearing(targetID))
        return kNotInArc;
    if (!fOnLine && fGraceTimer < 1e-8f)
        return kNotUsable;
    CheckRange();
    return kClearToFire;
}

void tPlasmaLauncher::AfterShot()
{
    fShotDelay = fShotInterval;
    SetMode(fFiringMode);
    SortCharges();
}

void tPlasmaLauncher::SpendShot(int32_t targetID, bool setDelays)
{
    if (!IsPlasmaI()) {
        ResetCharge();
        return;
    }
    tShipServices* services = Services();
    if (setDelays && services != nullptr) {
        if (IsSmallTarget(targetID))
            services->SetPlasmaILaunchDelay(kImpulse);
        else if (services->World().Facts(targetID).fShip)
            services->SetPlasmaILaunchDelay(kTurn);
    }
    fCharge -= fMaxCharge;
    MarkChanged();
    fReloadTimer = 1.0f;
}

int32_t tPlasmaLauncher::FireSpecial()
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return kNotUsable;
    if (IsErratic()) {
        if (services->IsPlayerShip())
            services->Presentation().ShowHudScrollText("ErraticSeeking", nullptr, kPlasmaLauncherScrollInterval);
        return kNotInArc;
    }
    tShipSystems* set = GetOwner();
    if (set != nullptr && set->GetCloak() != nullptr && services->IsShipCloaked())
        return kNotInArc;
    if (!fOnLine && fGraceTimer < 1e-8f)
        return kNotUsable;
    if (LacksLock() || fTargetID == -1)
        return kNotAllowed;
    if (!UpdateTargetBearing(-1))
        return kNotInArc;
    if (fSpecialShots.Get() <= 0)
        return kNotReady;
    fSpecialShots.Set(fSpecialShots.Get() - 1);
    fSpecialTimer = 0.0f;
    fSpecialReadiness.mSetValue(0.0f);
    if (services->IsPlayerShip() && services->GetShipWildWeasel() >= 0)
        services->Presentation().ShowScrollingMessage("WeaselWarning", 3, kPlasmaLauncherScrollInterval);
    services->SpendShipWildWeasel();
    Launch(fTargetID, static_cast<uint8_t>(fWeaponType & 0xFF), 0, GetOffCentreAngle());
    return kFired;
}

int32_t tPlasmaLauncher::TorpedoStrength() const
{
    const int32_t strength = WarheadStrength(fLoad);
    return fFiringMode == kModeEnveloping && fLoad != kI ? strength * 2 : strength;
}

void tPlasmaLauncher::Launch(int32_t targetID, uint8_t kind, int16_t strength, float angle)
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    tNetMsg_kCreateSeeker body = nWeapons::SeekerBody(*this, services->World().NextFreeID(), strength);
    body.fTargetID = targetID;
    body.fWeaponKind = kind;
    nWeapons::QueueShot(services, body, nWeapons::ShotDelay(angle, kPlasmaLauncherDelayPerDegree, RollBelow(6) + 1));
}

void tPlasmaLauncher::LaunchTorpedo(int32_t targetID, float angle)
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    const int32_t strength = TorpedoStrength();
    Launch(targetID, static_cast<uint8_t>(fLoad), static_cast<int16_t>(strength), angle);
    nWeapons::LogWeaponDamage(services->GetShipID(), fTargetID, 0.0f, strength, "PlasmaLauncher");
    // A target this close catches the launching ship in the blast (a missing one does not).
    const float distance = nWeapons::DistanceToShipTarget(services);
    if (distance >= 0.0f && distance < kSelfHitRange && strength > 0)
        nWeapons::HurtFiringShip(services, fTargetBearing, static_cast<int32_t>(static_cast<float>(strength) * 0.25f),
                                 0);
}

void tPlasmaLauncher::LaunchShotgun(float angle)
{
    const int32_t count = fLoad == kR ? 5 : fLoad == kS ? 3 : fLoad == kG ? 2 : 1;
    ChooseShotgunTargets(count);
    tShipServices* services = Services();
    for (int32_t k = count; k >= 1; --k) {
        const int32_t target = fShotgunTargets[static_cast<std::size_t>(k - 1)];
        if (target == -1)
            continue;
        Launch(target, kShotgunKind, kShotgunStrength, angle);
        if (services != nullptr)
            nWeapons::LogWeaponDamage(services->GetShipID(), target, 0.0f, kShotgunStrength, "PlasmaLauncher");
    }
}

void tPlasmaLauncher::ChooseShotgunTargets(int32_t count)
{
    fShotgunTargets.fill(-1);
    fShotgunTargets[0] = fTargetID;
    int32_t next = 1;
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return;
    std::vector<int32_t> found;
    services->World().QueryNeighbours(services->GetShipPosition(), kShotgunReach, found);
    const int32_t main = fTargetID;
    const int32_t ship = services->GetShipID();
    const int32_t team = services->GetShipTeam();
    for (const int32_t id : found) {
        if (next >= count)
            break;
        if (id == ship || !services->World().Facts(id).fShip ||
            !((services->World().Facts(id).fPropertyFlags & (kPropertyTargetable)) != 0))
            continue;
        const int32_t other = services->World().Facts(id).fTeam;
        const int32_t relation = services->Teams().GetRelation(team, other);
        if (other == team || relation == 2 || relation == 3)
            continue;
        fTargetID = id;
        const bool bears = UpdateTargetBearing(-1) && services->World().Facts(id).fCloakState == 0;
        fTargetID = main;
        if (!bears)
            continue;
        int32_t entries = id == main ? 0 : 1;
        if (services->World().Facts(id).fSmallCraft) {
            tShipSystems* set = services->World().Facts(id).fSystems;
            const tExcessDamageSystem* excess = set != nullptr ? set->GetExcessDamage() : nullptr;
            entries = (excess != nullptr ? excess->GetIntactBoxes() : 0) - (id == main ? 1 : 0);
        }
        for (int32_t e = 0; e < entries && next < count; ++e)
            fShotgunTargets[static_cast<std::size_t>(next++)] = id;
    }
    fTargetID = main;
}

int32_t PlasmaCreatorAnchor()
{
    return CountLinkedCreators(
        {"tPlasmaF_Creator", "tPlasmaG_Creator", "tPlasmaI_Creator", "tPlasmaR_Creator", "tPlasmaS_Creator"});
}
