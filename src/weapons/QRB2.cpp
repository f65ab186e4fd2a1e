#include "weapons/QRB2.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "network/msg/NetMsgEntity.h"
#include "shipsys/BPVTable.h"
#include "shipsys/HelmOfficerSystem.h"
#include "shipsys/ShipServices.h"
#include "shipsys/ShipSystems.h"

namespace {

constexpr std::array<float, 4> kRadii = {10.0f, 20.0f, 30.0f, 40.0f};
// Damage points by radius setting (rows) and level 1 to 5.
constexpr std::array<std::array<uint8_t, 5>, 4> kFieldDamage = {
    {{4, 8, 12, 16, 20}, {4, 7, 11, 15, 18}, {3, 7, 10, 13, 17}, {3, 6, 9, 12, 15}}};
constexpr std::array<uint8_t, 3> kRadiusBits = {1, 2, 4};
constexpr std::array<uint8_t, 4> kLevelBits = {16, 32, 64, 128};

int32_t FieldDamage(int32_t setting, int32_t level)
{
    if (setting < 0 || setting > 3 || level < 1 || level > 5)
        return 0;
    return kFieldDamage[static_cast<std::size_t>(setting)][static_cast<std::size_t>(level - 1)];
}

}  // namespace

tQRB2::tQRB2(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    SetupBanks();
    BuildRangeTable();
    fRangeTableBuilt = false;
}

void tQRB2::SetupBanks()
{
    SetMode(0);
    SetBPV(LookUpBPV("QRB", 50700));
    fNumberofBanks = GetLastElementIndex() + 1;
    SetMaxHealth(fNumberofBanks * kHealthPerBox);
    SetHealth(fNumberofBanks * kHealthPerBox);
    SetMaxCharge(kEnergyPerBank);
    SetPowerConsumptionRate(static_cast<float>(fNumberofBanks) * kEnergyPerBank);
    if (fOwner != nullptr)
        fOwner->ComputeMaxQRBCapacity();
}

void tQRB2::SetLastElementIndex(int32_t index)
{
    tBaseWeapon::SetLastElementIndex(index);
    SetupBanks();
}

void tQRB2::SetMode(uint8_t mode)
{
    fFiringMode = mode;
}

int32_t tQRB2::GetRadiusSetting() const
{
    for (std::size_t s = 0; s < kRadiusBits.size(); ++s)
        if ((fFiringMode & kRadiusBits[s]) != 0)
            return static_cast<int32_t>(s);
    return 3;
}

int32_t tQRB2::GetLevelSetting() const
{
    for (std::size_t l = kLevelBits.size(); l > 0; --l)
        if ((fFiringMode & kLevelBits[l - 1]) != 0)
            return static_cast<int32_t>(l);
    return 5;
}

void tQRB2::SetRadiusSetting(int32_t setting)
{
    if (setting < 0 || setting > 3)
        return;
    fFiringMode = static_cast<uint8_t>(fFiringMode & ~0x07);
    if (setting < 3)
        fFiringMode = static_cast<uint8_t>(fFiringMode | kRadiusBits[static_cast<std::size_t>(setting)]);
}

void tQRB2::SetLevelSetting(int32_t level)
{
    if (level < 1 || level > 5)
        return;
    fFiringMode = static_cast<uint8_t>(fFiringMode & 0x0F);
    if (level < 5)
        fFiringMode = static_cast<uint8_t>(fFiringMode | kLevelBits[static_cast<std::size_t>(level - 1)]);
}

float tQRB2::GetRadius() const
{
    return kRadii[static_cast<std::size_t>(GetRadiusSetting())];
}

float tQRB2::GetFieldRadius() const
{
    tShipServices* services = fOwner != nullptr ? &fOwner->GetServices() : nullptr;
    return GetRadius() + (services != nullptr ? services->GetShipRadius() : 0.0f);
}

void tQRB2::BuildRangeTable()
{
    const float ship = fOwner != nullptr ? fOwner->GetServices().GetShipRadius() : 0.0f;
    for (std::size_t s = 0; s < kBanks; ++s)
        fFieldRadii[s] = kRadii[s] + ship;
    fRangeTable.Clear();
    fRangeTable.AddRanges(fFieldRadii.data(), kBanks);
}

int32_t tQRB2::GetActiveFieldStrength() const
{
    int32_t sum = 0;
    const int32_t working = GetWorkingElements();
    for (int32_t i = 0; i < working && i < kBanks; ++i) {
        const std::size_t b = Index(i);
        if (fQRBDurationTimer[b] > 0.0f && fQRBDurationTimer[b] <= kFieldDuration)
            sum += fDamageRemaining[b];
    }
    return sum;
}

int32_t tQRB2::GetActiveRadiusSetting() const
{
    int32_t best = -1;
    if (fSphereIDs[0] != -1 && fRadiusSettings[0] >= 0)
        best = fRadiusSettings[0];
    if (fSphereIDs[1] != -1)
        best = std::max(best, fRadiusSettings[1]);
    return best;
}

int32_t tQRB2::AbsorbDamage(int32_t damage, int32_t setting, int32_t* absorbed)
{
    const int32_t working = GetWorkingElements();
    for (int32_t i = 0; i < working && i < kBanks; ++i) {
        const std::size_t b = Index(i);
        if (fSphereIDs[b] == -1 || fRadiusSettings[b] != setting)
            continue;
        if (damage > fDamageRemaining[b]) {
            if (absorbed != nullptr)
                *absorbed += fDamageRemaining[b];
            damage -= fDamageRemaining[b];
            fDamageRemaining[b] = 0;
        } else {
            if (absorbed != nullptr)
                *absorbed += damage;
            fDamageRemaining[b] -= damage;
            return 0;
        }
    }
    return damage;
}

int32_t tQRB2::CountRecoveringBanks() const
{
    return static_cast<int32_t>(std::count_if(fRecoverTimer.begin(), fRecoverTimer.end(),
                                              [](float timer) { return timer > 1e-7f; }));
}

bool tQRB2::IsReady() const
{
    if (fBankUsedthisTimeSlice || GetWorkingElements() <= 0 || !fOnLine || fOwner == nullptr ||
        fOwner->GetQRBCharge() < 0.0f)
        return false;
    const int32_t working = GetWorkingElements();
    for (int32_t i = 0; i < working && i < kBanks; ++i)
        if (fRecoverTimer[Index(i)] < 1e-6f)
            return true;
    return false;
}

int32_t tQRB2::Fire(bool all)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return kNotUsable;
    int32_t status = kClearToFire;
    const int32_t passes = all ? kMaxShotsPerFire : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (services->IsNebulaActive()) {
            if (services->IsPlayerShip())
                services->ShowHudScrollText("QRBWarning", "", 0.25f);
            return kNotUsable;
        }
        const tHelmOfficerSystem* helm = fOwner->GetHelmOfficer();
        if (GetByteFlag() == kShootToDisableFlag) {
            status = kNotUsable;
            break;
        }
        if (services->IsShipCloaked()) {
            status = kNoTarget;
            break;
        }
        if (!IsReady()) {
            status = kNotReady;
            break;
        }
        if (helm != nullptr && helm->IsErraticManeuversOn()) {
            status = kTooClose;
            break;
        }
        const int32_t working = GetWorkingElements();
        for (int32_t i = 0; i < working && i < kBanks; ++i) {
            if (!(fRecoverTimer[Index(i)] < 1e-7f))
                continue;
            fRecoverTimer[Index(i)] = 0.0f;
            fCurrentBank = i;
            ActivateBank(i, fTargetID);
            status = kFired;
            fBankUsedthisTimeSlice = false;
            if (!all)
                break;
        }
    }
    fBankUsedthisTimeSlice = true;
    return status;
}

int32_t tQRB2::ActivateBank(int32_t bank, int32_t targetID)
{
    tShipServices* services = Services();
    if (services == nullptr || fOwner == nullptr)
        return 0;
    const std::size_t b = Index(bank);
    const int32_t setting = GetRadiusSetting();
    const float charge = fOwner->GetQRBCharge();
    const int32_t level = std::isfinite(charge) ? static_cast<int32_t>(std::min(5.0f, std::nearbyint(charge))) : 0;
    if (level <= 0)
        return 0;
    fOwner->DrawQRBCharge(static_cast<float>(level));
    fRecoverTimer[b] = kRecoverTime;
    fQRBDurationTimer[b] = GetExpansionTime() + kFieldDuration;
    fRadiusSettings[b] = setting;
    fSphereIDs[b] = -1;
    fDamageRemaining[b] = FieldDamage(setting, level);
    fBankUsedthisTimeSlice = true;
    tNetMsg_kCreateQRB body;
    body.fTargetID = targetID;
    body.fNewEntityID = services->NextFreeID();
    body.fWeaponIndex = static_cast<uint8_t>(fMountID & 0xFF);
    body.fMode = fFiringMode;
    body.fValue = fDamageRemaining[b];
    body.fSpecialDamageFlags = 8;
    body.fSize = GetFieldRadius();
    fSphereIDs[b] = body.fNewEntityID;
    services->GetNetQueue().QueueMsg(body, kMsgCreateQRB, services->GetShipID(), 0.0);
    MarkChanged();
    return fDamageRemaining[b];
}

void tQRB2::SetBankTimers(int32_t bank, float recover, float duration)
{
    fRecoverTimer[Index(bank)] = recover;
    fQRBDurationTimer[Index(bank)] = duration;
}

float tQRB2::GetPowerConsumption()
{
    const int32_t working = GetWorkingElements();
    if (working < 1 || fOwner == nullptr)
        return 0.0f;
    const float boxes = static_cast<float>(fOwner->GetQRBBoxesOnLine());
    if (!(fOwner->GetQRBCharge() < boxes * kEnergyPerBank))
        return 0.0f;
    const tMinMaxFloat* rate = fOwner->DesiredQRBRateValue();
    const float desired = rate != nullptr ? rate->GetFloatValue() : 0.0f;
    return static_cast<float>(static_cast<int32_t>(static_cast<float>(working) * kEnergyPerBank)) * desired;
}

float tQRB2::TakeEnergy(float energy, float step)
{
    const float amount = std::min(energy, GetPowerConsumption());
    tShipServices* services = Services();
    if (fOwner != nullptr && services != nullptr)
        fOwner->AddQRBCharge(amount * step * services->GetChargeRate());
    SortBanks();
    return energy - amount;
}

void tQRB2::SortBanks()
{
    if (GetWorkingElements() < 2 || !(fRecoverTimer[1] < fRecoverTimer[0]))
        return;
    std::swap(fRecoverTimer[0], fRecoverTimer[1]);
    std::swap(fQRBDurationTimer[0], fQRBDurationTimer[1]);
    std::swap(fDamageRemaining[0], fDamageRemaining[1]);
    std::swap(fRadiusSettings[0], fRadiusSettings[1]);
    std::swap(fSphereIDs[0], fSphereIDs[1]);
}

void tQRB2::Collapse(int32_t bank)
{
    fQRBDurationTimer[Index(bank)] = 0.0f;
    fDamageRemaining[Index(bank)] = 0;
}

void tQRB2::CollapseAllFields()
{
    for (int32_t i = 0; i < kBanks; ++i)
        if (fQRBDurationTimer[Index(i)] != 0.0f)
            Collapse(i);
}

void tQRB2::Update(float step)
{
    tRepairableShipSystem::Update(step);
    if (!fRangeTableBuilt) {
        BuildRangeTable();
        fRangeTableBuilt = true;
    }
    fBankUsedthisTimeSlice = false;
    const int32_t boxes = std::min(GetMaxBoxes(), kBanks);
    const int32_t working = GetWorkingElements();
    const float window = GetExpansionTime() / 4.0f + kFieldDuration;
    const auto forming = [window](float d) { return d > 0.0f && d <= window; };
    if (fOwner != nullptr && (forming(fQRBDurationTimer[0]) || forming(fQRBDurationTimer[1]))) {
        const tHelmOfficerSystem* helm = fOwner->GetHelmOfficer();
        tShipServices& services = fOwner->GetServices();
        if ((helm != nullptr && helm->IsErraticManeuversOn()) || services.GetShipWildWeasel() >= 0 ||
            fOwner->IsBrokenDown())
            CollapseAllFields();
    }
    if (boxes == 1 && working <= 0 && fQRBDurationTimer[0] > 0.0f)
        Collapse(0);
    if (boxes == 2) {
        if (working <= 0) {
            Collapse(0);
            Collapse(1);
        } else if (working == 1 && fQRBDurationTimer[0] > 0.0f && fQRBDurationTimer[1] > 0.0f) {
            Collapse(1);
        }
    }
    for (int32_t i = 0; i < boxes; ++i) {
        const std::size_t b = Index(i);
        if (fQRBDurationTimer[b] > 0.0f) {
            fQRBDurationTimer[b] -= step;
            if (fQRBDurationTimer[b] <= 0.0f)
                Collapse(i);
        }
        if (i < working && fQRBDurationTimer[b] <= 0.0f && fRecoverTimer[b] > 0.0f)
            fRecoverTimer[b] = std::max(0.0f, fRecoverTimer[b] - step);
        if (fDamageRemaining[b] < 1 || fQRBDurationTimer[b] <= 0.0f) {
            fQRBDurationTimer[b] = 0.0f;
            fSphereIDs[b] = -1;
        }
    }
    fCharge = working >= 1 ? (kRecoverTime - fRecoverTimer[0]) / kRecoverTime * fMaxCharge : 0.0f;
    fCharge2 = working >= 2 ? (kRecoverTime - fRecoverTimer[1]) / kRecoverTime * fMaxCharge : 0.0f;
}

float tQRB2::GetExpectedDamage(uint8_t bracket, int32_t, int32_t)
{
    if (fOwner == nullptr || bracket > fRadiusSettings[0])
        return 0.0f;
    const int32_t working = GetWorkingElements();
    if (working <= 0)
        return 0.0f;
    float energy = fOwner->GetQRBCharge();
    float sum = 0.0f;
    for (int32_t i = 0; i < working && i < kBanks && energy > 0.0f; ++i) {
        if (!(fRecoverTimer[Index(i)] < 1e-7f))
            continue;
        int32_t level = 5;
        if (energy > kEnergyPerBank) {
            energy -= kEnergyPerBank;
        } else {
            level = static_cast<int32_t>(std::nearbyint(energy));
            energy = 0.0f;
        }
        if (level > 1)
            sum += static_cast<float>(FieldDamage(GetRadiusSetting(), level));
    }
    return sum / static_cast<float>(working);
}

float tQRB2::GetMinDamage(uint8_t bracket)
{
    return GetExpectedDamage(bracket, 0, 0);
}

float tQRB2::GetMaxDamage(uint8_t bracket)
{
    return GetExpectedDamage(bracket, 0, 0);
}

int32_t tQRB2::CheckRange()
{
    return 0;
}

float tQRB2::GetHoldEnergy(int8_t, uint8_t)
{
    return 0.0f;
}

float tQRB2::GetArmEnergy(int8_t, uint8_t)
{
    if (fOwner == nullptr || fOwner->GetQRBCharge() == fOwner->GetMaxQRBCapacity())
        return 0.0f;
    const tMinMaxFloat* rate = fOwner->DesiredQRBRateValue();
    return fOwner->GetQRBEnergyOnLine() * (rate != nullptr ? rate->GetFloatValue() : 0.0f);
}
