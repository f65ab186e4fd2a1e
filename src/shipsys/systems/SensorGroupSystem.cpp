/*
 * Keeps a ship's ECM and ECCM points, weighs them against the target, the terrain and the helm's
 * flying, and turns the result into lock-on, column shifts and fire effects. Charge moves the live
 * points toward the desired ones as energy arrives; Update stores the sensor rating that limits
 * those desired points, rolls lock-on again and looks after the guided seekers. The combat queries
 * call RefreshTargetEW first, so they work on the present target, and then read the margin from
 * GetLockMargin. Several paths draw from the shared random sequence, so the number and order of
 * those draws is part of the behaviour and must survive any reordering.
 */
#include "shipsys/systems/SensorGroupSystem.h"

#include "entity/specs/ShipEnums.h"
#include "lockstep/RandomSequence.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystems.h"
#include "shipsys/set/StreamCase.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/SensorSystems.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kGroupHealth = 768;
constexpr int32_t kSensorGroupSystemPowerPriority = 20;
constexpr float kWildWeaselECM = 6.0f;
constexpr float kNebulaECM = 9.0f;
constexpr double kLockRefreshTurns = 0.025;
constexpr int32_t kSeekerDestroyDamage = 100;
constexpr float kUnguidedGraceTurns = 0.05f;
constexpr double kUnguidedDropChance = 0.02;

// By the weapons officer's rank 1 to 5, while the helm flies erratic maneuvers.
constexpr int32_t kErraticLockPenalty[] = {0, 6, 5, 4, 3, 1};
constexpr int32_t kErraticECMBonus[] = {0, 2, 3, 4, 5, 5};

// Entry 0 of a table is never read: a rank outside 1 to 5 gives 0, which is how the 0 from
// ErraticRank comes to mean no penalty and no bonus.
int32_t ByRank(const int32_t (&table)[6], int32_t rank)
{
    return rank >= 1 && rank <= 5 ? table[rank] : 0;
}

// The weapons officer's rank while the helm flies erratic maneuvers, else 0.
int32_t ErraticRank(tShipSystems* set)
{
    if (set == nullptr)
        return 0;
    tWeaponsOfficerSystem* weapons = set->GetWeaponsOfficer();
    tHelmOfficerSystem* helm = set->GetHelmOfficer();
    if (weapons == nullptr || helm == nullptr || !helm->IsErraticManeuvers())
        return 0;
    return weapons->GetOfficerRank();
}

// Moves value by at most up or down and stops at the goal, so it never overshoots: from 2.0 toward
// 3.0 with up 0.4 gives 2.4, and from 2.8 gives 3.0.
float MoveToward(float value, float goal, float up, float down)
{
    if (value < goal)
        return std::min(value + up, goal);
    if (value > goal)
        return std::max(value - down, goal);
    return value;
}

struct tCraftEW {
    float fECM = 0.0f;
    float fECCM = 0.0f;
};

// What another ship shows of its electronic warfare: fixed values for fighters,
// shuttles and ships without sensors, from the facts its caller asked for once (brief:
// the health is not read).
tCraftEW CraftEWOf(const tShipEntityFacts& facts)
{
    // The external amounts count here, unlike in GetLockMargin, which uses the ship's bare fECCM.
    // The terrain is not included; callers add it for the line they are interested in.
    tSensorGroupSystem* group = facts.fSystems != nullptr ? facts.fSystems->GetSensorGroup() : nullptr;
    if (facts.fSmallCraft || group == nullptr) {
        const float fixed = facts.fHullType == kHullFTR ? 2.0f : 0.0f;
        return {fixed, fixed};
    }
    tCraftEW ew{group->GetECM() + group->GetExternalECM(), group->GetECCM() + group->GetExternalECCM()};
    if (facts.fWildWeasel)
        ew.fECM += kWildWeaselECM;
    return ew;
}

}  // namespace

namespace nSensorMath {

// The floating-point root is only a first estimate; the two loops correct it in whole numbers, so
// perfect squares come out exact. Rounding comes first: 8.6 becomes 9 and gives 3, while 8.5 goes
// to the even 8 and gives 2.
int32_t IntegerSquareRoot(float value)
{
    if (!std::isfinite(value))
        return 0;
    const double whole = std::nearbyint(static_cast<double>(value));
    if (whole < 1.0)
        return 0;
    auto root = static_cast<int64_t>(std::sqrt(whole));
    while (root * root > static_cast<int64_t>(whole))
        --root;
    while ((root + 1) * (root + 1) <= static_cast<int64_t>(whole))
        ++root;
    return static_cast<int32_t>(root);
}

int64_t SquareOf(int32_t n)
{
    return n >= 1 ? int64_t{n} * n : 0;
}

int32_t TerrainECM(int32_t terrain, int32_t density)
{
    if (terrain != 9)
        return 0;
    switch (density) {
    case 0:
        return 5;
    case 1:
        return 8;
    case 2:
        return 10;
    default:
        return 0;
    }
}

// Walks the line between the two map cells in whole-number steps and adds up the terrain ECM, both
// end cells included. If either position has no map cell the result is 0.
float EnvironmentalECM(const tShipServices& services, const tVector3& from, const tVector3& to)
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    if (!services.Session().GetMapCellOf(from, x0, y0) || !services.Session().GetMapCellOf(to, x1, y1))
        return 0.0f;
    // Walking from the lower y makes the sum the same in both directions, so two ships looking at
    // each other get equal terrain ECM. It also keeps dy from being negative, which the error
    // terms below rely on.
    if (y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    int32_t sum = 0;
    const auto add = [&](int32_t x, int32_t y) {
        int32_t terrain = 0;
        int32_t density = 0;
        services.Session().GetMapCell(x, y, terrain, density);
        sum += TerrainECM(terrain, density);
    };
    const int32_t dx = std::abs(x1 - x0);
    const int32_t dy = y1 - y0;
    const int32_t sx = x1 >= x0 ? 1 : -1;
    // One cell is visited per step of the longer axis, and the shorter axis advances when the
    // error drops below 0. From (0,0) to (4,2) the error starts at 2 and the cells are (0,0),
    // (1,0), (2,1), (3,1), (4,2). When both positions share a cell, that cell is added once.
    if (dx >= dy) {
        // x is the major axis; the error term starts at half a step.
        int32_t error = dx / 2;
        int32_t y = y0;
        for (int32_t i = 0, x = x0; i <= dx; ++i, x += sx) {
            add(x, y);
            error -= dy;
            if (error < 0) {
                y += 1;
                error += dx;
            }
        }
    } else {
        int32_t error = dy / 2;
        int32_t x = x0;
        for (int32_t y = y0; y <= y1; ++y) {
            add(x, y);
            error -= dx;
            if (error < 0) {
                x += sx;
                error += dy;
            }
        }
    }
    return static_cast<float>(sum);
}

// The deficit picks a band, the die is added, and the sum picks the effect. The bands end at 7,
// 13, 23, 37 and so on, because the step grows by 4 each time. A deficit of 10 lies in band 2: a
// die of 4 makes 6 and full effect, a die of 5 makes 7 and half. A deficit of 30 lies in band 4,
// where a die of 5 makes 9 and a quarter.
float FireEffectOf(int32_t deficit, int32_t die)
{
    if (deficit <= 0)
        return 1.0f;
    int32_t count = 1;
    int32_t threshold = 7;
    int32_t step = 6;
    while (deficit > threshold) {
        ++count;
        threshold += step;
        step += 4;
    }
    const int32_t roll = count + die;
    if (roll <= 6)
        return 1.0f;
    return roll <= 8 ? 0.5f : 0.25f;
}

}  // namespace nSensorMath

// The group has health of its own besides that of its members, which are created with the group as
// their parent and added as sub-systems. If a kind occurs twice, both become sub-systems and the
// pointer kept here is the later one.
tSensorGroupSystem::tSensorGroupSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                       const tSystemDescriptor* descriptors, int32_t count)
{
    fParent = parent;
    SetOwner(owner);
    fKind = kKindSensorGroup;
    SetPowerPriority(kSensorGroupSystemPowerPriority);
    SetRepairImportance(50);
    SetMaxHealth(kGroupHealth);
    SetHealth(kGroupHealth);
    MakeGroup();
    for (int32_t i = 0; descriptors != nullptr && i < count; ++i) {
        const tSystemDescriptor* descriptor = &descriptors[i];
        tIndividualShipSystem* member = nullptr;
        if (descriptor->fKind == kKindSensors)
            member = fSensorSystem = new tSensorSystem(owner, this, descriptor);
        else if (descriptor->fKind == kKindScanners)
            member = fScannerSystem = new tScannerSystem(owner, this, descriptor);
        else if (descriptor->fKind == kKindSpecialSensors)
            member = fSpecialSensorSystem = new tSpecialSensorSystem(owner, this, descriptor);
        if (member != nullptr)
            AddSubSystem(member);
    }
    for (tMinMaxFloat* value : {&fECMStatus, &fECCMStatus}) {
        value->mSetRange(0.0f, static_cast<float>(kMaxPoints));
        value->mSetValue(0.0f);
    }
    for (tMinMaxInt* value : {&fDesiredECMStatus, &fDesiredECCMStatus}) {
        value->mSetRange(0, kMaxPoints);
        value->mSetValue(0);
    }
    for (tMinMaxFloat* value : {&fSensorEffectiveness, &fTargetLock}) {
        value->mSetRange(-15.0f, 15.0f);
        value->mSetValue(0.0f);
    }
    // The reciprocal of half the maximum health: a maximum of 768 gives 1/384. The test keeps a
    // maximum below 2 from dividing by zero.
    const int32_t half = GetMaxHealth() / 2;
    fTotalSensorHealthMultiplier = half != 0 ? 1.0f / static_cast<float>(half) : 0.0f;
}

tSensorGroupSystem::~tSensorGroupSystem()
{
    ReleaseAllGuidedSeekers();
}

void tSensorGroupSystem::SetDroneControl(int32_t count)
{
    // The clamp keeps loops bounded by fMaxGuidedSeekers inside the array of places. Lowering the
    // count does not clear the places above it; ReleaseAllGuidedSeekers still goes through them.
    fMaxGuidedSeekers = std::clamp(count, 0, kGuidedSeekerPlaces);
}

// A value set here holds until RefreshTargetEW next reads a target ship, which overwrites it. The
// observable is renewed at once so that watchers need not wait for Charge.
void tSensorGroupSystem::SetTargetECM(float value)
{
    fTargetECM = value;
    fTargetLock.mSetValue(GetLockMargin(0));
}

void tSensorGroupSystem::SetTargetECCM(float value)
{
    fTargetECCM = value;
    fSensorEffectiveness.mSetValue(fECM - fTargetECCM);
}

void tSensorGroupSystem::SetExternalECM(float value)
{
    fExternalECM = value;
    fSensorEffectiveness.mSetValue(fECM - fTargetECCM);
}

void tSensorGroupSystem::SetExternalECCM(float value)
{
    fExternalECCM = value;
    fTargetLock.mSetValue(GetLockMargin(0));
}

int32_t tSensorGroupSystem::GetSensorRating() const
{
    return fSensorSystem != nullptr ? fSensorSystem->GetRating() : 0;
}

int32_t tSensorGroupSystem::GetScannerRating() const
{
    return fScannerSystem != nullptr ? fScannerSystem->GetRating() : 0;
}

// The count being set wins and the other gives way. With a rating of 5 and 2 points on the other
// side, asking for 4 leaves 1 there; asking for 6 leaves 0 there and cuts the request to 5. The
// method can be const because tFitted holds references to the counts and observables. The rating
// is the stored one, which is 0 until the first Update, so points asked for before then are fitted
// down to 0.
void tSensorGroupSystem::Fit(tFitted kept, tFitted yielding, int32_t points) const
{
    if (points == kept.fPoints)
        return;
    kept.fPoints = points;
    kept.fStatus.mSetValue(points);
    if (kept.fPoints + yielding.fPoints <= fSensorRating)
        return;
    if (kept.fPoints <= fSensorRating) {
        yielding.fPoints = fSensorRating - kept.fPoints;
    } else {
        yielding.fPoints = 0;
        kept.fPoints = fSensorRating;
        kept.fStatus.mSetValue(kept.fPoints);
    }
    yielding.fStatus.mSetValue(yielding.fPoints);
}

void tSensorGroupSystem::SetDesiredECM(int32_t points)
{
    Fit({fDesiredECM, fDesiredECMStatus}, {fDesiredECCM, fDesiredECCMStatus}, points);
}

void tSensorGroupSystem::SetDesiredECCM(int32_t points)
{
    Fit({fDesiredECCM, fDesiredECCMStatus}, {fDesiredECM, fDesiredECMStatus}, points);
}

float tSensorGroupSystem::ErraticLockPenalty() const
{
    return static_cast<float>(ByRank(kErraticLockPenalty, ErraticRank(fOwner)));
}

float tSensorGroupSystem::ErraticECMBonus() const
{
    return static_cast<float>(ByRank(kErraticECMBonus, ErraticRank(fOwner)));
}

// Below 0 the margin is a shortfall. Selector 0 includes the target's ECM; any other value leaves
// it out and counts only the terrain and the ship's own erratic flying. It reads stored values, so
// call RefreshTargetEW first where the target may have changed.
float tSensorGroupSystem::GetLockMargin(int32_t selector) const
{
    float margin = fECCM - fEnviromentalECM;
    if (selector == 0)
        margin -= fTargetECM;
    return margin - ErraticLockPenalty();
}

void tSensorGroupSystem::RefreshTargetEW()
{
    tShipServices* services = Services();
    if (services == nullptr || !services->HasShip())
        return;
    int32_t target = services->GetShipTargetID();
    const tShipEntityFacts facts = target != -1 ? services->World().BriefFacts(target) : tShipEntityFacts{};
    // A target that is not a ship counts as none here, so its ECM is not read.
    if (target != -1 && !facts.fShip)
        target = -1;
    // The new target is stored before the roll, so one change of target costs one lock-on roll,
    // however many queries follow it.
    if (target != fLastTargetID) {
        fLastTargetID = target;
        RefreshLockOn();
    }
    // Without a target, or with the ship itself as target, the stored target and terrain values
    // stay as they were.
    if (target == -1 || target == services->GetShipID())
        return;
    const tCraftEW ew = CraftEWOf(facts);
    fTargetECM = ew.fECM;
    fTargetECCM = ew.fECCM;
    fEnviromentalECM = nSensorMath::EnvironmentalECM(*services, services->GetShipPosition(), facts.fPosition);
}

// The shortfall becomes shifts through its square root. ECCM 4 against terrain 5 and target ECM 3,
// with an erratic penalty of 4, gives a margin of -8 and so 2 shifts.
int32_t tSensorGroupSystem::GetOwnShifts(int32_t selector)
{
    RefreshTargetEW();
    const float margin = GetLockMargin(selector);
    return margin < 0.0f ? nSensorMath::IntegerSquareRoot(-margin) : 0;
}

// Works for a target that need not be the ship's current one, so it reads fresh facts and leaves
// the stored target values alone. The ECCM is that of the ship this group belongs to; firer only
// supplies the erratic penalty. A target ECM of 12 against an ECCM of 3, with no terrain or
// penalty, leaves 9 and gives 3 shifts. A missing target, the ship itself or anything but a ship
// gives no target ECM and so 0.
int32_t tSensorGroupSystem::GetShiftsAgainst(tShipSystems* firer, int32_t targetID)
{
    tShipServices* services = Services();
    if (services == nullptr)
        return 0;
    const int32_t firerID = services->GetShipID();
    const float firerECCM = firerID != -1 ? CraftEWOf(services->World().BriefFacts(firerID)).fECCM : 0.0f;
    float against = 0.0f;
    const tShipEntityFacts target =
        targetID != -1 && targetID != firerID ? services->World().BriefFacts(targetID) : tShipEntityFacts{};
    if (target.fShip) {
        against = CraftEWOf(target).fECM;
        against += nSensorMath::EnvironmentalECM(*services, services->GetShipPosition(), target.fPosition);
        against += static_cast<float>(ByRank(kErraticLockPenalty, ErraticRank(firer)));
    }
    return nSensorMath::IntegerSquareRoot(std::max(0.0f, against - firerECCM));
}

float tSensorGroupSystem::GetFireEffect(float bonus)
{
    RefreshTargetEW();
    // The cast drops the fraction, so a shortfall of 0.9 is still full effect and draws no die. A
    // positive bonus makes the deficit smaller.
    const auto deficit = static_cast<int32_t>(-(GetLockMargin(0) + bonus));
    if (deficit <= 0)
        return 1.0f;
    tShipServices* services = Services();
    const int32_t die = services != nullptr ? services->Draws().GetSharedSequence().mRandomBelow(6) + 1 : 1;
    return nSensorMath::FireEffectOf(deficit, die);
}

// The doubling for a missing lock comes before the scanner part, which is therefore not doubled:
// range 100 without lock and a scanner rating of 2 gives 220.
float tSensorGroupSystem::GetEffectiveRange(float range, float) const
{
    if (!fLockOn)
        range *= 2.0f;
    return range + 10.0f * static_cast<float>(GetScannerRating());
}

int32_t tSensorGroupSystem::GetECMLevel()
{
    RefreshTargetEW();
    auto own = static_cast<int32_t>(fECM + fExternalECM);
    const tShipServices* services = Services();
    // The wild weasel's 6 points are not part of fECM or fExternalECM, so they are added here as
    // CraftEWOf adds them for other ships.
    if (services != nullptr && services->HasShip() && services->World().Facts(services->GetShipID()).fWildWeasel)
        own += 6;
    if (own < 1)
        return 0;
    const int32_t d = own - static_cast<int32_t>(fTargetECCM);
    // The level is the whole square root of the difference, at most 5: 1..3 give 1,
    // 4..8 give 2, up to 25 and more giving 5.
    int32_t level = 0;
    while (level < 5 && d >= nSensorMath::SquareOf(level + 1))
        ++level;
    return level;
}

bool tSensorGroupSystem::CanHoldLockOn(int32_t targetID)
{
    tShipServices* services = Services();
    return services != nullptr && CanHoldLockOn(targetID, services->Draws().GetSharedSequence());
}

bool tSensorGroupSystem::CanHoldLockOn(int32_t targetID, tSequencePart& draws)
{
    tShipServices* services = Services();
    if (services == nullptr)
        return false;
    // A fully hidden target refuses the lock before any die is drawn; one that flickers is rolled
    // for like the rest.
    if (tShipSystems* target = services->World().Facts(targetID).fSystems) {
        if (tCloakSystem* cloak = target->GetCloak()) {
            bool flickering = false;
            if (cloak->GetCloakState(flickering) == kCloakHidden && !flickering)
                return false;
        }
    }
    // The draw runs from 0 to 5 and is compared with the live rating, not the stored one. A rating
    // of 0 still holds one time in six, 3 holds four times in six, and 5 or more holds every time.
    return draws.mRandomBelow(6) <= GetSensorRating();
}

// Each call is a new roll, so a lock can be lost or won with nothing else changed. Do not call it
// merely to read the state; that is what IsLockOn is for.
void tSensorGroupSystem::RefreshLockOn()
{
    const tShipServices* services = Services();
    fLockOn = services != nullptr && CanHoldLockOn(services->GetShipTargetID());
}

// Nothing happens on a call that ThrottleUpdate turns down; otherwise the timers advance by the
// work it hands back, not by step.
void tSensorGroupSystem::Update(float step)
{
    float work = 0.0f;
    if (!ThrottleUpdate(step, work))
        return;
    // Taken before anything else so that the fitting of desired points sees the members' present
    // boxes.
    fSensorRating = GetSensorRating();
    fLockRefreshTime += work;
    if (fLockRefreshTime > kLockRefreshTurns) {
        fLockRefreshTime = 0.0;
        RefreshLockOn();
    }
    if (const tShipServices* services = Services(); services->HasShip() && services->IsShipCloaked())
        ReleaseAllGuidedSeekers();
    UpdateGuidedSeekers(work);
}

int32_t tSensorGroupSystem::GetGuidedSeeker(int32_t place) const
{
    return place >= 0 && place < kGuidedSeekerPlaces ? fGuidedSeekerIDs[static_cast<size_t>(place)] : -1;
}

void tSensorGroupSystem::DestroySeeker(int32_t seekerID)
{
    if (tShipServices* services = Services())
        services->DamageEntityFromShip(seekerID, kSeekerDestroyDamage);
}

// Takes a new seeker into the first free place. On a ship not driven here nothing is recorded, and
// where the team has a fleet group the seeker goes to that group instead.
void tSensorGroupSystem::AddGuidedSeeker(int32_t seekerID)
{
    tShipServices* services = Services();
    if (services == nullptr || !services->IsShipDrivenHere())
        return;
    if (services->Teams().HasTeamFleetGroup()) {
        services->Teams().HandSeekerToFleetGroup(seekerID);
        return;
    }
    const auto used = static_cast<size_t>(fMaxGuidedSeekers);
    for (size_t i = 0; i < used; ++i) {
        if (fGuidedSeekerIDs[i] == -1) {
            fGuidedSeekerIDs[i] = seekerID;
            return;
        }
    }
    if (services->IsPlayerShip())
        services->Presentation().ShowHudScrollText("MissileLost", "", 0.25f);
    // With no place free, the seeker in place 0 is destroyed, the others move down and the new one
    // takes the last place: a, b, c with d arriving becomes b, c, d. With a drone control of 0
    // nothing moves and place 0 is still used, holding a single seeker.
    if (fGuidedSeekerIDs[0] != -1)
        DestroySeeker(fGuidedSeekerIDs[0]);
    for (size_t i = 0; i + 1 < used; ++i)
        fGuidedSeekerIDs[i] = fGuidedSeekerIDs[i + 1];
    fGuidedSeekerIDs[used > 0 ? used - 1 : 0] = seekerID;
}

// Only the next place moves, so the gap travels one place up: a, b, c closed at 0 becomes b,
// empty, c. It reads and writes place + 1, so place must not be the last of the array.
void tSensorGroupSystem::CloseUp(int32_t place)
{
    const auto i = static_cast<size_t>(place);
    fGuidedSeekerIDs[i] = fGuidedSeekerIDs[i + 1];
    fGuidedSeekerIDs[i + 1] = -1;
}

// A seeker aimed at the ship's locked target is guided without a draw. Any other aim, or a missing
// lock, costs a roll of CanHoldLockOn for each call.
bool tSensorGroupSystem::IsGuided(int32_t seekerID)
{
    const tShipServices* services = Services();
    const int32_t aim = services->World().Facts(seekerID).fTargetID;
    return (aim == services->GetShipTargetID() && fLockOn) || CanHoldLockOn(aim);
}

void tSensorGroupSystem::UpdateGuidedSeekers(float step)
{
    fGuidanceTimer += step;
    tShipServices* services = Services();
    if (services == nullptr || !services->IsShipDrivenHere() || services->Teams().HasTeamFleetGroup())
        return;
    // At least one place is looked after, since AddGuidedSeeker fills place 0 even when the drone
    // control is 0.
    const int32_t used = std::max<int32_t>(fMaxGuidedSeekers, 1);
    // The last place is left to the check after the loop, because CloseUp needs a place behind the
    // one it closes. A seeker moved up by CloseUp is not looked at again until the next pass.
    for (int32_t i = 0; i + 1 < used; ++i) {
        const int32_t id = fGuidedSeekerIDs[static_cast<size_t>(i)];
        if (id == -1)
            continue;
        if (!services->World().Facts(id).fExists) {
            CloseUp(i);
            continue;
        }
        // The guidance roll comes before the timer test, so its die is drawn during the grace time
        // too. Swapping the two conditions would change the number of shared draws.
        if (IsGuided(id) || fGuidanceTimer <= kUnguidedGraceTurns)
            continue;
        if (services->Draws().GetSharedSequence().mRandomFraction() <= kUnguidedDropChance) {
            // Restarting the timer starts a new grace time for the whole list, so at most one
            // unguided seeker is dropped in a pass.
            fGuidanceTimer = 0.0f;
            DestroySeeker(id);
            CloseUp(i);
        }
    }
    int32_t& last = fGuidedSeekerIDs[static_cast<size_t>(used - 1)];
    if (last != -1 && !services->World().Facts(last).fExists)
        last = -1;
}

// Goes through the whole array, including places above the present drone control. Ids that no
// longer exist are skipped, so repeated calls, as while the ship stays cloaked, do no further
// damage to seekers already gone.
void tSensorGroupSystem::ReleaseAllGuidedSeekers()
{
    const tShipServices* services = Services();
    if (services == nullptr)
        return;
    for (int32_t id : fGuidedSeekerIDs) {
        if (id != -1 && services->World().Facts(id).fExists)
            DestroySeeker(id);
    }
}

void tSensorGroupSystem::RemoveHealth(int32_t amount)
{
    tRepairableShipSystem::RemoveHealth(amount);
    FitAfterDamage();
}

void tSensorGroupSystem::FitAfterDamage()
{
    if (fDesiredECM + fDesiredECCM <= fSensorRating)
        return;
    if (fDesiredECM <= fSensorRating) {
        fDesiredECCM = static_cast<int32_t>(static_cast<float>(fSensorRating) - fECM);
        fECCMStatus.mSetValue(fECCM);
    } else {
        fDesiredECCM = 0;
        fDesiredECM = fSensorRating;
        fECCMStatus.mSetValue(fECCM);
        fECMStatus.mSetValue(fECM);
    }
}

// The group's own health is not touched; the hit goes to every member that reports begun boxes.
void tSensorGroupSystem::DamageHalfBox()
{
    for (tRepairableShipSystem* member : Members()) {
        if (member != nullptr && member->GetBoxesBegun() != 0)
            member->DamageHalfBox();
    }
}

// One unit of energy for each desired point, taken from the observables and not from the live fECM
// and fECCM, so the demand is at its full height while the points are still rising.
float tSensorGroupSystem::GetPowerConsumption()
{
    return static_cast<float>(fDesiredECMStatus.mGetValue() + fDesiredECCMStatus.mGetValue());
}

// Unused energy goes back to the caller: 3 offered for a demand of 4 gives a fraction of 0.75 and
// returns 0, while 6 offered returns 2. With no demand the fraction is 1 and Charge still runs,
// which lets the live points fall and renews the external ones.
float tSensorGroupSystem::TakeEnergy(float offered, float step)
{
    const float demand = GetPowerConsumption();
    const float used = std::min(offered, demand);
    const float fraction = demand != 0.0f ? std::min(used / demand, 1.0f) : 1.0f;
    Charge(fraction, step);
    return offered - used;
}

float tSensorGroupSystem::Charge(float fraction, float step)
{
    // The external ECM is built anew with += further down, so it must start from 0 or it would
    // grow with every charge. Values given to SetExternalECM and SetExternalECCM therefore last
    // only until the next charge.
    fExternalECM = 0.0f;
    fExternalECCM = 0.0f;
    const auto oldECM = static_cast<int32_t>(fECM);
    const auto oldECCM = static_cast<int32_t>(fECCM);
    RefreshTargetEW();
    const tShipServices* services = Services();
    if (services != nullptr && services->HasShip() && (services->IsPlayerShip() || services->IsShipDrivenByAI())) {
        // The observables can be changed from outside through their non-const accessors; this
        // carries such a change into the desired counts and fits it into the rating. For ships
        // driven neither by the player nor by the AI the counts are left alone.
        SetDesiredECM(fDesiredECMStatus.mGetValue());
        SetDesiredECCM(fDesiredECCMStatus.mGetValue());
    }
    // The fraction scales the goal, not the speed: 6 desired points at half energy aim for 3. With
    // a step of 0.1 the ECM rises by at most 0.4 and falls by at most 0.8, while the ECCM below
    // moves by at most 0.4 either way.
    fECM = MoveToward(fECM, static_cast<float>(fDesiredECM) * fraction, 4.0f * step, 8.0f * step);
    if (services != nullptr) {
        // Cloaking takes away only the erratic bonus; the nebula and stealth parts below still
        // count.
        if (!(services->HasShip() && services->IsShipCloaked()))
            fExternalECM += ErraticECMBonus();
        if (services->Session().IsNebulaActive())
            fExternalECM += kNebulaECM;
        if (services->HasShip())
            fExternalECM += services->GetShipStealth();
    }
    fECCM = MoveToward(fECCM, static_cast<float>(fDesiredECCM) * fraction, 4.0f * step, 4.0f * step);
    if (static_cast<float>(oldECM) != fECM || static_cast<float>(oldECCM) != fECCM)
        MarkChanged();
    RefreshStatus();
    // Hands back the part of the fraction above 1. TakeEnergy caps its fraction at 1, so it has no
    // use for this result.
    return fraction > 1.0f ? fraction - 1.0f : 0.0f;
}

// Copies the live values to their observables and derives the two margins again; call it after the
// live or target values change, or watchers keep seeing the old ones.
void tSensorGroupSystem::RefreshStatus()
{
    fECMStatus.mSetValue(fECM);
    fECCMStatus.mSetValue(fECCM);
    fTargetLock.mSetValue(GetLockMargin(0));
    fSensorEffectiveness.mSetValue(fECM - fTargetECCM);
}

std::array<tRepairableShipSystem*, 3> tSensorGroupSystem::Members() const
{
    return {fSensorSystem, fScannerSystem, fSpecialSensorSystem};
}

int32_t tSensorGroupSystem::GetPowerCategory() const
{
    return 2;
}

// Every member receives the full points, not a share, and so does the group itself. The returned
// value is that of the group's own repair alone; what the members return is dropped.
float tSensorGroupSystem::ApplyRepairPoints(float points, int32_t)
{
    for (tRepairableShipSystem* member : Members()) {
        if (member != nullptr)
            member->ApplyRepairPoints(points, 0);
    }
    return tRepairableShipSystem::ApplyRepairPoints(points, 0);
}

void tSensorGroupSystem::SetRepairOrder(uint32_t mode, uint32_t id)
{
    for (tRepairableShipSystem* member : Members()) {
        if (member != nullptr)
            member->SetRepairOrder(mode, id);
    }
    tRepairableShipSystem::SetRepairOrder(mode, id);
}

// The base class streams first and its returned flags choose the case; with none or health only,
// nothing of the group follows. The order of the calls is the layout of the stream, so moving or
// adding a field changes what the other end must expect. The stored rating, the lock and the
// guided seekers are not streamed here; Update takes the first two anew.
uint32_t tSensorGroupSystem::StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode)
{
    flags = tRepairableShipSystem::StreamOwnFields(stream, flags, mode);
    const tStreamCase which = StreamCaseOf(flags);
    if (which == tStreamCase::kNone || which == tStreamCase::kHealth)
        return flags;
    flags = StreamHeader(stream, flags, mode);
    if (which == tStreamCase::kComplete) {
        StreamFieldI32(fDesiredECM, stream, mode, "fDesiredECM");
        StreamFieldI32(fDesiredECCM, stream, mode, "fDesiredECCM");
        StreamFieldMinMaxInt(fDesiredECMStatus, stream, mode, "fDesiredECMStatus");
        StreamFieldMinMaxInt(fDesiredECCMStatus, stream, mode, "fDesiredECCMStatus");
        StreamFieldMinMaxFloat(fECMStatus, stream, mode, "fECMStatus");
        StreamFieldMinMaxFloat(fECCMStatus, stream, mode, "fECCMStatus");
        StreamFieldMinMaxFloat(fSensorEffectiveness, stream, mode, "fSensorEffectiveness");
        StreamFieldMinMaxFloat(fTargetLock, stream, mode, "fTargetLock");
        StreamFieldFloat(fTotalSensorHealthMultiplier, stream, mode, "fTotalSensorHealthMultiplier");
        StreamFieldFloat(fExternalECCM, stream, mode, "fExternalECCM");
        StreamFieldFloat(fExternalECM, stream, mode, "fExternalECM");
        StreamFieldFloat(fTargetECCM, stream, mode, "fTargetECCM");
        StreamFieldFloat(fEnviromentalECM, stream, mode, "fEnviromentalECM");
        StreamFieldFloat(fTargetECM, stream, mode, "fTargetECM");
        StreamFieldFloat(fECCM, stream, mode, "fECCM");
        StreamFieldFloat(fECM, stream, mode, "fECM");
        return flags;
    }
    // The shorter cases begin with the live points, in the opposite order to the end of the
    // complete case. They carry the desired points only as observables, from which Charge refills
    // the counts on ships driven by the player or the AI.
    StreamFieldFloat(fECM, stream, mode, "fECM");
    StreamFieldFloat(fECCM, stream, mode, "fECCM");
    if (which == tStreamCase::kChanges) {
        StreamFieldMinMaxFloat(fECMStatus, stream, mode, "fECMStatus");
        StreamFieldMinMaxFloat(fECCMStatus, stream, mode, "fECCMStatus");
        StreamFieldFloat(fExternalECCM, stream, mode, "fExternalECCM");
        StreamFieldFloat(fExternalECM, stream, mode, "fExternalECM");
    }
    StreamFieldMinMaxInt(fDesiredECMStatus, stream, mode, "fDesiredECMStatus");
    StreamFieldMinMaxInt(fDesiredECCMStatus, stream, mode, "fDesiredECCMStatus");
    return flags;
}
