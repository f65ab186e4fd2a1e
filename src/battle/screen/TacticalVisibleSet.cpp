/*
 * Decides which entities a frame shows and draws them with their lights. BuildVisibleSet gathers
 * candidates, culls them against the view volume, sorts the visible ones by a depth key and
 * derives a clipped screen rectangle for each one that projects. DrawEntities then walks the lists
 * it left behind, so it has to run after BuildVisibleSet and while those entities still exist.
 * Before drawing, it collects the lights of the entity list into boxes packed four to a block,
 * which lets SetEntityLights find the lights reaching each entity with a few vector comparisons.
 */
#include "battle/screen/TacticalVisibleSet.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tState_Namespace_Tactical {
namespace {

constexpr int32_t kHiddenVisibility = 13;
constexpr int32_t kTypeAsteroid = 3;
constexpr int32_t kTypeMine = 19;
constexpr int32_t kTypeSun = 21;
constexpr int32_t kTypeHypermass = 22;
// Smallest w that ToWindow and DepthKey divide by; anything at or below it counts as behind the
// eye or too close to it.
constexpr double kMinW = 1e-6;
constexpr double kDepthScale = 1048576.0;
// 2^30, which leaves the clamped key well inside int32_t. With the scale of 2^20, keys saturate
// once z / w reaches 1024 in magnitude.
constexpr double kDepthLimit = 1073741824.0;
constexpr int32_t kMinBox = 16;
constexpr int32_t kMaxBox = 256;

// The drawn position of a ship, the current position of anything else.
tVector3 ShipDrawnPosition(tEntity& entity)
{
    return tEntityMgr::AsShip(&entity) != nullptr ? DrawnPosition(entity) : entity.GetPosition();
}

// The rounded value, saturated to 16 bits.
int32_t ScreenCoordinate(double value)
{
    // Clamping comes before the cast because converting an out-of-range double to an integer is
    // undefined: 40000.0 becomes 32767. A NaN would pass through the clamp, so ToWindow rejects it
    // beforehand.
    return static_cast<int32_t>(std::clamp(std::nearbyint(value), -32768.0, 32767.0));
}

// A camera-space point in window pixels; false behind the eye plane or not finite.
bool ToWindow(const tMatrix4& screen, const tVector3& point, int32_t& x, int32_t& y)
{
    float q[4];
    screen.mTransformPoint4(q, &point);
    if (!std::isfinite(q[3]) || q[3] <= kMinW)
        return false;
    const float inv = static_cast<float>(1.0 / static_cast<double>(q[3]));
    const float px = q[0] * inv;
    const float py = q[1] * inv;
    if (!std::isfinite(px) || !std::isfinite(py))
        return false;
    // The outputs are written only on success; after a false return the caller's x and y hold what
    // they held before.
    x = ScreenCoordinate(px);
    y = ScreenCoordinate(py);
    return true;
}

// The radius a ship is culled with: the large planets' own, else the entity's.
float CullRadius(tEntity& entity)
{
    // This radius serves the volume test alone. The screen rectangle and the light test use
    // GetRadius, so changing a value here moves the moment of culling but not the box or the
    // lighting.
    if (tEntityShip* ship = entity.AsShipObject(); ship != nullptr) {
        if (std::strcmp(ship->GetClassName(), "PL2") == 0)
            return 375.0f;
        if (std::strcmp(ship->GetClassName(), "PL6") == 0)
            return 500.0f;
    }
    return entity.GetRadius();
}

// Whether the player may see a ship. Lower intelligence values mean better known, and 13 or more
// hides the ship. Without a player, for an observer, or when the player has no ship object,
// nothing is hidden.
bool IsPerceived(tEntity& ship, tEntity* player, bool observer)
{
    if (player == nullptr || observer)
        return true;
    tEntityShip* own = player->AsShipObject();
    return own == nullptr || own->GetIntelligenceOn(&ship) < kHiddenVisibility;
}

tVector3 LowCorner(const tVector3& centre, float reach)
{
    return {centre.fX - reach, centre.fY - reach, centre.fZ - reach};
}
tVector3 HighCorner(const tVector3& centre, float reach)
{
    return {centre.fX + reach, centre.fY + reach, centre.fZ + reach};
}

// Two boxes overlap or touch on every axis.
bool BoxesMeet(const tVector3& aLow, const tVector3& aHigh, const tVector3& bLow, const tVector3& bHigh)
{
    // Written as negated "greater than" tests so that equal edges count as touching and a NaN
    // bound, which fails each comparison, counts as overlap. Reaching repeats these comparisons in
    // vector form, so both must change together.
    return !(aLow.fX > bHigh.fX || bLow.fX > aHigh.fX) && !(aLow.fY > bHigh.fY || bLow.fY > aHigh.fY) &&
           !(aLow.fZ > bHigh.fZ || bLow.fZ > aHigh.fZ);
}

}  // namespace

tVector3 DrawnPosition(tEntity& entity)
{
    tPhysicalEntity* body = entity.AsPhysicalEntityObject();
    // Both the manager's cast and the entity's own have to succeed before the drawn origin is
    // used; otherwise the current position stands in.
    if (tEntityMgr::AsPhysicalEntity(&entity) == nullptr || body == nullptr)
        return entity.GetPosition();
    return body->DrawnOrigin();
}

bool IsHardwareRenderer(tView3D* view)
{
    return (view->mGetCaps() & kHardwareRenderer) != 0;
}

// Maps projected coordinates to window pixels: projection first, then scaling by half the
// viewport, then the move to its centre. For an 800 by 600 viewport at 0, 0, the projected point
// (-1, 1) lands on pixel (0, 0), because the negative y scale turns upward y into downward rows.
tMatrix4 ScreenMatrix(const tGLRect& viewport, const tMatrix4& projection)
{
    tMatrix4 screen(1);
    const float hw = static_cast<float>(viewport.mWidth()) * 0.5f;
    const float hh = static_cast<float>(viewport.mHeight()) * 0.5f;
    screen.mTranslateLocal(static_cast<float>(viewport.fLeft) + hw, static_cast<float>(viewport.fTop) + hh, 0.0f);
    screen.mScale(hw, -hh, 1.0f);
    screen.mMultiply(&projection);
    return screen;
}

tViewLight ViewLightOf(const tEntityLight& light)
{
    tViewLight out{};
    out.fType = static_cast<uint32_t>(light.fKind);
    out.fDirection = tVector3(0.0f, 0.0f, 0.0f);
    out.fPosition = light.fPosition;
    out.fColor = tVector3(light.fRed, light.fGreen, light.fBlue);
    out.fRange = light.fRange;
    return out;
}

tViewLight DirectionalLight(const tVector3& direction, float intensity)
{
    tViewLight out{};
    out.fType = 0;
    out.fDirection = direction;
    out.fPosition = tVector3(0.0f, 0.0f, 0.0f);
    out.fColor = tVector3(1.0f, 1.0f, 1.0f);
    // A directional light has no reach, so its fRange carries the intensity instead.
    out.fRange = intensity;
    return out;
}

void GatherDrawCandidates(tEntityList& list, const tEntityMgr& entities, const tVector3& point, float limit,
                          bool observer)
{
    // A player entity that is not a ship becomes null here, and IsPerceived then lets every ship
    // through.
    tEntity* player = tEntityMgr::AsShip(entities.GetPlayerShip());
    for (tEntity* e = entities.FirstEntity(); e != nullptr; e = e->fNextEntity) {
        if (!e->HasPropertyFlag(kPropertyDrawn))
            continue;
        // The order of these tests matters: direct-fire entities are accepted before the ship
        // test, so visibility rules never apply to them, and neither they, ships, nor asteroids
        // and suns are limited by distance.
        if (e->HasPropertyFlag(kPropertyDirectFire)) {
            list.Append(e);
        } else if (tEntityMgr::AsShip(e) != nullptr) {
            if (IsPerceived(*e, player, observer))
                list.Append(e);
        } else if (e->IsClassification(kEntityAsteroidOrSun)) {
            list.Append(e);
        } else {
            const tVector3 d = point - e->GetPosition();
            // Compares squared lengths, so limit must be a squared distance: 10000 keeps entities
            // up to and including 100 units away.
            if (d.mDot(d) <= limit)
                list.Append(e);
        }
    }
}

// Compares bounding boxes, not true distance, so it can accept a light that just misses. With a
// range and a radius of 1, centres at (0, 0, 0) and (1.9, 1.9, 0) pass although they are about
// 2.69 apart.
bool LightTouchesSphere(const tVector3& p, float range, const tVector3& c, float radius)
{
    return BoxesMeet(LowCorner(c, radius), HighCorner(c, radius), LowCorner(p, range), HighCorner(p, range));
}

void DisableLight(tView3D* view, int32_t index)
{
    view->mSetLightOn(index, false);
}

// Turns z / w into an integer sort key, for example 0.5 into 524288. Returns false, leaving key
// untouched, when w is unusable or the quotient is NaN, which the clamp would not stop before the
// cast.
bool DepthKey(double z, double w, int32_t& key)
{
    if (!std::isfinite(w) || w <= kMinW)
        return false;
    const double scaled = static_cast<double>(static_cast<float>(z / w)) * kDepthScale;
    if (std::isnan(scaled))
        return false;
    key = static_cast<int32_t>(std::nearbyint(std::clamp(scaled, -kDepthLimit, kDepthLimit)));
    return true;
}

void tTacticalVisibleSet::ClearAll()
{
    fScreenRects.Clear();
    fMarkerRects.Clear();
    fCandidates.Clear();
    fMarkable.Clear();
    fDepth.Clear();
    fOffscreen.Clear();
    fAlwaysDrawn.Clear();
}

// Refills the candidate, markable, depth, off-screen and always-drawn lists. It appends to
// fScreenRects without emptying it, so rectangles from an earlier call remain unless ClearAll has
// run. With a null lookPoint there are no candidates and the refilled lists end up empty.
void tTacticalVisibleSet::BuildVisibleSet(tEntityMgr& entities, const tVector3* lookPoint, const tRenderView& frame,
                                          bool observer)
{
    fCandidates.Clear();
    fMarkable.Clear();
    fDepth.Clear();
    fOffscreen.Clear();
    fAlwaysDrawn.Clear();
    if (lookPoint != nullptr)
        GatherDrawCandidates(fCandidates, entities, *lookPoint, kDrawCandidateLimit, observer);
    tEntity* const player = entities.GetPlayerShip();
    for (int32_t i = 0; i < fCandidates.fCount; ++i) {
        tEntity* e = fCandidates.fData[i];
        if (e->HasPropertyFlag(kPropertyDirectFire)) {
            // These skip culling, sorting and the screen rectangle; DrawEntities draws them ahead
            // of the sorted ones.
            fAlwaysDrawn.Append(e);
            continue;
        }
        const tVector3 p = ShipDrawnPosition(*e);
        const bool ship = tEntityMgr::AsShip(e) != nullptr;
        const int32_t type = e->GetClassType();
        // The homogeneous screen position, taken only where a list keeps it.
        float q[4];
        if (frame.fVolume.IsSphereVisible(p, CullRadius(*e))) {
            frame.fScreenView.mTransformPoint4(q, &p);
            int32_t key = 0;
            // An entity inside the volume but without a usable depth is dropped for this frame; it
            // does not fall through to the off-screen list.
            if (!DepthKey(q[2], q[3], key))
                continue;
            fDepth.Append(e, key);
            if (ship || type == kTypeMine || type == kTypeAsteroid)
                fMarkable.Append(e);
        } else if (ship || ((type == kTypeAsteroid || type == kTypeHypermass) && player != nullptr &&
                            entities.SurfaceDistance(e, player) < kOffscreenHazardRange)) {
            frame.fScreenView.mTransformPoint4(q, &p);
            // The four values are stored undivided, since w may be zero or negative for something
            // beside or behind the eye.
            fOffscreen.Append(e, q[0], q[1], q[2], q[3]);
        }
    }
    fDepth.SortByDepth();
    // Runs after the sort so that the rectangles follow the same order as fDepth.
    for (int32_t i = 0; i < fDepth.fCount; ++i)
        AddScreenRect(*fDepth.fData[i].fEntity, frame);
}

void tTacticalVisibleSet::AddScreenRect(tEntity& entity, const tRenderView& frame)
{
    const tVector3 p = ShipDrawnPosition(entity);
    tVector3 c(0.0f, 0.0f, 0.0f);
    // The corners are offset in camera space, where x and y run parallel to the screen, so the box
    // faces the viewer whatever the camera's rotation.
    frame.fView.mTransformPointTo(&c, &p);
    const float r = entity.GetRadius();
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // The top corner adds r to y because ScreenMatrix flips the axis. If either corner fails to
    // project, the entity gets no rectangle but stays in fDepth and is still drawn.
    if (!ToWindow(frame.fScreen, tVector3(c.fX - r, c.fY + r, c.fZ), left, top) ||
        !ToWindow(frame.fScreen, tVector3(c.fX + r, c.fY - r, c.fZ), right, bottom))
        return;
    if (right - left < kMinBox) {
        // Widens a narrow box about its centre to at least 16 pixels and grows the height by the
        // same amount. A box from 100 to 105 has width 5, so d is 8 - 2 = 6 and it becomes 94 to
        // 111. The 8 is half of kMinBox and has to follow it.
        const int32_t d = 8 - (right - left) / 2;
        left -= d;
        right += d;
        top -= d;
        bottom += d;
    }
    const int32_t width = std::max(0, right - left);
    const int32_t height = std::max(0, bottom - top);
    // The centre is taken before capping and clipping, so it still marks the entity when the box
    // is cut by the viewport edge, and it may lie outside the box.
    const int32_t cx = left + width / 2;
    const int32_t cy = top + height / 2;
    // Each axis is capped on its own: 100 to 500 has centre 300 and becomes 172 to 428.
    if (width > kMaxBox) {
        left = cx - kMaxBox / 2;
        right = cx + kMaxBox / 2;
    }
    if (height > kMaxBox) {
        top = cy - kMaxBox / 2;
        bottom = cy + kMaxBox / 2;
    }
    const tGLRect box = tGLRect{left, top, right, bottom}.mIntersect(frame.fViewport);
    if (!box.mIsEmpty())
        fScreenRects.Append(box, cx, cy, entity.fID);
}

void tTacticalVisibleSet::tLightBoxes::Clear()
{
    for (int32_t axis = 0; axis < 3; ++axis) {
        fLow[axis].clear();
        fHigh[axis].clear();
    }
    fEverywhere.clear();
    fBlockLow.clear();
    fBlockHigh.clear();
    fBlockTested.clear();
    // Add uses the count to decide when to open a block, so it must return to zero together with
    // the vectors; a stale count could make Add write to the back of an empty vector.
    fCount = 0;
}

// Appends one light's box to the lane after the last. Light 5, counting from zero, goes to lane 1
// of block 1. The index matches the light's place in fLights as long as both are filled in step.
void tTacticalVisibleSet::tLightBoxes::Add(const tVector3& low, const tVector3& high, bool everywhere)
{
    const std::size_t lane = fCount % 4;
    if (lane == 0) {
        for (int32_t axis = 0; axis < 3; ++axis) {
            fLow[axis].push_back(tFloat4{});
            fHigh[axis].push_back(tFloat4{});
        }
        fEverywhere.push_back(tMask4{});
        // The block's own box starts as its first light's box, so that the min and max below grow
        // it from real bounds, not from zero.
        fBlockLow.push_back(low);
        fBlockHigh.push_back(high);
        fBlockTested.push_back(0);
    }
    const float lows[3] = {low.fX, low.fY, low.fZ}, highs[3] = {high.fX, high.fY, high.fZ};
    for (int32_t axis = 0; axis < 3; ++axis) {
        fLow[axis].back()[lane] = lows[axis];
        fHigh[axis].back()[lane] = highs[axis];
    }
    // -1 sets every bit of the lane, which lets Reaching OR it straight into a comparison mask.
    fEverywhere.back()[lane] = everywhere ? -1 : 0;
    tVector3& blockLow = fBlockLow.back();
    tVector3& blockHigh = fBlockHigh.back();
    blockLow = {std::min(blockLow.fX, low.fX), std::min(blockLow.fY, low.fY), std::min(blockLow.fZ, low.fZ)};
    blockHigh = {std::max(blockHigh.fX, high.fX), std::max(blockHigh.fY, high.fY), std::max(blockHigh.fZ, high.fZ)};
    const bool bounded = !std::isnan(low.fX) && !std::isnan(low.fY) && !std::isnan(low.fZ) && !std::isnan(high.fX) &&
                         !std::isnan(high.fY) && !std::isnan(high.fZ);
    // Marks a block whose combined box cannot be used to skip it. A light that is everywhere
    // reaches beyond its box, and a NaN bound counts as overlap but may vanish in std::min and
    // std::max.
    if (everywhere || !bounded)
        fBlockTested.back() = 1;
    ++fCount;
}

// Returns a mask in which bit i stands for light first + i. The caller must pass a first that is a
// multiple of 4, because bit 0 is lane 0 of block first / 4, and a span of at most 64 lights.
uint64_t tTacticalVisibleSet::tLightBoxes::Reaching(std::size_t first, std::size_t end, const tVector3& low,
                                                    const tVector3& high) const
{
    // BoxesMeet's comparisons, four lights at a time: a light misses when one of them
    // holds (a NaN holds none, as in BoxesMeet).
    const float lows[3] = {low.fX, low.fY, low.fZ}, highs[3] = {high.fX, high.fY, high.fZ};
    tFloat4 sphereLow[3], sphereHigh[3];
    for (int32_t axis = 0; axis < 3; ++axis) {
        sphereLow[axis] = tFloat4{lows[axis], lows[axis], lows[axis], lows[axis]};
        sphereHigh[axis] = tFloat4{highs[axis], highs[axis], highs[axis], highs[axis]};
    }
    uint64_t bits = 0;
    // The end is rounded up so that a partly filled block is included: an end of 6 gives two
    // blocks.
    for (std::size_t block = first / 4, blocks = (end + 3) / 4; block < blocks; ++block) {
        // Apart from the block's box, the sphere is apart from each box in it.
        if (fBlockTested[block] == 0 && !BoxesMeet(low, high, fBlockLow[block], fBlockHigh[block]))
            continue;
        tMask4 miss{};
        for (int32_t axis = 0; axis < 3; ++axis)
            miss |= (sphereLow[axis] > fHigh[axis][block]) | (fLow[axis][block] > sphereHigh[axis]);
        const tMask4 reach = ~miss | fEverywhere[block];
        // Each lane of reach is all ones or zero, so masking lanes 0 to 3 with 1, 2, 4 and 8 packs
        // them into four adjacent bits.
        const uint64_t lanes = static_cast<uint64_t>((reach[0] & 1) | (reach[1] & 2) | (reach[2] & 4) | (reach[3] & 8));
        bits |= lanes << (4 * (block - first / 4));
    }
    // The last block's lanes past the end hold no light.
    const std::size_t count = end - first;
    // Unfilled lanes hold zeros and could pass for a light at the origin, so they are masked off;
    // six lights keep the low six bits. A full span is returned as is, since shifting a 64-bit
    // value by 64 is undefined.
    return count >= 64 ? bits : bits & ((uint64_t{1} << count) - 1);
}

void tTacticalVisibleSet::GatherLights(const tEntityMgr& entities)
{
    fSun = nullptr;
    fLights.clear();
    fBoxes.Clear();
    // Walks the whole entity list, not just the visible set, so a light whose owner is off screen
    // still shines on what is drawn. The first sun found is kept.
    for (tEntity* e = entities.FirstEntity(); e != nullptr; e = e->fNextEntity) {
        if (fSun == nullptr && e->GetClassType() == kTypeSun)
            fSun = e;
        const int32_t count = e->GetLightCount();
        for (int32_t i = 0; i < count; ++i) {
            tEntityLight light;
            e->GetLight(i, light);
            fLights.push_back(ViewLightOf(light));
            // Must follow the push to fLights, whose last element it reads. Lights of type 0 are
            // marked everywhere, so their position and range do not limit them.
            fBoxes.Add(LowCorner(light.fPosition, light.fRange), HighCorner(light.fPosition, light.fRange),
                       fLights.back().fType == 0);
        }
    }
}

void tTacticalVisibleSet::DrawEntities(tView3D* view, const tEntityMgr& entities)
{
    view->mSetBlending(false);
    tVector3 key(1.0f, 0.0f, -0.15f);
    key.mNormalize();
    const tViewLight keyLight = DirectionalLight(key, IsHardwareRenderer(view) ? 1.5f : 2.0f);
    // Slots 0 and 1 hold the key and fill lights shared by the drawn entities. When there is a
    // sun, SetEntityLights replaces slot 0 for each entity, so this key light matters where no sun
    // was found.
    view->mSetLight(0, &keyLight);
    view->mSetLightOn(0, true);
    const tViewLight fill = DirectionalLight(tVector3(0.0f, 0.0f, 1.0f), 0.25f);
    view->mSetLight(1, &fill);
    view->mSetLightOn(1, true);
    // Has to precede the first draw, because SetEntityLights reads fSun, fLights and fBoxes.
    GatherLights(entities);
    const auto draw = [&](tEntity& e) {
        const tVector3 p = DrawnPosition(e);
        SetEntityLights(view, p, e.GetRadius());
        e.Draw(view);
    };
    for (int32_t i = 0; i < fAlwaysDrawn.fCount; ++i)
        draw(*fAlwaysDrawn.fData[i]);
    for (int32_t i = 0; i < fDepth.fCount; ++i)
        draw(*fDepth.fData[i].fEntity);
}

void tTacticalVisibleSet::SetEntityLights(tView3D* view, const tVector3& centre, float radius) const
{
    const int32_t max = view->mGetMaxLights();
    if (max == 0)
        return;
    if (fSun != nullptr) {
        // The light runs from a point 2.5 below the sun's centre on z towards the entity, so the
        // direction is worked out anew for each one.
        tVector3 direction = centre - (fSun->GetPosition() + tVector3(0.0f, 0.0f, -2.5f));
        direction.mNormalize();
        const tViewLight sun = DirectionalLight(direction, IsHardwareRenderer(view) ? 1.5f : 4.0f);
        view->mSetLight(0, &sun);
        view->mSetLightOn(0, true);
    }
    // LightTouchesSphere on the frame's light boxes: the same comparisons of the same sums.
    const tVector3 low = LowCorner(centre, radius), high = HighCorner(centre, radius);
    // Local lights start after the two shared slots. They are taken in gathering order, not by
    // nearness, and once the slots run out the remaining ones are left out.
    int32_t index = 2;
    const std::size_t count = fLights.size();
    for (std::size_t first = 0; first < count && index < max; first += 64) {
        uint64_t reaching = fBoxes.Reaching(first, std::min(count, first + 64), low, high);
        // Clearing the lowest set bit on each pass visits the reaching lights in ascending order.
        // With first at 64, a mask of binary 10100 yields lights 66 and 68.
        for (; reaching != 0 && index < max; reaching &= reaching - 1) {
            const tViewLight& light = fLights[first + static_cast<std::size_t>(std::countr_zero(reaching))];
            view->mSetLight(index, &light);
            view->mSetLightOn(index, true);
            ++index;
        }
    }
    if (index < max)
        DisableLight(view, index);
}

}  // namespace tState_Namespace_Tactical
