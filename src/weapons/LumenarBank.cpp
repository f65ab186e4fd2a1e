/*
 * Runs a beam weapon whose banks draw their energy from a capacitor held by the owning ship set,
 * while each bank here keeps only recovery timers. Update runs the timers down, sorts the ready
 * ones to the front and, when IsReady agrees, may start a defence look; Fire handles ordered
 * shots. FireBank calls RollDamage, which rolls and looks up the damage, draws the energy and
 * restarts the timer of fCurrentBank, then queues a creation message carrying the result.
 * fCurrentBank must therefore be set before a roll, and CheckRange must have stored the range that
 * a shot at the weapon's own target uses.
 */
#include "weapons/LumenarBank.h"

#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/StreamCase.h"
#include "weapons/LumenarTables.h"
#include "weapons/WeaponDamageLog.h"
#include "weapons/WeaponJudging.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A timer below this has recovered.
constexpr float kReadyTimer = 0.000001f;
// The limit Fire applies, ten times smaller than the one in IsReady. Update stops a timer that
// runs out at exactly 0.0, which passes both.
constexpr float kFireTimer = 0.0000001f;

struct tKindSettings {
    uint8_t fStartMode;
    const char* fName;  // the point-value key and the name in the damage log
    int32_t fBPVDefault;
    float fEnergyPerShot;
    float fMaxRange;
};

// Weapon types 6 to 10 map to entries 0 to 4, so type 7 reads "Lumenar2" and type 10 "LumenarG".
// The order of the table is therefore part of the mapping. Other types give null, which callers
// must handle.
const tKindSettings* SettingsOf(int32_t weaponType)
{
    static constexpr std::array<tKindSettings, 5> kSettings = {{
        {0, "Lumenar1", 33920, 1.0f, 759.9f},
        {0, "Lumenar2", 21370, 1.0f, 509.9f},
        {12, "Lumenar3", 10000, 0.5f, 29.9f},
        {0, "Lumenar4", 130600, 2.0f, 1009.0f},
        {12, "LumenarG", 40000, 1.0f, 29.9f},
    }};
    if (!tBaseWeapon::IsLumenarWeaponType(weaponType))
        return nullptr;
    return &kSettings[static_cast<std::size_t>(weaponType - 6)];
}

// A range truncated to an integer; a range beyond every bracket stays beyond them.
int32_t TruncatedRange(float range)
{
    // NaN is caught first because it has no integer value; it counts as the farthest range rather
    // than as a near one.
    return std::isnan(range) ? std::numeric_limits<int32_t>::max() : SaturatedTruncation(range);
}

// Stream names indexed by bank. The array's size follows kMaxElements, so raising that constant
// without adding names would leave null entries.
constexpr std::array<const char*, tBaseWeapon::kMaxElements> kRecoverTimerNames = {
    "fRecoverTimer[0]", "fRecoverTimer[1]", "fRecoverTimer[2]", "fRecoverTimer[3]"};

}  // namespace

// The virtual calls made from here, SetMode and BuildRangeTable among them, run this class's
// versions even when a further derived object is being built, as the language requires during
// construction.
tLumenarBank::tLumenarBank(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    // Every shot timer starts ready: the sorting reads all sixteen.
    fRecoverTimer.fill(1.0f);
    // Unlike the recover timers, which start at 1.0 and must first run down, these start at 0.0,
    // so a new G bank doesn't wait for its first shot.
    fShotTimers.fill(0.0f);
    fCurrentBank = 0;
    fBankUsedthisTimeSlice = false;
    SetupForKind();
    fDefenceRetry = false;
    fNextDefenceTime = 0.0;
    BuildRangeTable();
}

tLumenarBank::~tLumenarBank() = default;

// Derives banks, health, energy and power rate from the weapon type and the last element index. It
// sets health back to full, so calling it on a damaged system also restores that system. A type
// without settings still gets banks and health, but zero energy per shot.
void tLumenarBank::SetupForKind()
{
    const tKindSettings* settings = SettingsOf(fWeaponType);
    if (settings != nullptr) {
        SetMode(settings->fStartMode);
        SetBPV(LookUpBPV(settings->fName, settings->fBPVDefault));
    }
    // The index is zero-based, so a last index of 2 means 3 banks. The clamp keeps the count
    // within the four-place timer arrays.
    fNumberofBanks = std::clamp(fLastElementIndex + 1, 0, kMaxElements);
    SetMaxHealth(fNumberofBanks * kHealthPerBox);
    SetHealth(fNumberofBanks * kHealthPerBox);
    const float energy = settings != nullptr ? settings->fEnergyPerShot : 0.0f;
    SetMaxCharge(energy);
    // Three banks of type 9, at 2.0 energy a shot, give a rate of 6.0.
    SetPowerConsumptionRate(static_cast<float>(fNumberofBanks) * energy);
    // The owner recomputes its capacity last, when this system already holds its new bank count
    // and energy.
    if (settings != nullptr && fOwner != nullptr)
        fOwner->ComputeMaxLumenarCapacity();
}

// The bank count depends on the index, so the whole setup is repeated, including the reset to full
// health.
void tLumenarBank::SetLastElementIndex(int32_t index)
{
    tBaseWeapon::SetLastElementIndex(index);
    SetupForKind();
}

void tLumenarBank::BuildRangeTable()
{
    // Clearing first keeps a second call from adding the same brackets twice, and leaves the table
    // empty for a type that has none.
    fRangeTable.Clear();
    const nLumenar::tDamageTable* table = nLumenar::TableOfWeaponType(fWeaponType);
    if (table != nullptr)
        fRangeTable.AddRanges(table->fBounds.data(), table->fCount);
}

// Modes.

void tLumenarBank::SetMode(uint8_t mode)
{
    if (mode == kRequestLeaveDefence)
        fFiringMode = kModeOrdered;
    else if (fFiringMode != kModeDefence)
        fFiringMode = mode;
}

// The capacitor.

float tLumenarBank::GetPowerConsumption()
{
    if (fOwner == nullptr)
        return 0.0f;
    const float on = fOwner->GetLumenarEnergyOnLine();
    const float level = fOwner->GetLumenarCharge();
    // The small tolerance stops a capacitor that is full but for rounding from asking for power.
    if (level >= on - 0.0001f)
        return 0.0f;
    return on * fOwner->GetDesiredLumenarRate();
}

float tLumenarBank::GetArmEnergy(int8_t, uint8_t)
{
    return GetPowerConsumption();
}

float tLumenarBank::GetHoldEnergy(int8_t, uint8_t)
{
    return 0.0f;
}

// Moves energy into the owner's capacitor and returns what was not used. The early returns hand
// everything back when there is no owner, the capacitor is full, or the clock rate or step is
// zero; the last case also protects the division at the end.
float tLumenarBank::TakeEnergy(float energy, float step)
{
    if (fOwner == nullptr)
        return energy;
    const float on = fOwner->GetLumenarEnergyOnLine();
    const float level = fOwner->GetLumenarCharge();
    const float need = GetPowerConsumption();
    if (level >= on)
        return energy;
    const tShipServices* services = Services();
    const float rate = services != nullptr ? services->Clocks().GetClockRate() : 0.0f;
    if (rate == 0.0f || step == 0.0f)
        return energy;
    // The amount is limited by the offer, the demand and the room left. With rate 0.5, step 0.1,
    // energy 4, need 3 and room 0.1, the flow of 0.15 is cut to 0.1.
    const float amount = std::min(rate * step * std::min(energy, need), on - level);
    fOwner->AddLumenarCharge(amount);
    // Dividing by rate and step turns the stored amount back into the unit of the offer: 0.1 /
    // 0.05 is 2, so 2 of the 4 offered are returned.
    return energy - amount / (rate * step);
}

// With more than 1.0 in the capacitor only the bank's own timer counts. Otherwise the answer is
// the longer of that timer and the time to fill the whole capacity, not just the missing part:
// capacity 10 at rate 2 gives 5.0 unless the timer is longer.
float tLumenarBank::GetTimeToCharge(uint8_t bank) const
{
    const float timer = bank < kMaxElements ? fRecoverTimer[bank] : 0.0f;
    if (fOwner == nullptr)
        return timer;
    if (fOwner->GetLumenarCharge() > 1.0f)
        return timer;
    const float rate = fOwner->GetDesiredLumenarRate();
    if (rate == 0.0f)
        return kNeverCharges;
    return std::max(fOwner->GetMaxLumenarCapacity() / rate, timer);
}

float tLumenarBank::ShotEnergy() const
{
    return IsG() ? fMaxCharge / 4.0f : fMaxCharge;
}

// Banks and their timers.

int32_t tLumenarBank::WorkingBanks() const
{
    return std::clamp<int32_t>(GetWorkingElements(), 0, kMaxElements);
}

int32_t tLumenarBank::ClampedBank(int32_t bank) const
{
    return std::clamp(bank, 0, kMaxElements - 1);
}

// Returns a reference, so writing to it changes the stored timer. Bank 2 of a G weapon is shot
// timer 8, and a bank number outside 0 to 3 is moved to the nearest end.
float& tLumenarBank::BankTimer(int32_t bank)
{
    const auto b = static_cast<std::size_t>(ClampedBank(bank));
    return IsG() ? fShotTimers[b * kShotsPerGBank] : fRecoverTimer[b];
}

// An index out of range reads as 0.0, the same value as a recovered bank, so callers can't use the
// result to test whether the bank exists.
float tLumenarBank::GetRecoverTimer(int32_t bank) const
{
    return bank >= 0 && bank < kMaxElements ? fRecoverTimer[static_cast<std::size_t>(bank)] : 0.0f;
}

float tLumenarBank::GetShotTimer(int32_t index) const
{
    return index >= 0 && index < kMaxElements * kShotsPerGBank ? fShotTimers[static_cast<std::size_t>(index)] : 0.0f;
}

// Does not sort. The ready-first order returns at the next Update or explicit sort.
void tLumenarBank::SetRecoverTimer(int32_t bank, float value)
{
    if (bank >= 0 && bank < kMaxElements)
        fRecoverTimer[static_cast<std::size_t>(bank)] = value;
}

void tLumenarBank::SetShotTimer(int32_t index, float value)
{
    if (index >= 0 && index < kMaxElements * kShotsPerGBank)
        fShotTimers[static_cast<std::size_t>(index)] = value;
}

float tLumenarBank::ShownCharge(int32_t bank) const
{
    const tKindSettings* settings = SettingsOf(fWeaponType);
    if (settings == nullptr)
        return 0.0f;
    const auto b = static_cast<std::size_t>(ClampedBank(bank));
    // The timer counts down, so the shown charge rises as it falls: a type 9 bank with timer 0.25
    // shows 0.75 * 2.0 = 1.5.
    return IsG() ? 1.0f - fShotTimers[b * kShotsPerGBank] : (1.0f - fRecoverTimer[b]) * settings->fEnergyPerShot;
}

float tLumenarBank::GetCharge() const
{
    return ShownCharge(0);
}

float tLumenarBank::GetCharge2() const
{
    return ShownCharge(1);
}

float tLumenarBank::GetCharge3() const
{
    return ShownCharge(2);
}

float tLumenarBank::GetCharge4() const
{
    return ShownCharge(3);
}

void tLumenarBank::ResetChargeFields()
{
    tBaseWeapon::ResetChargeFields();
    fRecoverTimer.fill(1.0f);
    // For G only the first shot timer of each bank is restarted; the other three keep their
    // values.
    if (IsG()) {
        for (int32_t bank = 0; bank < kMaxElements; ++bank)
            fShotTimers[static_cast<std::size_t>(bank * kShotsPerGBank)] = 1.0f;
    }
}

// Restarts the timers of the banks past the working ones: with 4 boxes and 2 working, banks 2 and
// 3. Update counts down working banks only, so these stay at 1.0 until repaired and then have to
// recover in full.
void tLumenarBank::OnElementsLost()
{
    const int32_t last = std::min(GetMaxBoxes(), kMaxElements);
    for (int32_t bank = WorkingBanks(); bank < last; ++bank) {
        fRecoverTimer[static_cast<std::size_t>(bank)] = 1.0f;
        if (IsG())
            fShotTimers[static_cast<std::size_t>(bank * kShotsPerGBank)] = 1.0f;
    }
}

// Ascending order puts recovered banks first: 0.4, 0.0, 1.0 becomes 0.0, 0.4, 1.0. Only the timer
// values move, so a bank number does not name the same timer before and after a sort.
void tLumenarBank::SortRecoverTimers()
{
    const int32_t working = WorkingBanks();
    for (int32_t i = 0; i < working; ++i)
        for (int32_t j = i + 1; j < working; ++j)
            if (fRecoverTimer[static_cast<std::size_t>(i)] > fRecoverTimer[static_cast<std::size_t>(j)])
                std::swap(fRecoverTimer[static_cast<std::size_t>(i)], fRecoverTimer[static_cast<std::size_t>(j)]);
}

void tLumenarBank::SortShotTimers()
{
    if (!IsG())
        return;
    const int32_t working = WorkingBanks();
    // Each bank's four timers are sorted first, so that its slot 0 holds its smallest; the
    // ordering of the banks below compares nothing else.
    for (int32_t bank = 0; bank < working; ++bank) {
        float* shots = &fShotTimers[static_cast<std::size_t>(bank * kShotsPerGBank)];
        for (int32_t i = 0; i < kShotsPerGBank; ++i)
            for (int32_t j = i + 1; j < kShotsPerGBank; ++j)
                if (shots[i] > shots[j])
                    std::swap(shots[i], shots[j]);
    }
    // Whole groups of four change places, keeping a bank's shots together. Afterwards timer 0 is
    // the smallest of all working banks, which is why IsReady looks at that one alone for G.
    for (int32_t i = 0; i < working; ++i) {
        for (int32_t j = i + 1; j < working; ++j) {
            float* first = &fShotTimers[static_cast<std::size_t>(i * kShotsPerGBank)];
            float* second = &fShotTimers[static_cast<std::size_t>(j * kShotsPerGBank)];
            if (first[0] > second[0])
                std::swap_ranges(first, first + kShotsPerGBank, second);
        }
    }
}

// Readiness and range.

bool tLumenarBank::IsReady() const
{
    if (fBankUsedthisTimeSlice || GetWorkingElements() < 1 || fOwner == nullptr)
        return false;
    if (fOwner->GetLumenarCharge() < ShotEnergy() || !IsOnLine())
        return false;
    if (IsG())
        return fShotTimers[0] < kReadyTimer;
    const int32_t working = WorkingBanks();
    for (int32_t bank = 0; bank < working; ++bank)
        if (fRecoverTimer[static_cast<std::size_t>(bank)] < kReadyTimer)
            return true;
    return false;
}

// Returns 0 when in range and 1 when too far or when the type has no settings. It also stores the
// distance in fRangeToTarget, which RollDamage reads for shots at the weapon's own target. Without
// a ship the distance is -1.0, which counts as in range for a known kind.
int32_t tLumenarBank::CheckRange()
{
    const tShipServices* services = Services();
    fRangeToTarget = services != nullptr && services->HasShip()
                         ? services->World().GetSurfaceDistance(services->GetShipID(), services->GetShipTargetID())
                         : -1.0f;
    const tKindSettings* settings = SettingsOf(fWeaponType);
    if (settings == nullptr)
        return 1;
    return fRangeToTarget > settings->fMaxRange ? 1 : 0;
}

// The per-step update.

void tLumenarBank::Update(float step)
{
    tRepairableShipSystem::Update(step);
    fBankUsedthisTimeSlice = false;
    if (!HasAny())
        return;
    // Timers stand still while the system is off line, so a bank recovers only during steps in
    // which it is powered.
    if (IsOnLine()) {
        const int32_t working = WorkingBanks();
        for (int32_t bank = 0; bank < working; ++bank) {
            float& timer = fRecoverTimer[static_cast<std::size_t>(bank)];
            if (timer > 0.0f) {
                timer -= step;
                if (timer < 0.0f)
                    timer = 0.0f;
            }
            if (IsG()) {
                for (int32_t shot = 0; shot < kShotsPerGBank; ++shot) {
                    float& shotTimer = fShotTimers[static_cast<std::size_t>(bank * kShotsPerGBank + shot)];
                    shotTimer -= step;
                    if (shotTimer < 0.0f)
                        shotTimer = 0.0f;
                }
            }
        }
    }
    // Sorting has to come before IsReady, which for G reads only the first timer.
    if (IsG())
        SortShotTimers();
    else
        SortRecoverTimers();

    if (!IsReady())
        return;
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    // IsReady has already ruled out a null owner. With a ship present, automatic fire must be on
    // and the ship must not be broken down.
    if (services->HasShip() && (!fOwner->GetLumenarAutoFire() || fOwner->IsBrokenDown()))
        return;
    const double now = services->Clocks().GetEngineTimeMicroseconds();
    if (!(now - fNextDefenceTime >= kDefenceInterval) && !fDefenceRetry)
        return;
    // This stores the start of the wait, not its end: the interval is added by the test above. A
    // roll of 0.5 stores now + 10000, so the next look comes at least 110000 microseconds from
    // now, unless a retry is requested.
    fNextDefenceTime = RollFraction() * kDefenceJitter + now;
    // Cleared before the look, so that a retry requested during it stays set for the next step.
    fDefenceRetry = false;
    RunDefenceLook();
}

// Ordered fire.

int32_t tLumenarBank::Fire(bool all)
{
    const int32_t passes = all ? kMaxShotsPerFire : 1;
    bool fired = false;
    int32_t status = kFired;
    for (int32_t pass = 0; pass < passes; ++pass) {
        status = CheckPass();
        if (status != kClearToFire)
            break;
        fired = true;
        const int32_t working = WorkingBanks();
        if (IsG()) {
            for (int32_t k = 0; k < working * kShotsPerGBank; ++k) {
                float& timer = fShotTimers[static_cast<std::size_t>(k)];
                if (!(timer < kFireTimer))
                    continue;
                timer = 0.0f;
                // Timer 6 belongs to bank 6 / 4 = 1. RollDamage then restarts the first timer of
                // that bank.
                fCurrentBank = k / kShotsPerGBank;
                FireBank(GetOffCentreAngle());
                // RollDamage sets this flag, and IsReady refuses while it is set, so it is cleared
                // for further shots in the same step.
                fBankUsedthisTimeSlice = false;
                if (!all)
                    break;
                // The shot has set the bank's first timer to 1.0; sorting moves it behind the
                // ready ones before the loop goes on.
                SortShotTimers();
            }
        } else {
            for (int32_t bank = 0; bank < working; ++bank) {
                float& timer = fRecoverTimer[static_cast<std::size_t>(bank)];
                if (timer < kFireTimer) {
                    timer = 0.0f;
                    fCurrentBank = bank;
                    FireBank(GetOffCentreAngle());
                    fBankUsedthisTimeSlice = false;
                    // One bank per pass for these kinds; further banks of a volley fire in the
                    // following passes.
                    break;
                }
            }
        }
    }
    if (!fired)
        return status;
    MarkChanged();
    return kFired;
}

// The roll comes before the check for services, so energy and recovery are spent even when no
// message can be queued.
void tLumenarBank::FireBank(float angle)
{
    const int32_t damage = RollDamage(-1, false);
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    // The delay's die comes after the shot's fields, as they are filled.
    const tNetMsg_kCreateDirect message = ShotMessage(*services, fTargetID, damage);
    // The delay grows with the angle and has a random part of 50 to 300: 20 degrees and a die of 4
    // give 60 + 200 = 260.
    const float delay = angle * 3.0f + static_cast<float>(RollBelow(6) + 1) * 50.0f;
    services->GetNetQueue().QueueMsg(message, static_cast<uint8_t>(tNetMsgId::kCreateDirect), services->GetShipID(),
                                     static_cast<double>(delay));
}

void tLumenarBank::QueueDefenceShot(int32_t targetID, int32_t damage)
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    services->GetNetQueue().QueueMsg(ShotMessage(*services, targetID, damage),
                                     static_cast<uint8_t>(tNetMsgId::kCreateDirect), services->GetShipID(), 0.0);
}

tNetMsg_kCreateDirect tLumenarBank::ShotMessage(tShipServices& services, int32_t targetID, int32_t damage) const
{
    tNetMsg_kCreateDirect message;
    message.fTargetID = targetID;
    message.fNewEntityID = services.World().NextFreeID();
    message.fWeaponKind = static_cast<uint8_t>(fWeaponType);
    // The message field is one byte wide, so only the low eight bits of the mount ID are sent.
    message.fWeaponIndex = static_cast<uint8_t>(fMountID & 0xff);
    message.fMode = fFiringMode;
    message.fMaxDamage = damage;
    message.fSpecialDamageFlags = GetByteFlag();
    return message;
}

// Low dice are the good ones, since row 1 of the table gives the maximum damage. A type without
// settings returns 0 before anything is rolled or spent. Readiness and available charge are not
// tested here, so callers check them first.
int32_t tLumenarBank::RollDamage(int32_t targetID, bool)
{
    const tKindSettings* settings = SettingsOf(fWeaponType);
    if (settings == nullptr)
        return 0;
    int32_t die = RollBelow(6) + 1;
    tShipServices* services = Services();
    float range = fRangeToTarget;
    int32_t shift = 0;
    if (targetID >= 0 && services != nullptr)
        range = services->World().GetSurfaceDistance(services->GetShipID(), targetID);
    if (fOwner != nullptr) {
        range = fOwner->GetSensorRangeValue(range, 0.0f);
        // The shift is only read here and is added after the officer and variant bonuses, each of
        // which stops at 1. A die of 5 with both bonuses and a shift of 2 goes 4, 3, 5.
        shift = fOwner->GetSensorValue4(fOwner, targetID >= 0 ? targetID : fTargetID);
        const tWeaponsOfficerSystem* officer = fOwner->GetWeaponsOfficer();
        if (die > 1 && officer != nullptr && officer->GetOfficerRank() == tOfficerSystem::kHighestRank)
            --die;
    }
    if (fVariant == 1 || fVariant == 2)
        die = std::max(die - 1, 1);
    // Ten units closer, but never below 20: 45 becomes 35 and 25 becomes 20.
    if (fVariant == 2)
        range = std::max(range - 10.0f, 20.0f);
    // A shift past every die value stays past the table.
    die = static_cast<int32_t>(std::clamp<int64_t>(int64_t{die} + shift, 1, std::numeric_limits<int32_t>::max()));
    if (fOwner != nullptr)
        fOwner->DrawLumenarCharge(ShotEnergy());
    const int32_t damage = LookUpDamage(die, TruncatedRange(range));
    nWeapons::LogWeaponDamage(services != nullptr ? services->GetShipID() : -1, fTargetID, range, damage,
                              settings->fName);
    // Clamped because it is used as an array index right after.
    fCurrentBank = ClampedBank(fCurrentBank);
    if (IsG())
        fShotTimers[static_cast<std::size_t>(fCurrentBank * kShotsPerGBank)] = 1.0f;
    else
        fRecoverTimer[static_cast<std::size_t>(fCurrentBank)] = 1.0f;
    fBankUsedthisTimeSlice = true;
    return damage;
}

int32_t tLumenarBank::LookUpDamage(int32_t die, int32_t range) const
{
    const nLumenar::tDamageTable* table = nLumenar::TableOfWeaponType(fWeaponType);
    return table != nullptr ? nLumenar::LookUpDamage(*table, die, range) : 0;
}

// Damage estimates.

float tLumenarBank::GetExpectedDamage(uint8_t bracket, int32_t, int32_t dieShift)
{
    const nLumenar::tDamageTable* table = nLumenar::TableOfWeaponType(fWeaponType);
    if (table == nullptr)
        return 0.0f;
    float sum = 0.0f;
    if (bracket < table->fCount && (!IsG() || IsReady())) {
        const int32_t weight = IsG() ? kShotsPerGBank : 1;
        // Unshifted (as the AI's range tables are filled): the column's sum, worked out
        // beforehand (whole numbers, so the same float as adding die by die).
        if (dieShift == 0)
            sum = static_cast<float>(weight * table->fColumnSums[bracket]);
        for (int32_t die = 1; die <= nLumenar::kDieFaces && dieShift != 0; ++die) {
            int64_t row = int64_t{die} + dieShift;
            int64_t column = bracket;
            if (row > nLumenar::kDieFaces) {
                // Rows past the last face spill into farther brackets: die 5 with shift 2 in
                // bracket 3 is row 7, read as row 6 of bracket 4. Columns past the table add
                // nothing.
                column = bracket + row - nLumenar::kDieFaces;
                row = nLumenar::kDieFaces;
            }
            if (row < 1)
                row = 1;
            if (column < table->fCount)
                sum +=
                    static_cast<float>(weight * table->Entry(static_cast<int32_t>(row), static_cast<int32_t>(column)));
        }
    }
    // The thresholds serve the AI and the panels: the machine's judging generator, so
    // that judging a weapon never moves the battle's shared sequence.
    float threshold = 0.0f;
    if (fWeaponType == 7)
        threshold = (static_cast<float>(nWeapons::JudgeBelow(Services(), 6)) * 0.5f + 1.0f) * 6.0f;
    else if (fWeaponType == 8)
        threshold = (static_cast<float>(nWeapons::JudgeBelow(Services(), 5)) * 0.4f + 1.0f) * 6.0f;
    return threshold > sum ? 0.0f : sum / 6.0f;
}

// The highest die face gives the least damage. A G bank counts four shots, and nothing while it is
// not ready.
float tLumenarBank::GetMinDamage(uint8_t bracket)
{
    const nLumenar::tDamageTable* table = nLumenar::TableOfWeaponType(fWeaponType);
    if (table == nullptr || (IsG() && !IsReady()))
        return 0.0f;
    return static_cast<float>((IsG() ? kShotsPerGBank : 1) * table->Entry(nLumenar::kDieFaces, bracket));
}

float tLumenarBank::GetMaxDamage(uint8_t bracket)
{
    const nLumenar::tDamageTable* table = nLumenar::TableOfWeaponType(fWeaponType);
    if (table == nullptr || (IsG() && !IsReady()))
        return 0.0f;
    return static_cast<float>((IsG() ? kShotsPerGBank : 1) * table->Entry(1, bracket));
}

// The stream.

uint32_t tLumenarBank::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    flags = tBaseWeapon::StreamOwnFields(stream, flags, mode);
    const bool complete = (flags & kStreamComplete) != 0;
    // State alone is streamed here only when the health flag is absent; a complete stream goes
    // through regardless.
    const bool state = (flags & kStreamState) != 0 && (flags & kStreamHealth) == 0;
    if (!complete && !state)
        return flags;
    flags = StreamHeader(stream, flags, mode);
    // Copies are streamed so that a value read from the stream can be checked before it replaces
    // the field.
    int32_t banks = fNumberofBanks;
    int32_t current = fCurrentBank;
    StreamFieldI32(banks, stream, mode, "fNumberofBanks");
    StreamFieldI32(current, stream, mode, "fCurrentBank");
    StreamFieldBool(fBankUsedthisTimeSlice, stream, mode, "fBankUsedthisTimeSlice");
    // The bank count and the current bank index four-place arrays: others are not kept.
    if ((mode & tFieldStream::kWrite) == 0) {
        if (banks >= 1 && banks <= kMaxElements)
            fNumberofBanks = banks;
        if (current >= 0 && current < kMaxElements)
            fCurrentBank = current;
    }
    // Taken after the check above, so the number of timers streamed follows the accepted bank
    // count.
    const int32_t count = std::clamp(fNumberofBanks, 0, kMaxElements);
    for (int32_t bank = 0; bank < count; ++bank)
        StreamFieldFloat(fRecoverTimer[static_cast<std::size_t>(bank)], stream, mode,
                         kRecoverTimerNames[static_cast<std::size_t>(bank)]);
    return flags;
}
