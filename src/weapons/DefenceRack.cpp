/*
 * Keeps the magazines, timers and target checks of racks that fire by themselves. StepMagazine
 * advances the timers and refills empty magazines, MayScan and ScanDue decide whether to look at
 * threats, IsSkippedThreat, IsDroneOrSmallCraft and MeasureThreat judge a candidate, and SpendShot
 * books the shot. These steps share the loaded count, the store and the two timers. The charges
 * are not a state of their own: ChargeOfElement derives them from the magazines, and
 * RefreshCharges copies the result into the base's fields.
 */
#include "weapons/DefenceRack.h"

#include "common/DataStore/FieldStream.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"

#include <algorithm>
#include <cmath>

namespace {

// Relations towards the teams whose threats the racks leave alone.
bool DefenceRackIsSkippedRelation(int32_t relation)
{
    return relation == 2 || relation == 3 || relation == 4 || relation == 7;
}

// The drones of the drone racks and the further seeking types, from 25 on.
constexpr int32_t kFirstDroneType = 25;
constexpr int32_t kUnengagedDroneType = 28;

}  // namespace

// The rack count comes from fLastElementIndex, so SetSpec has to take the record first. One rack
// with a capacity of 6 starts with 6 loaded and 6 * 2 * 1 = 12 in store. The refill timer starts
// at its full time because it runs only while the magazines are empty.
tDefenceRack::tDefenceRack(tShipSystems* owner, const tSpecRecord& record, int32_t capacity, float refillTime,
                           float shotTimer)
    : tBaseWeapon(owner)
{
    SetSpec(record);
    fNumberOfRacks = fLastElementIndex + 1;
    fCapacity = capacity;
    fNumberLoaded = capacity;
    fReloads = fCapacity * 2 * fNumberOfRacks;
    fDefaultTurnTimeForReload = refillTime;
    fTurnTimeLeftForReload = refillTime;
    fShotTimer = shotTimer;
    RefreshCharges();
}

// The fields pass through local copies, so a value read from the stream reaches the rack only
// after its range check. The order of the calls is the stream's layout and must be the same for
// writing and reading.
uint32_t tDefenceRack::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    flags = tBaseWeapon::StreamOwnFields(stream, flags, mode);
    if (!StreamsOwnFields(flags))
        return flags;
    flags = StreamHeader(stream, flags, mode);
    int32_t racks = fNumberOfRacks;
    int32_t loaded = fNumberLoaded;
    int32_t reloads = fReloads;
    float refillTimer = fTurnTimeLeftForReload;
    float refillTime = fDefaultTurnTimeForReload;
    int32_t capacity = fCapacity;
    StreamFieldI32(racks, stream, mode, "fNumberOfRacks");
    StreamFieldI32(loaded, stream, mode, "fNumberLoaded");
    StreamFieldI32(reloads, stream, mode, "fReloads");
    StreamFieldFloat(refillTimer, stream, mode, "fTurnTimeLeftForReload");
    StreamFieldFloat(refillTime, stream, mode, "fDefaultTurnTimeForReload");
    StreamFieldI32(capacity, stream, mode, "fCapacity");
    StreamFieldU8(fReloadMultiple, stream, mode, "fReloadMultiple");
    if ((mode & tFieldStream::kWrite) != 0)
        return flags;
    // What was read is kept only where it is in range.
    if (racks >= 0 && racks <= kMaxRacks)
        fNumberOfRacks = racks;
    if (loaded >= 0)
        fNumberLoaded = loaded;
    if (reloads >= 0)
        fReloads = reloads;
    if (std::isfinite(refillTimer))
        fTurnTimeLeftForReload = refillTimer;
    // Zero is refused as well, since ChargeOfElement divides by this time.
    if (std::isfinite(refillTime) && refillTime > 0.0f)
        fDefaultTurnTimeForReload = refillTime;
    // At least 1, because the capacity is a divisor in ChargeOfElement.
    if (capacity >= 1 && capacity <= kMaxCapacity)
        fCapacity = capacity;
    // Comes after the checks, so the stored charges match the values that were kept.
    RefreshCharges();
    return flags;
}

void tDefenceRack::SetMode(uint8_t) {}

// The return value is what is left of the offer, so handing it all back leaves it for others.
float tDefenceRack::TakeEnergy(float energy, float)
{
    return energy;
}

// While shots are loaded this is the fill of one magazine; with none loaded, each element shows
// the progress of the refill. With a capacity of 6 and 8 loaded, element 0 gives 1.0, element 1
// gives 2 / 6 and element 2 gives 0.
float tDefenceRack::ChargeOfElement(int32_t element) const
{
    if (GetWorkingElements() <= 0 || !IsOnLine())
        return 0.0f;
    // Halfway through the refill time this is half of fMaxCharge. With an empty store the timer
    // stands at its full time after the last shot, so the charge stays 0.
    if (fNumberLoaded <= 0)
        return (1.0f - fTurnTimeLeftForReload / fDefaultTurnTimeForReload) * fMaxCharge;
    // The loaded shots fill the elements in turn, a magazine to a full element.
    const int32_t full = fNumberLoaded / fCapacity;
    if (element < full)
        return 1.0f;
    // The casts keep this from being an integer division, which would give 0 for any part-filled
    // magazine.
    if (element == full)
        return static_cast<float>(fNumberLoaded % fCapacity) / static_cast<float>(fCapacity);
    return 0.0f;
}

// The getters compute their value afresh, but code that reads the fields directly sees the state
// of the last call here. Call it after changing the magazines, the timers or the health.
void tDefenceRack::RefreshCharges()
{
    fCharge = ChargeOfElement(0);
    fCharge2 = ChargeOfElement(1);
    fCharge3 = ChargeOfElement(2);
    fCharge4 = ChargeOfElement(3);
}

float tDefenceRack::GetCharge() const
{
    return ChargeOfElement(0);
}

float tDefenceRack::GetCharge2() const
{
    return ChargeOfElement(1);
}

float tDefenceRack::GetCharge3() const
{
    return ChargeOfElement(2);
}

float tDefenceRack::GetCharge4() const
{
    return ChargeOfElement(3);
}

// The base goes first, so the charges are worked out for a rack that is already down. A refill
// under way is lost and starts again from the full time.
void tDefenceRack::OnDestroyed()
{
    tBaseWeapon::OnDestroyed();
    fTurnTimeLeftForReload = fDefaultTurnTimeForReload;
    fShotTimer = fShotInterval;
    RefreshCharges();
}

// Three racks of 6 with 18 loaded keep 12 when one is lost. The other 6 are gone; they do not
// return to the store.
void tDefenceRack::OnElementsLost()
{
    const int32_t held = std::max<int32_t>(GetWorkingElements(), 0) * fCapacity;
    if (fNumberLoaded > held)
        fNumberLoaded = held;
    RefreshCharges();
}

// Calling this restocks the mount whatever was fired before: index 1 with a capacity of 6 gives 2
// racks, 12 loaded and 24 in store.
void tDefenceRack::SetLastElementIndex(int32_t index)
{
    tBaseWeapon::SetLastElementIndex(index);
    fNumberOfRacks = fLastElementIndex + 1;
    fReloads = fCapacity * 2 * fNumberOfRacks;
    fNumberLoaded = fNumberOfRacks * fCapacity;
    RefreshCharges();
}

float tDefenceRack::GetMinDamage(uint8_t)
{
    return 0.0f;
}

// A rack without a set skips the alert check. The shot timer runs on below zero, so anything not
// above zero counts as ready.
bool tDefenceRack::IsReady() const
{
    tShipSystems* set = GetOwner();
    if (set != nullptr && set->GetAlertState() == 0)
        return false;
    if (fNumberLoaded < 1 || GetWorkingElements() < 1 || !IsOnLine())
        return false;
    return !(fShotTimer > 0.0f);
}

float tDefenceRack::GetTimeToCharge(uint8_t) const
{
    return fNumberLoaded > 0 ? fShotTimer : fTurnTimeLeftForReload;
}

int32_t tDefenceRack::Fire(bool)
{
    return kNotUsable;
}

float tDefenceRack::GetHoldEnergy(int8_t, uint8_t)
{
    return 0.0f;
}

float tDefenceRack::GetArmEnergy(int8_t, uint8_t)
{
    return 0.0f;
}

// Changes the racks and their health but neither the loaded shots nor the store. The charges come
// last because they depend on the working elements, which follow from the health.
void tDefenceRack::SetNumberOfRacks(int32_t racks)
{
    fNumberOfRacks = std::clamp(racks, 0, kMaxRacks);
    SetMaxHealth(fNumberOfRacks * kHealthPerBox);
    SetHealth(fNumberOfRacks * kHealthPerBox);
    RefreshCharges();
}

bool tDefenceRack::StepMagazine(float step, bool raiseShotTimer)
{
    if (GetWorkingElements() <= 0) {
        if (fTurnTimeLeftForReload != fDefaultTurnTimeForReload)
            fTurnTimeLeftForReload = fDefaultTurnTimeForReload;
        return false;
    }
    fShotTimer -= step;
    // A part-filled magazine is not topped up; the refill waits until the last shot is gone.
    if (fReloads > 0 && fNumberLoaded == 0) {
        fTurnTimeLeftForReload -= step;
        if (fTurnTimeLeftForReload <= 0.0f) {
            if (raiseShotTimer && fShotTimer < -1.0f)
                fShotTimer = -1.0f;
            // The store may hold less than a full load: 2 racks of 6 with 5 left in store get 5,
            // and the store is then empty.
            const int32_t refill = std::min(fNumberOfRacks * fCapacity, fReloads);
            if (refill > 0) {
                fNumberLoaded += refill;
                fReloads -= refill;
                fTurnTimeLeftForReload = fDefaultTurnTimeForReload;
            }
        }
    }
    return true;
}

bool tDefenceRack::MayScan() const
{
    const tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return false;
    if (services->GetShipWildWeasel() != -1 || !IsReady() || services->IsShipCloaked())
        return false;
    tShipSystems* set = GetOwner();
    return set == nullptr || !set->IsBrokenDown();
}

// A true answer has already moved the mark and cleared the rescan request, so ask once per scan
// and only when the scan will follow. If the random part adds 10000 at time 1000000, the mark is
// 1010000 and the next scan is due at 1110000.
bool tDefenceRack::ScanDue()
{
    const tShipServices* services = Services();
    if (services == nullptr)
        return false;
    const double now = services->Clocks().GetEngineTimeMicroseconds();
    if (!(now - fNextScanTime >= kScanInterval) && !fRescan)
        return false;
    fNextScanTime = now + RollFraction() * kScanJitter;
    fRescan = false;
    return true;
}

// Without services every threat is skipped, so nothing is engaged on missing data.
bool tDefenceRack::IsSkippedThreat(int32_t id) const
{
    const tShipServices* services = Services();
    return services == nullptr ||
           DefenceRackIsSkippedRelation(services->Teams().GetRelationOfEntities(services->GetShipID(), id)) ||
           !services->World().BriefFacts(id).fExists;
}

bool tDefenceRack::IsDroneOrSmallCraft(int32_t id, int32_t lastType) const
{
    const tShipServices* services = Services();
    if (services == nullptr)
        return false;
    const tShipEntityFacts facts = services->World().BriefFacts(id);
    if (!facts.fAlive)
        return false;
    // A fired entity is judged by its type alone. With lastType 37, type 29 counts while 28 and 38
    // do not.
    if (facts.fWeapon) {
        const int32_t type = facts.fWeaponType;
        return type >= kFirstDroneType && type <= lastType && type != kUnengagedDroneType;
    }
    return facts.fShip && facts.fSmallCraft;
}

// Uses the services unchecked, so the caller must first have got true from MayScan or ScanDue,
// which fail without them. It only raises the two flags and does not lower them for a distant
// candidate.
float tDefenceRack::MeasureThreat(int32_t id, float nearDistance)
{
    const tShipServices* services = Services();
    const float distance = services->World().GetSurfaceDistance(services->GetShipID(), id);
    if (distance < nearDistance) {
        fRescan = true;
        fThreatNear = true;
    }
    return distance;
}

// Does not check for an empty magazine, so the rack must be ready beforehand. Two working racks
// halve the wait, 0.03125 / 2 = 0.015625. Resetting the refill timer makes a refill take its full
// time counted from the last shot.
void tDefenceRack::SpendShot()
{
    --fNumberLoaded;
    const int32_t working = GetWorkingElements();
    fShotTimer = working > 0 ? fShotInterval / static_cast<float>(working) : fShotInterval;
    fTurnTimeLeftForReload = fDefaultTurnTimeForReload;
}

bool tDefenceRack::IsErratic() const
{
    tShipSystems* set = GetOwner();
    const tHelmOfficerSystem* helm = set != nullptr ? set->GetHelmOfficer() : nullptr;
    return helm != nullptr && helm->IsErraticManeuversOn();
}
