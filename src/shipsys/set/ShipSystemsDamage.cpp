// Damage allocation of the full set: a volley passes the shields and the armor, costs
// boarding parties and is then placed point by point by two dice on the damage chart.
// Every machine allocates a hit alike: the shared sequence is reseeded with the hit's
// key, and the effects draw from the C-runtime-style state bound to it.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "entity/specs/ShipEnums.h"
#include "lockstep/RandomSequence.h"
#include "platform/CrtRand.h"
#include "shipsys/damage/DamageChart.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/damage/DamageTrace.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/damage/InternalRepairSystem.h"
#include "shipsys/power/APRSystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/power/ImpulseEngine.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/seams/ShipServices.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/set/WeaponMaker.h"
#include "shipsys/systems/ArmorSystem.h"
#include "shipsys/systems/BarracksSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CargoSystem.h"
#include "shipsys/systems/HullSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

using namespace nDamageChart;

namespace {

// One damage point costs half a box of health. Point counts are multiplied by this before they
// reach RemoveHealth or the shields, and what the shields let through is divided by it again.
constexpr int32_t kUnitsPerPoint = tIndividualShipSystem::kHealthPerHalfBox;
// Hits that arrive within this span of game time after a volley began still belong to that volley.
constexpr double kVolleyWindow = 0.03125;
constexpr int32_t kShipSystemsDamageMaxAmount = 65535;
// Heavy mounts take table indices 49 to 58 and Lumenar mounts 59 to 73. The two ranges touch and
// the second ends at the last table entry, so neither can grow without moving the other.
constexpr int32_t kFirstHeavy = 49;
constexpr int32_t kHeavyCount = 10;
constexpr int32_t kFirstLumenar = 59;
constexpr int32_t kLumenarCount = 15;
constexpr int32_t kModelPoints = 20;
constexpr float kVentOffset = 0.075f;

// The weapon families that InFamily tells apart. FindWeaponFrom and the Hit methods pass them to
// narrow a search over mounts.
enum : int32_t { kFamilyDirect = 0, kFamilyAny = 1, kFamilyDrone = 2 };

// One location serves all ships of the process. GetHitLocation returns its address, so the next
// call for another ship can overwrite what an earlier caller still points at.
tVector3 gHitLocation{0.0f, 0.0f, 0.0f};

// 0 to 8191 units of the full turn.
int32_t Units(int16_t direction)
{
    // The cast to unsigned comes first so that negative directions wrap instead of giving a
    // negative remainder: -1 becomes 65535, and 65535 % 8192 is 8191.
    return static_cast<uint16_t>(direction) % 8192;
}

double Degrees(int16_t direction)
{
    // The factor is 360 / 8192, so 2048 units are 90 degrees and 4096 units are 180.
    return Units(direction) * 0.0439453125;
}

int32_t FacingOf(int16_t direction)
{
    return ShieldFacingOfBearing(static_cast<int16_t>(Units(direction)));
}

int32_t FacingOfKind(int32_t kind, int16_t direction)
{
    // Some damage kinds ignore the direction. The value 63 has the six place bits 1 to 32 set
    // together and 64 is the bit above them; like 0, neither equals a single place bit, so
    // AnnounceShieldDown stays silent for these kinds.
    switch (kind) {
    case 1:
    case 6:
    case 7:
        return 0;
    case 2:
        return 64;
    case 3:
        return 63;
    default:
        return FacingOf(direction);
    }
}

bool IsDroneClass(int32_t kind)
{
    // The last test is a range over enum values, so it depends on the kinds from kKindADD6 to
    // kKindADD30 staying next to each other.
    return nSystemKind::IsDroneRack(kind) || kind == kKindVrtf || kind == kKindQRB || kind == kKindQXL ||
           (kind >= kKindADD6 && kind <= kKindADD30);
}

bool InFamily(int32_t kind, int32_t family)
{
    // kFamilyAny has no case of its own and lands in the default, which accepts every weapon kind.
    switch (family) {
    case kFamilyDirect:
        return nSystemKind::IsDirectHeavyWeapon(kind);
    case kFamilyDrone:
        return IsDroneClass(kind);
    default:
        return nSystemKind::IsWeapon(kind);
    }
}

int32_t Die(tSequencePart& sequence)
{
    return sequence.mRandomBelow(6) + 1;
}

// Gives 2 to 12 and takes two draws from the sequence. Adding or dropping a call shifts the later
// draws of the hit, so it must happen on every machine alike.
int32_t TwoDice(tSequencePart& sequence)
{
    const int32_t first = Die(sequence);
    return first + Die(sequence);
}

// Health rounded to whole boxes.
int32_t WholeBoxes(const tIndividualShipSystem& system)
{
    // Adding half a box before the integer division rounds halves up: five half boxes of health
    // count as 3, four count as 2.
    return (system.GetHealth() + kUnitsPerPoint) / tIndividualShipSystem::kHealthPerBox;
}

std::string Format(const char* format, int32_t value)
{
    // The format must take exactly one int. Longer results are cut to 95 characters by snprintf.
    char line[96];
    std::snprintf(line, sizeof line, format, value);
    return line;
}

// A weapon-hit trace line of one value, formatted only while the trace is on.
void WeaponHitLine(const char* format, int32_t value)
{
    if (nDamageTrace::IsOn())
        nDamageTrace::WeaponHit(Format(format, value));
}

}  // namespace

// GetHitLocation leaves the stored point untouched for a ship without a model, so this is the way
// to put it back to the origin.
void ResetHitLocation()
{
    gHitLocation = tVector3{0.0f, 0.0f, 0.0f};
}

// Works in stages whose order matters: open a volley if needed, reseed, shields, voices, history,
// effects, armor, boarding parties, then the chart. The result says whether the points left after
// the shields differ from the points dealt, whatever happened further in.
bool tShipSystemsExt::TakeVolley(int16_t direction, int32_t amount, uint16_t seed, int32_t damageKind, int32_t)
{
    tShipServices& services = GetServices();
    // Cleared before the early return below, so a hit on a ship that is already destroyed reports
    // no damage.
    fLastShieldDamage = 0;
    fLastInternalDamage = 0;
    const double gameTime = services.Clocks().GetGameTime();
    // A hit inside the running window joins the volley and goes on with its chart positions, voice
    // flags and history slot. Kind 13 opens a new volley regardless of the time.
    if (gameTime > fResetOnceOnlyTableTime || damageKind == 13)
        StartVolley(gameTime);
    tSequencePart& sequence = services.Draws().GetSharedSequence();
    // Seeding comes before the first die of this hit. Any draw from the shared sequence placed
    // above this line would not depend on the hit's key.
    sequence.mSetSeed(seed);

    // Excess damage doubles as the life of the ship: below 1 health it counts as destroyed, and a
    // set without that entry takes no damage at all.
    const tIndividualShipSystem* excess = EntryOfKind(kExcessDamageIndex, kKindExcessDamage);
    if (excess == nullptr || excess->GetHealth() < 1)
        return false;
    amount = std::clamp(amount, 0, kShipSystemsDamageMaxAmount);
    const int32_t facing = FacingOfKind(damageKind, direction);
    if (damageKind == 11 && services.IsPlayerShip())
        services.Presentation().ShowHudScrollText("ShipCaught", "", 0.25f);

    // Must run before PlayDamageVoices, which reads the fLastShieldDamage that this call leaves
    // behind.
    const int32_t rest = AbsorbOnShields(amount, damageKind, facing);
    PlayDamageVoices(rest);
    const bool absorbed = rest != amount;
    // Kind 12 reports no internal damage, yet its remaining points still go on to the armor and
    // the chart.
    fLastInternalDamage = damageKind == 12 ? 0 : rest;
    amount = rest;
    AddDamageToHistory(amount);

    if (amount != 0) {
        if (nDamageTrace::IsOn()) {
            char line[160];
            std::snprintf(line, sizeof line, "Ship %d Hit:Volly %d, SEED %d: Amount %d: Direction %d",
                          services.GetShipID(), fVolleyNumber, int32_t{seed}, amount, int32_t{direction});
            nDamageTrace::Chart("----------------------------------------");
            nDamageTrace::Chart(line);
            nDamageTrace::Chart("----------------------------------------");
        }
        if (damageKind != 7)
            AddDamageEffects(seed);
    }

    tIndividualShipSystem* armor = EntryOfKind(kArmorIndex, kKindArmor);
    // Every point stopped costs the armor half a box. A last remnant smaller than that still stops
    // a whole point, because the test only asks for health above zero.
    while (amount > 0 && armor != nullptr && armor->GetHealth() > 0) {
        armor->RemoveHealth(kUnitsPerPoint);
        --amount;
    }
    // Placed between armor and doubling on purpose of the count: parties are charged for points
    // that passed the armor, before rules mode doubles them.
    AddBoardingPartyDamage(static_cast<uint32_t>(amount));
    if (services.Session().IsRulesMode())
        amount *= 2;

    // A reference, not a copy: the positions moved below stay moved for the later hits of this
    // volley, until StartVolley sets them back to 0.
    std::array<int32_t, kRows>& positions = services.Session().GetDamageRowPositions();
    const bool special = damageKind >= 5 && damageKind <= 7;
    for (int32_t point = 0; point < amount; ++point) {
        if (special) {
            PlaceSpecialPoint(direction);
            continue;
        }
        const int32_t total = TwoDice(sequence);
        // The totals 2 to 12 select rows 0 to 10.
        const int32_t row = total - 2;
        int32_t& position = positions[static_cast<size_t>(row)];
        int32_t lastCode = -1;
        bool placed = false;
        // Walks the row from where earlier points left it. An entry without a taker is passed over
        // for the rest of the volley. A row that is already used up skips the loop, so its point
        // is lost and lastCode stays -1.
        while (!placed && position >= 0 && position < kEntries) {
            const uint32_t entry = kChart[static_cast<size_t>(row)][static_cast<size_t>(position)];
            lastCode = static_cast<int32_t>(entry & kCodeMask);
            placed = HitChartTarget(lastCode, direction, 1);
            // Tested after every attempt, since the excess entry can be reached through several
            // chart codes. The remaining points are dropped once the ship is gone.
            if (excess->GetHealth() < 1) {
                nDamageTrace::Chart("Ship destroyed");
                return absorbed;
            }
            // An entry that found a taker keeps its place and can be hit again by the next point,
            // unless it is marked kOnce.
            if (!placed || (entry & kOnce) != 0)
                ++position;
        }
        if (nDamageTrace::IsOn()) {
            char line[96];
            std::snprintf(line, sizeof line, "System: %s, Die Roll:%d", CodeName(lastCode), total);
            nDamageTrace::Chart(line);
        }
        // Every row used up: the later points would find no taker.
        if (!placed && std::all_of(positions.begin(), positions.end(), [](int32_t at) { return at >= kEntries; }))
            break;
    }
    // Derived values are worked out once after the whole hit rather than per point.
    ComputeHealth();
    ComputeEngineValues();
    return absorbed;
}

void tShipSystemsExt::StartVolley(double gameTime)
{
    // The number has to rise before RollDamageHistory, which does nothing while it equals the
    // number last recorded.
    ++fVolleyNumber;
    RollDamageHistory();
    GetServices().Session().GetDamageRowPositions().fill(0);
    // The window is fixed at the start and later hits do not extend it. With a start at 10.0, a
    // hit at 10.02 joins and one at 10.04 opens the next volley.
    fResetOnceOnlyTableTime = gameTime + kVolleyWindow;
    fShieldVoiceFlag = 0;
    fInternalVoiceFlag = 0;
    // This is the Lumenar counter of HitLumenar. The heavy weapon counter in slot 0 is left
    // running across volleys.
    fRollCounters[1] = 0;
}

void tShipSystemsExt::RollDamageHistory()
{
    if (fVolleyNumber == fHistoryVolleyNumber)
        return;
    // Moves from the oldest slot down so that nothing is overwritten early: {5, 3, 1} becomes {0,
    // 5, 3}.
    fDamageHistory[2] = fDamageHistory[1];
    fDamageHistory[1] = fDamageHistory[0];
    fDamageHistory[0] = 0;
    fHistoryVolleyNumber = fVolleyNumber;
}

// Returns the points that get past the shields and records what they stopped. Without a shield
// group everything passes and fLastShieldDamage keeps the 0 set by TakeVolley.
int32_t tShipSystemsExt::AbsorbOnShields(int32_t amount, int32_t kind, int32_t facing)
{
    tShieldGroup* shields = GetShieldGroup();
    if (shields == nullptr)
        return amount;
    if (kind >= 9 && kind <= 11) {
        // Kinds 9 to 11 offer the shields a third of their points, rounded down: 10 points are
        // offered as 3.
        const int32_t third = amount / 3;
        const int32_t passes = shields->TakeShieldDamage(facing, third * kUnitsPerPoint);
        // Rounds down for negative values too, where plain division would round toward zero: a
        // result of -1 unit becomes -1 point, not 0.
        int32_t rest = passes >= 0 ? passes / kUnitsPerPoint : -((-passes + kUnitsPerPoint - 1) / kUnitsPerPoint);
        fLastShieldDamage = third - rest;
        if (rest != third)
            rest *= 3;
        return rest;
    }
    const int32_t passes = shields->TakeShieldDamage(facing, amount * kUnitsPerPoint);
    // Units short of a whole point are dropped here, in favour of the ship.
    const int32_t rest = passes / kUnitsPerPoint;
    // Comes after TakeShieldDamage because it looks at the boxes that the hit has left.
    AnnounceShieldDown(facing);
    fLastShieldDamage = kind == 12 ? 0 : amount - rest;
    return rest;
}

void tShipSystemsExt::PlayDamageVoices(int32_t rest)
{
    tShipServices& services = GetServices();
    // Whichever voice speaks first in a volley silences the other until StartVolley clears the
    // flags. The shield is asked first, so a hit that hurts both shield and ship plays the shield
    // sound. The louder case starts at 8 points.
    if (fLastShieldDamage > 0 && fInternalVoiceFlag == 0) {
        services.Presentation().PlayShipSound(fLastShieldDamage > 7 ? 204 : 203);
        // The count stops at 255. Without the limit the cast would wrap it to 0 and let the other
        // voice speak in the same volley.
        fShieldVoiceFlag = static_cast<uint8_t>(std::min(fShieldVoiceFlag + 1, 255));
    }
    if (rest > 0 && fShieldVoiceFlag == 0) {
        services.Presentation().PlayShipSound(rest > 7 ? 207 : 206);
        fInternalVoiceFlag = static_cast<uint8_t>(std::min(fInternalVoiceFlag + 1, 255));
    }
}

void tShipSystemsExt::AnnounceShieldDown(int32_t facing)
{
    if (!GetServices().IsPlayerShip())
        return;
    for (int32_t place = 0; place < 6; ++place) {
        // A place matches when facing is exactly its bit: facing 8 is place 3, the aft shield, and
        // asks for voice 43. The flag holds back a repeat while it is set.
        if (facing != (1 << place) || fVolleyFlags[place])
            continue;
        const tShieldSystem* shield = ShieldAt(place);
        if (shield != nullptr && shield->GetBoxesBegun() == 0) {
            fVolleyFlags[place] = true;
            GetServices().Presentation().SubmitVoiceRequest(40 + place);
        }
    }
}

// Presentation: the draws start where the seeded lockstep state starts, at the hit's seed,
// but step a copy, so how many of them a machine makes (three more without the model's
// points) never moves the entity sequence on that state, the source of the next hits' keys.
void tShipSystemsExt::AddDamageEffects(uint16_t seed)
{
    tShipServices& services = GetServices();
    tCrtState crt;
    // A local state that starts from the hit's seed, so the effects of a given hit come out of its
    // key and vanish with this call.
    crt.fValue = seed;
    // Up to two of the model's numbered points, from a random start.
    const auto findPlaces = [&](tVector3(&places)[2]) {
        int32_t found = 0;
        // Drawn before the model is looked for, so this step is taken with or without a model.
        const int32_t start = nPlatform::CrtRandStep(crt.fValue) % kModelPoints;
        if (!services.HasShipModel())
            return found;
        char name[16];
        for (int32_t tried = 0; tried < kModelPoints && found < 2; ++tried) {
            std::snprintf(name, sizeof name, "HardPoint%d", (start + tried) % kModelPoints);
            if (services.FindShipModelPoint(name, places[found]))
                ++found;
        }
        return found;
    };
    tVector3 places[2]{};
    // Plasma vents on draws above 0.8, about one hit in five, while sparks are tried on each call.
    if (RandomUnitFloatStep(crt.fValue) > 0.8f) {
        int32_t found = findPlaces(places);
        if (found == 0) {
            // Without a named point the vent goes to a random spot in a cube around the origin.
            // For a radius of 100 the reach is 7.5, and a draw of 0.5 lands on 0 along its axis.
            const float reach = kVentOffset * services.GetShipRadius();
            const float x = (RandomUnitFloatStep(crt.fValue) * 2.0f - 1.0f) * reach;
            const float y = (RandomUnitFloatStep(crt.fValue) * 2.0f - 1.0f) * reach;
            const float z = (RandomUnitFloatStep(crt.fValue) * 2.0f - 1.0f) * reach;
            places[0] = tVector3{x, y, z};
            found = 1;
        }
        services.AddShipTrait("tETrait_PlasmaVent", places, found, 1.0f);
    }
    // Searches again from a new random start, so sparks need not sit where the vent is. With no
    // point found there is no fallback and no spark.
    const int32_t sparks = findPlaces(places);
    if (sparks > 0)
        services.AddShipTrait("tETrait_ElectricSpark", places, sparks, 1.0f);
}

// Presentation: the point only places the drawn end of a beam (the beam's fHitPoint,
// which nothing hashed reads), and beams ask for it on a machine-local condition. So it
// draws the machine's own generator, the process-wide RandomUnitFloat that presentation
// code draws, never a sequence that every machine advances alike: drawn from the
// lockstep state, it moved the next damage seeds of the shooter's machine.
const tVector3* tShipSystemsExt::GetHitLocation(int16_t direction)
{
    tShipServices& services = GetServices();
    // Builds a two-character point name, a letter for the facing and a digit for the variant:
    // facing 1 gives 'A', facing 8 gives 'H', and a draw of 0.5 gives 2.5, cut to '2'.
    const char name[3] = {static_cast<char>(64 + FacingOf(direction)),
                          static_cast<char>('0' + static_cast<int32_t>(1.0f + 3.0f * RandomUnitFloat())), '\0'};
    if (services.HasShipModel()) {
        // Cleared before the search so that the point of an earlier hit is not carried into this
        // one.
        gHitLocation = tVector3{0.0f, 0.0f, 0.0f};
        services.FindShipModelPoint(name, gHitLocation);
    }
    return &gHitLocation;
}

void tShipSystemsExt::PlaceSpecialPoint(int16_t direction)
{
    tSequencePart& sequence = GetServices().Draws().GetSharedSequence();
    tIndividualShipSystem* target = nullptr;
    // A first roll of 1 goes to weapons and 2 to engines. On 3 to 6 the point has no target, so
    // two thirds of these points do nothing.
    const int32_t die = Die(sequence);
    if (die == 1) {
        switch (TwoDice(sequence)) {
        case 4:
            target = FindWeaponFrom(kFirstHeavy, kHeavyCount, kFamilyDirect, direction);
            break;
        case 7:
            target = FindWeaponFrom(kFirstLumenar, kLumenarCount, kFamilyAny, direction);
            break;
        case 10:
            target = FindWeaponFrom(kFirstHeavy, kHeavyCount, kFamilyDrone, direction);
            break;
        default:
            // The bridge (2, 12), scanners (3) and sensors (11) have no class yet.
            break;
        }
    } else if (die == 2) {
        switch (Die(sequence)) {
        case 1:
            target = GetImpulse();
            break;
        case 2:
            target = GetAPR();
            break;
        case 3:
        case 4: {
            tIndividualShipSystem* right = GetRightWarp();
            tIndividualShipSystem* left = GetLeftWarp();
            // The engine on the side that was hit goes first and the center one last. Unlike
            // HitWarp, this takes an engine down to its last health.
            const bool rightFirst = Degrees(direction) < 180.0;
            // The cast is needed because a braced list in a range-for must hold a single type, and
            // GetCenterWarp returns the derived pointer.
            for (tIndividualShipSystem* warp : {rightFirst ? right : left, rightFirst ? left : right,
                                                static_cast<tIndividualShipSystem*>(GetCenterWarp())})
                if (target == nullptr && warp != nullptr && warp->GetHealth() > 0)
                    target = warp;
            break;
        }
        default:
            break;
        }
    }
    if (target != nullptr)
        target->RemoveHealth(kUnitsPerPoint);
}

tIndividualShipSystem* tShipSystemsExt::FindWeaponFrom(int32_t first, int32_t count, int32_t family, int16_t direction)
{
    // Begins at a random mount and goes once round the range: first 49, count 10 and start 7 visit
    // 56, 57, 58 and then 49. The draw is made even when no mount qualifies.
    const int32_t start = GetServices().Draws().GetSharedSequence().mRandomBelow(count);
    for (int32_t step = 0; step < count; ++step) {
        const int32_t index = first + (start + step) % count;
        if (IsCandidate(index, family, direction, family != kFamilyDrone))
            return fTable[index];
    }
    return nullptr;
}

bool tShipSystemsExt::IsCandidate(int32_t index, int32_t family, int16_t direction, bool arcTested) const
{
    // The index must lie in the weapon range, since the arc test below subtracts kFirstWeaponIndex
    // to reach fWeapons.
    const tIndividualShipSystem* entry = fTable[index];
    if (entry == nullptr || entry->GetHealth() <= 0 || !entry->IsOnLine() || !InFamily(entry->GetKind(), family))
        return false;
    if (!arcTested)
        return true;
    const tBaseWeapon* weapon = fWeapons[index - kFirstWeaponIndex];
    tWeaponMaker* maker = GetWeaponMaker();
    // A mount whose weapon or maker is absent cannot be tested for its arc and counts as in arc.
    return weapon == nullptr || maker == nullptr ||
           maker->IsBearingInArc(*weapon, static_cast<int16_t>(Units(direction)));
}

int32_t tShipSystemsExt::RawPriority(int32_t index) const
{
    const tBaseWeapon* weapon = fWeapons[index - kFirstWeaponIndex];
    tWeaponMaker* maker = GetWeaponMaker();
    const int32_t priority = weapon != nullptr && maker != nullptr ? maker->GetDamagePriority(*weapon) : 1;
    // A mount without a weapon or maker, or with a negative priority, ranks as 1. A priority of 0
    // is kept.
    return priority < 0 ? 1 : priority;
}

int32_t tShipSystemsExt::AdjustedPriority(int32_t index) const
{
    const tBaseWeapon* weapon = fWeapons[index - kFirstWeaponIndex];
    tWeaponMaker* maker = GetWeaponMaker();
    const bool ready = weapon != nullptr && maker != nullptr && maker->IsReady(*weapon);
    // Being ready to fire takes one off: raw 3 becomes 2. A ready weapon of raw 0 gets -1.
    return RawPriority(index) - (ready ? 1 : 0);
}

namespace {

// Hard-point indices of the candidates, in order (at most the 15 Lumenar mounts).
struct tCandidates {
    std::array<int32_t, kLumenarCount> fIndices{};
    int32_t fCount = 0;

    // Has no bounds test. It holds because callers offer an index once from a range of at most 15
    // mounts.
    void Add(int32_t index) { fIndices[static_cast<size_t>(fCount++)] = index; }
    bool empty() const { return fCount == 0; }
    int32_t size() const { return fCount; }
    int32_t front() const { return fIndices[0]; }
    const int32_t* begin() const { return fIndices.data(); }
    const int32_t* end() const { return fIndices.data() + fCount; }
    int32_t operator[](int32_t at) const { return fIndices[static_cast<size_t>(at)]; }
};

// The choice among candidates: every third call the lowest adjusted priority, else the
// highest raw priority; ties broken by one draw in hard-point order.
int32_t ChooseByPriority(const tCandidates& candidates, bool lowest, tSequencePart& sequence, const auto& raw,
                         const auto& adjusted)
{
    int32_t best = lowest ? 1000 : 0;
    for (int32_t index : candidates) {
        // On the highest pass the raw value is held against the adjusted value stored so far. A
        // ready weapon of raw 3 stores 2; an unready one of raw 3 after it beats that and stores
        // 3, leaving itself as the match.
        if (lowest ? adjusted(index) < best : raw(index) > best)
            best = adjusted(index);
        WeaponHitLine("Hardpoint #: %i", index);
        WeaponHitLine("Current Priority: %i", best);
    }
    tCandidates equal;
    for (int32_t index : candidates)
        if (adjusted(index) == best)
            equal.Add(index);
    // Happens when no candidate moved best: a lone ready weapon of raw 0 fails 0 > 0, and its
    // adjusted -1 does not equal 0. The first candidate is then taken without a draw.
    if (equal.empty())
        return candidates.front();
    nDamageTrace::WeaponHit("Randomizing:");
    WeaponHitLine("Number of equal priority hardpoints (randomfactor): %i", equal.size());
    const int32_t pick = sequence.mRandomBelow(equal.size());
    WeaponHitLine("Random result to be chose (randomweapon): %i", pick);
    return equal[pick];
}

}  // namespace

bool tShipSystemsExt::HitHeavyWeapon(bool drones, int32_t steps)
{
    nDamageTrace::WeaponHit("Checking for weapon hit...");
    tCandidates candidates;
    // Heavy mounts are gathered without an arc test, which is why the direction handed over is a
    // plain 0.
    for (int32_t index = kFirstHeavy; index < kFirstHeavy + kHeavyCount; ++index)
        if (fTable[index] != nullptr && IsCandidate(index, drones ? kFamilyDrone : kFamilyDirect, 0, false))
            candidates.Add(index);
    int32_t& counter = fRollCounters[0];
    // Counts calls that had a candidate; the empty case takes the step back. Direct and drone hits
    // share the counter, and its third, sixth and ninth such calls pick the lowest priority.
    ++counter;
    if (candidates.empty()) {
        --counter;
        nDamageTrace::WeaponHit(drones ? "No drone available for hit" : "No weapon available for hit");
        return false;
    }
    const int32_t chosen = ChooseByPriority(
        candidates, counter % 3 == 0, GetServices().Draws().GetSharedSequence(),
        [this](int32_t index) { return RawPriority(index); },
        [this](int32_t index) { return AdjustedPriority(index); });
    WeaponHitLine("Chose hardpoint: #%i", chosen);
    tIndividualShipSystem* weapon = fTable[chosen];
    WeaponHitLine("Health before: %i", weapon->GetHealth());
    weapon->RemoveHealth(steps * kUnitsPerPoint);
    WeaponHitLine("Health after: %i", weapon->GetHealth());
    nDamageTrace::WeaponHit("Leaving weapon routine.");
    return true;
}

bool tShipSystemsExt::HitLumenar(int16_t direction, int32_t steps)
{
    tCandidates candidates;
    // In contrast to the heavy mounts, a Lumenar can be hit just when the attack direction lies in
    // its arc.
    for (int32_t index = kFirstLumenar; index < kFirstLumenar + kLumenarCount; ++index)
        if (fTable[index] != nullptr && IsCandidate(index, kFamilyAny, direction, true))
            candidates.Add(index);
    if (candidates.empty()) {
        nDamageTrace::WeaponHit("No lumenar available for hit");
        return false;
    }
    int32_t& counter = fRollCounters[1];
    ++counter;
    // The third successful search since the volley began or since the last reset picks the lowest
    // priority, then counting restarts.
    const bool lowest = counter >= 3;
    if (lowest)
        counter = 0;
    const int32_t chosen = ChooseByPriority(
        candidates, lowest, GetServices().Draws().GetSharedSequence(),
        [this](int32_t index) { return RawPriority(index); },
        [this](int32_t index) { return AdjustedPriority(index); });
    WeaponHitLine("Final lumenar hardpoint chosen: #%i", chosen);
    fTable[chosen]->RemoveHealth(steps * kUnitsPerPoint);
    return true;
}

bool tShipSystemsExt::HitHealthy(tIndividualShipSystem* system, int32_t steps)
{
    // A false result lets the caller try its next target. Health smaller than the hit still counts
    // as a taker.
    if (system == nullptr || system->GetHealth() <= 0)
        return false;
    system->RemoveHealth(steps * kUnitsPerPoint);
    return true;
}

bool tShipSystemsExt::HitWarp(tIndividualShipSystem* system, int32_t steps)
{
    // Chart hits stop at two rounded boxes: an engine at 2.5 boxes rounds to 3 and can be hit, one
    // at 2 is refused.
    if (system == nullptr || WholeBoxes(*system) <= 2)
        return false;
    system->RemoveHealth(steps * kUnitsPerPoint);
    return true;
}

bool tShipSystemsExt::HitExcessDamage(int32_t steps)
{
    // Cargo shields the excess entry: while it has health it takes these hits first.
    if (HitHealthy(EntryOfKind(kCargoIndex, kKindCargo), steps))
        return true;
    const int32_t hull = GetServices().GetShipHullType();
    tIndividualShipSystem* excess = EntryOfKind(kExcessDamageIndex, kKindExcessDamage);
    // For a planet or star the test ends before HitHealthy runs, so its excess entry is left
    // untouched.
    if (HullTraitsOf(hull).fPlanetOrStar || !HitHealthy(excess, steps))
        return false;
    // Counted after the hit above. With fewer than 10 boxes left in the set, one step costs 1 + 4
    // = 5 half boxes.
    if (GetTotalBoxes() < 10)
        excess->RemoveHealth(4 * steps * kUnitsPerPoint);
    return true;
}

bool tShipSystemsExt::HitAnyWarp(int16_t direction, int32_t steps)
{
    tIndividualShipSystem* left = GetLeftWarp();
    tIndividualShipSystem* right = GetRightWarp();
    tIndividualShipSystem* centre = GetCenterWarp();
    const bool leftFirst = Degrees(direction) >= 180.0;
    // The near side comes first, then the center, then the far side. HitWarp turns down missing
    // and worn engines, which moves the search on.
    for (tIndividualShipSystem* warp : {leftFirst ? left : right, centre, leftFirst ? right : left})
        if (HitWarp(warp, steps))
            return true;
    return false;
}

bool tShipSystemsExt::HitHull(std::initializer_list<tIndividualShipSystem*> order, int32_t steps)
{
    // The first healthy system in the list takes the whole hit; null entries are turned down by
    // HitHealthy.
    for (tIndividualShipSystem* system : order)
        if (HitHealthy(system, steps))
            return true;
    return false;
}

bool tShipSystemsExt::HitChartTarget(int32_t code, int16_t direction, int32_t steps)
{
    // Has to come before the table lookup, which would otherwise hit the excess entry directly and
    // skip the cargo and planet rules.
    if (code == kExcessDamageIndex)
        return HitExcessDamage(steps);
    if (code >= 0 && code < kSystemTableSize && code < kAnyWeapon_ForDamageOnly)
        return HitHealthy(fTable[code], steps);
    switch (code) {
    case kAnyWeapon_ForDamageOnly: {
        // Two dice split the weapon hits evenly: 4 to 6, 8 to 10, and the remaining totals 2, 3,
        // 7, 11 and 12 each cover 12 of 36 rolls. If the rolled class has no taker, the others are
        // not tried.
        const int32_t total = TwoDice(GetServices().Draws().GetSharedSequence());
        if (total >= 4 && total <= 6)
            return HitChartTarget(kHvyWpn_ForDamageOnly, direction, steps);
        if (total >= 8 && total <= 10)
            return HitChartTarget(kDrone_ForDamageOnly, direction, steps);
        return HitChartTarget(kLumenar_ForDamageOnly, direction, steps);
    }
    case kDrone_ForDamageOnly:
        return HitHeavyWeapon(true, steps);
    case kHvyWpn_ForDamageOnly:
        return HitHeavyWeapon(false, steps);
    case kAnyWarp_ForDamageOnly:
        return HitAnyWarp(direction, steps);
    case kLumenar_ForDamageOnly:
        return HitLumenar(direction, steps);
    case kForwardHull_ForDamageOnly:
        return HitHull({GetForwardHull(), GetCenterHull(), GetBarracks(), GetInternalRepair()}, steps);
    case kCenterHull_ForDamageOnly:
        return HitHull({GetCenterHull(), GetBarracks(), GetInternalRepair()}, steps);
    case kAftHull_ForDamageOnly:
        return HitHull({GetAftHull(), GetCenterHull(), GetBarracks(), GetInternalRepair()}, steps);
    case kLeftWarp_ForDamageOnly:
        return HitWarp(GetLeftWarp(), steps);
    case kRightWarp_ForDamageOnly:
        return HitWarp(GetRightWarp(), steps);
    case kCenterWarp_ForDamageOnly:
        return HitWarp(GetCenterWarp(), steps);
    case kAPR_ForDamageOnly:
        return HitHealthy(GetAPR(), steps);
    case kImpulse_ForDamageOnly:
        return HitHealthy(GetImpulse(), steps);
    case kDamageControl_ForDamageOnly:
        return HitHealthy(GetDamageControl(), steps);
    case kInternalRepair_ForDamageOnly:
        return HitHealthy(GetInternalRepair(), steps);
    default:
        // The bridges, sensors and tractor have no class yet: no taker.
        return false;
    }
}

// A decision of the machine that drives the ship (the volley runs on every machine): the
// bridge group's loss reaches the copies with the system set's change broadcast.
void tShipSystemsExt::LoseBoardingParties(int32_t count)
{
    tBridgeGroupSystem* bridges = GetBridgeGroup();
    if (count <= 0 || bridges == nullptr || !GetServices().IsShipDrivenHere())
        return;
    const int32_t own = bridges->GetBoardingParties(true);
    if (own <= 2)
        return;
    // Two parties are spared: with 5 aboard and 4 due, min(4, 3) kills 3.
    bridges->KillFriendlyParties(static_cast<int16_t>(std::min(count, own - 2)));
}

void tShipSystemsExt::AddBoardingPartyDamage(uint32_t amount)
{
    // One party falls for every 20 points over the life of the set. The running total keeps the
    // remainder: 35 plus 10 goes from 1 to 2 whole twenties and costs one party.
    const uint32_t before = fBoardingPartyDamage / 20;
    fBoardingPartyDamage += amount;
    const uint32_t after = fBoardingPartyDamage / 20;
    if (after > before)
        LoseBoardingParties(static_cast<int32_t>(after - before));
}
