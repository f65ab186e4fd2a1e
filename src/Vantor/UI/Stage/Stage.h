#pragma once
// tStageBase: the root of one object tree. It owns the off-screen drawing surface, the
// dirty rectangles since the last frame and a background drawn under every dirty
// rectangle; once per frame (mFrame) it ticks the tree, hands it the queued events and
// redraws and copies the dirty rectangles (mDrawDirty).
//
// Draw pass: in overlay mode only the overlay object is drawn, whole, and the whole
// surface is copied. Otherwise the dirty rectangles are merged; for each, the
// background and then every shown child that overlaps it (last child first) draw
// clipped to it. With nothing dirty and no full copy the pass ends there; else the
// blitter copies the whole surface (full) or each dirty rectangle, to y = height -
// (top + height) when the frame buffer is bottom-up. The dirty list is then cleared.
//
// Slots after tObjBase's 36: 36 mPrepare, 37 mFinish, 38 mRequestQuit, 39 mOpen,
// 40 mClose, 41 mDispatchEvents, 42 mFlushEvents, 43 mDrawDirty, 44 (unnamed),
// 45 mSetDefaultBackground, 46 mFrame, 47 (unnamed, one argument).
//
// A background the stage made itself (mSetBackgroundColour) is the stage's: it is
// deleted when replaced by another colour or with the stage; one given by
// mSetBackground stays the caller's. Main thread only.
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Stage/DirtyRectList.h"

#include <cstdint>

class tFillObj;
class tStageBlitter;

class tStageBase : public tObjBase {
public:
    tStageBase();
    ~tStageBase() override;

    bool mSetFocus(tObjBase* target) override;
    void mInvalidateRect(const tRect16& rect) override;

    virtual bool mPrepare();
    virtual bool mFinish();
    virtual bool mRequestQuit();
    virtual bool mOpen();
    virtual void mClose();
    virtual void mDispatchEvents();
    virtual void mFlushEvents();
    virtual void mDrawDirty(bool full);
    virtual void mSlot44();
    virtual void mSetDefaultBackground();
    virtual void mFrame();
    virtual void mSlot47(int32_t argument);

    // Builds the drawing surface over the frame buffer (not owned), makes the stage its
    // own stage and resets the dirty list to the buffer's area.
    void mInitSurface(uint16_t* pixels, int32_t width, int32_t height, uint32_t pitch, bool bottomUp);
    void mSetBlitter(tStageBlitter* blitter) { fBlitter = blitter; }
    // The previous background; the new one gets the greatest depth and the stage.
    tObjBase* mSetBackground(tObjBase* background);
    bool mSetBackgroundColour(uint32_t colour);
    // Copies width x height 16-bit pixels, rows stride pixels apart (negative: upwards),
    // with their top-left at (x, y), into the surface, limited to the clip; with the
    // colour key pixels of 0xFFFF are skipped.
    void mBlitPixels(int32_t stride, const uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height,
                     const tRect16& clip, bool colourKey);

    tSurface* mGetStageSurface() const { return fStageSurface; }
    tDirtyRectList& mGetDirtyList() { return fDirty; }
    tObjBase* mGetBackground() const { return fBackground; }
    void mSetOverlay(bool mode, tObjBase* overlay)
    {
        fOverlayMode = mode;
        fOverlay = overlay;
    }

protected:
    tSurface* fStageSurface = nullptr;
    tDirtyRectList fDirty;
    tObjBase* fBackground = nullptr;
    bool fOverlayMode = false;
    tObjBase* fOverlay = nullptr;
    tObjBase* fOverlayPartner = nullptr;

private:
    tStageBlitter* fBlitter = nullptr;
    tFillObj* fOwnBackground = nullptr;
};
