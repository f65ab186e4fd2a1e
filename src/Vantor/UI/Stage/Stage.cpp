/*
 * Runs a stage's frame: input and ticks change objects, changed areas gather in fDirty, and
 * mDrawDirty redraws them on the stage surface and passes them to the blitter. mInitSurface comes
 * first, because it sets the bounds that cut the dirty rectangles and the area a colour background
 * covers. Events come from the process-wide event manager and are released here after handling.
 */
#include "Vantor/UI/Stage/Stage.h"

#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Stage/FillObj.h"
#include "Vantor/UI/Stage/StageBlitter.h"
#include "Vantor/UI/Surface/Surface.h"

tStageBase::tStageBase() = default;

tStageBase::~tStageBase()
{
    if (fStage == this)
        mSetStage(nullptr);
    // The pointer is dropped before its object is deleted, so nothing called below can reach a
    // dead background through it.
    if (fBackground == fOwnBackground)
        fBackground = nullptr;
    delete fOwnBackground;
    // Children lose their stage and surface before the surface goes.
    mSetSurface(nullptr);
    delete fStageSurface;
    if (GetCurrentUIStage() == this)
        SetCurrentUIStage(nullptr);
}

bool tStageBase::mSetFocus(tObjBase* target)
{
    if (fFocusChild != nullptr) {
        // A child that refuses to give up the focus keeps it, and the request fails with nothing
        // changed.
        if (!fFocusChild->mKillFocus())
            return false;
        fFocusChild = nullptr;
    }
    // The stage itself as target means that no child has the focus.
    if (target != this)
        fFocusChild = target;
    return true;
}

void tStageBase::mInvalidateRect(const tRect16& rect)
{
    fDirty.mAdd(&rect);
}

bool tStageBase::mPrepare()
{
    return true;
}
bool tStageBase::mFinish()
{
    return true;
}

bool tStageBase::mRequestQuit()
{
    // The user's answer shows in the event manager's running state, not in this method's result.
    GetEvtMgr().mRequestExit(0, true);
    return true;
}

bool tStageBase::mOpen()
{
    return true;
}

void tStageBase::mClose()
{
    if (fStage == this)
        mSetStage(nullptr);
}

void tStageBase::mDispatchEvents()
{
    tEvtMgr& events = GetEvtMgr();
    tUIEvent event;
    // Events posted by a handler are taken in this same loop. A quit request from a handler ends
    // it, leaving the rest queued.
    while (events.mGetEvent(event)) {
        mHandleEvent(event);
        events.mReleaseEvent(event);
    }
}

void tStageBase::mFlushEvents()
{
    tEvtMgr& events = GetEvtMgr();
    tUIEvent event;
    // Taken events are released without being handled, so their strings are not lost.
    while (events.mGetEvent(event))
        events.mReleaseEvent(event);
}

void tStageBase::mDrawDirty(bool full)
{
    if (fOverlayMode) {
        full = true;
        if (fOverlay != nullptr)
            fOverlay->mDraw(nullptr);
    } else {
        const bool dirty = fDirty.mMerge();
        if (dirty) {
            fDirty.mForEach([this](const tRect16& rect) {
                if (fBackground != nullptr && Rect16Overlaps(fBackground->mGetBounds(), rect))
                    fBackground->mDraw(&rect);
                // Later drawing covers earlier drawing, so the first child, drawn last, ends on
                // top and the background lies beneath them all.
                for (tObjBase* child = fLastChild; child != nullptr; child = child->mGetPrevious()) {
                    if (child->mIsShown() && Rect16Overlaps(child->mGetBounds(), rect))
                        child->mDraw(&rect);
                }
            });
        }
        // With full set and nothing dirty, no object is drawn, but the surface as it stands is
        // still copied.
        if (!dirty && !full) {
            fDirty.mClear();
            return;
        }
    }
    if (fBlitter != nullptr && fStageSurface != nullptr && fBlitter->mBeginCopy()) {
        const tRect16& area = fStageSurface->mGetRect();
        if (full) {
            fBlitter->mCopy(area, area.fLeft, area.fTop);
        } else {
            const bool bottomUp = fBlitter->mIsBottomUp();
            const int32_t height = Rect16Height(area);
            fDirty.mForEach([&](const tRect16& rect) {
                // A rectangle from top 20 to bottom 50 on a surface 80 high goes to y = 80 - (20 +
                // 30) = 30 when bottom-up. A full copy needs no such step, as the whole height
                // maps onto itself.
                const int32_t y = bottomUp ? height - (rect.fTop + Rect16Height(rect)) : rect.fTop;
                fBlitter->mCopy(rect, rect.fLeft, y);
            });
        }
        fBlitter->mEndCopy();
    }
    fDirty.mClear();
}

void tStageBase::mSlot44() {}

void tStageBase::mSetDefaultBackground()
{
    mSetBackgroundColour(0);
}

void tStageBase::mFrame()
{
    // Drawing comes last so that what the tick and the events changed shows in this same frame.
    mTick();
    mDispatchEvents();
    mDrawDirty(false);
}

void tStageBase::mSlot47(int32_t) {}

void tStageBase::mInitSurface(uint16_t* pixels, int32_t width, int32_t height, uint32_t pitch, bool bottomUp)
{
    auto* surface = new tSurface(pixels, 0, 0, width, height, pitch, 0, bottomUp ? 1 : 0);
    // The new surface is set before the old one is deleted, so the stage does not hold a freed
    // surface in between.
    mSetSurface(surface);
    delete fStageSurface;
    fStageSurface = surface;
    mSetStage(this);
    // Rectangles gathered so far were cut to the old bounds, so they are dropped before the new
    // bounds apply.
    fDirty.mClear();
    fDirty.mSetBounds(MakeRect16(0, 0, width, height));
}

tObjBase* tStageBase::mSetBackground(tObjBase* background)
{
    tObjBase* previous = fBackground;
    // fOwnBackground is thus either null or the current background, which keeps the destructor
    // from deleting an object the caller has received.
    if (previous != nullptr && previous == fOwnBackground)
        fOwnBackground = nullptr;  // handed back to the caller
    fBackground = background;
    if (background != nullptr) {
        background->mSetDepth(0x7FFFFFFF);
        background->mSetStage(this);
        // The new background's area is marked dirty so that the next pass draws it; a null
        // background marks nothing.
        fDirty.mAdd(&background->mGetBounds());
    }
    return previous;
}

bool tStageBase::mSetBackgroundColour(uint32_t colour)
{
    auto* fill = new (std::nothrow) tFillObj(colour);
    if (fill == nullptr)
        return false;
    if (fStageSurface != nullptr) {
        const tRect16& area = fStageSurface->mGetRect();
        fill->mSetBounds(area.fLeft, area.fTop, area.fRight, area.fBottom);
    }
    // Remembered first, because mSetBackground clears fOwnBackground when it hands the old fill
    // back. A background given by a caller does not match and is not deleted.
    tFillObj* own = fOwnBackground;
    tObjBase* previous = mSetBackground(fill);
    if (previous != nullptr && previous == own)
        delete previous;
    fOwnBackground = fill;
    return true;
}

void tStageBase::mBlitPixels(int32_t stride, const uint16_t* pixels, int32_t x, int32_t y, int32_t width,
                             int32_t height, const tRect16& clip, bool colourKey)
{
    if (fStageSurface == nullptr || fStageSurface->mGetPixels() == nullptr || pixels == nullptr)
        return;
    const tSurface& surface = *fStageSurface;
    // The copied area is the overlap of clip, picture and surface. Without an overlap a start
    // reaches or passes its end and the loops copy nothing.
    const int32_t left = std::max({int32_t{clip.fLeft}, x, int32_t{surface.mGetRect().fLeft}});
    const int32_t top = std::max({int32_t{clip.fTop}, y, int32_t{surface.mGetRect().fTop}});
    const int32_t right = std::min({int32_t{clip.fRight}, x + width, int32_t{surface.mGetRect().fRight}});
    const int32_t bottom = std::min({int32_t{clip.fBottom}, y + height, int32_t{surface.mGetRect().fBottom}});
    for (int32_t row = top; row < bottom; ++row) {
        // Cut-off rows and columns are skipped in the source too: with x = -2 and left = 0,
        // reading starts at column 2. The signed cast lets a negative stride step upwards.
        const uint16_t* source = pixels + static_cast<ptrdiff_t>(row - y) * stride + (left - x);
        uint16_t* dest = fStageSurface->mRow(row) + left;
        for (int32_t i = 0; i < right - left; ++i) {
            if (!colourKey || source[i] != 0xFFFF)
                dest[i] = source[i];
        }
    }
}
