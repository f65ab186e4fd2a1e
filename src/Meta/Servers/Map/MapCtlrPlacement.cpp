// The map controller's placement of characters, bases and distances.
#include "Meta/Servers/Map/MapCtlrS.h"
#include "common/Debug/Validate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Each draw costs one pass through the random seam, so this count also fixes how far a scripted
// generator advances per start location.
constexpr uint32_t kHexCandidates = 5;

bool IsHomeworld(uint32_t planet)
{
    return planet >= 1 && planet <= 4;
}

}  // namespace

tHexPoint tMapCtlrS::RandomHex()
{
    // The row is drawn first.
    const int32_t row = fHeight == 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(Random()) % fHeight);
    // The cast to unsigned keeps the remainder inside the grid even for a negative draw. A zero
    // width or height skips its draw, as the remainder would divide by zero.
    const int32_t column = fWidth == 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(Random()) % fWidth);
    return tHexPoint(column, row);
}

// Works through fallbacks: the kind of hex the empire prefers, then FindBestEmpireHex, then the
// last hex the empire controls, then (0, 0). The Marauth and the monsters take the richest of a
// few random hexes, so they reach the fallbacks only when the grid is empty.
tHexPoint tMapCtlrS::GetStartLocation(int32_t empire)
{
    tOptexLock lock(&fLock);
    tHexPoint result(0, 0);
    bool found = false;
    if (empire == kMarauth || empire == kMonster) {
        // Widened before multiplying, so a large width times height does not wrap in 32 bits.
        const uint64_t cells = static_cast<uint64_t>(fWidth) * fHeight;
        size_t kept = 0;
        uint32_t keptValue = 0;
        for (uint32_t draw = 0; draw < kHexCandidates; ++draw) {
            const uint64_t index = cells == 0 ? 0 : static_cast<uint32_t>(Random()) % cells;
            // The comparison is strict from 0: a tie keeps the earlier draw, and if every drawn
            // hex has no economic points, kept stays 0 and the first hex of the grid is used.
            if (index < fHexes.size() && fHexes[index].GetCurrentEconomicPoints() > keptValue) {
                kept = static_cast<size_t>(index);
                keptValue = fHexes[kept].GetCurrentEconomicPoints();
            }
        }
        if (!fHexes.empty()) {
            result = fHexes[kept].GetPosition();
            found = true;
        }
    } else {
        // The loop does not stop at a match, so among several homeworlds the last in grid order
        // wins.
        for (const tMetaMapHex& hex : fHexes) {
            if (hex.GetPoliticalControl() == static_cast<uint32_t>(empire) && IsHomeworld(hex.GetPlanetType())) {
                result = hex.GetPosition();
                found = true;
            }
        }
    }
    if (!found)
        found = FindBestEmpireHex(empire, result);
    if (!found) {
        for (const tMetaMapHex& hex : fHexes) {
            if (hex.GetPoliticalControl() == static_cast<uint32_t>(empire)) {
                result = hex.GetPosition();
                found = true;
            }
        }
    }
    return found ? result : tHexPoint(0, 0);
}

// Writes position only when it takes a hex, so on false the caller's value is intact.
// GetStartLocation calls this with fLock already held, which the recursive lock permits.
bool tMapCtlrS::FindBestEmpireHex(int32_t empire, tHexPoint& position)
{
    tOptexLock lock(&fLock);
    uint32_t best = 0;
    bool taken = false;
    for (const tMetaMapHex& hex : fHexes) {
        if (hex.GetPoliticalControl() != static_cast<uint32_t>(empire))
            continue;
        const uint32_t base = hex.GetStarbaseType();
        const uint32_t planet = hex.GetPlanetType();
        // The bit widths stand for ranges: a planet type from 1 to 4095 or a base type from 1 to
        // 31. Zero has width 0 and fails.
        const bool qualifies = (std::bit_width(planet) >= 1 && std::bit_width(planet) < std::bit_width(0x1000u)) ||
                               (std::bit_width(base) >= 1 && std::bit_width(base) < std::bit_width(0x20u));
        // Both types must exceed best, which then becomes the larger of the two. A base of 4 with
        // a planet of 8 sets best to 8, and a later hex needs both values above 8 to replace it.
        if (qualifies && base > best && planet > best) {
            best = std::max(base, planet);
            position = hex.GetPosition();
            taken = true;
        }
    }
    return taken;
}

// Makes a full pass over the grid and refills the table from nothing. Hexes changed afterwards do
// not show in it until the next call.
void tMapCtlrS::RebuildEmpireBasePositions()
{
    tOptexLock lock(&fLock);
    for (std::vector<tHexPoint>& positions : fEmpireBasePositions)
        positions.clear();
    for (const tMetaMapHex& hex : fHexes) {
        const auto fields = hex.Lock();
        const uint32_t empire = fields.PoliticalControl();
        // The bound on empire also drops hexes whose control value has no slot, which would
        // otherwise index past the array.
        if ((fields.StarbaseType() != 0 || fields.PlanetType() != 0) && empire < kEmpireCount)
            fEmpireBasePositions[empire].push_back(fields.Position());
    }
}

std::vector<tHexPoint> tMapCtlrS::GetEmpireBasePositions(uint32_t empire)
{
    tOptexLock lock(&fLock);
    return empire < kEmpireCount ? fEmpireBasePositions[empire] : std::vector<tHexPoint>();
}

// The position is both input and output: the point to measure from goes in, the chosen base comes
// out. An unknown empire, or one without bases, gets a random hex, so the result is true on every
// path.
bool tMapCtlrS::FindNearestEmpireBase(int32_t empire, tHexPoint& position)
{
    tOptexLock lock(&fLock);
    // Rebuilding first makes the search see the current grid, at the price of a pass over all
    // hexes per call.
    RebuildEmpireBasePositions();
    const bool known = empire >= 0 && static_cast<uint32_t>(empire) < kEmpireCount;
    if (!known || fEmpireBasePositions[static_cast<size_t>(empire)].empty()) {
        position = RandomHex();
        return true;
    }
    int64_t least = 999999999;
    tHexPoint nearest = position;
    for (const tHexPoint& base : fEmpireBasePositions[static_cast<size_t>(empire)]) {
        // Distance is columns plus rows, not a straight line: from (2, 3) to (5, 1) it is 3 + 2 =
        // 5. The 64-bit operands keep extreme coordinates from overflowing.
        const int64_t distance = std::llabs(int64_t(base.GetColumn()) - position.GetColumn()) +
                                 std::llabs(int64_t(base.GetRow()) - position.GetRow());
        // Equal distances keep the base that comes first in grid order.
        if (distance < least) {
            least = distance;
            nearest = base;
        }
    }
    position = nearest;
    return true;
}

// Uses the base table as last rebuilt and does not refresh it. One draw picks a base, a second
// picks among that base's neighbours and the base itself.
tHexPoint tMapCtlrS::GetRandomHexNearEmpire(int32_t empire)
{
    tOptexLock lock(&fLock);
    const bool known = empire >= 0 && static_cast<uint32_t>(empire) < kEmpireCount;
    if (!known || fEmpireBasePositions[static_cast<size_t>(empire)].empty())
        return RandomHex();
    const std::vector<tHexPoint>& positions = fEmpireBasePositions[static_cast<size_t>(empire)];
    const tHexPoint& centre = positions[static_cast<uint32_t>(Random()) % positions.size()];
    std::vector<tHexPoint> candidates;
    centre.GetNeighbours(candidates, static_cast<int32_t>(fWidth), static_cast<int32_t>(fHeight));
    // Adding the centre guarantees at least one candidate, so the remainder below has a nonzero
    // divisor.
    candidates.push_back(centre);
    return candidates[static_cast<uint32_t>(Random()) % candidates.size()];
}

// Places a human character when it has no location yet or a start is forced; otherwise its stored
// location is only checked. Characters that are not human are recorded where they stand.
void tMapCtlrS::CharacterLoggedOn(tServCharacter& character, bool forceStart)
{
    tOptexLock lock(&fLock);
    // This creates the entry if the character is new. References into a std::map survive other
    // insertions, so it can be filled at the end, once the location is final.
    tHexPoint& record = fCharacterLocations[character.GetID().Get()];
    if (character.IsHuman()) {
        if (forceStart || character.GetLocation() == tHexPoint(-1, -1)) {
            const tHexPoint start = GetStartLocation(character.GetPoliticalControl());
            character.SetLocation(start);
            character.SetHomeWorldLocation(start);
        } else {
            FixCharacterLocation(character);
        }
    }
    record = character.GetLocation();
}

// Leaves the character alone when it stands on a hex of its own empire, and otherwise moves it. If
// the empire has no base, FindNearestEmpireBase supplies a random hex, so the move still happens.
void tMapCtlrS::FixCharacterLocation(tServCharacter& character)
{
    tOptexLock lock(&fLock);
    const tHexPoint location = character.GetLocation();
    QV_VALIDATE_TEXT(location != tHexPoint(-1, -1), "location != tHexPoint( -1, -1 )");
    if (location == tHexPoint(-1, -1))
        return;
    // A location outside the grid is no hex of the character's empire.
    const bool inside = location.GetColumn() >= 0 && location.GetRow() >= 0 &&
                        static_cast<uint32_t>(location.GetColumn()) < fWidth &&
                        static_cast<uint32_t>(location.GetRow()) < fHeight;
    // The column must be checked before IndexOf, which tests only the final index: at width 10,
    // column 12 of row 0 gives 12, the valid cell (2, 1).
    const int64_t index = inside ? IndexOf(location.GetColumn(), location.GetRow()) : -1;
    if (index >= 0 && fHexes[static_cast<size_t>(index)].GetPoliticalControl() ==
                          static_cast<uint32_t>(character.GetPoliticalControl()))
        return;
    tHexPoint nearest(0, 0);
    FindNearestEmpireBase(character.GetPoliticalControl(), nearest);
    character.SetLocation(nearest);
}

// Stores the position as given, without a grid check, and replaces an earlier record. Only the
// controller's table changes, not a character object.
void tMapCtlrS::SetCharacterLocation(const nDatabase::tID& character, int32_t column, int32_t row)
{
    tOptexLock lock(&fLock);
    fCharacterLocations[character.Get()] = tHexPoint(column, row);
}

bool tMapCtlrS::GetCharacterLocation(const nDatabase::tID& character, tHexPoint& location)
{
    tOptexLock lock(&fLock);
    const auto found = fCharacterLocations.find(character.Get());
    if (found == fCharacterLocations.end())
        return false;
    location = found->second;
    return true;
}

void tMapCtlrS::BuildBaseList()
{
    tOptexLock lock(&fLock);
    for (const tMetaMapHex& hex : fHexes) {
        const uint32_t base = hex.GetStarbaseType();
        const uint32_t planet = hex.GetPlanetType();
        // Base types are matched as exact values but planets as a range, so a hex with base 8 and
        // planet 64 is left out while any planet from 8 to 32 gets in.
        if (base == 1 || base == 2 || base == 4 || IsHomeworld(planet) || (planet >= 8 && planet <= 32))
            fBaseList.push_back({hex.GetPosition(), base, planet, hex.GetPoliticalControl()});
    }
}

std::vector<tMapCtlrS::tEmpireBase> tMapCtlrS::GetBaseList()
{
    tOptexLock lock(&fLock);
    return fBaseList;
}

// Yields one record per empire found in the base list, holding the distance to its nearest base,
// in the order the empires first appear there. Closeness needs the extremes of all records, so it
// is set in a second pass.
std::vector<tDistanceToEmpireBase> tMapCtlrS::GetDistancesToEmpireBases(const tHexPoint& position)
{
    tOptexLock lock(&fLock);
    std::vector<tDistanceToEmpireBase> distances;
    for (const tEmpireBase& base : fBaseList) {
        const double dx = double(position.GetColumn()) - base.fPosition.GetColumn();
        const double dy = double(position.GetRow()) - base.fPosition.GetRow();
        // A point far outside the grid stays at the largest distance a record holds.
        const double length = std::min(std::sqrt(dx * dx + dy * dy), double(std::numeric_limits<int32_t>::max()));
        // The fraction is cut off: offsets of 3 and 5 give about 5.83, stored as 5.
        const auto distance = static_cast<int32_t>(length);
        const int32_t empire = static_cast<int32_t>(base.fEmpire);
        auto entry = std::find_if(distances.begin(), distances.end(),
                                  [empire](const tDistanceToEmpireBase& d) { return d.GetEmpire() == empire; });
        if (entry == distances.end())
            distances.emplace_back(empire, distance);
        else if (distance < entry->GetDistance())
            entry->SetDistance(distance);
    }
    int32_t least = 9999999;
    int32_t greatest = 0;
    for (const tDistanceToEmpireBase& entry : distances) {
        least = std::min(least, entry.GetDistance());
        greatest = std::max(greatest, entry.GetDistance());
    }
    const int64_t range = int64_t(greatest) - least;
    // Closeness runs from 1 for the nearest empire to 0 for the farthest: distances 2, 6 and 10
    // give 1.0, 0.5 and 0.0. With a single empire or equal distances the range is 0, and all get
    // 1.0 instead of a division by zero.
    for (tDistanceToEmpireBase& entry : distances)
        entry.SetCloseness(range == 0 ? 1.0f
                                      : static_cast<float>(double(greatest - entry.GetDistance()) / double(range)));
    return distances;
}
