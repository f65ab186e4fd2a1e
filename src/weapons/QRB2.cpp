/*
 * Raises fields around the ship that both absorb incoming damage and hurt what comes within reach,
 * spending one pool per field for both. Fire and FireAt lead through RaiseReadyBanks to
 * ActivateBank, which turns the ship's shared charge into a pool, timers and a sphere entity.
 * TakeEnergy refills that charge, then lets the standing fields strike through DamageBanks and
 * sorts the banks. Update runs the timers and removes spheres whose time or pool has ended. A
 * bank's timers, pool, radius setting and sphere ID sit at the same index in separate arrays and
 * have to change together.
 */
#include "weapons/QRB2.h"

#include "common/DataStore/FieldStream.h"
#include "entity/specs/EntityBits.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/QRBFields.h"
#include "weapons/Vortane.h"
#include "weapons/WeaponShots.h"
#include "weapons/WeaponStreamFlags.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace {

// Indexed by the radius setting 0 to 3. The ship's own radius is added wherever the distance to
// the field's edge is needed.
constexpr std::array<float, 4> kRadii = {10.0f, 20.0f, 30.0f, 40.0f};
// Damage points by radius setting (rows) and level 1 to 5.
constexpr std::array<std::array<uint8_t, 5>, 4> kFieldDamage = {
    {{4, 8, 12, 16, 20}, {4, 7, 11, 15, 18}, {3, 7, 10, 13, 17}, {3, 6, 9, 12, 15}}};
// Settings 0 to 2 have a bit each; setting 3 is told by none of them being set. The levels below
// work alike: 1 to 4 have bits, and level 5 has none.
constexpr std::array<uint8_t, 3> kRadiusBits = {1, 2, 4};
constexpr std::array<uint8_t, 4> kLevelBits = {16, 32, 64, 128};
// Seekers a field lets pass: plasma torpedoes, Quellon shots, Vortane shots and type 28.
constexpr std::array<int32_t, 10> kPassingSeekers = {0, 1, 2, 3, 4, 11, 12, 16, 17, 28};
// Weapon entities the field finds around the ship besides the threat lists.
constexpr std::array<int32_t, 4> kNearbyKinds = {37, 13, 16, 17};
// These two are sent as damage to a Vortane shot or a mine that meets a field, however much the
// field absorbed.
constexpr int32_t kShotKill = 8320;
constexpr int32_t kMineKill = 6400;
constexpr uint8_t kKillKind = 5;
constexpr uint8_t kShotHitKind = 2;
constexpr uint8_t kMineHitKind = 8;
constexpr uint8_t kFieldHitByte = 8;
constexpr int32_t kSettingPack = 65536;
const std::array<const char*, tQRB2::kBanks> kRecoverNames = {"fRecoverTimer[0]", "fRecoverTimer[1]",
                                                              "fRecoverTimer[2]", "fRecoverTimer[3]"};
const std::array<const char*, tQRB2::kBanks> kDurationNames = {"fQRBDurationTimer[0]", "fQRBDurationTimer[1]",
                                                               "fQRBDurationTimer[2]", "fQRBDurationTimer[3]"};
const std::array<const char*, tQRB2::kBanks> kDamageNames = {"fDamageRemaining[0]", "fDamageRemaining[1]",
                                                             "fDamageRemaining[2]", "fDamageRemaining[3]"};

// a + b held to the int range, added in a width that cannot overflow.
int32_t SaturatedSum(int32_t a, int32_t b)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// Over the fixed lists above: a loop of known length, unrolled where it is asked.
template <std::size_t kCount>
bool IsOneOf(int32_t value, const std::array<int32_t, kCount>& values)
{
    bool found = false;
    for (const int32_t v : values)
        found |= v == value;
    return found;
}

// Setting 2 at level 4 gives row 2, column 3, which is 13. Values outside the table give 0, so a
// caller needs no range check of its own before the lookup.
int32_t FieldDamage(int32_t setting, int32_t level)
{
    if (setting < 0 || setting > 3 || level < 1 || level > 5)
        return 0;
    return kFieldDamage[static_cast<std::size_t>(setting)][static_cast<std::size_t>(level - 1)];
}

// The most a bank's field holds: the table's largest entry.
constexpr int32_t LargestFieldDamage()
{
    int32_t largest = 0;
    for (const auto& row : kFieldDamage)
        for (const uint8_t damage : row)
            largest = std::max<int32_t>(largest, damage);
    return largest;
}

}  // namespace

tQRB2::tQRB2(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    SetupBanks();
    BuildRangeTable();
    // The table is built now so that it is usable at once, but the flag stays false: the first
    // Update builds it again with the ship's radius as it is by then.
    fRangeTableBuilt = false;
}

// Spheres are entities in the world and would outlive the launcher, so each bank gives up its own.
tQRB2::~tQRB2()
{
    for (int32_t bank = 0; bank < kBanks; ++bank)
        RemoveSphere(bank);
}

// Writes or reads the bank fields after the base's. Numbers go through local copies, so a bad
// value in a stream never reaches the members. The bank count comes first because it decides how
// many timer and pool entries follow; reader and writer must walk the same number.
uint32_t tQRB2::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    flags = tBaseWeapon::StreamOwnFields(stream, flags, mode);
    if (!nWeapons::StreamsOwnFields(flags))
        return flags;
    flags = StreamHeader(stream, flags, mode);
    int32_t banks = fNumberofBanks;
    int32_t current = fCurrentBank;
    StreamFieldI32(banks, stream, mode, "fNumberofBanks");
    StreamFieldI32(current, stream, mode, "fCurrentBank");
    StreamFieldBool(fBankUsedthisTimeSlice, stream, mode, "fBankUsedthisTimeSlice");
    std::array<float, kBanks> recover = fRecoverTimer;
    std::array<float, kBanks> duration = fQRBDurationTimer;
    std::array<int32_t, kBanks> damage = fDamageRemaining;
    // A count read as 7 is walked as 4, the size of the arrays, and a negative one as 0. Neither
    // is kept as the bank count further down.
    const int32_t listed = std::clamp(banks, 0, kBanks);
    for (int32_t i = 0; i < listed; ++i) {
        const std::size_t b = Index(i);
        StreamFieldFloat(recover[b], stream, mode, kRecoverNames[b]);
        StreamFieldFloat(duration[b], stream, mode, kDurationNames[b]);
        StreamFieldI32(damage[b], stream, mode, kDamageNames[b]);
    }
    if ((mode & tFieldStream::kWrite) != 0)
        return flags;
    // What was read is kept only where it is in range.
    if (banks >= 1 && banks <= kBanks)
        fNumberofBanks = banks;
    if (current >= 0 && current < kBanks)
        fCurrentBank = current;
    for (int32_t i = 0; i < listed; ++i) {
        const std::size_t b = Index(i);
        // The finite test turns away NaN and infinity; an infinite timer would never run out in
        // Update. A rejected entry leaves the bank's present value in place.
        if (std::isfinite(recover[b]) && recover[b] >= 0.0f)
            fRecoverTimer[b] = recover[b];
        if (std::isfinite(duration[b]) && duration[b] >= 0.0f)
            fQRBDurationTimer[b] = duration[b];
        if (damage[b] >= 0 && damage[b] <= LargestFieldDamage())
            fDamageRemaining[b] = damage[b];
    }
    return flags;
}

// Only the flag falls: timers, pools and the ship's charge stay as they are, and IsReady refuses
// while it is down.
void tQRB2::SetOffLine()
{
    fOnLine = false;
}

// The energy is held by the ship, not by this weapon, so a reset also draws one bank's worth from
// the shared charge.
void tQRB2::ResetChargeFields()
{
    tBaseWeapon::ResetChargeFields();
    if (fOwner != nullptr)
        fOwner->DrawQRBCharge(fMaxCharge);
}

// Banks are lost from the top: with one element left bank 1 is cleared, with none bank 0 as well.
// A cleared bank starts its whole recovery again. Its sphere is not removed here; the empty pool
// makes Update do that.
void tQRB2::OnElementsLost()
{
    const int32_t working = GetWorkingElements();
    const auto clear = [this](std::size_t b) {
        fRecoverTimer[b] = kRecoverTime;
        fQRBDurationTimer[b] = 0.0f;
        fDamageRemaining[b] = 0;
    };
    if (working < 2)
        clear(1);
    if (working < 1)
        clear(0);
    if (fOwner == nullptr)
        return;
    // The shared charge may not exceed what the boxes still on line can hold, so the surplus goes
    // with the lost element.
    const float online = static_cast<float>(fOwner->GetQRBBoxesOnLine()) * kEnergyPerBank;
    if (fOwner->GetQRBCharge() > online)
        fOwner->SetQRBCharge(online);
}

// With more than 1 in the ship's charge only the recovery counts. Otherwise the longer of recovery
// and filling time is given: a capacity of 10 at a rate of 0.5 takes 20. A rate of 0 is answered
// before the division.
float tQRB2::GetTimeToCharge(uint8_t bank) const
{
    const float recover = fRecoverTimer[Index(bank)];
    if (fOwner == nullptr || fOwner->GetQRBCharge() > 1.0f)
        return recover;
    const tMinMaxFloat* value = fOwner->DesiredQRBRateValue();
    const float rate = value != nullptr ? value->GetFloatValue() : 0.0f;
    if (rate == 0.0f)
        return kNeverCharges;
    return std::max(recover, fOwner->GetMaxQRBCapacity() / rate);
}

void tQRB2::RemoveSphere(int32_t bank)
{
    const std::size_t b = Index(bank);
    const int32_t id = fSphereIDs[b];
    if (id == -1)
        return;
    tShipServices* services = Services();
    if (services != nullptr) {
        // The stored ID alone is not enough, since the sphere may be gone and the number may
        // belong to something else. It is destroyed only if it is still a weapon of this type.
        const tShipEntityFacts facts = services->World().Facts(id);
        if (facts.fExists && facts.fWeapon && facts.fWeaponType == kWeaponType)
            services->World().DestroyEntity(id);
    }
    // A sphere gone already leaves no ID behind either.
    fSphereIDs[b] = -1;
}

// Derives everything that depends on the number of boxes; a last index of 1 means two banks.
// Health is set to the full value too, so a call on a damaged launcher also restores it. The
// ship's shared capacity is recomputed last, after this launcher's own values are in place.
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
    // The bank count, health and power rate all follow from the index, so they are derived again
    // right after it changes.
    SetupBanks();
}

void tQRB2::SetMode(uint8_t mode)
{
    fFiringMode = mode;
}

int32_t tQRB2::GetRadiusSetting() const
{
    return RadiusSettingOf(fFiringMode);
}

// The lowest bit wins: mode 3 has the bits of settings 0 and 1 and gives 0. With none of the three
// bits the answer is 3, so mode 0 means the widest field.
int32_t tQRB2::RadiusSettingOf(uint8_t mode)
{
    for (std::size_t s = 0; s < kRadiusBits.size(); ++s)
        if ((mode & kRadiusBits[s]) != 0)
            return static_cast<int32_t>(s);
    return 3;
}

// Searched from the top, so the highest bit wins: 16 and 32 together give level 2. No bit at all
// means level 5.
int32_t tQRB2::GetLevelSetting() const
{
    for (std::size_t l = kLevelBits.size(); l > 0; --l)
        if ((fFiringMode & kLevelBits[l - 1]) != 0)
            return static_cast<int32_t>(l);
    return 5;
}

// Replaces the radius bits and keeps the rest: mode 34 with setting 2 becomes 32 + 4 = 36, and
// with setting 3 just 32. A setting outside 0 to 3 changes nothing.
void tQRB2::SetRadiusSetting(int32_t setting)
{
    if (setting < 0 || setting > 3)
        return;
    fFiringMode = static_cast<uint8_t>(fFiringMode & ~0x07);
    if (setting < 3)
        fFiringMode = static_cast<uint8_t>(fFiringMode | kRadiusBits[static_cast<std::size_t>(setting)]);
}

// The low four bits stay and the level bits are replaced: mode 36 at level 3 becomes 4 + 64 = 68,
// and at level 5 it becomes 4.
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

// The field starts at the hull: setting 3 on a ship of radius 2 reaches 42. Without an owner only
// the setting's radius is left.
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
    // The table is built more than once, so the old ranges go first; otherwise the new ones would
    // be added behind them.
    fRangeTable.Clear();
    fRangeTable.AddRanges(fFieldRadii.data(), kBanks);
}

int32_t tQRB2::GetActiveFieldStrength() const
{
    // Summed wide: the banks' words are bounded where they are read, the sum is held to
    // the int range all the same.
    int64_t sum = 0;
    const int32_t working = GetWorkingElements();
    for (int32_t i = 0; i < working && i < kBanks; ++i) {
        const std::size_t b = Index(i);
        // A timer above kFieldDuration means the field is still expanding, and such a bank adds
        // nothing yet. It counts from the moment the expansion time has run off.
        if (fQRBDurationTimer[b] > 0.0f && fQRBDurationTimer[b] <= kFieldDuration)
            sum += fDamageRemaining[b];
    }
    return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// The widest setting among the first two banks that have a sphere, or -1 when neither has one. It
// goes by the sphere, so a field that is still expanding counts here, unlike in the strength
// above.
int32_t tQRB2::GetActiveRadiusSetting() const
{
    int32_t best = -1;
    if (fSphereIDs[0] != -1 && fRadiusSettings[0] >= 0)
        best = fRadiusSettings[0];
    if (fSphereIDs[1] != -1)
        best = std::max(best, fRadiusSettings[1]);
    return best;
}

// Takes damage out of the pools of banks raised at this setting, in bank order, and returns what
// is left. With 15 against pools of 8 and 20, the first is emptied, the second drops to 13 and the
// result is 0. The amount taken is added to *absorbed, so the caller has to start it at a known
// value; null is allowed.
int32_t tQRB2::AbsorbDamage(int32_t damage, int32_t setting, int32_t* absorbed)
{
    // No damage, nothing taken: a field never grows from a hit.
    if (damage <= 0)
        return damage;
    const int32_t working = GetWorkingElements();
    for (int32_t i = 0; i < working && i < kBanks; ++i) {
        const std::size_t b = Index(i);
        if (fSphereIDs[b] == -1 || fRadiusSettings[b] != setting)
            continue;
        // Damage equal to the pool takes the other branch: the pool ends at 0 and nothing is
        // passed on.
        if (damage > fDamageRemaining[b]) {
            if (absorbed != nullptr)
                *absorbed = SaturatedSum(*absorbed, fDamageRemaining[b]);
            damage -= fDamageRemaining[b];
            fDamageRemaining[b] = 0;
        } else {
            if (absorbed != nullptr)
                *absorbed = SaturatedSum(*absorbed, damage);
            fDamageRemaining[b] -= damage;
            return 0;
        }
    }
    return damage;
}

int32_t tQRB2::CountRecoveringBanks() const
{
    return static_cast<int32_t>(
        std::count_if(fRecoverTimer.begin(), fRecoverTimer.end(), [](float timer) { return timer > 1e-7f; }));
}

bool tQRB2::IsReady() const
{
    // The slice flag holds the banks back after a firing attempt until the next Update clears it.
    // Past these tests, one working bank that has finished recovering is enough.
    if (fBankUsedthisTimeSlice || GetWorkingElements() <= 0 || !fOnLine || fOwner == nullptr ||
        fOwner->GetQRBCharge() < 0.0f)
        return false;
    const int32_t working = GetWorkingElements();
    for (int32_t i = 0; i < working && i < kBanks; ++i)
        if (fRecoverTimer[Index(i)] < 1e-6f)
            return true;
    return false;
}

// Tries the ship's current target, once or in several passes. The nebula test leaves at once,
// while the refusals below it only end the loop, so after them the time slice is still marked as
// used.
int32_t tQRB2::Fire(bool all)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return kNotUsable;
    int32_t status = kClearToFire;
    const int32_t passes = all ? kMaxShotsPerFire : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (services->Session().IsNebulaActive()) {
            if (services->IsPlayerShip())
                services->Presentation().ShowHudScrollText("QRBWarning", "", 0.25f);
            return kNotUsable;
        }
        const tHelmOfficerSystem* helm = fOwner->GetHelmOfficer();
        if (fDamageFlickerTime > 0.0f || GetByteFlag() == kShootToDisableFlag) {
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
        if (RaiseReadyBanks(fTargetID, all))
            status = kFired;
    }
    fBankUsedthisTimeSlice = true;
    return status;
}

// Raises fields for a target named by the caller, in a single pass. The weapon's own target is
// neither read nor changed.
int32_t tQRB2::FireAt(int32_t targetID, bool all)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return kNotUsable;
    if (services->Session().IsNebulaActive()) {
        if (services->IsPlayerShip())
            services->Presentation().ShowHudScrollText("QRBWarning", "", 0.25f);
        return kNotUsable;
    }
    if (fDamageFlickerTime > 0.0f || GetByteFlag() == kShootToDisableFlag || !IsReady())
        return kFired;
    const bool raised = RaiseReadyBanks(targetID, all);
    fBankUsedthisTimeSlice = true;
    return raised ? kFired : kClearToFire;
}

bool tQRB2::RaiseReadyBanks(int32_t targetID, bool all)
{
    bool raised = false;
    const int32_t working = GetWorkingElements();
    for (int32_t i = 0; i < working && i < kBanks; ++i) {
        // Written as a negated comparison so that a timer that is not a number counts as not
        // ready.
        if (!(fRecoverTimer[Index(i)] < 1e-7f))
            continue;
        fRecoverTimer[Index(i)] = 0.0f;
        fCurrentBank = i;
        ActivateBank(i, targetID);
        raised = true;
        // ActivateBank has set this flag, which would make IsReady refuse the next pass of Fire.
        // Both callers set it again once they are done.
        fBankUsedthisTimeSlice = false;
        if (!all)
            break;
    }
    return raised;
}

// Raises one field and returns its pool, or 0 if there is too little charge. The level is the
// ship's charge rounded to a whole number and held to 5: a charge of 3.4 at radius setting 1 gives
// level 3 and a pool of 11.
int32_t tQRB2::ActivateBank(int32_t bank, int32_t targetID)
{
    tShipServices* services = Services();
    if (services == nullptr || fOwner == nullptr)
        return 0;
    const std::size_t b = Index(bank);
    const int32_t setting = GetRadiusSetting();
    const float charge = fOwner->GetQRBCharge();
    // A charge that is not finite must not reach the conversion to int, where NaN has no defined
    // result. In the default rounding mode halves go to the even number, so 0.5 gives 0 and raises
    // nothing, while 1.5 gives 2.
    const int32_t level = std::isfinite(charge) ? static_cast<int32_t>(std::min(5.0f, std::nearbyint(charge))) : 0;
    if (level <= 0)
        return 0;
    fOwner->DrawQRBCharge(static_cast<float>(level));
    fRecoverTimer[b] = kRecoverTime;
    // One timer covers both phases: the part above kFieldDuration is the expansion, the rest is
    // the time the field is effective. Other methods tell the phases apart by that limit.
    fQRBDurationTimer[b] = GetExpansionTime() + kFieldDuration;
    fRadiusSettings[b] = setting;
    // The old sphere has to go before its ID is overwritten below, or nothing would remember it
    // for removal.
    RemoveSphere(bank);
    fDamageRemaining[b] = FieldDamage(setting, level);
    fBankUsedthisTimeSlice = true;
    tNetMsg_kCreateQRB body;
    body.fTargetID = targetID;
    body.fNewEntityID = services->World().NextFreeID();
    body.fWeaponIndex = static_cast<uint8_t>(fMountID & 0xFF);
    body.fMode = fFiringMode;
    body.fValue = fDamageRemaining[b];
    body.fSpecialDamageFlags = 8;
    body.fSize = GetFieldRadius();
    // The ID is chosen before the message is queued, so the bank knows its sphere without waiting
    // for the message to be handled.
    fSphereIDs[b] = body.fNewEntityID;
    services->GetNetQueue().QueueMsg(body, tNetMsgId::kCreateQRB, services->GetShipID(), 0.0);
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
    // A full charge asks for no power. The negated comparison also gives 0 when the charge is not
    // a number.
    if (!(fOwner->GetQRBCharge() < boxes * kEnergyPerBank))
        return 0.0f;
    const tMinMaxFloat* rate = fOwner->DesiredQRBRateValue();
    const float desired = rate != nullptr ? rate->GetFloatValue() : 0.0f;
    return static_cast<float>(static_cast<int32_t>(static_cast<float>(working) * kEnergyPerBank)) * desired;
}

// Takes at most what the banks consume and returns the rest: 8 offered against a consumption of 5
// leaves 3. The fields strike from here as well, even when no energy was offered, so this call is
// part of their timing and not only of the charging.
float tQRB2::TakeEnergy(float energy, float step)
{
    const float amount = std::min(energy, GetPowerConsumption());
    tShipServices* services = Services();
    if (fOwner != nullptr && services != nullptr)
        fOwner->AddQRBCharge(amount * step * services->Clocks().GetChargeRate());
    DamageBanks();
    // Sorting waits until the strikes are over, because DamageBanks walks the banks by index.
    SortBanks();
    return energy - amount;
}

// Keeps the bank that recovers sooner in slot 0; equal timers stay put. Only the first two banks
// take part.
void tQRB2::SortBanks()
{
    if (GetWorkingElements() < 2 || !(fRecoverTimer[1] < fRecoverTimer[0]))
        return;
    // Every per-bank array has to be swapped. If one were left out, a pool would end up with the
    // other bank's timer or sphere.
    std::swap(fRecoverTimer[0], fRecoverTimer[1]);
    std::swap(fQRBDurationTimer[0], fQRBDurationTimer[1]);
    std::swap(fDamageRemaining[0], fDamageRemaining[1]);
    std::swap(fRadiusSettings[0], fRadiusSettings[1]);
    std::swap(fSphereIDs[0], fSphereIDs[1]);
}

// Ends a field without touching its sphere or its recovery timer. Update sees the zeros and
// removes the sphere.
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

// Advances the banks by one step: first the events that bring fields down, then the timers, then
// the displayed charges. The slice flag is cleared here, which lets the launcher fire again.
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
    // A field can be brought down from the last quarter of its expansion onward. With an expansion
    // of 4 and a duration of 10, a new timer stands at 14 and the window begins at 11.
    const float window = GetExpansionTime() / 4.0f + kFieldDuration;
    const auto forming = [window](float d) { return d > 0.0f && d <= window; };
    if (fOwner != nullptr && (forming(fQRBDurationTimer[0]) || forming(fQRBDurationTimer[1]))) {
        const tHelmOfficerSystem* helm = fOwner->GetHelmOfficer();
        tShipServices& services = fOwner->GetServices();
        // Erratic manoeuvres, a wild weasel or a breakdown end the fields. The ship's state is
        // asked only while one of the first two is within the window.
        if ((helm != nullptr && helm->IsErraticManeuversOn()) || services.GetShipWildWeasel() >= 0 ||
            fOwner->IsBrokenDown())
            CollapseAllFields();
    }
    if (boxes == 1 && working <= 0 && fQRBDurationTimer[0] > 0.0f)
        Collapse(0);
    if (boxes == 2) {
        if (working <= 0) {
            Collapse(0);
            // With two boxes and none working both fields go. With one working only a second field
            // goes, so a single field survives in whichever slot it stands.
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
        // Recovery begins only after the field has ended, so the two times add up instead of
        // overlapping. Banks without a working element do not recover at all.
        if (i < working && fQRBDurationTimer[b] <= 0.0f && fRecoverTimer[b] > 0.0f)
            fRecoverTimer[b] = std::max(0.0f, fRecoverTimer[b] - step);
        // A field drained before its time ends here as well. The duration is set to zero so that
        // recovery can start on the next step.
        if (fDamageRemaining[b] < 1 || fQRBDurationTimer[b] <= 0.0f) {
            fQRBDurationTimer[b] = 0.0f;
            RemoveSphere(i);
        }
    }
    // The charge shown is the progress of recovery: halfway through, it is half of fMaxCharge. It
    // says nothing about the ship's shared energy.
    fCharge = working >= 1 ? (kRecoverTime - fRecoverTimer[0]) / kRecoverTime * fMaxCharge : 0.0f;
    fCharge2 = working >= 2 ? (kRecoverTime - fRecoverTimer[1]) / kRecoverTime * fMaxCharge : 0.0f;
}

// Estimates what the recovered banks would deliver with the charge at hand, averaged over the
// working ones. Each takes a full bank's energy until the last gets the remainder, rounded to a
// level. One ready bank of two, at setting 0 and level 5, gives 20 / 2 = 10.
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
        // A remainder that rounds to level 1 or less is left out of the estimate.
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

// Strikes with a single bank; the generators are collected for this call and nothing from an
// earlier sweep is reused.
void tQRB2::DamageStep(int32_t bank)
{
    if (fOwner != nullptr)
        DamageStep(bank, nWeapons::CollectQRBGenerators(*fOwner), false);
}

// Strikes with each bank in turn. The generators are collected once for the pass, and a sweep
// without hits hands its findings to the next bank.
void tQRB2::DamageBanks()
{
    if (fOwner == nullptr)
        return;
    const nWeapons::tQRBGenerators generators = nWeapons::CollectQRBGenerators(*fOwner);
    // What the sweeps met stands within this pass only.
    fSeen.fStand = false;
    for (int32_t bank = 0; bank < kBanks; ++bank)
        DamageStep(bank, generators, true);
    fSeen.fStand = false;
}

void tQRB2::DamageStep(int32_t bank, const nWeapons::tQRBGenerators& generators, bool reuse)
{
    const std::size_t b = Index(bank);
    // An empty pool has nothing to give, and a field that is still expanding does not strike yet.
    if (fDamageRemaining[b] <= 0 || fQRBDurationTimer[b] > kFieldDuration)
        return;
    // The setting is clamped because it is about to index the radii.
    const int32_t setting = std::clamp(fRadiusSettings[b], 0, 3);
    const int32_t used =
        ApplyFieldDamage(fDamageRemaining[b], fFieldRadii[static_cast<std::size_t>(setting)], generators, reuse);
    // The hits may have drained the pool already: it never falls below empty.
    fDamageRemaining[b] = std::max(0, fDamageRemaining[b] - used);
}

int32_t tQRB2::ApplyFieldDamage(int32_t damage, float radius)
{
    return fOwner != nullptr ? ApplyFieldDamage(damage, radius, nWeapons::CollectQRBGenerators(*fOwner), false) : 0;
}

int32_t tQRB2::ApplyFieldDamage(int32_t damage, float radius, const nWeapons::tQRBGenerators& generators, bool reuse)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return 0;
    tSweep sweep{*services, generators};
    sweep.fShipID = services->GetShipID();
    sweep.fTeam = services->GetShipTeam();
    sweep.fDamage = damage;
    sweep.fRadius = radius;
    // The lists are taken out of the member while they are walked, so a nested call would start
    // with empty ones. They go back afterwards, which keeps their storage and findings for the
    // next bank.
    tSeenLists seen = std::exchange(fSeen, tSeenLists{});
    const int32_t used = SweepFields(sweep, seen, reuse);
    fSeen = std::move(seen);
    return used;
}

// Walks the team's threats, the ship's own threats and the grid's neighbours, in that order, until
// the damage is used up. The three parts lie one behind the other in fEntries, with fEnds marking
// where each stops: 3, 2 and 4 entries give ends of 3, 5 and 9.
int32_t tQRB2::SweepFields(tSweep& sweep, tSeenLists& seen, bool reuse)
{
    const tShipWorld& world = sweep.fServices.World();
    const tShipTeamsThreats& teams = sweep.fServices.Teams();
    // The lists change while the field hits: each sweep walks a copy. Until a hit, what
    // the last sweep met (its copies, the facts, the first tests and the distances)
    // stands; after one, the rest is asked again.
    bool stand = reuse && seen.fStand;
    // Lowered first, so that leaving early with the lists half filled never marks them as
    // reusable.
    seen.fStand = false;
    const auto spent = [&](int32_t part) { return part == 0 ? sweep.fDamage : sweep.fUsed; };
    std::size_t begin = 0;
    for (int32_t part = 0; part < 3; ++part) {
        if (!stand) {
            seen.fCount = begin;
            ReadList(sweep, part, seen);
            seen.fEnds[static_cast<std::size_t>(part)] = seen.fCount;
        }
        const std::size_t end = seen.fEnds[static_cast<std::size_t>(part)];
        for (std::size_t i = begin; i < end; ++i) {
            if (sweep.fUsed >= sweep.fDamage)
                return spent(part);
            tSeen& entity = seen.fEntries[i];
            // Asked just before the entity is met, so a threat that an earlier hit in this sweep
            // removed is passed over when it turns up again. The known flags must be reset because
            // the slots are recycled and still hold old answers.
            if (!stand) {
                entity.fDistanceKnown = false;
                entity.fFactsKnown = part == 2;
                if (part == 2) {
                    // The grid's entities are met only when they are weapons of a nearby kind.
                    entity.fFacts = world.Facts(entity.fID);
                    const tShipEntityFacts& facts = entity.fFacts;
                    entity.fPasses = facts.fExists && facts.fWeapon && IsOneOf(facts.fWeaponType, kNearbyKinds) &&
                                     !teams.WasThreatRemoved(entity.fID, sweep.fTeam);
                } else {
                    // The threat lists hold the whole world's threats, most of them beyond
                    // the fields: an entry's facts are asked only once its distance puts it
                    // within reach (SweepEntity), and one that is gone has no distance.
                    // Nothing in the world changes between, so the facts are the same.
                    entity.fPasses = !teams.WasThreatRemoved(entity.fID, sweep.fTeam);
                }
            }
            SweepEntity(sweep, entity);
            // After a hit the rest of this part keeps its IDs but has its tests asked again, and
            // the parts after it are read anew.
            stand = stand && !sweep.fHit;
        }
        if (sweep.fUsed >= sweep.fDamage)
            return spent(part);
        begin = end;
    }
    seen.fStand = !sweep.fHit;
    return sweep.fUsed;
}

// Appends the IDs of one source behind those already listed. Slots from earlier sweeps are
// overwritten before the vector grows, and only the ID is set, so the other members of a slot are
// stale until SweepFields resets them.
void tQRB2::ReadList(const tSweep& sweep, int32_t part, tSeenLists& seen) const
{
    tShipServices& services = sweep.fServices;
    const auto add = [&seen](int32_t id) {
        if (seen.fCount == seen.fEntries.size())
            seen.fEntries.emplace_back();
        seen.fEntries[seen.fCount++].fID = id;
    };
    if (part == 0) {
        const tShipTeamsThreats& teams = services.Teams();
        for (int32_t i = 0; i < teams.GetThreatCount(sweep.fTeam); ++i)
            add(teams.GetThreat(sweep.fTeam, i).fID);
    } else if (part == 1) {
        if (services.HasShipThreatList())
            for (int32_t i = 0; i < services.GetShipThreatCount(); ++i)
                add(services.GetShipThreat(i));
    } else {
        services.World().QueryNeighbours(services.GetShipPosition(), GetFieldRadius(), seen.fFound);
        for (const int32_t id : seen.fFound)
            add(id);
    }
}

// Puts the questions in order: earlier test, field strength, distance, then facts. Each answer is
// kept, so later banks in the same pass can reuse it while nothing has been hit.
void tQRB2::SweepEntity(tSweep& sweep, tSeen& entity)
{
    if (!entity.fPasses)
        return;
    // The fields change only by a hit: until one is made, their last answer stands.
    tFieldsSeen& fields = sweep.fFields;
    if (!fields.fKnown) {
        fields.fActive = nWeapons::GetQRBFieldStrength(sweep.fGenerators, fields.fSetting);
        fields.fKnown = true;
    }
    if (!fields.fActive)
        return;
    if (!entity.fDistanceKnown) {
        entity.fDistance = sweep.fServices.World().GetSurfaceDistance(sweep.fShipID, entity.fID);
        entity.fDistanceKnown = true;
    }
    // The edge of the field is included. A negative distance is turned away, and so is one that is
    // not a number, through the negated comparison.
    if (entity.fDistance < 0.0f || !(entity.fDistance <= sweep.fRadius))
        return;
    if (!entity.fFactsKnown) {
        entity.fFacts = sweep.fServices.World().Facts(entity.fID);
        entity.fFactsKnown = true;
        if (!entity.fFacts.fExists)
            return;
    }
    MeetEntity(sweep, entity.fID, entity.fFacts);
}

// Decides which kind of hit applies, testing weapons first, then ships, then mines. The strength
// is marked unknown in advance and known again on each way out that hits nothing, so only a real
// hit causes it to be asked again.
void tQRB2::MeetEntity(tSweep& sweep, int32_t entityID, const tShipEntityFacts& facts)
{
    tShipServices& services = sweep.fServices;
    tFieldsSeen& fields = sweep.fFields;
    const int32_t setting = fields.fSetting;
    // The relation is asked of the entities a hit may need it for.
    const auto hostile = [&] {
        const int32_t relation = services.Teams().GetRelationOfEntities(sweep.fShipID, entityID);
        return relation != 1 && relation != 2 && relation != 3;
    };
    const int32_t kind = facts.fWeaponType;
    // Every question above is asked before any hit is queued; after one, the fields are
    // asked again.
    fields.fKnown = false;
    // Vortane shots are let in even without the targetable flag, and they are hit without asking
    // whose they are.
    if (facts.fWeapon && (((facts.fPropertyFlags & (kPropertyTargetable)) != 0) || kind == tVortane::kShipType ||
                          kind == tVortane::kFighterType)) {
        if (kind == tVortane::kShipType || kind == tVortane::kFighterType) {
            sweep.fHit = true;
            // Each hit raises fHit before it acts, which is what makes SweepFields drop its
            // remembered answers.
            HitVortaneShot(sweep.fGenerators, entityID, facts, setting);
        } else if (hostile() && !IsOneOf(kind, kPassingSeekers)) {
            sweep.fHit = true;
            HitSeeker(sweep.fGenerators, entityID, facts, setting);
        } else {
            fields.fKnown = true;
        }
        return;
    }
    if (facts.fShip) {
        if (hostile()) {
            sweep.fHit = true;
            // A ship is offered only what the sweep has left, its damage less what was used so
            // far.
            HitShip(sweep.fGenerators, entityID, facts, sweep.fDamage - sweep.fUsed, setting, sweep.fUsed);
        } else {
            fields.fKnown = true;
        }
        return;
    }
    if ((facts.fClassification & kEntityMine) != 0) {
        sweep.fHit = true;
        HitMine(sweep.fGenerators, entityID, facts, setting);
    } else {
        fields.fKnown = true;
    }
}

// Queues the damage message and then brings the threat list into line. A target absorbed in full
// is removed; otherwise it stays with the rest, so a strength of 9 with 4 absorbed is listed at 5.
void tQRB2::ReportHit(int32_t entityID, int32_t damage, int32_t strength, int32_t absorbed)
{
    tShipServices* services = Services();
    tNetMsg_kCreateDirect body = nWeapons::DirectBody(*this, services->World().NextFreeID(), damage);
    body.fTargetID = entityID;
    body.fSpecialDamageFlags = kFieldHitByte;
    nWeapons::QueueShot(services, body, GetOffCentreAngle() * 3.0f);
    const int32_t team = services->GetShipTeam();
    if (absorbed >= strength)
        services->Teams().RemoveThreat(entityID, team);
    else
        services->Teams().AddThreat(team, entityID, strength - absorbed);
}

void tQRB2::HitSeeker(const nWeapons::tQRBGenerators& generators, int32_t entityID, const tShipEntityFacts& facts,
                      int32_t setting)
{
    // A seeker's strength is its health divided by 64, rounded down: 640 gives 10. If the fields
    // hold only 6, then 6 is reported and 4 stays on the threat list.
    const int32_t strength = facts.fHealth >> 6;
    int32_t absorbed = 0;
    nWeapons::AbsorbIntoQRBFields(generators, strength, setting, &absorbed);
    // A seeker absorbed in full is reported with 2 more, so 10 becomes 12. The threat list still
    // compares the plain numbers.
    ReportHit(entityID, absorbed == strength ? absorbed + 2 : absorbed, strength, absorbed);
}

void tQRB2::HitShip(const nWeapons::tQRBGenerators& generators, int32_t entityID, const tShipEntityFacts& facts,
                    int32_t available, int32_t setting, int32_t& used)
{
    const int32_t health = facts.fHealth;
    int32_t strength = 0;
    int32_t absorbed = 0;
    if (!facts.fSmallCraft) {
        strength = health >> 6;
        // The first hostile full-sized ship takes everything that is left, which ends the sweep.
        // The pool is not touched here; DamageStep subtracts the used amount afterwards.
        absorbed = available;
        used += absorbed;
    } else {
        // For small craft the division by 128 rounds up: 128 gives 1 and 129 gives 2. The fields
        // are drained directly, so nothing is added to used, which would charge the pool twice.
        strength = (health + 127) >> 7;
        nWeapons::AbsorbIntoQRBFields(generators, strength, setting, &absorbed);
    }
    ReportHit(entityID, absorbed, strength, absorbed);
}

void tQRB2::HitVortaneShot(const nWeapons::tQRBGenerators& generators, int32_t entityID, const tShipEntityFacts& facts,
                           int32_t setting)
{
    tShipServices* services = Services();
    const int32_t ship = services->GetShipID();
    const int32_t firer = facts.fFiringShip;
    const int32_t aim = facts.fTargetID;
    const int32_t damage = facts.fShotDamage;
    // The shot's damage may be stored as a negative number; its size is what decides about
    // overload.
    const int32_t strength = damage < 0 ? -damage : damage;
    const float toFirer = services->World().GetSurfaceDistance(ship, firer);
    const float firerToAim = services->World().GetSurfaceDistance(firer, aim);
    // Overload is judged by the distance from the firer to its aim, but the damage is then worked
    // out for the firer's distance to this ship.
    const bool overload = IsOverloadDamage(firerToAim, strength);
    int32_t hit = DamageAtRange(toFirer, overload, services->World().Facts(firer).fSmallCraft);
    // The fields are drained from the widest setting to the narrowest, each passing on what it
    // could not take, until nothing is left.
    for (int32_t s = 3; s >= 0 && hit != 0; --s)
        hit = nWeapons::AbsorbIntoQRBFields(generators, hit, s, nullptr);
    services->Teams().RemoveThreat(entityID, services->GetShipTeam());
    const uint32_t seed = nWeapons::DrawDamageSeed(*services);
    // The shot is destroyed whether or not the fields held. The sender carries the setting in its
    // high half: ship 5 at setting 2 is sent as 131077.
    services->World().SendDamageToEntity(entityID, ship + setting * kSettingPack,
                                         services->World().GetRelativeBearing(entityID, ship), kShotKill, seed,
                                         kKillKind);
    if (hit != 0)
        services->SendDamageToShip(entityID, services->World().GetRelativeBearing(ship, entityID), hit, seed,
                                   kShotHitKind);
}

void tQRB2::HitMine(const nWeapons::tQRBGenerators& generators, int32_t entityID, const tShipEntityFacts& facts,
                    int32_t setting)
{
    tShipServices* services = Services();
    const int32_t ship = services->GetShipID();
    // Only fields of this setting absorb the mine's strength. With 12 against a pool of 9, the
    // mine is destroyed all the same and the remaining 3 strike the ship.
    const int32_t left = nWeapons::AbsorbIntoQRBFields(generators, facts.fMineStrength, setting, nullptr);
    services->Teams().RemoveThreat(entityID, services->GetShipTeam());
    // Drawn once, so the damage to the mine and the damage to the ship share the same seed.
    const uint32_t seed = nWeapons::DrawDamageSeed(*services);
    services->World().SendDamageToEntity(entityID, ship, services->World().GetRelativeBearing(entityID, ship),
                                         kMineKill, seed, kKillKind);
    if (left != 0)
        services->SendDamageToShip(entityID, services->World().GetRelativeBearing(ship, entityID), left, seed,
                                   kMineHitKind);
}
