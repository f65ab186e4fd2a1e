#pragma once
// The mission map display a front-end screen embeds: a square grid of a mission map's
// cells inside a rectangle of the screen, an icon for every map object, the label of
// the icon under the pointer, and an opening and closing animation between a small
// marker at the centre point and the full square. The drawing is done by a frame object
// the display puts on the current UI stage; it draws into the stage's surface only,
// cut to the display's area.
//
// Modes: 0 nothing shown, 1 the full map, any other the collapsed marker; a change to
// 1 opens with an animation, a change from 1 to a marker mode closes with one, and
// hiding (mode 0) ends any. An animation also ends where the rectangle can move no
// further (a marker larger than the square). Icon kinds
// and types index the 21-entry icon table; others have no sprite and no label. A map
// of width or height 0 has no grid, no icons and no hover. Main thread only.
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Core/Rect16.h"
#include "missions/records/MissionMapDescription.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the display draws with: fills, lines of a thickness and sprites at their hot
// spot. The frame's painter draws into the stage's surface; tests record.
class tMapPainter {
public:
    virtual ~tMapPainter() = default;
    virtual void mFill(uint16_t colour, const tRect16& rect) = 0;
    virtual void mLine(uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t thickness) = 0;
    virtual void mSprite(const void* sprite, int32_t x, int32_t y) = 0;
};

class tMapDisplay {
public:
    static constexpr int32_t kIconCount = 21;
    static constexpr int32_t kLineStep = 20;
    static constexpr int32_t kRectStep = 10;
    static constexpr int32_t kHoverReach = 5;
    enum : int32_t { kNoAnimation = 0, kOpening = 1, kClosing = 2 };

    // The object on the stage that draws its display; deleting it (the stage may)
    // tells the display.
    class tMapFrame : public tObjBase {
    public:
        explicit tMapFrame(tMapDisplay* display) : fDisplay(display) {}
        ~tMapFrame() override;
        void mDraw(const tRect16* clip) override;
        void mForget() { fDisplay = nullptr; }

    private:
        tMapDisplay* fDisplay;
    };

    struct tCellPoint {
        int32_t fX = 0;
        int32_t fY = 0;
        bool operator==(const tCellPoint&) const = default;
    };

    tMapDisplay() = default;
    ~tMapDisplay();
    tMapDisplay(const tMapDisplay&) = delete;
    tMapDisplay& operator=(const tMapDisplay&) = delete;

    // The map may be null (an empty map). It is read here only: the display keeps
    // copies of its objects.
    void SetMap(const tMissionMapDescription* map, const tRect16& area, const tPoint16& centre);
    void Show(int32_t mode);
    void Clear();
    // Every frame: redraws the frame when something changed and hands the label of the
    // icon under the pointer to the hover text.
    void Tick();
    tCellPoint CellCentre(int32_t column, int32_t row) const;

    // One frame of drawing, as the frame does it through its painter.
    void mDraw(tMapPainter& painter);
    // The icon-table text of the visible object nearest the end of the list whose cell
    // centre lies within reach of the point; empty outside mode 1 or the square.
    std::string mLabelAt(int32_t x, int32_t y) const;
    // The icon table's text; empty outside it.
    static const char* IconName(int32_t index);

    int32_t mGetMode() const { return fMode; }
    int32_t mGetAnimation() const { return fAnimation; }
    bool mIsDirty() const { return fDirty != 0; }
    uint16_t mGetMapWidth() const { return fMapWidth; }
    uint16_t mGetMapHeight() const { return fMapHeight; }
    const tRect16& mGetArea() const { return fArea; }
    const tRect16& mGetSquare() const { return fSquare; }
    const tRect16& mGetMarker() const { return fMarker; }
    const tRect16& mGetMoving() const { return fMoving; }
    int32_t mGetLineLength() const { return fLineLength; }
    int32_t mGetMaxLineLength() const { return fMaxLineLength; }
    const std::vector<tMapObject>& mGetObjects() const { return fObjects; }
    tMapFrame* mGetFrame() const { return fFrame; }

private:
    friend class tMapFrame;

    void mLayout(const tPoint16& centre);
    void mMakeObjects();
    void mReleaseFrame();
    void mReleaseSprites();
    // One step of the moving rectangle towards the target; true when it got there or
    // can move no further.
    bool mStepTowards(const tRect16& target, int32_t step);
    void mDrawFrameWithLines(tMapPainter& painter, const tRect16& rect) const;
    void mDrawOutline(tMapPainter& painter, const tRect16& rect) const;
    void mDrawCross(tMapPainter& painter) const;
    void mDrawGrid(tMapPainter& painter) const;
    void mDrawIcons(tMapPainter& painter, int32_t iconType);
    // The first frame of the icon type's sprite, locked at its first use; null when the
    // cast has none.
    const void* mSprite(int32_t iconType);

    const tMissionMapDescription* fMap = nullptr;
    tMapFrame* fFrame = nullptr;
    uint16_t fMapWidth = 0;
    uint16_t fMapHeight = 0;
    int32_t fMode = 0;
    uint8_t fDirty = 0;
    tRect16 fArea;
    std::vector<tMapObject> fObjects;
    tPoint16 fCentre;
    tRect16 fSquare;
    tRect16 fMarker;
    tRect16 fMoving;
    int32_t fLineLength = 0;
    int32_t fMaxLineLength = 0;
    int32_t fAnimation = kNoAnimation;
    std::array<const void*, kIconCount> fSprites{};
    std::array<bool, kIconCount> fSpriteLooked{};
    std::vector<uint32_t> fLockedSprites;
};
