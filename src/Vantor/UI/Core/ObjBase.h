#pragma once
// tObjBase: a node of the 2D object tree. It keeps its parent and its children ordered
// by depth (ascending; objects without depth, -1, at the front), a rectangle in screen
// coordinates, a position where its sprite's hot spot is drawn, state bits, an optional
// sprite (UISprite.h), and the child links of the focus and mouse-capture paths.
//
// Drawing visits the children from the last to the first (the last lies at the back);
// hit tests and mouse events go from the first to the last. Ticks walk the children
// with a cursor, so a child may remove itself or a sibling during its tick without
// one being skipped or ticked twice.
//
// State bits: 1 shown, 2 hit test by bounds only, 4 receives mouse events, 8 active
// (ticked), 16 receives mouse events without hit test, 32 deleted and waiting.
//
// The virtual operations keep this order (slots 0 to 35): mSetActive, mSetFocus,
// mKillFocus, destructor, mAddChild, mRemoveChild, mMoveTo, mDraw, mSetBounds,
// mHasFocus, mAcceptsFocus, mOnFocusGained, mOnFocusLost, mIsDisabled, mSetDisabled,
// mIsHighlighted, mSetHighlighted, mHide, mHasValue, GetValue, SetCommand, mHasText,
// mGetTextRef, mSetText, mGetPropertyType, mSetStringProperty, mSetIntProperty,
// mGetText, mQueryValue, mTick, mHandleEvent, mInvalidateRect, mAddVisibleArea,
// mAdjustChildRect, mSetStage, mHitTest. Derived screens override them.
//
// The base deletes no child. Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Core/UIEvent.h"

#include <cstdint>
#include <vector>

class tStageBase;
class tSurface;

class tObjBase {
public:
    static constexpr uint32_t kShown = 1;
    static constexpr uint32_t kHitBounds = 2;
    static constexpr uint32_t kMouse = 4;
    static constexpr uint32_t kActive = 8;
    static constexpr uint32_t kMouseAnywhere = 16;
    static constexpr uint32_t kDeleted = 32;

    tObjBase();

    // Only the low bit of the flag counts.
    virtual void mSetActive(int32_t flag);
    virtual bool mSetFocus(tObjBase* target);
    virtual bool mKillFocus();
    virtual ~tObjBase();
    virtual tObjBase* mAddChild(tObjBase* child);
    virtual tObjBase* mRemoveChild(tObjBase* child, bool hide);
    virtual void mMoveTo(int32_t x, int32_t y);
    virtual void mDraw(const tRect16* clip);
    virtual void mSetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual bool mHasFocus();
    virtual bool mAcceptsFocus();
    virtual void mOnFocusGained();
    virtual void mOnFocusLost();
    virtual bool mIsDisabled();
    virtual void mSetDisabled(int32_t flag);
    virtual bool mIsHighlighted();
    virtual void mSetHighlighted(int32_t flag);
    virtual void mHide();
    virtual bool mHasValue();
    virtual int32_t GetValue();
    virtual void SetCommand(int32_t value);
    virtual bool mHasText();
    virtual const tString& mGetTextRef();
    virtual void mSetText(const tString& text);
    virtual int32_t mGetPropertyType(const tString& name);
    virtual bool mSetStringProperty(const tString& name, const tString& text);
    virtual bool mSetIntProperty(const tString& name, int32_t value);
    virtual bool mGetText(const tString& name, tString& out);
    virtual bool mQueryValue(const tString& name, int32_t& out);
    virtual void mTick();
    virtual bool mHandleEvent(tUIEvent& event);
    virtual void mInvalidateRect(const tRect16& rect);
    virtual void mAddVisibleArea(std::vector<tRect16>& areas);
    virtual tRect16 mAdjustChildRect(tRect16 rect);
    virtual void mSetStage(tStageBase* stage);
    virtual bool mHitTest(int32_t x, int32_t y);

    void mInvalidate();
    void mOffset(int32_t dx, int32_t dy);
    void mMoveChildBefore(tObjBase* child, tObjBase* before);
    void mMoveChildAfter(tObjBase* child, tObjBase* after);
    tObjBase* mFindChildById(int32_t id) const;
    tObjBase* mChildAt(int32_t x, int32_t y);
    void mMarkShown();
    void mSetSprite(const void* sprite, bool boundsOnly);
    void mSetSurface(tSurface* surface);
    void mFitBoundsToChildren(bool throughSetBounds);
    void mDetachAndDelete();
    bool mCaptureMouse(tObjBase* target);
    bool mReleaseMouse(tObjBase* target);
    int32_t mGetAssetVersion() const;
    int32_t mAbsoluteAssetId(int32_t relative) const;

    // Accessors.
    tObjBase* mGetParent() const { return fParent; }
    tObjBase* mGetNext() const { return fNext; }
    tObjBase* mGetPrevious() const { return fPrevious; }
    tObjBase* mGetFirstChild() const { return fFirstChild; }
    tObjBase* mGetLastChild() const { return fLastChild; }
    uint32_t mGetChildCount() const { return fChildCount; }
    tObjBase* mGetCaptureChild() const { return fCaptureChild; }
    tObjBase* mGetFocusChild() const { return fFocusChild; }
    tStageBase* mGetStage() const { return fStage; }
    tSurface* mGetSurface() const { return fSurface; }
    const tRect16& mGetBounds() const { return fBounds; }
    const tPoint16& mGetPosition() const { return fPosition; }
    uint32_t mGetState() const { return fState; }
    void mSetState(uint32_t state) { fState = state; }
    bool mIsShown() const { return (fState & kShown) != 0; }
    bool mIsActive() const { return (fState & kActive) != 0; }
    int32_t mGetDepth() const { return fDepth; }
    // Takes effect at the next mAddChild.
    void mSetDepth(int32_t depth) { fDepth = depth; }
    int32_t mGetAssetId() const { return fAssetId; }
    void mSetAssetId(int32_t id) { fAssetId = id; }
    const void* mGetSprite() const { return fSprite; }
    uint32_t mGetDrawTint() const { return fDrawTint; }
    void mSetDrawTint(uint32_t tint) { fDrawTint = tint; }
    int32_t mGetTintMarker() const { return fTintMarker; }

    tObjBase(const tObjBase&) = delete;
    tObjBase& operator=(const tObjBase&) = delete;

protected:
    // Releases the capture from the parent upwards when this object holds or leads to it.
    void mDropCapture();
    void mUnlink(tObjBase* child);
    void mLinkBefore(tObjBase* child, tObjBase* before);

    tObjBase* fNext = nullptr;
    tObjBase* fPrevious = nullptr;
    tObjBase* fParent = nullptr;
    tStageBase* fStage = nullptr;
    tSurface* fSurface = nullptr;
    tObjBase* fTickCursor = nullptr;
    uint32_t fTickFlags = 0;
    uint32_t fChildCount = 0;
    tObjBase* fFirstChild = nullptr;
    tObjBase* fLastChild = nullptr;
    tObjBase* fCaptureChild = nullptr;
    tObjBase* fFocusChild = nullptr;
    tRect16 fBounds;
    tPoint16 fPosition;
    uint32_t fState = kShown;
    int32_t fDepth = -1;
    int32_t fAssetId = -1;
    const void* fSprite = nullptr;
    uint32_t fDrawTint = 0;
    int32_t fTintMarker = -1;
};

// The current UI stage (the program's main stage records itself), or null.
tStageBase* GetCurrentUIStage();
void SetCurrentUIStage(tStageBase* stage);
// The framework-wide tint given to the last child of a marked object when it is drawn.
void SetGroupTint(uint32_t colour);
uint32_t GetGroupTint();
// Takes objects marked deleted for disposal at a safe point (the main stage installs
// it); without one they stay detached and are not deleted.
using tDeferDelete = void (*)(tObjBase* object);
void SetDeferDelete(tDeferDelete handler);
