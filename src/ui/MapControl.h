#pragma once
// The tactical 2D map of the battle panels: a value button (its state the zoom level
// - 1) that shows the world around the player's ship as dots, a heading marker over
// each ship's dot and four markers on the edges of the playing area. A right-button
// release on an enemy's dot targets it; a press steers the player's ship toward the
// point (with Shift held: to the point). The world comes through tMapWorld; the orders
// go to it. Blips 0 to 3 are the edge markers, 4 to 79 serve entities in the world's
// list order. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "network/msg/NetEntityIds.h"
#include "ui/MapWorld.h"

#include <array>
#include <cstdint>
#include <vector>

// The dot of an entity: the kind of cast item (MapDotName), its frame and the heading
// marker's index (-1 for none); kind -1: the entity gets no blip.
struct tMapDot {
    enum : int32_t { kPlanet, kBase, kShip, kAsteroid, kWaypoint, kHeading, kBorders, kKinds };
    static constexpr int32_t kFrames = 9;
    int32_t fKind = -1;
    int32_t fFrame = 0;
    int32_t fHeading = -1;
};
tMapDot MapDotOf(const tMapEntity& entity);
// The cast item's name of a kind; null for none.
const char* MapDotName(int32_t kind);

class t2DMapControl : public tValueBtn {
public:
    static constexpr int32_t kBlips = 80;
    static constexpr int32_t kEdgeMarkers = 4;
    static constexpr int32_t kHeadings = 9;
    // Entity ids run below this.
    static constexpr int32_t kIdLimit = nEntityIds::kIdBound;
    // The intelligence level of ships the map never shows.
    static constexpr int32_t kHiddenIntelligence = 13;

    t2DMapControl();
    ~t2DMapControl() override;

    void mDraw(const tRect16* clip) override;
    // The value button's load; the state then shows the zoom level.
    void mLoadFromAsset(int32_t assetId) override;
    bool mHandleEvent(tUIEvent& event) override;
    void mPress(tPoint16 point) override;

    // 0 acts as 1, above 3 as 3; ranges 250, 500 and 1000.
    void mSetZoom(int32_t level);
    // Recomputes every blip; nothing while hidden or disabled.
    void mUpdate();
    // The pixel of a world point; false when it lies outside the control or nothing
    // projects (the reference point on the bottom edge).
    bool mProject(const tVector3& point, int16_t& x, int16_t& y);
    // The world point of a pixel around the player's ship; false outside the control,
    // without a player ship or with nothing to scale by.
    bool mUnproject(int32_t x, int32_t y, tVector3& point);

    int32_t mGetZoom() const { return fZoom; }
    float mGetRange() const { return fRange; }
    int32_t mGetBlipId(int32_t blip) const { return fBlipIds[static_cast<size_t>(blip)]; }
    int16_t mGetBlipX(int32_t blip) const { return fBlipX[static_cast<size_t>(blip)]; }
    int16_t mGetBlipY(int32_t blip) const { return fBlipY[static_cast<size_t>(blip)]; }
    int32_t mGetBlipHeading(int32_t blip) const { return fBlipHeadings[static_cast<size_t>(blip)]; }
    const void* mGetBlipSprite(int32_t blip) const { return fBlipSprites[static_cast<size_t>(blip)]; }

    // The process's current map: the last made, until it goes.
    static t2DMapControl* Current();

private:
    struct tFetched {
        const void* fSprite = nullptr;
        bool fTaken = false;
    };
    // The sprite frame items after the kind's cast item (the game stage's name lookup),
    // looked up and locked once while the map lives; null when the cast has none. The
    // kind and frame lie in their ranges.
    const void* mSprite(int32_t kind, int32_t frame)
    {
        const tFetched& fetched = fSprites[static_cast<size_t>(kind)][static_cast<size_t>(frame)];
        return fetched.fTaken ? fetched.fSprite : mFetchSprite(kind, frame);
    }
    const void* mFetchSprite(int32_t kind, int32_t frame);
    // The control's hit test, with its bounds part first.
    bool mHits(int32_t x, int32_t y)
    {
        return PointInRect16(fBounds, x, y) && (fSprite == nullptr || (fState & kHitBounds) != 0 || mHitTest(x, y));
    }
    // mProject with the scale worked out.
    bool mProjectAt(float scale, const tVector3& point, int16_t& x, int16_t& y);
    void mUpdateCorners();
    // The blip of the entity, else the first free one, claimed; -1 when it gets none.
    int32_t mClaimBlip(int32_t id);
    void mFreeBlip(int32_t blip);
    bool mScale(float& scale) const;

    int32_t fZoom = 0;
    float fRange = 500.0f;
    tVector3 fCentre{};
    std::array<const void*, kBlips> fBlipSprites{};
    std::array<const void*, kHeadings> fHeadingSprites{};
    std::array<int32_t, kBlips> fBlipIds{};
    std::array<int16_t, kBlips> fBlipX{};
    std::array<int16_t, kBlips> fBlipY{};
    std::array<int32_t, kBlips> fBlipHeadings{};
    std::array<std::array<tFetched, tMapDot::kFrames>, tMapDot::kKinds> fSprites{};
    std::vector<uint32_t> fLocked;
    // The blip of each entity id (0: none), and the free blips as bits.
    std::vector<uint8_t> fSlotOfId;
    std::array<uint64_t, 2> fFree{};
};
