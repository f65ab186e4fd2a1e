/*
 * Runs drone racks on a stock of drones and reload clocks instead of weapon charge. TakeEnergy
 * counts the clocks down and moves drones from fReloads to fNumberLoaded; Fire makes the checks,
 * and Launch empties ready racks, restarts their clocks and queues the seeker messages. A clock at
 * 0 marks a rack that can launch, so clocks and fNumberLoaded have to change together. FullReload
 * empties the racks and refills the stock, and several setters end with it, so a loaded count set
 * earlier is lost.
 */
#include "weapons/DroneRack.h"

#include "common/DataStore/FieldStream.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "weapons/DroneAmmo.h"
#include "weapons/WeaponCreators.h"
#include "weapons/WeaponShots.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int32_t kSpeedClasses = 3;
constexpr std::array<float, kSpeedClasses> kSpeeds = {16.0f, 24.0f, 32.0f};
constexpr std::array<float, kSpeedClasses> kRulesSpeeds = {8.0f, 20.0f, 32.0f};
constexpr float kDroneRackDelayPerDegree = 4.444f;
constexpr float kDroneRackScrollInterval = 0.25f;
constexpr std::array<const char*, tDroneRack::kMaxRacks> kClockNames = {
    "fTurnTimeLeftForReload0", "fTurnTimeLeftForReload1", "fTurnTimeLeftForReload2", "fTurnTimeLeftForReload3"};

}  // namespace

tDroneRack::tDroneRack(tShipSystems* owner, const tSpecRecord& record) : tBaseWeapon(owner)
{
    SetSpec(record);
    SetMode(0);
    SetReadyCount(0);
    fMaxCharge = 1.0f;
    const tShipServices* services = Services();
    const int32_t difficulty = services != nullptr ? services->Session().GetDifficulty() : 0;
    // The speed class follows the difficulty up to 2, and is 0 without services. The fighter types
    // below replace it with their own, so this has to come first.
    fAmmoTypeFlags = difficulty == 0 ? 0 : (difficulty == 1 ? 1 : 2);
    if (fWeaponType == kFighterOneType) {
        fDroneAmmoType = 1;
        fAmmoTypeFlags = 2;
    } else if (fWeaponType == kFighterFourType) {
        fDroneAmmoType = 2;
        fAmmoTypeFlags = 1;
    }
    fReloadClocks.fill(fDefaultTurnTimeForReload);
    SetBPV(LookUpBPV("Drone", 31000));
    ResetCharge();
    BuildRangeTable();
}

// Reads and writes with one sequence of calls, so both sides keep the same field order. The rack's
// own fields go through when the complete flag is set, or the state flag without the health flag.
uint32_t tDroneRack::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    flags = tBaseWeapon::StreamOwnFields(stream, flags, mode);
    const bool complete = (flags & kStreamComplete) != 0;
    const bool state = (flags & kStreamState) != 0 && (flags & kStreamHealth) == 0;
    if (!complete && !state)
        return flags;
    flags = StreamHeader(stream, flags, mode);
    // Local copies let a bad value read from the stream be dropped while the member keeps its old
    // one.
    uint8_t type = fDroneAmmoType;
    uint8_t speedClass = fAmmoTypeFlags;
    int32_t racks = fNumberOfRacks;
    int32_t loaded = fNumberLoaded.Get();
    int32_t reloads = fReloads.Get();
    std::array<float, kMaxRacks> clocks = fReloadClocks;
    float reloadTime = fDefaultTurnTimeForReload;
    int32_t capacity = fCapacity;
    StreamFieldU8(type, stream, mode, "fDroneAmmoType");
    StreamFieldU8(speedClass, stream, mode, "fAmmoTypeFlags");
    StreamFieldI32(racks, stream, mode, "fNumberOfRacks");
    StreamFieldBool(fFireAllAtOnce, stream, mode, "fFireAllAtOnce");
    StreamFieldI32(loaded, stream, mode, "fNumberLoaded");
    StreamFieldI32(reloads, stream, mode, "fReloads");
    for (std::size_t rack = 0; rack < clocks.size(); ++rack)
        StreamFieldFloat(clocks[rack], stream, mode, kClockNames[rack]);
    StreamFieldFloat(reloadTime, stream, mode, "fDefaultTurnTimeForReload");
    StreamFieldI32(capacity, stream, mode, "fCapacity");
    StreamFieldU8(fReloadMultiple, stream, mode, "fReloadMultiple");
    if ((mode & tFieldStream::kWrite) != 0)
        return flags;
    // What was read is kept only where it is in range.
    if (type < nWeapons::kDroneTypes)
        fDroneAmmoType = type;
    if (speedClass < kSpeedClasses)
        fAmmoTypeFlags = speedClass;
    if (racks >= 0 && racks <= kMaxRacks)
        fNumberOfRacks = racks;
    if (loaded >= 0)
        fNumberLoaded.Set(loaded);
    if (reloads >= 0)
        fReloads.Set(reloads);
    // A clock that is infinite or not a number would never count down to 0 in TakeEnergy, and the
    // rack would stay empty.
    for (std::size_t rack = 0; rack < clocks.size(); ++rack)
        if (std::isfinite(clocks[rack]))
            fReloadClocks[rack] = clocks[rack];
    if (std::isfinite(reloadTime) && reloadTime > 0.0f)
        fDefaultTurnTimeForReload = reloadTime;
    if (capacity >= 1)
        fCapacity = capacity;
    BuildRangeTable();
    return flags;
}

void tDroneRack::SetOffLine() {}

void tDroneRack::SetMode(uint8_t mode)
{
    fFiringMode = mode;
}

// Takes no energy and returns it all; only the time step matters. A clock runs only while the
// stock has a drone for its rack: with two racks reloading and one reload left, the first runs and
// the second waits.
float tDroneRack::TakeEnergy(float energy, float step)
{
    const int32_t working = std::min<int32_t>(GetWorkingElements(), kMaxRacks);
    int32_t reloading = 0;
    for (int32_t rack = 0; rack < working; ++rack) {
        float& clock = fReloadClocks[static_cast<std::size_t>(rack)];
        if (clock <= 0.0f)
            continue;
        ++reloading;
        if (fReloads.Get() < reloading)
            continue;
        clock -= step;
        if (clock <= 0.0f) {
            if (fNumberLoaded.Get() < working) {
                fNumberLoaded.Increment();
                fReloads.Decrement();
            }
            clock = 0.0f;
        }
    }
    // These six exchanges sort four clocks upwards: 0.5, 0, 1, 0.2 become 0, 0.2, 0.5, 1. Loaded
    // racks come first, and the one nearest to ready gets the next reload. The index pairs are
    // fixed to four racks.
    static constexpr std::array<std::pair<std::size_t, std::size_t>, 6> kExchanges = {
        {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}};
    for (const auto& [first, second] : kExchanges)
        if (fReloadClocks[first] > fReloadClocks[second])
            std::swap(fReloadClocks[first], fReloadClocks[second]);
    return energy;
}

// Shows reload progress as a charge: 0.25 turns left reads as 0.75, a loaded rack as 1. The four
// getters read clocks that TakeEnergy sorts, so they number places in that order, not fixed racks.
float tDroneRack::GetCharge() const
{
    return 1.0f - fReloadClocks[0];
}

float tDroneRack::GetCharge2() const
{
    return 1.0f - fReloadClocks[1];
}

float tDroneRack::GetCharge3() const
{
    return 1.0f - fReloadClocks[2];
}

float tDroneRack::GetCharge4() const
{
    return 1.0f - fReloadClocks[3];
}

void tDroneRack::OnDestroyed()
{
    tBaseWeapon::OnDestroyed();
    fReloadClocks.fill(fDefaultTurnTimeForReload);
}

// Loaded drones above the number of working racks are lost, not returned to the stock. With two
// racks left, clocks 2 and 3 go back to a full reload.
void tDroneRack::OnElementsLost()
{
    const int32_t working = std::clamp<int32_t>(GetWorkingElements(), 0, kMaxRacks);
    if (fNumberLoaded.Get() > working)
        fNumberLoaded.Set(working);
    for (int32_t rack = working; rack < kMaxRacks; ++rack)
        fReloadClocks[static_cast<std::size_t>(rack)] = fDefaultTurnTimeForReload;
}

float tDroneRack::GetExpectedDamage(uint8_t, int32_t, int32_t dieShift)
{
    // A negative shift counts as none.
    return dieShift <= 0 ? static_cast<float>(nWeapons::DroneAmmoOfType(fDroneAmmoType).fDamage) : 0.0f;
}

float tDroneRack::GetMinDamage(uint8_t)
{
    return 0.0f;
}

float tDroneRack::GetMaxDamage(uint8_t)
{
    return static_cast<float>(nWeapons::DroneAmmoOfType(fDroneAmmoType).fDamage);
}

// At alert state 0 a ship's racks are not ready, but small craft are exempt. That test is skipped
// where owner, services or ship are absent.
bool tDroneRack::IsReady() const
{
    tShipSystems* set = GetOwner();
    const tShipServices* services = Services();
    if (set != nullptr && set->GetAlertState() == 0 && services != nullptr && services->HasShip() &&
        !services->World().Facts(services->GetShipID()).fSmallCraft)
        return false;
    if (fNumberLoaded.Get() < 1 || GetWorkingElements() < 1)
        return false;
    return IsOnLine();
}

// The shortest clock, looked for across the racks because Launch restarts clocks without sorting
// them. With no racks it is the full reload time.
float tDroneRack::GetTimeToCharge(uint8_t) const
{
    float time = fDefaultTurnTimeForReload;
    for (int32_t rack = 0; rack < std::min(fNumberOfRacks, kMaxRacks); ++rack)
        time = std::min(time, fReloadClocks[static_cast<std::size_t>(rack)]);
    return time;
}

bool tDroneRack::IsErratic() const
{
    tShipSystems* set = GetOwner();
    const tHelmOfficerSystem* helm = set != nullptr ? set->GetHelmOfficer() : nullptr;
    return helm != nullptr && helm->IsErraticManeuversOn();
}

// The first failed check decides the status. The argument has no effect: fFireAllAtOnce picks
// between one drone and a salvo.
int32_t tDroneRack::Fire(bool)
{
    const int32_t check = CheckFire(0);
    if (check != kClearToFire)
        return check;
    tShipServices* services = Services();
    if (IsErratic()) {
        if (services != nullptr && services->IsPlayerShip())
            services->Presentation().ShowHudScrollText("ErraticSeeking", nullptr, kDroneRackScrollInterval);
        return kNotInArc;
    }
    if (!IsReady())
        return kNotReady;
    tShipSystems* set = GetOwner();
    const tSensorGroupSystem* sensors = set != nullptr ? set->GetSensorGroup() : nullptr;
    if (sensors != nullptr && !sensors->IsLockOn()) {
        if (services != nullptr && services->IsPlayerShip())
            services->Presentation().ShowHudScrollText("NoLockOn", nullptr, kDroneRackScrollInterval);
        return kNotAllowed;
    }
    if (fTargetID == -1 || GetByteFlag() == kShootToDisableFlag)
        return kNotAllowed;
    if (nWeapons::DistanceToShipTarget(services) < kMinLaunchRange)
        return kTooClose;
    // Launch passes its argument on as the angle, so with 0 the wait comes from the spread die
    // alone.
    Launch(0.0f);
    return kFired;
}

float tDroneRack::LaunchDelay(float angle)
{
    return nWeapons::ShotDelay(angle, kDroneRackDelayPerDegree, RollBelow(6) + 1);
}

void tDroneRack::Launch(float delay)
{
    const int32_t loaded = fNumberLoaded.Get();
    const int32_t count = fFireAllAtOnce ? std::min<int32_t>(GetWorkingElements(), loaded) : (loaded > 0 ? 1 : 0);
    if (count <= 0)
        return;
    tShipServices* services = Services();
    tNetMsg_kCreateSeeker body =
        nWeapons::SeekerBody(*this, -1, static_cast<int16_t>(nWeapons::DroneAmmoOfType(fDroneAmmoType).fDamage));
    body.fMode = fDroneAmmoType;
    body.fSpecialDamageFlags = fAmmoTypeFlags;
    float wait = LaunchDelay(delay);
    int32_t launched = 0;
    for (int32_t rack = 0; rack < std::min(fNumberOfRacks, kMaxRacks) && launched < count; ++rack) {
        float& clock = fReloadClocks[static_cast<std::size_t>(rack)];
        if (clock > 0.0f)
            continue;
        ++launched;
        clock = fDefaultTurnTimeForReload;
        body.fNewEntityID = services != nullptr ? services->World().NextFreeID() : -1;
        nWeapons::QueueShot(services, body, wait);
        wait = LaunchDelay(delay);
    }
    // Subtracts what was launched rather than count, as fewer racks than that may have had a clock
    // at 0.
    fNumberLoaded.Subtract(launched);
    ResetCharge();
}

float tDroneRack::GetHoldEnergy(int8_t, uint8_t)
{
    return 0.0f;
}

float tDroneRack::GetArmEnergy(int8_t, uint8_t)
{
    return 0.0f;
}

// Gives one bracket, endurance times speed times 10: type 0 at class 0 reaches 3 * 16 * 10 = 480,
// or 240 in rules mode. It has to run again after a change of type or speed class.
void tDroneRack::BuildRangeTable()
{
    fRangeTable.Clear();
    const tShipServices* services = Services();
    const bool rules = services != nullptr && services->Session().IsRulesMode();
    const float speed = (rules ? kRulesSpeeds : kSpeeds)[std::min<std::size_t>(fAmmoTypeFlags, kSpeedClasses - 1)];
    const float range = static_cast<float>(GetEndurance()) * speed * 10.0f;
    fRangeTable.AddRanges(&range, 1);
}

bool tDroneRack::GetDroneBytes(uint8_t& first, uint8_t& second) const
{
    first = fDroneAmmoType;
    second = fAmmoTypeFlags;
    return true;
}

int32_t tDroneRack::GetSeekerLimit() const
{
    return GetEndurance();
}

int32_t tDroneRack::GetEndurance() const
{
    return static_cast<int32_t>(nWeapons::DroneAmmoOfType(fDroneAmmoType).fEndurance);
}

void tDroneRack::SetNumberOfRacks(int32_t racks)
{
    fNumberOfRacks = std::clamp(racks, 0, kMaxRacks);
    SetMaxHealth(fNumberOfRacks * kHealthPerBox);
    SetHealth(fNumberOfRacks * kHealthPerBox);
    FullReload();
}

void tDroneRack::SetCapacity(int32_t capacity)
{
    if (capacity >= 1)
        fCapacity = capacity;
    FullReload();
}

// Fills the racks first and puts the rest in stock: six drones on four racks give four loaded and
// two reloads. The clocks stay as they are.
void tDroneRack::SetLoadout(int32_t drones)
{
    const int32_t loaded = std::clamp(drones, 0, fNumberOfRacks);
    fNumberLoaded.Set(loaded);
    fReloads.Set(std::max(drones, 0) - loaded);
}

// The stock is four loads plus two more for each step of fReloadMultiple above 1, divided by the
// space a drone takes. With capacity 4, two racks and type 0 (space 2), a load is 8: 8 * 4 / 2 =
// 16 at multiple 1, and 8 more at multiple 2.
int32_t tDroneRack::FullReload()
{
    fNumberLoaded.Set(0);
    fReloadClocks.fill(fDefaultTurnTimeForReload);
    const int32_t space = nWeapons::DroneAmmoOfType(fDroneAmmoType).fSpaceUnits;
    const int32_t perLoad = fCapacity * fNumberOfRacks;
    fReloads.Set(perLoad * 4 / space);
    fReloads.Add((2 * static_cast<int32_t>(fReloadMultiple) - 2) * perLoad / space);
    return fReloads.Get();
}

// Both values must be valid or neither is kept, but the racks are reloaded in either case.
// FullReload comes last because it needs the new type's space.
void tDroneRack::SetAmmoType(uint8_t type, uint8_t speedClass)
{
    if (type < nWeapons::kDroneTypes && speedClass < kSpeedClasses) {
        fDroneAmmoType = type;
        fAmmoTypeFlags = speedClass;
        BuildRangeTable();
    }
    FullReload();
}

void tDroneRack::GetAmmoType(uint8_t& type, uint8_t& speedClass) const
{
    type = fDroneAmmoType;
    speedClass = fAmmoTypeFlags;
}

void tDroneRack::SetReloadMultiple(uint8_t multiple)
{
    fReloadMultiple = multiple;
    FullReload();
}

// FullReload must come first, since it empties the racks and would wipe the load set here. The
// first racks get a clock of 0, which is what Launch looks for.
void tDroneRack::SetNumberLoaded(int32_t loaded)
{
    FullReload();
    const int32_t kept = std::clamp(loaded, 0, std::min(fNumberOfRacks, kMaxRacks));
    for (int32_t rack = 0; rack < kept; ++rack)
        fReloadClocks[static_cast<std::size_t>(rack)] = 0.0f;
    fNumberLoaded.Set(kept);
}

void tDroneRack::SetReloads(int32_t reloads)
{
    if (reloads >= 0)
        fReloads.Set(reloads);
}

// Clocks already running keep their time; the new value counts from the next launch or reload.
void tDroneRack::SetDefaultReloadTime(float turns)
{
    if (std::isfinite(turns) && turns > 0.0f)
        fDefaultTurnTimeForReload = turns;
}

float tDroneRack::GetReloadClock(int32_t rack) const
{
    return rack >= 0 && rack < kMaxRacks ? fReloadClocks[static_cast<std::size_t>(rack)] : 0.0f;
}

int32_t DroneRackCreatorAnchor()
{
    return CountLinkedCreators({"tDroneRackA_Creator", "tDroneRackB_Creator", "tDroneRackC_Creator",
                                "tDroneRackD_Creator", "tDroneRackE_Creator", "tDroneRackF_Creator",
                                "tDroneRackG_Creator", "tDroneRackFighter1", "tDroneRackFighter4"});
}
