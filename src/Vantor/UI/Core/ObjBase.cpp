/*
 * Maintains the links of the 2D object tree and carries drawing, ticks, events, focus and mouse
 * capture along them. Repaint requests climb through the parents, while stage, surface, offsets
 * and the disabled flag go down to the children. Focus and capture are chains of child links, one
 * per level, so taking either one asks the ancestors first. Linking, removal and the tick cursor
 * depend on one another, so list changes go through mLinkBefore and mUnlink. A few settings shared
 * by the whole tree lie in one static structure.
 */
#include "Vantor/UI/Core/ObjBase.h"

#include "Vantor/UI/Core/AssetSource.h"
#include "Vantor/UI/Glue/AreaList.h"
#include "Vantor/UI/Sprite/SpriteBlit.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Surface/Surface.h"

namespace {

struct tTreeGlobals {
    tStageBase* fCurrentStage = nullptr;
    uint32_t fGroupTint = 0;
    tDeferDelete fDeferDelete = nullptr;
    tUIAssetSource* fAssets = nullptr;
};

// The local static is built at the first call, so a global object that installs itself during
// start-up finds it ready whatever the order of construction.
tTreeGlobals& Globals()
{
    static tTreeGlobals globals;
    return globals;
}

// mGetTextRef returns a reference, so the empty string has to outlive the call.
const tString& EmptyText()
{
    static const tString empty;
    return empty;
}

}  // namespace

void SetUIAssetSource(tUIAssetSource* source)
{
    Globals().fAssets = source;
}
tUIAssetSource* GetUIAssetSource()
{
    return Globals().fAssets;
}
tStageBase* GetCurrentUIStage()
{
    return Globals().fCurrentStage;
}
void SetCurrentUIStage(tStageBase* stage)
{
    Globals().fCurrentStage = stage;
}
void SetGroupTint(uint32_t colour)
{
    Globals().fGroupTint = colour;
}
uint32_t GetGroupTint()
{
    return Globals().fGroupTint;
}
void SetDeferDelete(tDeferDelete handler)
{
    Globals().fDeferDelete = handler;
}

tObjBase::tObjBase() = default;

tObjBase::~tObjBase()
{
    // No dangling links: a destroyed object leaves its parent's list and its children
    // lose their parent (they are not deleted).
    if (fParent != nullptr)
        fParent->mRemoveChild(this, false);
    for (tObjBase* child = fFirstChild; child != nullptr;) {
        // The successor is read first because the next line clears the link.
        tObjBase* next = child->fNext;
        child->fNext = child->fPrevious = child->fParent = nullptr;
        child = next;
    }
}

void tObjBase::mSetActive(int32_t flag)
{
    if ((flag & 1) != 0)
        fState |= kActive;
    else
        fState &= ~kActive;
    // mTick enters active children only, so an active object needs active ancestors. Clearing the
    // bit does not climb, since siblings may still need the ticks.
    if ((fState & kActive) != 0 && fParent != nullptr)
        fParent->mSetActive(1);
}

// Makes this object part of the focus path and target its next link. Without a focus child it
// first asks its parent, which clears its own old branch; with one, it clears the path below
// itself. A refusal leaves fFocusChild as it was.
bool tObjBase::mSetFocus(tObjBase* target)
{
    if (fFocusChild == nullptr) {
        if (fParent == nullptr || !fParent->mSetFocus(this))
            return false;
    } else if (!mKillFocus()) {
        return false;
    }
    // Null marks the end of the path, which is what mHasFocus looks for.
    fFocusChild = target == this ? nullptr : target;
    return true;
}

// Goes down to the end of the path, tells that object it lost the focus, and clears the links on
// the way back. If an object below refuses, the links above it stay.
bool tObjBase::mKillFocus()
{
    if (fFocusChild != nullptr) {
        if (!fFocusChild->mKillFocus())
            return false;
        fFocusChild = nullptr;
        return true;
    }
    mOnFocusLost();
    mInvalidate();
    return true;
}

// Changes only the sibling links and the ends of the list; parent and child count are left to the
// caller.
void tObjBase::mLinkBefore(tObjBase* child, tObjBase* before)
{
    // before null: at the end.
    child->fNext = before;
    child->fPrevious = before != nullptr ? before->fPrevious : fLastChild;
    if (child->fPrevious != nullptr)
        child->fPrevious->fNext = child;
    else
        fFirstChild = child;
    if (before != nullptr)
        before->fPrevious = child;
    else
        fLastChild = child;
}

void tObjBase::mUnlink(tObjBase* child)
{
    if (child->fPrevious != nullptr)
        child->fPrevious->fNext = child->fNext;
    else
        fFirstChild = child->fNext;
    if (child->fNext != nullptr)
        child->fNext->fPrevious = child->fPrevious;
    else
        fLastChild = child->fPrevious;
    child->fNext = child->fPrevious = nullptr;
}

// Adding a child again to the same parent sorts it in anew, which is how a changed depth takes
// effect.
tObjBase* tObjBase::mAddChild(tObjBase* child)
{
    if (child == nullptr || child == this)
        return nullptr;
    // A child has one parent: one already placed elsewhere leaves that list first.
    if (child->fParent != nullptr)
        child->fParent->mRemoveChild(child, false);
    if (child->fDepth == -1 || fFirstChild == nullptr) {
        mLinkBefore(child, fFirstChild);
    } else {
        tObjBase* at = fFirstChild;
        // The strict comparison puts a new child in front of those of equal depth: adding a second
        // 5 to 3, 5 gives 3, new 5, old 5.
        while (at != nullptr && at->fDepth < child->fDepth)
            at = at->fNext;
        mLinkBefore(child, at);
    }
    ++fChildCount;
    // The parent must be set before mMarkShown, whose repaint request goes through it.
    child->fParent = this;
    child->mSetStage(fStage);
    child->mMarkShown();
    if (child->mIsActive())
        mSetActive(1);
    return child;
}

tObjBase* tObjBase::mRemoveChild(tObjBase* child, bool hide)
{
    // Focus is taken away while the parent link still stands, so the child's last repaint request
    // gets through.
    if (child != nullptr && child == fFocusChild) {
        child->mKillFocus();
        fFocusChild = nullptr;
    }
    if (child == nullptr || child->fParent != this)
        return nullptr;
    // Hiding comes before unlinking, because it too invalidates and drops the capture through the
    // parent.
    if (hide)
        child->mHide();
    // mUnlink clears fNext, so the tick cursor's next stop is saved here.
    tObjBase* successor = child->fNext;
    mUnlink(child);
    if (fCaptureChild == child) {
        if (fParent != nullptr)
            fParent->mReleaseMouse(this);
        fCaptureChild = nullptr;
    }
    if (fChildCount != 0)
        --fChildCount;
    // Removing the child being ticked moves the cursor to its successor; the flag tells mTick not
    // to advance again.
    if (fTickCursor == child) {
        fTickCursor = successor;
        fTickFlags |= 1;
    }
    child->fParent = nullptr;
    child->fState &= ~kShown;
    child->mSetStage(nullptr);
    return child;
}

// Works by difference, so the children keep their places relative to this object.
void tObjBase::mMoveTo(int32_t x, int32_t y)
{
    mOffset(x - fPosition.fX, y - fPosition.fY);
}

void tObjBase::mDraw(const tRect16* clip)
{
    // -1 means undecided. The first draw settles the marker at 0 or 1 for good, even when no asset
    // source is installed yet or the object has no stage.
    if (fTintMarker == -1) {
        tString name;
        tUIAssetSource* assets = GetUIAssetSource();
        const bool named = assets != nullptr && fAssetId != -1 && assets->mAssetName(fAssetId, name);
        fTintMarker = named && (name.mFind("VERTICALS_", 0) >= 0 || name.mFind("HORIZONTALS_", 0) >= 0) ? 1 : 0;
    }
    if (fStage == nullptr)
        return;
    if (fSprite != nullptr && fSurface != nullptr)
        fSurface->mDrawSprite(fSprite, fPosition.fX, fPosition.fY, clip, fDrawTint, fDrawTint == 0 ? 1 : 0);
    // The front child is painted last and so covers the others; this object's own sprite was drawn
    // before them and lies behind.
    for (tObjBase* child = fLastChild; child != nullptr; child = child->fPrevious) {
        if (!child->mIsShown())
            continue;
        // Written on every draw, so a tint set on a child from outside does not survive its
        // parent's drawing.
        child->fDrawTint = child == fLastChild && fTintMarker == 1 ? GetGroupTint() : 0;
        child->mDraw(clip);
    }
}

void tObjBase::mSetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Requests a repaint of the old rectangle; the second call below covers the new one.
    mInvalidate();
    SetRect16(fBounds, left, top, right, bottom);
    if (fParent != nullptr)
        fBounds = fParent->mAdjustChildRect(fBounds);
    mInvalidate();
}

bool tObjBase::mHasFocus()
{
    return fParent != nullptr && fParent->fFocusChild == this && fFocusChild == nullptr;
}

bool tObjBase::mAcceptsFocus()
{
    return false;
}
void tObjBase::mOnFocusGained() {}
void tObjBase::mOnFocusLost() {}
bool tObjBase::mIsDisabled()
{
    return false;
}

void tObjBase::mDropCapture()
{
    // True when the parent's capture link names this object, even if this object has no capture
    // link of its own.
    const bool leadsToCapture = fParent != nullptr && fParent->fCaptureChild == this;
    if (fCaptureChild == nullptr && !leadsToCapture)
        return;
    if (leadsToCapture)
        fParent->mReleaseMouse(this);
    fCaptureChild = nullptr;
}

void tObjBase::mSetDisabled(int32_t flag)
{
    // Only the value 1 drops the capture, but the flag goes to the children whatever it is. The
    // base keeps no disabled state of its own.
    if (flag == 1 && fParent != nullptr)
        mDropCapture();
    for (tObjBase* child = fFirstChild; child != nullptr; child = child->fNext)
        child->mSetDisabled(flag);
}

bool tObjBase::mIsHighlighted()
{
    return false;
}
void tObjBase::mSetHighlighted(int32_t) {}

void tObjBase::mHide()
{
    if (!mIsShown())
        return;
    // The whole subtree loses its shown bit, and mMarkShown sets it again for the whole subtree.
    for (tObjBase* child = fFirstChild; child != nullptr; child = child->fNext)
        child->mHide();
    mInvalidate();
    fState &= ~kShown;
    mDropCapture();
}

bool tObjBase::mHasValue()
{
    return false;
}
int32_t tObjBase::GetValue()
{
    return 0;
}
void tObjBase::SetCommand(int32_t) {}
bool tObjBase::mHasText()
{
    return false;
}
const tString& tObjBase::mGetTextRef()
{
    return EmptyText();
}
void tObjBase::mSetText(const tString&) {}
int32_t tObjBase::mGetPropertyType(const tString&)
{
    return 0;
}
bool tObjBase::mSetStringProperty(const tString&, const tString&)
{
    return false;
}
bool tObjBase::mSetIntProperty(const tString&, int32_t)
{
    return false;
}

bool tObjBase::mGetText(const tString&, tString& out)
{
    // The output is emptied so that a caller ignoring the result does not read an old text.
    out = tString();
    return false;
}

bool tObjBase::mQueryValue(const tString&, int32_t& out)
{
    out = 0;
    return false;
}

// The cursor is a member so that mRemoveChild can correct it during the walk. With children a, b,
// c, when b removes itself the cursor goes to c and bit 0 is set; the loop then clears the bit and
// ticks c without skipping it.
void tObjBase::mTick()
{
    fTickFlags &= ~1u;
    fTickCursor = fFirstChild;
    while (fTickCursor != nullptr) {
        tObjBase* child = fTickCursor;
        if (child->mIsActive())
            child->mTick();
        // If the last child removed itself, the cursor is null here, and the flag keeps the other
        // branch from reading through it.
        if ((fTickFlags & 1) != 0)
            fTickFlags &= ~1u;  // a removal already moved the cursor on
        else
            fTickCursor = fTickCursor->fNext;
    }
    fTickCursor = nullptr;
}

bool tObjBase::mHandleEvent(tUIEvent& event)
{
    const bool mouse = event.mIsMouse();
    // Capture bypasses hit tests and shown bits; each level passes the event on along its own
    // link.
    if (mouse && fCaptureChild != nullptr)
        return fCaptureChild->mHandleEvent(event);
    for (tObjBase* child = fFirstChild; child != nullptr;) {
        tObjBase* next = child->fNext;
        bool considered = true;
        if (mouse) {
            const uint32_t s = child->fState;
            // kMouseAnywhere replaces only the hit test: the child must still be shown and have
            // kMouse.
            considered = (s & kShown) != 0 && (s & kMouse) != 0 &&
                         ((s & kMouseAnywhere) != 0 || child->mHitTest(event.mWord(1), event.mWord(2)));
        }
        if (considered && child->mHandleEvent(event))
            return true;
        // The handler may have moved the child or its sibling out of this list.
        if (child->fParent == this)
            next = child->fNext;
        else if (next != nullptr && next->fParent != this)
            break;
        child = next;
    }
    return false;
}

void tObjBase::mInvalidateRect(const tRect16& rect)
{
    // Climbs parent by parent; at a base object without a parent the rectangle is dropped.
    if (fParent != nullptr)
        fParent->mInvalidateRect(rect);
}

void tObjBase::mAddVisibleArea(std::vector<tRect16>& areas)
{
    if (!mIsShown())
        return;
    AddArea(areas, fBounds);
    for (tObjBase* child = fFirstChild; child != nullptr; child = child->fNext)
        child->mAddVisibleArea(areas);
}

tRect16 tObjBase::mAdjustChildRect(tRect16 rect)
{
    return rect;
}

void tObjBase::mSetStage(tStageBase* stage)
{
    // An unchanged stage ends the descent, so the subtree is not visited.
    if (stage == fStage)
        return;
    fStage = stage;
    for (tObjBase* child = fFirstChild; child != nullptr; child = child->fNext)
        child->mSetStage(stage);
    fSurface = stage != nullptr ? static_cast<tObjBase*>(stage)->fSurface : nullptr;
}

bool tObjBase::mHitTest(int32_t x, int32_t y)
{
    if (!PointInRect16(fBounds, x, y))
        return false;
    if (fSprite == nullptr || (fState & kHitBounds) != 0)
        return true;
    // The sprite test takes coordinates relative to the hot spot, which lies at fPosition.
    return SpriteHitTest(fSprite, x - fPosition.fX, y - fPosition.fY);
}

void tObjBase::mInvalidate()
{
    if (fParent != nullptr && !Rect16Empty(fBounds))
        fParent->mInvalidateRect(fBounds);
}

// Bounds are screen coordinates, so the children must be shifted along. The area is invalidated
// before and after the move; positions are kept as 16-bit values.
void tObjBase::mOffset(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    mInvalidate();
    fPosition.fX = static_cast<int16_t>(fPosition.fX + static_cast<int16_t>(dx));
    fPosition.fY = static_cast<int16_t>(fPosition.fY + static_cast<int16_t>(dy));
    OffsetRect16(fBounds, dx, dy);
    for (tObjBase* child = fFirstChild; child != nullptr; child = child->fNext)
        child->mOffset(dx, dy);
    mInvalidate();
}

// A null before means the front of the list. Depths are not compared, so this order can differ
// from the one mAddChild would give.
void tObjBase::mMoveChildBefore(tObjBase* child, tObjBase* before)
{
    if (child == nullptr || child->fParent != this || child == before)
        return;
    if (before != nullptr && before->fParent != this)
        return;
    // A child already in place is left alone, without a repaint.
    if (before == nullptr ? fFirstChild == child : child->fNext == before)
        return;
    mUnlink(child);
    mLinkBefore(child, before != nullptr ? before : fFirstChild);
    child->mInvalidate();
}

void tObjBase::mMoveChildAfter(tObjBase* child, tObjBase* after)
{
    if (child == nullptr || child->fParent != this || child == after)
        return;
    if (after != nullptr && after->fParent != this)
        return;
    if (after == nullptr ? fLastChild == child : child->fPrevious == after)
        return;
    mUnlink(child);
    // after->fNext cannot be the child itself, since that case returned above.
    mLinkBefore(child, after != nullptr ? after->fNext : nullptr);
    child->mInvalidate();
}

tObjBase* tObjBase::mFindChildById(int32_t id) const
{
    // -1 stands for no asset, and would otherwise match the first child without one.
    if (id == -1)
        return nullptr;
    for (tObjBase* child = fFirstChild; child != nullptr; child = child->fNext) {
        if (child->fAssetId == id)
            return child;
    }
    return nullptr;
}

tObjBase* tObjBase::mChildAt(int32_t x, int32_t y)
{
    for (tObjBase* child = fFirstChild; child != nullptr; child = child->fNext) {
        if (child->mIsShown() && child->mHitTest(x, y))
            return child;
    }
    return nullptr;
}

void tObjBase::mMarkShown()
{
    mInvalidate();
    fState |= kShown;
    for (tObjBase* child = fFirstChild; child != nullptr; child = child->fNext)
        child->mMarkShown();
}

// The sprite is kept as a bare pointer and read again by drawing and hit tests, so its data must
// outlive its use here.
void tObjBase::mSetSprite(const void* sprite, bool boundsOnly)
{
    mInvalidate();
    if (boundsOnly)
        fState |= kHitBounds;
    else
        fState &= ~kHitBounds;
    fSprite = sprite;
    if (sprite == nullptr) {
        fBounds = tRect16{};
        return;
    }
    const tUISpriteHeader h = tUISpriteHeader::Read(static_cast<const uint8_t*>(sprite));
    // At position 10 with hot spot 1 and width 4, the bounds run from 9 to 13.
    const int32_t left = fPosition.fX - h.fHotX;
    const int32_t top = fPosition.fY - h.fHotY;
    SetRect16(fBounds, left, top, left + h.fWidth, top + h.fHeight);
    mInvalidate();
}

void tObjBase::mSetSurface(tSurface* surface)
{
    if (surface == fSurface)
        return;
    fSurface = surface;
    for (tObjBase* child = fFirstChild; child != nullptr; child = child->fNext)
        child->mSetSurface(surface);
}

void tObjBase::mFitBoundsToChildren(bool throughSetBounds)
{
    // Starts inside out, so the first child's rectangle replaces it in the union. Without children
    // these limits remain as the result.
    tRect16 all{32767, 32767, -32768, -32768};
    for (tObjBase* child = fFirstChild; child != nullptr; child = child->fNext)
        UnionRect16(all, child->fBounds);
    if (throughSetBounds) {
        mSetBounds(all.fLeft, all.fTop, all.fRight, all.fBottom);
        return;
    }
    // This path skips the overridable mSetBounds and requests no repaint.
    fBounds = all;
    if (fParent != nullptr)
        fBounds = fParent->mAdjustChildRect(fBounds);
}

void tObjBase::mDetachAndDelete()
{
    fState |= kDeleted;
    if (fParent != nullptr)
        fParent->mRemoveChild(this, true);
    // The handler comes last, since it may dispose of this object.
    if (tDeferDelete handler = Globals().fDeferDelete)
        handler(this);
}

// The ancestors are asked before the own link is set, so a refusal anywhere above leaves no
// half-built chain.
bool tObjBase::mCaptureMouse(tObjBase* target)
{
    if (fCaptureChild != nullptr)
        return false;
    if (fParent != nullptr && !fParent->mCaptureMouse(this))
        return false;
    fCaptureChild = target;
    return true;
}

bool tObjBase::mReleaseMouse(tObjBase* target)
{
    // Only the child named by the link can release it.
    if (fCaptureChild == nullptr || fCaptureChild != target)
        return false;
    if (fParent != nullptr && !fParent->mReleaseMouse(this))
        return false;
    fCaptureChild = nullptr;
    return true;
}

int32_t tObjBase::mGetAssetVersion() const
{
    int32_t version = tUIAssetSource::kDefaultVersion;
    tUIAssetSource* assets = GetUIAssetSource();
    if (assets == nullptr || fAssetId == -1 || !assets->mAssetVersion(fAssetId, version))
        return tUIAssetSource::kDefaultVersion;
    return version;
}

int32_t tObjBase::mAbsoluteAssetId(int32_t relative) const
{
    tUIAssetSource* assets = GetUIAssetSource();
    return assets != nullptr ? assets->mAbsoluteAssetId(fAssetId, relative) : relative;
}
