/*
 * Stores the mission grid and turns what is placed on it into creation messages, table entries and
 * nebula changes. PlaceDescription and ScanImage set the size first, because PointToFrame derives
 * each queued position from it, and then create the edge bodies. Free-point searches combine the
 * stored cells with the entities present in the world. The script overloads at the end forward to
 * the main methods. The published size is shared by all maps, while the rest belongs to one map.
 */
#include "missions/MissionMap.h"

#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "entity/specs/EntityBits.h"
#include "entity/specs/ShipSpecs.h"
#include "missions/records/MissionDescription.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgQueue.h"
#include "shipsys/set/CreateShipMessage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kGrid = tMissionMapData::kGrid;
constexpr int32_t kFirstLocation = 32;
// Bodies that collide and are a hypermass, a special ship or a planet keep new ships off.
constexpr uint32_t kBlockingProperty = kPropertyCollides;
constexpr uint32_t kBlockingClasses = kEntityHypermass | kEntitySpecialShip | kEntityPlanet;
// The delay, in milliseconds, of the ships the map places (see CreateShip).
constexpr double kMapShipDelay = 1.0;

// Written only by SetSize; constructing a map leaves them as they were.
int32_t gPublishedWidth = kGrid;
int32_t gPublishedHeight = kGrid;

bool InGrid(int32_t x, int32_t y)
{
    return x >= 0 && x < kGrid && y >= 0 && y < kGrid;
}

// The nearest integer (halves to even) of a scaled coordinate, or false when the value
// is no number or too far for a 16-bit point.
bool RoundScaled(float value, double scale, int32_t& out)
{
    const double scaled = double(value) * scale;
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected too.
    // It also keeps the conversion to int32_t in range.
    if (!(std::fabs(scaled) < 65536.0))
        return false;
    out = int32_t(std::nearbyint(scaled));
    return true;
}

}  // namespace

tMissionMapData::tMissionMapData()
{
    for (auto& column : fCells)
        for (auto& cell : column)
            cell = tMapCell(kMapEmpty, 0, 0, "");
}

int32_t PublishedMapWidth()
{
    return gPublishedWidth;
}

int32_t PublishedMapHeight()
{
    return gPublishedHeight;
}

tMissionMap::tMissionMap(tMissionMapWorld& world) : fData(std::make_unique<tMissionMapData>()), fWorld(world) {}

tMissionMap::~tMissionMap() = default;

// Height comes before width, unlike the x, y order used elsewhere. Cells are not cleared, and
// positions already queued or stored in the tables are not recomputed.
void tMissionMap::SetSize(int32_t height, int32_t width)
{
    if (height < 0 || height > kGrid || width < 0 || width > kGrid)
        return;
    fData->fHeight = int16_t(height);
    fData->fWidth = int16_t(width);
    gPublishedWidth = width;
    gPublishedHeight = height;
}

const tMapCell& tMissionMap::GetCell(int32_t x, int32_t y) const
{
    // Bounded by the size in use, not by the 256 by 256 storage. The returned reference is to a
    // member, so it lasts no longer than the map.
    if (x < 0 || x >= fData->fWidth || y < 0 || y >= fData->fHeight)
        return fOutside;
    return fData->fCells[size_t(x)][size_t(y)];
}

void tMissionMap::PlaceObject(const tMapCell& object, int16_t x, int16_t y)
{
    // Tests the whole storage, so an object beyond the size in use is still stored and acted on.
    // Overwriting a cell undoes nothing the earlier object caused: its messages stay queued and
    // its counts stay raised.
    if (!InGrid(x, y))
        return;
    fData->fCells[size_t(x)][size_t(y)] = object;
    const tMapPoint point{x, y};
    switch (object.fKind) {
    case kMapNebula:
        if (!fWorld.NebulaOn())
            fWorld.SetNebula(true);
        break;
    case kMapHypermass:
        CreateBody(kBodyHypermass, point);
        fHasHypermass = true;
        break;
    case kMapFissure:
        CreateBody(kBodyFissure, point);
        break;
    case kMapNonCorporeal:
        CreateBody(kBodyNonCorporeal, point);
        break;
    case kMapPulsar:
        CreateBody(kBodyPulsar, point);
        break;
    case kMapWormhole:
        CreateBody(kBodyWormhole, point);
        break;
    case kMapSun:
        CreateBody(kBodySun, point);
        ++fData->fSunCount;
        break;
    case kMapAsteroidField:
        // The field's value is itself the body kind to create. A dust body follows at the same
        // point, so one field takes two entity ids.
        CreateBody(object.fValue, point);
        CreateBody(kBodyDust, point);
        break;
    case kMapDustCloud:
        CreateBody(kBodyDust, point);
        break;
    case kMapWreck:
        CreateBody(kBodyWreck, point);
        break;
    case kMapTeamStart:
        if (object.fValue >= 0 && object.fValue < tMissionMapData::kTables) {
            const auto team = size_t(object.fValue);
            // The first start of a team wins; later ones only raise the count.
            if (fData->fTeamStartCounts[team]++ == 0)
                fData->fTeamStarts[team] = PointToFrame(point);
        }
        break;
    case kMapLocation:
        if (object.fValue >= kFirstLocation && object.fValue < kFirstLocation + tMissionMapData::kTables) {
            // Values 32 to 51 map to slots 0 to 19, so value 35 fills slot 3. Unlike team starts,
            // the last location placed wins.
            const auto index = size_t(object.fValue - kFirstLocation);
            ++fData->fLocationCounts[index];
            fData->fLocations[index] = PointToFrame(point);
        }
        break;
    case kMapShip:
        CreateShip(object.fName, point);
        break;
    default:
        // Other kinds, such as keep-out, act only through their stored cell, which IsPointFree
        // reads.
        break;
    }
}

tMapPoint tMissionMap::FindCell(const tMapCell& object) const
{
    // Walks the full storage, so a match may lie outside the size in use, where GetCell would
    // answer the outside cell.
    for (int32_t y = 0; y < kGrid; ++y)
        for (int32_t x = 0; x < kGrid; ++x)
            if (fData->fCells[size_t(x)][size_t(y)] == object)
                return {int16_t(x), int16_t(y)};
    return {};
}

tVector3 tMissionMap::GetLocation(int32_t index, bool& placed) const
{
    placed = false;
    if (index < 0 || index >= tMissionMapData::kTables)
        return tVector3(0.0f, 0.0f, 0.0f);
    // The flag is needed because a zero position is also a real one: on a 256 by 256 map, point
    // (128, 128) is the world's origin.
    placed = fData->fLocationCounts[size_t(index)] != 0;
    return fData->fLocations[size_t(index)];
}

tVector3 tMissionMap::GetTeamStart(int32_t team, bool& placed) const
{
    placed = false;
    if (team < 0 || team >= tMissionMapData::kTables)
        return tVector3(0.0f, 0.0f, 0.0f);
    placed = fData->fTeamStartCounts[size_t(team)] != 0;
    return fData->fTeamStarts[size_t(team)];
}

bool tMissionMap::NearBlockingBody(const tVector3& world) const
{
    tEntityMgr* entities = fWorld.Entities();
    if (entities == nullptr)
        return false;
    // The radius is in world units: 500 is about 31 cells on a 256 by 256 map, but 5 cells at any
    // other size.
    for (const tEntity* entity : entities->Grid().QueryNeighbours(world.fX, world.fY, world.fZ, kFreeRadius))
        if (entity->IsPhysical() && entity->HasPropertyFlag(kBlockingProperty) &&
            entity->IsClassification(kBlockingClasses))
            return true;
    return false;
}

bool tMissionMap::IsPointFree(int32_t x, int32_t y) const
{
    // This also rejects points outside the map, since their kind is kMapOutside. The narrowing to
    // 16 bits at the end relies on that.
    if (GetCell(x, y).fKind != kMapEmpty)
        return false;
    // Covers the 7 by 7 square around the point. Cells off the map read as kMapOutside and do not
    // block.
    for (int32_t dx = -kKeepOutReach; dx <= kKeepOutReach; ++dx)
        for (int32_t dy = -kKeepOutReach; dy <= kKeepOutReach; ++dy) {
            const int32_t kind = GetCell(x + dx, y + dy).fKind;
            if (kind == kMapSun || kind == kMapKeepOut)
                return false;
        }
    return !NearBlockingBody(PointToFrame({int16_t(x), int16_t(y)}));
}

// Tries the point itself, then square rings of growing distance k, so the result is nearest by
// ring and not by straight-line distance.
tMapPoint tMissionMap::FindFreePointNear(int16_t x, int16_t y) const
{
    const int32_t width = fData->fWidth;
    const int32_t height = fData->fHeight;
    if (width <= 0 || height <= 0)
        return {};
    if (IsPointFree(x, y))
        return {x, y};
    // Points outside the map are never free, so each side of a ring is walked only where
    // it lies on the map, in the ring's order; the ring that contains the whole map is
    // the last.
    tMapPoint found;
    // One side: the line at `fixed` (a row when horizontal, else a column) walked from
    // `from` to `to` inclusive.
    const auto side = [&](bool horizontal, int32_t fixed, int32_t from, int32_t to) {
        if (fixed < 0 || fixed >= (horizontal ? height : width))
            return false;
        const int32_t step = from <= to ? 1 : -1;
        // Clips the walk to the map: from -3 to 4 becomes 0 to 4. When nothing is left, lo exceeds
        // hi and the loop does not run.
        const int32_t lo = std::max(std::min(from, to), 0);
        const int32_t hi = std::min(std::max(from, to), (horizontal ? width : height) - 1);
        for (int32_t at = step > 0 ? lo : hi; lo <= at && at <= hi; at += step) {
            const int32_t px = horizontal ? at : fixed;
            const int32_t py = horizontal ? fixed : at;
            if (IsPointFree(px, py)) {
                found = {int16_t(px), int16_t(py)};
                return true;
            }
        }
        return false;
    };
    const int32_t cx = x;
    const int32_t cy = y;
    for (int32_t k = 1;; ++k) {
        // Each side starts one past the previous corner, so a ring's 8k points are visited once
        // each. Around (10, 10) with k = 1 the order is (10, 9), (11, 9), (11, 10), (11, 11), (10,
        // 11), (9, 11), (9, 10), (9, 9).
        if (side(true, cy - k, cx - k + 1, cx + k) || side(false, cx + k, cy - k + 1, cy + k) ||
            side(true, cy + k, cx + k - 1, cx - k) || side(false, cx - k, cy + k - 1, cy - k))
            return found;
        // Larger rings would lie wholly off the map. From (0, 0) on a 256 by 256 map the last ring
        // is k = 255.
        if (cx - k <= 0 && cx + k >= width - 1 && cy - k <= 0 && cy + k >= height - 1)
            return {};
    }
}

tVector3 tMissionMap::PointToFrame(tMapPoint point) const
{
    // The axes swap and flip: world X comes from the row, world Y from the column. Here a cell is
    // 16 units, so point (130, 120) gives X = 128, Y = -32. Any other size uses 100 units a cell
    // and whole-number halves.
    if (Is256())
        return tVector3(float((128 - point.fY) * 16), float((128 - point.fX) * 16), 0.0f);
    return tVector3(float((fData->fHeight / 2 - point.fY) * 100), float((fData->fWidth / 2 - point.fX) * 100), 0.0f);
}

// Inverts PointToFrame, rounding to the nearest cell: X = 128, Y = -32 gives rx = 8, ry = -2 and
// so point (130, 120) on a 256 by 256 map. The result may lie off the map; GetCell then answers
// the outside cell.
tMapPoint tMissionMap::FrameToPoint(const tVector3& world) const
{
    const double scale = Is256() ? 1.0 / 16.0 : 0.01;
    int32_t rx = 0;
    int32_t ry = 0;
    if (!RoundScaled(world.fX, scale, rx) || !RoundScaled(world.fY, scale, ry))
        return {};
    const int32_t x = fData->fWidth / 2 - ry;
    const int32_t y = fData->fHeight / 2 - rx;
    if (x < INT16_MIN || x > INT16_MAX || y < INT16_MIN || y > INT16_MAX)
        return {};
    return {int16_t(x), int16_t(y)};
}

bool tMissionMap::PlaceDescription(const std::string& mapName)
{
    const tMissionDescription* description = fWorld.SelectedDescription();
    if (description == nullptr)
        return false;
    const auto match = std::find_if(description->fMaps.begin(), description->fMaps.end(),
                                    [&](const tMissionMapDescription& map) { return map.fName == mapName; });
    if (match == description->fMaps.end())
        return false;
    // Must precede the bodies and objects, whose positions depend on the size. A size out of range
    // is ignored, and the current one stays in force.
    SetSize(match->fHeight, match->fWidth);
    // For width 40 and height 30 the corners are (39, 0) and (0, 29), which become world (1500,
    // -1900) and (-1400, 2000).
    CreateBody(kBodyUpperEdge, {int16_t(fData->fWidth - 1), 0});
    CreateBody(kBodyLowerEdge, {0, int16_t(fData->fHeight - 1)});
    // Cleared before the objects are placed, so that a nebula among them can turn it on again.
    if (fWorld.NebulaOn())
        fWorld.SetNebula(false);
    for (const tMapObject& object : match->fObjects)
        PlaceObject(object.fCell, int16_t(object.fX), int16_t(object.fY));
    return true;
}

bool tMissionMap::ScanImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch, bool bottomUp)
{
    // Refused before anything changes. The pitch must cover 256 one-byte pixels, or the scan would
    // read past a line.
    if (pixels == nullptr || width != kGrid || height != kGrid || pitch < kGrid)
        return false;
    SetSize(kGrid, kGrid);
    // Starting values beyond either end let the first match set all four; maxX still at -1
    // afterwards means no match.
    int32_t minX = kGrid, maxX = -1, minY = kGrid, maxY = -1;
    for (int32_t y = 0; y < kGrid; ++y) {
        const uint8_t* line = pixels + size_t(bottomUp ? kGrid - 1 - y : y) * size_t(pitch);
        for (int32_t x = 0; x < kGrid; ++x)
            if (line[x] == 1) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    if (maxX < 0) {
        // No pixel of value 1: both corners lie just off the grid.
        CreateBody(kBodyUpperEdge, {kGrid, -1});
        CreateBody(kBodyLowerEdge, {-1, kGrid});
        return true;
    }
    // Matches spanning (10, 20) to (200, 90) put the upper edge at (200, 20) and the lower edge at
    // (10, 90). The grid's cells are not written.
    CreateBody(kBodyUpperEdge, {int16_t(maxX), int16_t(minY)});
    CreateBody(kBodyLowerEdge, {int16_t(minX), int16_t(maxY)});
    return true;
}

void tMissionMap::CreateBody(int32_t kind, tMapPoint point)
{
    tEntityMgr* entities = fWorld.Entities();
    if (entities == nullptr)
        return;
    kNetMsg_CreatePhysicalEntity body;
    body.fWord1 = entities->NextFreeHostID();
    // A negative id means none was available; the body is then dropped without notice to the
    // caller.
    if (body.fWord1 < 0)
        return;
    body.fWord2 = kind;
    body.fPosition = PointToFrame(point);
    fWorld.Queue().QueueMsgToPlayer(entities->LocalPlayer(), body, uint8_t(tNetMsgId::kCreatePhysicalEntity), -1, 0.0);
}

void tMissionMap::CreateShip(const std::string& className, tMapPoint point)
{
    // Unlike CreateBody, which queues on each machine for itself, only the host goes on, since its
    // message reaches everyone.
    if (className.empty() || !fWorld.IsHost())
        return;
    tEntityMgr* entities = fWorld.Entities();
    tShipSpecs spec;
    std::string name;
    if (entities == nullptr || !fWorld.FindShipClass(className, spec, name))
        return;
    tNetMsg_kCreateShipFromSpec message;
    message.fPosition = PointToFrame(point);
    message.fEntityID = entities->NextFreeHostID();
    if (message.fEntityID < 0)
        return;
    message.fTeam = -1;
    // Cuts the name to leave room for the terminating zero within kNameSize.
    name.resize(std::min<size_t>(name.size(), tNetMsg_kCreateShipFromSpec::kNameSize - 1));
    // Every machine's bodies are queued to itself, due at once; this ship reaches every
    // machine, and is due after them, so that every world lists them in one order.
    QueueCreateShip(fWorld.Queue(), message, name.c_str(), spec, kMapShipDelay);
}

bool tMissionMap::FindCell(int32_t kind, int32_t value, int16_t& column, int16_t& row)
{
    const tMapPoint point = FindCell(tMapCell(kind, value, 0, ""));
    // Both outputs are written even on failure, when they become -1.
    column = point.fX;
    row = point.fY;
    return !point.IsNone();
}

void tMissionMap::FrameToMapPoint(const tVector3& point, int16_t& column, int16_t& row)
{
    const tMapPoint found = FrameToPoint(point);
    column = found.fX;
    row = found.fY;
}

void tMissionMap::PlaceObject(int32_t kind, int32_t value, int16_t column, int16_t row)
{
    // Goes through the main overload, so a script's placement has the same side effects as a
    // description's.
    PlaceObject(tMapCell(kind, value, 0, ""), column, row);
}

tVector3 tMissionMap::GetLocation(int32_t number)
{
    bool placed = false;
    // Takes the table slot, 0 to 19, not the cell value 32 to 51. The placed flag is dropped here,
    // so the caller cannot tell a number out of range from a location at the world's origin.
    return GetLocation(number, placed);
}
