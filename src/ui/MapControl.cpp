/*
 * Each update projects the world's entities around the player's ship to pixels and stores them in
 * a fixed set of blip slots, which drawing and right-button releases then read. A press goes the
 * other way, from pixel to world point, and becomes a movement order. An entity keeps its slot
 * between updates through a table from id to slot, and loses it when it falls outside the control
 * or leaves the world. In that table 0 can mean "no slot" because slots 0 to 3 belong to the edge
 * markers.
 */
#include "ui/MapControl.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/UIEvent.h"
#include "Vantor/UI/Stage/X5EngineErr.h"
#include "Vantor/UI/Surface/Surface.h"
#include "entity/specs/ShipEnums.h"
#include "ui/BattleButtons.h"
#include "ui/WidgetServices.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

t2DMapControl* gCurrentMap = nullptr;
// Not owned. While it is null, updates just clear the blip positions and presses give no order.
tMapWorld* gMapWorld = nullptr;

constexpr int32_t kMaxRaceFrame = 8;
constexpr int32_t kPlanetDot = tMapDot::kPlanet;
constexpr int32_t kBaseDot = tMapDot::kBase;
constexpr int32_t kShipDot = tMapDot::kShip;
constexpr int32_t kAsteroidDot = tMapDot::kAsteroid;
constexpr int32_t kWaypointDot = tMapDot::kWaypoint;

// The pixel of a world point around the centre drawn at the reference point at, scale
// world units to a pixel; false when it lies beyond 16 bits.
inline bool ProjectPixel(const tPoint16& at, const tVector3& centre, float scale, const tVector3& point, int16_t& x,
                         int16_t& y)
{
    // The sign of scale sets the directions. With scale -10, a point 50 units above the centre in
    // both X and Y lands 5 pixels right of the reference point and 5 pixels up.
    const float px = static_cast<float>(at.fX) - (point.fX - centre.fX) / scale;
    const float py = static_cast<float>(at.fY) + (point.fY - centre.fY) / scale;
    // Truncated toward zero by the conversion, which the range test keeps defined.
    if (!(px > -32769.0f && px < 32768.0f && py > -32769.0f && py < 32768.0f))
        return false;
    // NaN has failed the test above as well, because its comparisons are false. A value such as
    // -32768.9 passes and truncates to -32768.
    x = static_cast<int16_t>(static_cast<int32_t>(px));
    y = static_cast<int16_t>(static_cast<int32_t>(py));
    return true;
}

}  // namespace

// The first matching test decides, so the order matters: an entity flagged as a planet or special
// ship never reaches the ship rules. Whatever matches nothing gets kind -1 and no blip.
tMapDot MapDotOf(const tMapEntity& e)
{
    if ((e.fClassification & kEntityPlanet) != 0)
        return {kPlanetDot, 0};
    if ((e.fClassification & kEntitySpecialShip) != 0)
        return {kPlanetDot, 1};
    if (e.fShip) {
        // Comes before the intelligence test, so ships with these hulls are shown even at the
        // hidden level.
        if (e.fHullType >= kHullPlanet && e.fHullType <= kHullBOX)
            return {kPlanetDot, e.fHullType == kHullStar ? 1 : 0};
        if (e.fIntelligenceLevel == t2DMapControl::kHiddenIntelligence)
            return {};
        // Races above 8 share the last frame; the frame also indexes the sprite table, which has
        // nine per kind.
        const int32_t frame = std::clamp(e.fRace, 0, kMaxRaceFrame);
        if (HullTraitsOf(e.fHullType).fStarbaseRange)
            return {kBaseDot, frame};
        const float degrees = std::isfinite(e.fHeadingDegrees) ? e.fHeadingDegrees : 0.0f;
        // Rounds to steps of 45 degrees: 22 gives 0, 23 gives 1. From 338 up the result is 8 and
        // not 0, so there are nine heading indexes, and the clamp keeps others inside the table.
        const int32_t heading = std::clamp(static_cast<int32_t>((degrees + 22.0f) / 45.0f), 0, 8);
        return {kShipDot, frame, heading};
    }
    if ((e.fClassification & kEntityAsteroidOrSun) != 0)
        return {kAsteroidDot, 0};
    if ((e.fClassification & kEntityWaypoint) != 0)
        return {kWaypointDot, 0};
    if ((e.fClassification & kEntityHypermass) != 0)
        return {kAsteroidDot, 1};
    return {};
}

tMapWorld* MapWorld()
{
    return gMapWorld;
}
void SetMapWorld(tMapWorld* world)
{
    gMapWorld = world;
}

const char* MapDotName(int32_t kind)
{
    // Indexed by the dot kind, so the names must stay in the order of the enum.
    static constexpr const char* kNames[tMapDot::kKinds] = {"PLANDOT",  "BASEDOT", "SHIPDOT",     "ASTDOT",
                                                            "WAYPTDOT", "HEADING", "Map2DBorders"};
    return kind >= 0 && kind < tMapDot::kKinds ? kNames[kind] : nullptr;
}

const void* t2DMapControl::mFetchSprite(int32_t kind, int32_t frame)
{
    tFetched& fetched = fSprites[static_cast<size_t>(kind)][static_cast<size_t>(frame)];
    // Set before the lookup, so a failure is remembered too and a missing item is not searched for
    // on every update.
    fetched.fTaken = true;
    const uint32_t first = FindTemplateItem(tString(MapDotName(kind)));
    if (first == 0)
        return nullptr;
    // The frames of a kind are expected at consecutive ids. The type check below rejects an id
    // that does not lead to a bitmap.
    const uint32_t id = first + static_cast<uint32_t>(frame);
    if (dynamic_cast<const tBmpAsset*>(gCastMgr.mGetCast(id)) == nullptr)
        return nullptr;
    try {
        fetched.fSprite = gCastMgr.mLockSprite(id);
        // Recorded after the lock has succeeded, so the destructor unlocks exactly the sprites
        // this map holds.
        fLocked.push_back(id);
    } catch (const tX5EngineErr&) {
        fetched.fSprite = nullptr;
    }
    return fetched.fSprite;
}

t2DMapControl* t2DMapControl::Current()
{
    return gCurrentMap;
}

t2DMapControl::t2DMapControl() : fSlotOfId(static_cast<size_t>(kIdLimit), 0)
{
    gCurrentMap = this;
    // A set bit marks a free slot: bits 4 to 63 of the first word and 0 to 15 of the second. Bits
    // for slots 80 and up stay clear, so they can never be claimed.
    for (size_t b = kEdgeMarkers; b < kBlips; ++b)
        fFree[b / 64] |= uint64_t{1} << (b % 64);
    fBlipIds.fill(-1);
    fBlipX.fill(-1);
    fBlipY.fill(-1);
    fBlipHeadings.fill(-1);
    for (int32_t i = 0; i < kEdgeMarkers; ++i) {
        // The edge markers get id 0 because drawing skips blips whose id is -1.
        fBlipIds[static_cast<size_t>(i)] = 0;
        fBlipSprites[static_cast<size_t>(i)] = mSprite(tMapDot::kBorders, i % 2);
    }
    // fZoom is still 0 here, so level 2 counts as a change and the button's state is set with it.
    mSetZoom(2);
}

t2DMapControl::~t2DMapControl()
{
    // A map made later may have taken over as the current one; it must stay registered.
    if (gCurrentMap == this)
        gCurrentMap = nullptr;
    for (const uint32_t id : fLocked)
        gCastMgr.mUnlockSprite(id);
}

void t2DMapControl::mSetZoom(int32_t level)
{
    level = std::clamp(level, 1, 3);
    if (level != fZoom) {
        fZoom = level;
        SetCommand(level - 1);
        mUpdateState();
    }
    fRange = level == 1 ? 250.0f : level == 2 ? 500.0f : 1000.0f;
}

void t2DMapControl::mLoadFromAsset(int32_t assetId)
{
    tValueBtn::mLoadFromAsset(assetId);
    SetCommand(fZoom - 1);
}

bool t2DMapControl::mScale(float& scale) const
{
    // The range is the world distance from the reference point to the bottom edge. With the point
    // at y 100, the bottom at 150 and range 500, the scale is 500 / -50 = -10 units a pixel; the
    // negative sign makes world Y grow upward on the screen.
    const float denominator = static_cast<float>(fPosition.fY) - static_cast<float>(fBounds.fBottom);
    if (denominator == 0.0f)
        return false;
    scale = fRange / denominator;
    return true;
}

bool t2DMapControl::mProject(const tVector3& point, int16_t& x, int16_t& y)
{
    float scale = 0.0f;
    return mScale(scale) && mProjectAt(scale, point, x, y);
}

bool t2DMapControl::mProjectAt(float scale, const tVector3& point, int16_t& x, int16_t& y)
{
    // x and y may already be written when the hit test fails, so callers may use them only on
    // true.
    return ProjectPixel(fPosition, fCentre, scale, point, x, y) && mHits(x, y);
}

bool t2DMapControl::mUnproject(int32_t x, int32_t y, tVector3& point)
{
    int32_t player = -1;
    tVector3 ship{};
    float scale = 0.0f;
    if (!mHitTest(x, y) || gMapWorld == nullptr || !gMapWorld->PlayerShip(player, ship) || !mScale(scale))
        return false;
    // The inverse of the projection, but around the ship's present position and not the centre of
    // the last update. At scale -10, a pixel 5 to the right gives -5 * -10 = 50 units more in X.
    point = tVector3(ship.fX + static_cast<float>(fPosition.fX - x) * scale,
                     ship.fY + static_cast<float>(y - fPosition.fY) * scale, 0.0f);
    return true;
}

// Relies on mUpdate, which has checked the world pointer and set all positions to -1; a marker
// whose edge point is outside keeps -1 unless a corner shifts it.
void t2DMapControl::mUpdateCorners()
{
    const tVector3 a = gMapWorld->EdgeCornerA();
    const tVector3 b = gMapWorld->EdgeCornerB();
    // For each side of the playing area, the point level with the map's centre: markers 0 and 2
    // lie on the sides of constant Y, 1 and 3 on those of constant X.
    const tVector3 ends[kEdgeMarkers] = {
        {fCentre.fX, b.fY, b.fZ}, {b.fX, fCentre.fY, b.fZ}, {fCentre.fX, a.fY, a.fZ}, {a.fX, fCentre.fY, a.fZ}};
    for (int32_t i = 0; i < kEdgeMarkers; ++i) {
        int16_t x = -1, y = -1;
        if (mProject(ends[i], x, y)) {
            fBlipX[static_cast<size_t>(i)] = x;
            fBlipY[static_cast<size_t>(i)] = y;
        }
    }
    // The first corner inside shortens the two markers that meet there.
    const auto shift = [this](int32_t blip, bool alongX, int32_t by) {
        int16_t& at = alongX ? fBlipX[static_cast<size_t>(blip)] : fBlipY[static_cast<size_t>(blip)];
        at = static_cast<int16_t>(at + by);
    };
    int16_t px = 0, py = 0;
    if (mProject(b, px, py)) {
        // Corner b counts as top left. With px 30 and fLeft 10, marker 0 moves 20 pixels right,
        // and marker 1 moves down by the corner's distance from the top.
        shift(0, true, px - fBounds.fLeft);
        shift(1, false, py - fBounds.fTop);
    } else if (mProject(tVector3(b.fX, a.fY, a.fZ), px, py)) {
        shift(1, false, py - fBounds.fBottom);
        shift(2, true, px - fBounds.fLeft);
    } else if (mProject(a, px, py)) {
        // Measured from the right and bottom edges, the distances of a corner inside are not
        // positive, so these markers move left and up.
        shift(2, true, px - fBounds.fRight);
        shift(3, false, py - fBounds.fBottom);
    } else if (mProject(tVector3(a.fX, b.fY, b.fZ), px, py)) {
        shift(3, false, py - fBounds.fTop);
        shift(0, true, px - fBounds.fRight);
    }
}

int32_t t2DMapControl::mClaimBlip(int32_t id)
{
    if (id < 0 || id >= kIdLimit)
        return -1;
    if (const uint8_t held = fSlotOfId[static_cast<size_t>(id)]; held != 0)
        return held;
    // The first free slot.
    const int32_t word = fFree[0] != 0 ? 0 : fFree[1] != 0 ? 1 : -1;
    if (word < 0)
        return -1;
    // The lowest set bit is the lowest free slot: the first claim gives 4, and bit 3 of the second
    // word gives 64 + 3 = 67. The next line clears just that bit.
    const int32_t slot = word * 64 + std::countr_zero(fFree[static_cast<size_t>(word)]);
    fFree[static_cast<size_t>(word)] &= fFree[static_cast<size_t>(word)] - 1;
    fBlipIds[static_cast<size_t>(slot)] = id;
    fSlotOfId[static_cast<size_t>(id)] = static_cast<uint8_t>(slot);
    return slot;
}

// Both directions of the id and slot link are cut together. The sprite is cleared so that the next
// owner fetches its own dot; the position can stay, as drawing skips a slot without a sprite.
void t2DMapControl::mFreeBlip(int32_t blip)
{
    const auto b = static_cast<size_t>(blip);
    const int32_t id = fBlipIds[b];
    if (id >= 0 && id < kIdLimit)
        fSlotOfId[static_cast<size_t>(id)] = 0;
    fBlipIds[b] = -1;
    fBlipSprites[b] = nullptr;
    fFree[b / 64] |= uint64_t{1} << (b % 64);
}

void t2DMapControl::mUpdate()
{
    if (!mIsShown() || mIsDisabled())
        return;
    // Cleared before the world test, so that without a world no old dot is drawn or can be
    // clicked.
    fBlipX.fill(-1);
    fBlipY.fill(-1);
    if (gMapWorld == nullptr)
        return;
    int32_t player = -1;
    tVector3 ship{};
    // Without a player ship the map stays centred where it last was.
    if (gMapWorld->PlayerShip(player, ship))
        fCentre = ship;
    mUpdateCorners();
    float scale = 0.0f;
    const bool scaled = mScale(scale);
    std::array<bool, kBlips> seen{};
    for (const tMapEntity& entity : gMapWorld->Entities()) {
        if (entity.fId < 0 || entity.fId >= kIdLimit)
            continue;
        // Projected first: outside, the entity's blip (when it has one) is free again.
        int16_t x = -1, y = -1;
        const bool inside = scaled && ProjectPixel(fPosition, fCentre, scale, entity.fPosition, x, y) && mHits(x, y);
        const int32_t held = fSlotOfId[static_cast<size_t>(entity.fId)];
        if (!inside) {
            if (held != 0)
                mFreeBlip(held);
            continue;
        }
        // With no free slot, a newcomer is skipped before its dot is worked out. Past this point a
        // claim cannot fail, since the id is in range and a free bit exists, so blip is a valid
        // index below.
        if (held == 0 && fFree[0] == 0 && fFree[1] == 0)
            continue;
        const tMapDot dot = MapDotOf(entity);
        // A slot this entity still holds is not marked as seen, so the sweep after the loop frees
        // it.
        if (dot.fKind < 0)
            continue;
        const int32_t blip = held != 0 ? held : mClaimBlip(entity.fId);
        const auto b = static_cast<size_t>(blip);
        seen[b] = true;
        fBlipX[b] = x;
        fBlipY[b] = y;
        if (fBlipSprites[b] == nullptr)
            fBlipSprites[b] = mSprite(dot.fKind, dot.fFrame);
        // Heading sprites are shared by all blips, while the heading index is stored per blip and
        // renewed on each update.
        if (dot.fHeading >= 0 && fHeadingSprites[static_cast<size_t>(dot.fHeading)] == nullptr)
            fHeadingSprites[static_cast<size_t>(dot.fHeading)] = mSprite(tMapDot::kHeading, dot.fHeading);
        fBlipHeadings[b] = dot.fHeading;
    }
    // A slot whose entity has left the world is free again.
    for (int32_t b = kEdgeMarkers; b < kBlips; ++b)
        if (!seen[static_cast<size_t>(b)] && fBlipIds[static_cast<size_t>(b)] != -1)
            mFreeBlip(b);
    mInvalidate();
}

void t2DMapControl::mDraw(const tRect16* clip)
{
    tValueBtn::mDraw(clip);
    if (fSurface == nullptr)
        return;
    for (size_t b = 0; b < kBlips; ++b) {
        if (fBlipX[b] <= 0 || fBlipSprites[b] == nullptr || fBlipIds[b] == -1)
            continue;
        // The dot goes first so that the heading marker lies over it.
        fSurface->mDrawSprite(fBlipSprites[b], fBlipX[b], fBlipY[b], clip, 0, 1);
        const int32_t heading = fBlipHeadings[b];
        if (heading >= 0 && heading < kHeadings && fHeadingSprites[static_cast<size_t>(heading)] != nullptr)
            fSurface->mDrawSprite(fHeadingSprites[static_cast<size_t>(heading)], fBlipX[b], fBlipY[b], clip, 0, 1);
    }
}

bool t2DMapControl::mHandleEvent(tUIEvent& event)
{
    if (event.mType() == nUIEvent::kRightUp && gMapWorld != nullptr) {
        int32_t player = -1;
        tVector3 ship{};
        const bool hasPlayer = gMapWorld->PlayerShip(player, ship);
        const int32_t x = event.mWord(1), y = event.mWord(2);
        // Runs from the highest slot down because later slots are drawn on top: where dots
        // overlap, the upper one is picked.
        for (int32_t i = kBlips - 1; i >= kEdgeMarkers; --i) {
            const auto b = static_cast<size_t>(i);
            if (fBlipX[b] <= 0 || fBlipSprites[b] == nullptr || fBlipIds[b] <= 0)
                continue;
            // A hit may be one pixel off in each direction, a 3 by 3 square. The player's own dot
            // is passed over, so a dot beneath it can still be found.
            if (std::abs(fBlipX[b] - x) > 1 || std::abs(fBlipY[b] - y) > 1 || fBlipIds[b] == player)
                continue;
            if (hasPlayer)
                gMapWorld->SelectTarget(fBlipIds[b]);
            break;
        }
    }
    // The button gets the event as well, whether or not a target was selected.
    return tValueBtn::mHandleEvent(event);
}

void t2DMapControl::mPress(tPoint16 point)
{
    // Runs before the tests below, so the script event is sent even when the press leads to no
    // order.
    mRunScriptEvent(2, 0);
    tVector3 target{};
    if (gMapWorld == nullptr || !mUnproject(point.fX, point.fY, target))
        return;
    if (WidgetShiftDown()) {
        gMapWorld->MoveTo(target);
        return;
    }
    int32_t player = -1;
    tVector3 ship{};
    // The result needs no test: mUnproject has just succeeded, which takes a player ship.
    gMapWorld->PlayerShip(player, ship);
    const float dx = target.fX - ship.fX, dy = target.fY - ship.fY;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A press on the reference point gives length 0 and no direction; the negated comparison also
    // turns away NaN before the division.
    if (!(length > 0.0f))
        return;
    // The offset is reduced to length 1 first: 30 and 40 units have length 50 and become 0.6 and
    // 0.8.
    gMapWorld->MoveInDirection(Angle16FromXY(dx / length, dy / length));
}
