/*
 * Keeps a box's children, its notifier and its two ranges in step. The offset is the scrolled
 * distance negated: scrolled 30 to the right, it is -30. Scroll requests end in the notifier, and
 * the ranges are then filled from what it holds; mScrollFromRanges goes the other way. Changes
 * among the children pass through mUpdateContent, which measures them again. Loading must set up
 * the notifier and ranges before it creates the content, because adding a child already uses them.
 */
#include "Vantor/UI/Scroll/ScrollBox.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Glue/AreaList.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Scroll/NestedLoad.h"

#include <algorithm>

namespace {

const tString& ScrollX()
{
    static const tString name("scrollx");
    return name;
}

const tString& ScrollY()
{
    static const tString name("scrolly");
    return name;
}

}  // namespace

tScrollBox::~tScrollBox()
{
    // Each removal runs mRemoveChild and so mUpdateContent, which needs the notifier and the
    // ranges; hence this comes before they are cut off.
    fOwned.mDeleteFrom(*this);
    // The ranges and the notifier go after this body; nothing may call back into the box.
    fNotifier.mSetBox(nullptr);
    fHRange.mSetBox(nullptr);
    fVRange.mSetBox(nullptr);
}

void tScrollBox::MoveBoundsTo(tObjBase& child, int32_t x, int32_t y)
{
    const tRect16& b = child.mGetBounds();
    const tPoint16& at = child.mGetPosition();
    // A position need not be the corner of the bounds, so the distance between them is kept:
    // position 13 with a left edge of 10, sent to 50, becomes 13 + 50 - 10 = 53.
    child.mMoveTo(at.fX + x - b.fLeft, at.fY + y - b.fTop);
}

tObjBase* tScrollBox::mAddChild(tObjBase* child)
{
    if (child == nullptr)
        return nullptr;
    const tPoint16 offset = fNotifier.mGetOffset();
    // The offset is added so that the child lands at the content's origin, not at the window's
    // corner. In a box at 0 scrolled by 30 its left edge comes to -30.
    MoveBoundsTo(*child, fBounds.fLeft + offset.fX, fBounds.fTop + offset.fY);
    tObjBase::mAddChild(child);
    mUpdateContent();
    return child;
}

tObjBase* tScrollBox::mRemoveChild(tObjBase* child, bool hide)
{
    tObjBase* removed = tObjBase::mRemoveChild(child, hide);
    // The children left may now start further right or down, in which case they are pulled back;
    // with none left the content is empty.
    mUpdateContent();
    return removed;
}

void tScrollBox::mDraw(const tRect16* clip)
{
    // Children may reach far beyond the box, so whatever clip comes in is cut to the bounds before
    // they draw.
    const tRect16 area = clip != nullptr ? IntersectRect16(*clip, fBounds) : fBounds;
    if (Rect16Empty(area))
        return;
    tObjBase::mDraw(&area);
}

int32_t tScrollBox::mGetPropertyType(const tString& name)
{
    return name == ScrollX() || name == ScrollY() ? 1 : 0;
}

bool tScrollBox::mSetIntProperty(const tString& name, int32_t value)
{
    // Setting one axis passes the other's present distance along, so that one stays where it is.
    const tPoint16 offset = fNotifier.mGetOffset();
    if (name == ScrollX())
        mScrollTo(static_cast<int16_t>(value), static_cast<int16_t>(-offset.fY));
    else if (name == ScrollY())
        mScrollTo(static_cast<int16_t>(-offset.fX), static_cast<int16_t>(value));
    else
        return false;
    return true;
}

bool tScrollBox::mQueryValue(const tString& name, int32_t& out)
{
    const tPoint16 offset = fNotifier.mGetOffset();
    if (name == ScrollX())
        out = -offset.fX;
    else if (name == ScrollY())
        out = -offset.fY;
    else
        return tObjBase::mQueryValue(name, out);
    return true;
}

bool tScrollBox::mHandleEvent(tUIEvent& event)
{
    if (mIsDisabled() || !mIsShown())
        return false;
    if (!event.mIsMouse() || PointInRect16(fBounds, event.mWord(1), event.mWord(2)))
        return tControl::mHandleEvent(event);
    // Children hidden by the clipping must not react; hover and capture bookkeeping
    // still sees a pointer outside them.
    const intptr_t x = event.fWords[1];
    const intptr_t y = event.fWords[2];
    const tPoint16 offset = fNotifier.mGetOffset();
    // The content starts at the offset, so this point misses every child: in an unscrolled box at
    // 0, 0 it is -10, -10, and scrolled 30 to the right it is -40, -10.
    event.mSetWord(1, fBounds.fLeft + offset.fX - kOutsideMargin);
    event.mSetWord(2, fBounds.fTop + offset.fY - kOutsideMargin);
    tControl::mHandleEvent(event);
    event.fWords[1] = x;
    event.fWords[2] = y;
    return false;
}

void tScrollBox::mInvalidateRect(const tRect16& rect)
{
    const tRect16 inside = IntersectRect16(rect, fBounds);
    if (!Rect16Empty(inside))
        tObjBase::mInvalidateRect(inside);
}

void tScrollBox::mAddVisibleArea(std::vector<tRect16>& areas)
{
    // Children are not asked for areas of their own, as they show only inside these bounds.
    if (mIsShown())
        AddArea(areas, fBounds);
}

tRect16 tScrollBox::mAdjustChildRect(tRect16 rect)
{
    // Measuring may move all children back to the corner, and the caller's rectangle must make the
    // same move. In a box at 20, 30 a child resized to start at 40, 60 gives a move of -20, -30.
    const tPoint16 d = mUpdateContent();
    OffsetRect16(rect, d.fX, d.fY);
    return rect;
}

void tScrollBox::mLoadFromAsset(int32_t assetId)
{
    tControl::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tScrollBoxAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    SetRect16(fBounds, 0, 0, asset->fPoint.fX, asset->fPoint.fY);
    fNotifier.mSetBox(this);
    fHRange.mSetBox(this);
    fVRange.mSetBox(this);
    fNotifier.mSetView(static_cast<int16_t>(Rect16Width(fBounds)), static_cast<int16_t>(Rect16Height(fBounds)));

    uint32_t contentId = 0;
    // A name takes precedence over the id. If the name is unknown the box stays empty, though its
    // size and view are already set.
    if (asset->fText.mLength() != 0) {
        contentId = FindRegisteredObject(asset->fText);
        if (contentId == 0) {
            UITrace().mPrintf("scrollbox %d does not recognize '%s'\n", mGetAssetId(), asset->fText.mGetChars());
            return;
        }
    } else {
        if (asset->fWordB == 0)
            return;
        contentId = static_cast<uint32_t>(mAbsoluteAssetId(static_cast<int32_t>(asset->fWordB)));
    }
    // A content that is this box, or a box it lies in, is not created again.
    const tNestedLoad loading(static_cast<uint32_t>(assetId));
    tMainStage* stage = GetMainStage();
    // The guard above already holds this box's own id, so a box that names itself is caught by the
    // same check.
    if (stage == nullptr || tNestedLoad::IsLoading(contentId))
        return;
    // The stage adds the object through mAddChild, which places it and computes the content.
    tObjBase* content = stage->mCreateObject(contentId, this, 0, 0, -1);
    if (content == nullptr)
        return;
    // Only the content created here is owned; children added by others are not deleted with the
    // box.
    fOwned.mAdd(content);
    if (auto* visual = dynamic_cast<tVisObject*>(content))
        visual->mStart();
}

void tScrollBox::mConnect(tNotifiee* notifiee, const tString& property)
{
    if (property.mLength() == 0 || property == tString("box"))
        fNotifier.mAttach(notifiee);
    else if (property == tString("vertical"))
        fVRange.mAttach(notifiee);
    else if (property == tString("horizontal"))
        fHRange.mAttach(notifiee);
    else
        UITrace().mPrintf("ScrollBox does not know '%s'\n", property.mGetChars());
}

void tScrollBox::mDisconnect(tNotifiee*) {}

void tScrollBox::mScrollTo(int16_t x, int16_t y)
{
    mSetOffset(static_cast<int16_t>(-x), static_cast<int16_t>(-y));
}

void tScrollBox::mScrollBy(int16_t dx, int16_t dy)
{
    const tPoint16 offset = fNotifier.mGetOffset();
    mSetOffset(static_cast<int16_t>(offset.fX - dx), static_cast<int16_t>(offset.fY - dy));
}

void tScrollBox::mScrollLines(int16_t dx, int16_t dy)
{
    mScrollBy(static_cast<int16_t>(kLineHeight * dx), static_cast<int16_t>(kLineHeight * dy));
}

void tScrollBox::mSetOffset(int16_t x, int16_t y)
{
    // The notifier limits the request, so the ranges are filled afterwards from the result: with a
    // content of 300 in a view of 100, an offset of -250 ends as -200.
    fNotifier.mScrollTo(x, y, true);
    mUpdateRanges();
}

tObjBase* tScrollBox::mAppendChild(tObjBase* child)
{
    if (child == nullptr)
        return nullptr;
    const tPoint16 offset = fNotifier.mGetOffset();
    // Offset plus content height is the content's lower edge: 50 high and scrolled by 10, the
    // child's top comes 40 below the box's top.
    MoveBoundsTo(*child, fBounds.fLeft + offset.fX, fBounds.fTop + offset.fY + fNotifier.mGetContentSize().fHeight);
    // The base class adds it, since this class's own mAddChild would move it to the content's
    // origin.
    tObjBase::mAddChild(child);
    mUpdateContent();
    return child;
}

tObjBase* tScrollBox::mAppendChildById(int32_t assetId)
{
    tMainStage* stage = GetMainStage();
    // Found or created without a parent, then placed and added here; without a stage or object the
    // result is null.
    tObjBase* object = stage != nullptr ? stage->mFindOrCreate(static_cast<uint32_t>(assetId), nullptr) : nullptr;
    if (object != nullptr) {
        const tPoint16 offset = fNotifier.mGetOffset();
        MoveBoundsTo(*object, fBounds.fLeft + offset.fX,
                     fBounds.fTop + offset.fY + fNotifier.mGetContentSize().fHeight);
        tObjBase::mAddChild(object);
    }
    mUpdateContent();
    return object;
}

tPoint16 tScrollBox::mUpdateContent()
{
    tRect16 u;
    if (tObjBase* child = mGetFirstChild()) {
        u = child->mGetBounds();
        for (child = child->mGetNext(); child != nullptr; child = child->mGetNext())
            UnionRect16(u, child->mGetBounds());
        OffsetRect16(u, -fBounds.fLeft, -fBounds.fTop);
    }
    // A negative start is a scrolled content and is kept, while a positive one is a gap and is
    // closed. A left edge of -30 gives x = -30 and no move; a left edge of 20 gives x = 0 and a
    // move of -20.
    const int32_t x = std::min<int32_t>(u.fLeft, 0);
    const int32_t y = std::min<int32_t>(u.fTop, 0);
    const tPoint16 d{static_cast<int16_t>(x - u.fLeft), static_cast<int16_t>(y - u.fTop)};
    if (d.fX != 0 || d.fY != 0)
        mMoveContent(d.fX, d.fY);
    mSetContentRect(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(Rect16Width(u)),
                    static_cast<int16_t>(Rect16Height(u)));
    mUpdateRanges();
    mInvalidate();
    return d;
}

void tScrollBox::mUpdateRanges()
{
    const tPoint16 offset = fNotifier.mGetOffset();
    const tScrollSize content = fNotifier.mGetContentSize();
    const int32_t width = Rect16Width(fBounds);
    const int32_t height = Rect16Height(fBounds);
    // Set quietly, because an ordinary set would scroll the box in answer to its own update.
    fHRange.mSetValueQuiet(-offset.fX);
    // The maximum is the distance that can be scrolled: 300 - 100 = 200, or 0 when the content is
    // narrower than the box.
    fHRange.mSetMax(std::max(0, content.fWidth - width));
    fHRange.mSetSubRange(width);
    fVRange.mSetValueQuiet(-offset.fY);
    fVRange.mSetMax(std::max(0, content.fHeight - height));
    fVRange.mSetSubRange(height);
}

void tScrollBox::mScrollFromRanges()
{
    fNotifier.mScrollTo(static_cast<int16_t>(-fHRange.mGetValue()), static_cast<int16_t>(-fVRange.mGetValue()), true);
}

void tScrollBox::mSetContentRect(int16_t x, int16_t y, int16_t width, int16_t height)
{
    fNotifier.mSetContent(x, y, width, height);
    mUpdateRanges();
}

void tScrollBox::mMoveContent(int32_t dx, int32_t dy)
{
    // The notifier is not told of this move; mUpdateContent reports the new content rectangle
    // right after it.
    for (tObjBase* child = mGetFirstChild(); child != nullptr; child = child->mGetNext())
        child->mOffset(dx, dy);
}
