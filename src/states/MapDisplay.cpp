/*
 * Lays out a map square and a small marker inside a screen area, copies the map's objects, and
 * draws them in one of three ways: nothing, the full map, or the marker. SetMap does the layout
 * and puts a frame on the stage; the frame's draw calls back into the display, which also advances
 * the animation by one step. A step marks the display dirty, and Tick turns that into an
 * invalidation, so drawing goes on until the animation ends. Sprites are locked when first drawn
 * and held until Clear, and the frame pointer is cut from whichever side goes first.
 */
#include "states/MapDisplay.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Stage/X5EngineErr.h"
#include "Vantor/UI/Surface/Surface.h"
#include "app/GameStateMgr.h"
#include "states/ScreenUI.h"
#include "ui/Color555.h"
#include "ui/HoverText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint16_t kMapBlack = MakeColor555(0, 0, 0);
constexpr uint16_t kMapWhite = MakeColor555(255, 255, 255);
constexpr uint16_t kMapGrey = MakeColor555(50, 50, 50);
constexpr uint16_t kMapRed = MakeColor555(255, 0, 0);

// Indexed by icon type for the sprite and by object kind for the label. The empty entries 0, 19
// and 20 give neither, and 16 and 17 share one name. The order is part of the map data's meaning,
// so entries must keep their places.
constexpr const char* kMapIconNames[tMapDisplay::kIconCount] = {"",
                                                                "MD_Nebula",
                                                                "MD_BlackHole",
                                                                "MD_Fissure",
                                                                "MD_Ethranian",
                                                                "MD_Pulsar",
                                                                "MD_WormHole",
                                                                "MD_Sun",
                                                                "MD_Planet",
                                                                "MD_Asteroid",
                                                                "MD_DustCloud",
                                                                "MD_Corpse",
                                                                "MD_EnemyBase",
                                                                "MD_PlayerBase",
                                                                "MD_EnemyShip",
                                                                "MD_PlayerShip",
                                                                "MD_AlliedShip",
                                                                "MD_AlliedShip",
                                                                "MD_Destination",
                                                                "",
                                                                ""};

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn it negative
// and flip a rectangle.
int16_t MapClamp16(int64_t value)
{
    return static_cast<int16_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

tRect16 MapRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return tRect16{MapClamp16(left), MapClamp16(top), MapClamp16(right), MapClamp16(bottom)};
}

// Cuts towards zero within the range an int32 can hold, because casting a float outside it is
// undefined. The comparisons are negated so that a NaN fails the first one and comes out as
// -2147483520.
int32_t MapTruncate(float value)
{
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    if (!(value > -kLimit))
        return -static_cast<int32_t>(kLimit);
    if (!(value < kLimit))
        return static_cast<int32_t>(kLimit);
    return static_cast<int32_t>(value);
}

// Cuts the span from a to b (either way round) to [low, high); false when nothing is left.
bool MapCutSpan(int32_t& a, int32_t& b, int32_t low, int32_t high)
{
    // References to the smaller and larger end, so the cut keeps the line's direction: a 50 and b
    // -10 cut to [0, 30) become a 29 and b 0.
    int32_t& first = a <= b ? a : b;
    int32_t& last = a <= b ? b : a;
    if (last < low || first >= high)
        return false;
    first = std::max(first, low);
    last = std::min(last, high - 1);
    return true;
}

// Draws into a surface, every primitive cut to the clip.
class tSurfaceMapPainter : public tMapPainter {
public:
    tSurfaceMapPainter(tSurface& surface, const tRect16& clip) : fSurface(surface), fClip(clip) {}
    void mFill(uint16_t colour, const tRect16& rect) override { fSurface.mFillFramed(colour, &rect, &fClip, 0, 0, 0); }
    // Upright and level lines (the grid's, the outlines, the connectors) are cut to the
    // clip first, so that a large map's long lines cost only what they draw.
    void mLine(uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t thickness) override
    {
        // The thickness is counted to the right of and below the given line, so a line of
        // thickness 3 at x 8 is kept for a clip that starts at 10. The 64-bit type keeps the sums
        // from overflowing and lets thickness 0 give -1.
        const int64_t width = int64_t{thickness} - 1;
        // Slanted lines and single points match neither branch and go to the surface whole, which
        // gets the clip in any case.
        if (x1 == x2 && y1 != y2) {
            if (x1 + width < fClip.fLeft || x1 >= fClip.fRight || !MapCutSpan(y1, y2, fClip.fTop, fClip.fBottom))
                return;
        } else if (y1 == y2 && x1 != x2) {
            if (y1 + width < fClip.fTop || y1 >= fClip.fBottom || !MapCutSpan(x1, x2, fClip.fLeft, fClip.fRight))
                return;
        }
        fSurface.mDrawLine(colour, x1, y1, x2, y2, thickness, &fClip);
    }
    void mSprite(const void* sprite, int32_t x, int32_t y) override
    {
        fSurface.mDrawSprite(sprite, x, y, &fClip, 0, 1);
    }

private:
    tSurface& fSurface;
    tRect16 fClip;
};

}  // namespace

tMapDisplay::tMapFrame::~tMapFrame()
{
    // When something other than the display deletes the frame, this clears the display's pointer
    // so that it is not deleted a second time. After mForget there is no display to tell.
    if (fDisplay != nullptr)
        fDisplay->fFrame = nullptr;
}

void tMapDisplay::tMapFrame::mDraw(const tRect16* clip)
{
    if (fDisplay == nullptr || fSurface == nullptr)
        return;
    // A null clip means the whole bounds; a given one can narrow the drawing but not widen it past
    // them.
    const tRect16 cut = clip != nullptr ? IntersectRect16(*clip, fBounds) : fBounds;
    if (Rect16Empty(cut))
        return;
    tSurfaceMapPainter painter(*fSurface, cut);
    fDisplay->mDraw(painter);
}

tMapDisplay::~tMapDisplay()
{
    Clear();
}

const char* tMapDisplay::IconName(int32_t index)
{
    return index >= 0 && index < kIconCount ? kMapIconNames[index] : "";
}

void tMapDisplay::SetMap(const tMissionMapDescription* map, const tRect16& area, const tPoint16& centre)
{
    fMap = map;
    // Must come before mLayout, which overwrites fFrame with a new frame; the old one would
    // otherwise stay on the stage with a pointer to this display. The sprite locks go too and are
    // taken again when next drawn.
    Clear();
    fMode = 0;
    fAnimation = kNoAnimation;
    fDirty = 0;
    fArea = area;
    fLineLength = 0;
    mLayout(centre);
    mMakeObjects();
}

void tMapDisplay::Show(int32_t mode)
{
    // Mode 0 draws nothing, so it has no animation to run either.
    if (mode == fMode || fMode == 0 || mode == 0)
        fAnimation = kNoAnimation;
    else
        fAnimation = mode == 1 ? kOpening : kClosing;
    // fMoving and fLineLength keep their values here, so an opening reversed halfway closes from
    // the size it had reached. From mode 0 the new picture appears at once.
    fMode = mode;
    fDirty = 1;
}

// Gives back the objects, the frame and the sprite locks but leaves the mode, the rectangles and
// the map size as they were. A second call finds nothing to release.
void tMapDisplay::Clear()
{
    fObjects.clear();
    mReleaseFrame();
    mReleaseSprites();
}

void tMapDisplay::mReleaseFrame()
{
    fDirty = 0;
    if (fFrame == nullptr)
        return;
    tMapFrame* frame = fFrame;
    fFrame = nullptr;
    // Without this the frame's destructor would reach back into the display, which may itself be
    // in its destructor. The frame then leaves its parent, if it has one, before it is deleted.
    frame->mForget();
    if (tObjBase* parent = frame->mGetParent())
        parent->mRemoveChild(frame, true);
    delete frame;
}

void tMapDisplay::mReleaseSprites()
{
    // The list holds one id for each lock that succeeded. Types 16 and 17 share a name, so their
    // id can be in it twice and is then unlocked twice. The pointers and the looked flags are
    // reset with the locks, so the next draw searches again.
    for (uint32_t id : fLockedSprites)
        gCastMgr.mUnlockSprite(id);
    fLockedSprites.clear();
    fSprites.fill(nullptr);
    fSpriteLooked.fill(false);
}

void tMapDisplay::mLayout(const tPoint16& centre)
{
    fCentre = centre;
    // A negative size becomes 0, which the rest of the code treats as a map without cells; sizes
    // above 65535 stop there.
    const auto size = [](int32_t value) { return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, 0xFFFF)); };
    fMapWidth = fMap != nullptr ? size(fMap->fWidth) : 0;
    fMapHeight = fMap != nullptr ? size(fMap->fHeight) : 0;
    const int64_t cx = fCentre.fX, cy = fCentre.fY;
    // Half the map's size in pixels around the centre, with whole-number quarters: 40 by 40 at
    // (150, 100) gives 140, 90 to 160, 110. A width or height below 4 leaves the marker empty.
    fMarker = MapRect(cx - fMapWidth / 4, cy - fMapHeight / 4, cx + fMapWidth / 4, cy + fMapHeight / 4);
    const int32_t width = Rect16Width(fArea), height = Rect16Height(fArea);
    // The square is 10 shorter than the area's shorter side and centred in it. An area of 300 by
    // 200 at the origin gives side 190, left 55 and top 5; an area under 10 gives side 0.
    const int32_t side = std::max(0, std::min(width, height) - 10);
    const int64_t left = fArea.fLeft + (width - side) / 2, top = fArea.fTop + (height - side) / 2;
    fSquare = MapRect(left, top, left + side, top + side);
    // The longest of the four ways from the area's edges to the marker, so that at full length all
    // four connectors arrive. A marker at 140, 90 to 160, 110 in 300 by 200 gives 140.
    fMaxLineLength = std::max({0, fMarker.fLeft - fArea.fLeft, fMarker.fTop - fArea.fTop, fArea.fRight - fMarker.fRight,
                               fArea.fBottom - fMarker.fBottom});
    fMoving = fMarker;
    // With no current stage there is no frame and so no drawing on screen, but the layout, the
    // objects and the labels still work.
    if (tStageBase* stage = GetCurrentUIStage()) {
        fFrame = new tMapFrame(this);
        stage->mAddChild(fFrame);
        fFrame->mSetBounds(fArea.fLeft, fArea.fTop, fArea.fRight, fArea.fBottom);
    }
    if (fMode == 2)
        fLineLength = 0;
}

void tMapDisplay::mMakeObjects()
{
    if (fMap == nullptr)
        return;
    // The list order is kept because drawing and hovering both walk it from the end.
    for (const tMapObject& object : fMap->fObjects)
        if (object.fCell.fKind != 0)
            fObjects.push_back(object);
}

tMapDisplay::tCellPoint tMapDisplay::CellCentre(int32_t column, int32_t row) const
{
    if (fMapWidth == 0 || fMapHeight == 0)
        return {fSquare.fLeft, fSquare.fTop};
    // The cell size stays a fraction until the end, so rounding does not add up across the map.
    // With 40 cells in 190 pixels a cell is 4.75 wide; from left edge 55, column 0 lands on 57 and
    // column 39 on 242. Columns and rows outside the map are not refused and land outside the
    // square.
    const float cellWidth = static_cast<float>(Rect16Width(fSquare)) / static_cast<float>(fMapWidth);
    const float cellHeight = static_cast<float>(Rect16Height(fSquare)) / static_cast<float>(fMapHeight);
    return {MapTruncate(static_cast<float>(column) * cellWidth + cellWidth / 2 + static_cast<float>(fSquare.fLeft)),
            MapTruncate(static_cast<float>(row) * cellHeight + cellHeight / 2 + static_cast<float>(fSquare.fTop))};
}

bool tMapDisplay::mStepTowards(const tRect16& target, int32_t step)
{
    // The step applies to each side, so the size changes by twice as much: with step 10 a width of
    // 20 becomes 40. The limits below stop it at the target, so 180 grows to 190 and 30 shrinks to
    // 20.
    int32_t width = Rect16Width(fMoving) + 2 * step;
    int32_t height = Rect16Height(fMoving) + 2 * step;
    if (step >= 0) {
        width = std::min(width, Rect16Width(target));
        height = std::min(height, Rect16Height(target));
    } else {
        width = std::max(width, Rect16Width(target));
        height = std::max(height, Rect16Height(target));
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int64_t left = fCentre.fX - width / 2, top = fCentre.fY - height / 2;
    // The rectangle is rebuilt around the centre point each time and then pushed inside the
    // square, so a centre near the edge makes it slide rather than stick out.
    const tRect16 moved = MoveRect16Inside(MapRect(left, top, left + width, top + height), fSquare);
    const bool stuck = moved == fMoving;
    fMoving = moved;
    // Once the rectangle has arrived, further calls with the same target return true again; the
    // closing animation relies on this while its lines shrink.
    return moved == target || stuck;
}

void tMapDisplay::mDrawOutline(tMapPainter& painter, const tRect16& rect) const
{
    if (Rect16Empty(rect))
        return;
    // The right and bottom edges are exclusive, so the last pixels drawn lie one before them.
    const int32_t right = rect.fRight - 1, bottom = rect.fBottom - 1;
    painter.mLine(kMapWhite, rect.fLeft, rect.fTop, right, rect.fTop, 1);
    painter.mLine(kMapWhite, rect.fLeft, bottom, right, bottom, 1);
    painter.mLine(kMapWhite, rect.fLeft, rect.fTop, rect.fLeft, bottom, 1);
    painter.mLine(kMapWhite, right, rect.fTop, right, bottom, 1);
}

void tMapDisplay::mDrawFrameWithLines(tMapPainter& painter, const tRect16& rect) const
{
    painter.mFill(kMapBlack, rect);
    mDrawOutline(painter, rect);
    if (fLineLength == 0)
        return;
    const int32_t middleX = (rect.fLeft + rect.fRight) / 2, middleY = (rect.fTop + rect.fBottom) / 2;
    const int32_t areaRight = fArea.fRight - 1, areaBottom = fArea.fBottom - 1;
    // Each connector starts at the area's edge and stops at the rectangle, whichever length is
    // shorter. Length 20 in an area from 0 to 300 runs from 0 to 20 on the left and from 299 to
    // 279 on the right. A rectangle touching the edge gets no line there.
    const int32_t toLeft = std::min(fArea.fLeft + fLineLength, static_cast<int32_t>(rect.fLeft));
    if (toLeft > fArea.fLeft)
        painter.mLine(kMapWhite, fArea.fLeft, middleY, toLeft, middleY, 1);
    const int32_t toTop = std::min(fArea.fTop + fLineLength, static_cast<int32_t>(rect.fTop));
    if (toTop > fArea.fTop)
        painter.mLine(kMapWhite, middleX, fArea.fTop, middleX, toTop, 1);
    const int32_t toRight = std::max(areaRight - fLineLength, rect.fRight - 1);
    if (toRight < areaRight)
        painter.mLine(kMapWhite, areaRight, middleY, toRight, middleY, 1);
    const int32_t toBottom = std::max(areaBottom - fLineLength, rect.fBottom - 1);
    if (toBottom < areaBottom)
        painter.mLine(kMapWhite, middleX, areaBottom, middleX, toBottom, 1);
}

void tMapDisplay::mDrawCross(tMapPainter& painter) const
{
    const int32_t x = fCentre.fX, y = fCentre.fY;
    painter.mLine(kMapRed, x - 2, y - 2, x + 2, y + 2, 3);
    painter.mLine(kMapRed, x + 2, y - 2, x - 2, y + 2, 3);
}

void tMapDisplay::mDrawGrid(tMapPainter& painter) const
{
    if (fMapWidth == 0 || fMapHeight == 0)
        return;
    // Cells under 10 whole pixels get every second line. The row step comes from the cell's width
    // and the column step from its height: 40 by 10 cells in 190 pixels give steps 2 and 1.
    const int32_t rowStep = Rect16Width(fSquare) / fMapWidth >= 10 ? 1 : 2;
    // Lines run from the first cell's centre to the last one's and pass through the centres, where
    // the icons are placed.
    const int32_t firstX = CellCentre(0, 0).fX, lastX = CellCentre(fMapWidth - 1, 0).fX;
    // Rows (and columns) closer than a pixel fall on one line, drawn once.
    int32_t drawn = std::numeric_limits<int32_t>::min();
    for (int32_t row = 0; row < fMapHeight; row += rowStep) {
        const int32_t y = CellCentre(0, row).fY;
        if (y != drawn)
            painter.mLine(kMapGrey, firstX, y, lastX, y, 1);
        drawn = y;
    }
    const int32_t columnStep = Rect16Height(fSquare) / fMapHeight >= 10 ? 1 : 2;
    const int32_t firstY = CellCentre(0, 0).fY, lastY = CellCentre(0, fMapHeight - 1).fY;
    drawn = std::numeric_limits<int32_t>::min();
    for (int32_t column = 0; column < fMapWidth; column += columnStep) {
        const int32_t x = CellCentre(column, 0).fX;
        if (x != drawn)
            painter.mLine(kMapGrey, x, firstY, x, lastY, 1);
        drawn = x;
    }
}

const void* tMapDisplay::mSprite(int32_t iconType)
{
    if (iconType < 0 || iconType >= kIconCount)
        return nullptr;
    const auto index = static_cast<size_t>(iconType);
    if (!fSpriteLooked[index]) {
        // Set before the search so that a missing or unusable sprite is remembered as null and not
        // searched for on every draw.
        fSpriteLooked[index] = true;
        const char* name = kMapIconNames[index];
        const uint32_t id = *name != 0 ? gCastMgr.mFindByName(tString(name)) : 0;
        // Only bitmap assets are locked. The id is noted after the lock returns, so a lock that
        // throws leaves nothing to unlock and the type simply has no sprite.
        if (id != 0 && dynamic_cast<const tBmpAsset*>(gCastMgr.mGetCast(id)) != nullptr) {
            try {
                fSprites[index] = gCastMgr.mLockSprite(id);
                fLockedSprites.push_back(id);
            } catch (const tX5EngineErr&) {
                fSprites[index] = nullptr;
            }
        }
    }
    return fSprites[index];
}

void tMapDisplay::mDrawIcons(tMapPainter& painter, int32_t iconType)
{
    if (fMapWidth == 0 || fMapHeight == 0)
        return;
    const void* sprite = nullptr;
    bool looked = false;
    // Goes from the last object to the first, so where two icons of one type overlap the earlier
    // object is painted on top. The cast is asked only once a visible object of this type turns
    // up.
    for (auto object = fObjects.rbegin(); object != fObjects.rend(); ++object) {
        if (object->fCell.fThirdWord != iconType || !object->fFlag)
            continue;
        if (!looked) {
            sprite = mSprite(iconType);
            looked = true;
        }
        if (sprite == nullptr)
            return;
        const tCellPoint at = CellCentre(object->fX, object->fY);
        painter.mSprite(sprite, at.fX, at.fY);
    }
}

// Changes state as well as drawing: during an animation each call is one step, so the speed
// follows the number of draws. The last step sets fDirty too, which brings the redraw that shows
// the resting picture.
void tMapDisplay::mDraw(tMapPainter& painter)
{
    if (fMode == 0)
        return;
    if (fAnimation == kOpening) {
        // The lines grow first, 20 a draw. The draw that reaches full length already takes the
        // rectangle's first step.
        fLineLength = std::min(fLineLength + kLineStep, fMaxLineLength);
        if (fLineLength < fMaxLineLength) {
            mDrawFrameWithLines(painter, fMoving);
            mDrawCross(painter);
        } else {
            const bool done = mStepTowards(fSquare, kRectStep);
            mDrawFrameWithLines(painter, fMoving);
            if (done)
                fAnimation = kNoAnimation;
        }
        fDirty = 1;
    } else if (fAnimation == kClosing) {
        // The reverse order: the rectangle shrinks first, and the draw in which it arrives also
        // takes the first 20 off the lines.
        if (!mStepTowards(fMarker, -kRectStep)) {
            mDrawFrameWithLines(painter, fMoving);
        } else {
            fLineLength = std::max(fLineLength - kLineStep, 0);
            mDrawFrameWithLines(painter, fMoving);
            mDrawCross(painter);
            if (fLineLength == 0)
                fAnimation = kNoAnimation;
        }
        fDirty = 1;
    } else if (fMode == 1) {
        mDrawFrameWithLines(painter, fSquare);
        // Type 1 lies under the grid. Its sprites can cover the edge drawn with the frame, so the
        // outline is drawn again after them.
        mDrawIcons(painter, 1);
        mDrawOutline(painter, fSquare);
        mDrawGrid(painter);
        for (int32_t iconType = 2; iconType < kIconCount; ++iconType)
            mDrawIcons(painter, iconType);
        // Keeps the moving rectangle at the resting picture, so a closing starts from the full
        // square even when the map was shown without an opening.
        fMoving = fSquare;
    } else {
        mDrawFrameWithLines(painter, fMarker);
        mDrawCross(painter);
        fMoving = fMarker;
    }
}

std::string tMapDisplay::mLabelAt(int32_t x, int32_t y) const
{
    if (fMode != 1 || fMapWidth == 0 || fMapHeight == 0 || !PointInRect16(fSquare, x, y))
        return {};
    for (auto object = fObjects.rbegin(); object != fObjects.rend(); ++object) {
        if (!object->fFlag)
            continue;
        const tCellPoint at = CellCentre(object->fX, object->fY);
        const int64_t dx = int64_t{x} - at.fX, dy = int64_t{y} - at.fY;
        // The reach is half open: from 5 pixels left of or above the centre to 4 right of or below
        // it. The first hit from the end decides, even when its kind has no name and the label is
        // empty.
        if (dx >= -kHoverReach && dx < kHoverReach && dy >= -kHoverReach && dy < kHoverReach)
            return IconName(object->fCell.fKind);
    }
    return {};
}

void tMapDisplay::Tick()
{
    if (fFrame != nullptr && fDirty != 0) {
        // Cleared before the invalidation, so that an animation step drawn afterwards can set it
        // again for the next Tick.
        fDirty = 0;
        fFrame->mInvalidate();
    }
    std::string label = mLabelAt(tGameStateMgr::GetMousePositionX(), tGameStateMgr::GetMousePositionY());
    if (!label.empty()) {
        // The string table's text for the icon's name; the name itself when it has none
        // (a missing key reads "???").
        std::string text = ScreenUI().mLookupUIString(label.c_str());
        if (!text.empty() && text != "???")
            label = std::move(text);
    }
    UISetHoverText(label);
}
