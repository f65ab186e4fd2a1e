/*
 * Turns a charged shot into a volley of pulses that is worked off over time. Fire queues the
 * volley and empties the charge; TakeEnergy then charges the elements and calls ProcessVolleys,
 * which rolls the due pulses and queues their messages. The volley queue is shared by all of
 * these: it sets which pulse comes next and also which elements may take energy. A volley keeps
 * the target it was launched at, whatever the weapon aims at later.
 */
#include "weapons/QXL.h"

#include "network/msg/NetMsgId.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/WeaponDamageLog.h"
#include "weapons/WeaponShots.h"

#include <cmath>

namespace {

constexpr std::size_t kQXLBrackets = tQXL::kBrackets;
// Upper ends of the brackets, parallel to the two tables below: a range of 100 falls in column 1,
// with 6 damage and a hit number of 9. Column 0, under 40, does no damage.
constexpr std::array<float, kQXLBrackets> kQXLBounds = {40.0f, 110.0f, 160.0f, 210.0f, 260.0f, 310.0f, 410.0f};
constexpr std::array<int32_t, kQXLBrackets> kPulseDamage = {0, 6, 5, 4, 3, 2, 1};
constexpr std::array<int32_t, kQXLBrackets> kQXLHitNumbers = {0, 9, 8, 7, 6, 5, 4};
// Mode 1 reaches only between these two, both excluded; the other modes use the limits below.
constexpr float kCloseReach = 39.9f;
constexpr float kNearReach = 89.9f;
constexpr float kMinRange = 40.0f;
constexpr float kMaxRange = 410.0f;
constexpr float kQXLDelayPerDegree = 5.1f;

struct tModeRow {
    float fMaxCharge;
    float fChargeRate;
    float fHold;
    float fArm;
};
// Indexed by firing mode. A pulse takes 2 points of charge, so full charges of 8, 12 and 4 give 4,
// 6 and 2 pulses. The fHold values also stand as literals in SetReadyCount and must change
// together with them.
constexpr std::array<tModeRow, 3> kModes = {
    {{8.0f, 4.0f, 2.0f, 4.0f}, {12.0f, 6.0f, 5.0f, 6.0f}, {4.0f, 2.0f, 1.0f, 2.0f}}};

int32_t DamageOf(float range)
{
    const std::size_t column = nWeapons::ColumnOf(kQXLBounds, range);
    return column < kQXLBrackets ? kPulseDamage[column] : 0;
}

// A ship whose cloak hides it and is not down for a moment.
bool IsHidden(const tShipServices& services, int32_t target)
{
    return services.World().Facts(target).fShip && services.World().Facts(target).fCloakState == kCloakHidden &&
           !services.World().Facts(target).fCloakDown;
}

}  // namespace

tQXL::tQXL(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    // The mode comes first because SetReadyCount works out its rates from the mode's charge rate.
    // Virtual calls made here reach this class's own versions.
    SetMode(0);
    SetReadyCount(0);
    SetBPV(LookUpBPV("QXL", 39067));
    BuildRangeTable();
}

// A change between two known modes scales the charge by the ratio of the maxima: from mode 1 to
// mode 0, 12 becomes 12 * 8 / 12 = 8. Setting the same mode again, or one outside the table,
// passes a factor of 0. An unknown mode is stored, but the old maximum and rate stay.
void tQXL::SetMode(uint8_t mode)
{
    const float oldMax = fMaxCharge;
    const uint8_t old = fFiringMode;
    fFiringMode = mode;
    if (mode < kModes.size()) {
        fMaxCharge = kModes[mode].fMaxCharge;
        fChargeRate = kModes[mode].fChargeRate;
    }
    const bool known = old < kModes.size() && mode < kModes.size() && old != mode;
    ScaleCharge(known && oldMax > 0.0f ? fMaxCharge / oldMax : 0.0f);
    // The count is unchanged, but the consumption and holding rates depend on the mode and must be
    // worked out again.
    SetReadyCount(fReadyCount);
}

// Elements not ready draw the charge rate and ready ones draw the holding rate: two ready in mode
// 1 hold at 10.
void tQXL::SetReadyCount(int32_t count)
{
    tBaseWeapon::SetReadyCount(count);
    fPowerConsumptionRate = static_cast<float>(kMaxElements - count) * fChargeRate;
    const float hold = fFiringMode == 0 ? 2.0f : fFiringMode == 1 ? 5.0f : 1.0f;
    SetHoldingRate(static_cast<float>(count) * hold);
}

// The option is a mode index and need not be the present mode, so a price can be asked for before
// switching.
float tQXL::GetHoldEnergy(int8_t element, uint8_t option)
{
    if (!nWeapons::IsPricedForHolding(*this, element) || option >= kModes.size())
        return 0.0f;
    return kModes[option].fHold;
}

float tQXL::GetArmEnergy(int8_t element, uint8_t option)
{
    if (!nWeapons::IsPricedForArming(*this, element) || option >= kModes.size())
        return 0.0f;
    return kModes[option].fArm;
}

// Damage of one pulse, not of the volley. It is fixed by the bracket, so minimum and maximum are
// the same.
float tQXL::GetExpectedDamage(uint8_t bracket, int32_t, int32_t)
{
    return bracket < kQXLBrackets ? static_cast<float>(kPulseDamage[bracket]) : 0.0f;
}

float tQXL::GetMinDamage(uint8_t bracket)
{
    return GetExpectedDamage(bracket, 0, 0);
}

float tQXL::GetMaxDamage(uint8_t bracket)
{
    return GetExpectedDamage(bracket, 0, 0);
}

void tQXL::BuildRangeTable()
{
    fRangeTable.Clear();
    fRangeTable.AddRanges(kQXLBounds.data(), tQXL::kBrackets);
}

// Answers -1 for too close, 0 for in range and 1 for too far, and stores the distance. In mode 1
// both 39.9 and 89.9 are out; in the other modes 40 is in and 410 is out.
int32_t tQXL::CheckRange()
{
    fRangeToTarget = nWeapons::DistanceToShipTarget(Services());
    if (fFiringMode == 1) {
        if (fRangeToTarget >= kNearReach)
            return 1;
        return fRangeToTarget > kCloseReach ? 0 : -1;
    }
    if (fRangeToTarget < kMinRange)
        return -1;
    return fRangeToTarget >= kMaxRange ? 1 : 0;
}

// Uses the same limits as CheckRange but measures to the given target, since a volley may be
// flying at another one than the weapon's. Without services the distance is 0, which is out of
// range in every mode.
bool tQXL::IsPulseInRange(int32_t targetID)
{
    tShipServices* services = Services();
    fRangeToTarget = services != nullptr ? services->World().GetSurfaceDistance(services->GetShipID(), targetID) : 0.0f;
    if (fFiringMode == 1)
        return fRangeToTarget < kNearReach && fRangeToTarget > kCloseReach;
    return fRangeToTarget >= kMinRange && fRangeToTarget < kMaxRange;
}

bool tQXL::IsReady() const
{
    return fCharge >= fMaxCharge && GetWorkingElements() > 0 && fOnLine;
}

int32_t tQXL::Fire(bool all)
{
    return nWeapons::RunShotPasses(*this, all, false, [this](float angle) {
        QueueVolley(angle);
        // Must follow QueueVolley, which reads the number of pulses from the charge.
        ResetCharge();
    });
}

// Moves the queue down one place, dropping entry 0 even if it still has pulses, and puts the new
// volley last.
void tQXL::QueueVolley(float angle)
{
    for (std::size_t i = 0; i + 1 < kVolleys; ++i)
        fVolleys[i] = fVolleys[i + 1];
    tVolley& volley = fVolleys[kVolleys - 1];
    // Negative until the first pulse has gone: a charge of 8 is stored as -4.
    volley.fPulses = static_cast<int8_t>(-static_cast<int32_t>(fCharge / 2.0f));
    tShipServices* services = Services();
    const double now = services != nullptr ? services->Clocks().GetGameTime() : 0.0;
    const float secondsPerTurn = services != nullptr ? services->Clocks().GetSecondsPerTurn() : 0.0f;
    const double delay = nWeapons::ShotDelay(angle, kQXLDelayPerDegree, RollBelow(6) + 1) / 1000.0;
    // The delay is in seconds and the game clock counts turns. With no turn length the volley is
    // due from now on.
    volley.fPulseTime = secondsPerTurn > 0.0f ? now + delay / secondsPerTurn : now;
    volley.fPulseStamp = fOwner != nullptr ? fOwner->GetSensorValue3(0) : 0;
    volley.fPulseTarget = fTargetID;
}

// Elements whose queue place is busy are shown to the base as full, so it gives them no charge,
// and then get their real charge back.
float tQXL::TakeEnergy(float energy, float step)
{
    std::array<float, kMaxElements> saved{};
    const int32_t working = GetWorkingElements();
    for (int32_t k = 1; k <= kMaxElements; ++k) {
        saved[static_cast<std::size_t>(k - 1)] = ElementCharge(k);
        if (k <= working && fVolleys[static_cast<std::size_t>(k - 1)].fPulses != 0)
            ElementCharge(k) = fMaxCharge;
    }
    const float left = tBaseWeapon::TakeEnergy(energy, step);
    // Has to run before ProcessVolleys. That call can empty a volley, and its element would then
    // fail this test and keep the pretended full charge.
    for (int32_t k = 1; k <= kMaxElements; ++k)
        if (k <= working && fVolleys[static_cast<std::size_t>(k - 1)].fPulses != 0)
            ElementCharge(k) = saved[static_cast<std::size_t>(k - 1)];
    ProcessVolleys();
    return left;
}

// Sends at most one pulse per volley in a call, so a volley that is several pulses late catches up
// over the following calls.
void tQXL::ProcessVolleys()
{
    tShipServices* services = Services();
    if (services == nullptr)
        return;
    for (int32_t i = 0; i < kVolleys; ++i) {
        tVolley& volley = fVolleys[static_cast<std::size_t>(i)];
        if (volley.fPulses == 0 || !(services->Clocks().GetGameTime() > volley.fPulseTime))
            continue;
        const int32_t target = volley.fPulseTarget;
        const bool hidden = IsHidden(*services, target);
        int32_t damage = RollPulse(i);
        // A full volley of 4 counts -4, 3, 2, 1, 0: the pulse at -4 gets the first marker and the
        // one at 1 the last. The markers are added to misses too.
        if (volley.fPulses < 0)
            damage += kFirstMarker;
        else if (volley.fPulses == 1)
            damage += kLastMarker;
        // The pulse is spent whether or not it hits or is shown. The next is timed from this one's
        // due time, not from now, so late calls do not stretch the spacing.
        volley.fPulses = static_cast<int8_t>(std::abs(volley.fPulses) - 1);
        volley.fPulseTime += kPulseInterval;
        // A hidden target is not shown the pulse either.
        if (!hidden && services->World().Facts(target).fExists && IsPulseInRange(target)) {
            tNetMsg_kCreateQXLFire body;
            static_cast<tNetMsg_kCreateDirect&>(body) =
                nWeapons::DirectBody(*this, services->World().NextFreeID(), damage);
            // The volley's own target, which may differ from the weapon's by now.
            body.fTargetID = volley.fPulseTarget;
            services->GetNetQueue().QueueMsg(body, tNetMsgId::kCreateQXLFire, services->GetShipID(), 0.0);
        }
        if (volley.fPulses == 0)
            volley = tVolley{0, 0.0, 0, 0, volley.fPulseTarget};
    }
}

// Answers the pulse's damage without markers, 0 for a miss. A hit is remembered in the volley, so
// later pulses strike without new dice until something below clears it.
int32_t tQXL::RollPulse(int32_t entry)
{
    tShipServices* services = Services();
    tVolley& volley = fVolleys[static_cast<std::size_t>(entry)];
    if (services == nullptr || fOwner == nullptr)
        return 0;
    const int32_t target = volley.fPulseTarget;
    const float d = services->World().GetSurfaceDistance(services->GetShipID(), target);
    const bool hidden = IsHidden(*services, target);
    // Losing any of these clears the remembered hit, so the volley must roll again once they are
    // back.
    if (!fOwner->IsSensorLockActive() || !services->World().Facts(target).fExists ||
        !services->World().HasStrictLineOfSight(target, services->GetShipID()) || !UpdateTargetBearing(-1) || hidden) {
        volley.fPulseHit = 0;
        return 0;
    }
    const int32_t shift = fOwner->GetSensorValue3(0);
    // Only a rise in the shift forces a new roll: a hit scored at shift 0 is rolled anew at shift
    // 2, while a falling shift leaves it standing.
    if (volley.fPulseStamp < shift) {
        volley.fPulseHit = 0;
        volley.fPulseStamp = shift;
    }
    // Two dice plus the shift must not exceed the bracket's hit number. The bracket comes from the
    // sensor range, while the damage further down uses the true distance.
    if (volley.fPulseHit == 0) {
        const float range = fOwner->GetSensorRangeValue(d, 0.0f);
        int32_t roll = RollBelow(6);
        roll += RollBelow(6) + 2 + shift;
        const tWeaponsOfficerSystem* officer = fOwner->GetWeaponsOfficer();
        if (roll >= 2 && officer != nullptr && officer->GetOfficerRank() == nWeapons::kSharpshooterRank)
            --roll;
        const std::size_t column = nWeapons::ColumnOf(kQXLBounds, range);
        if (column < kQXLBrackets && roll <= kQXLHitNumbers[column])
            volley.fPulseHit = 1;
    }
    int32_t result = 0;
    if (volley.fPulseHit != 0) {
        // Beyond the reach of mode 1 the hit is forgotten, so coming back into reach takes a new
        // roll.
        if (fFiringMode == 1 && d >= kNearReach)
            volley.fPulseHit = 0;
        else
            result = DamageOf(d);
    }
    if (result != 0)
        nWeapons::LogWeaponDamage(services->GetShipID(), target, d, result, "QXL");
    return result;
}
