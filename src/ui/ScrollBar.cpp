/*
 * Turns mouse input on a bar or its arrow buttons into scroll notifications and draws the thumb
 * where the range and position put it. A press captures the mouse and fixes what is tracked, moves
 * and ticks then drag or page, and the release ends it; all of them report through mNotify. Input
 * does not change fPosition: the receiver answers by calling mSetPosition, or the thumb falls back
 * after the release. Arrow buttons use the same path by calling mNotify on their bar, while a
 * slider target is changed directly.
 */
#include "ui/ScrollBar.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Scroll/Slider.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Surface/Surface.h"
#include "ui/PushButtons.h"
#include "ui/SiblingSearch.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Addresses of the existing bars, added by the constructor and removed by the destructor, so
// IsLive can test a pointer without dereferencing it.
std::unordered_set<const void*>& LiveBars()
{
    static std::unordered_set<const void*> bars;
    return bars;
}

// The repeat of a held track or button: 500 ms after the press, then every 100 ms.
bool RepeatDue(uint32_t now, uint32_t pressTime, uint32_t lastRepeat)
{
    // Unsigned differences stay right when the clock wraps past zero. With a press and first step
    // at 1000, the next step is due at 1500 and, if it runs then, another at 1600.
    return now - pressTime >= tScrollBar::kRepeatDelay && now - lastRepeat >= tScrollBar::kRepeatInterval;
}

int32_t ClampTo(int64_t value, int32_t low, int32_t high)
{
    // The value comes in as 64 bits so that it is limited before it is narrowed, not after.
    return static_cast<int32_t>(std::clamp<int64_t>(value, low, high));
}

}  // namespace

tScrollBar::tScrollBar()
{
    mSetState(mGetState() | kShown | kActive | kMouse | kHitBounds);
    LiveBars().insert(this);
}

tScrollBar::~tScrollBar()
{
    LiveBars().erase(this);
    // A bar destroyed in mid-drag gives the capture back, so the parent does not go on holding a
    // destroyed child.
    if (fParent != nullptr && fParent->mGetCaptureChild() == this)
        fParent->mReleaseMouse(this);
    // Pairs with the mLockSprite in mLoadFromAsset. A thumb set only through mSetThumb leaves the
    // id 0 and is not unlocked here.
    if (fThumbId != 0)
        gCastMgr.mUnlockSprite(fThumbId);
}

bool tScrollBar::IsLive(const void* object)
{
    return object != nullptr && LiveBars().contains(object);
}

bool tScrollBar::mSetRange(int32_t minimum, int32_t maximum, bool redraw)
{
    // The span is worked out in 64 bits because it can overflow 32: -1 to 2147483647 is exactly
    // 2^31 and is refused. A refusal leaves the old range and position untouched.
    if (maximum < minimum || static_cast<int64_t>(maximum) - minimum >= (int64_t{1} << 31))
        return false;
    fPosition = std::clamp(fPosition, minimum, maximum);
    fMinimum = minimum;
    fMaximum = maximum;
    if (redraw)
        mInvalidate();
    return true;
}

bool tScrollBar::mGetRange(int32_t* minimum, int32_t* maximum) const
{
    if (minimum != nullptr)
        *minimum = fMinimum;
    if (maximum != nullptr)
        *maximum = fMaximum;
    return true;
}

bool tScrollBar::mSetPosition(int32_t position, bool redraw)
{
    // No notification is sent from here, so a target can set the position while it handles one
    // without being called again.
    fPosition = std::clamp(position, fMinimum, fMaximum);
    if (redraw)
        mInvalidate();
    return true;
}

void tScrollBar::mSetThumb(const void* sprite, int32_t width, int32_t height)
{
    // Stores the pointer without locking it and leaves the hot spot as it was; the image must stay
    // valid while the bar draws it.
    fThumbSprite = sprite;
    fThumbWidth = width;
    fThumbHeight = height;
}

void tScrollBar::mLoadFromAsset(int32_t assetId)
{
    tVisObject::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tSliderAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    int32_t width = asset->fPoint.fX;
    int32_t height = asset->fPoint.fY;
    // The longer side of the asset gives the direction of travel; equal sides count as horizontal
    // and are traced.
    fHorizontal = width >= height;
    if (width == height)
        UITrace().mPrintf("tScrollBar::mLoad(): Can't determine if we are vertical or horizontal.\n"
                          "Will default to being horizontal.\n");
    const uint32_t thumbId =
        asset->fWord != 0 ? static_cast<uint32_t>(mAbsoluteAssetId(static_cast<int32_t>(asset->fWord))) : 0;
    const void* sprite =
        thumbId != 0 && gCastMgr.mGetCast(thumbId) != nullptr ? gCastMgr.mLockSprite(thumbId) : nullptr;
    // When the sprite can't be had, the previous thumb and its lock stay in place.
    if (sprite != nullptr) {
        if (fThumbId != 0)
            gCastMgr.mUnlockSprite(fThumbId);
        fThumbId = thumbId;
        const tUISpriteHeader header = tUISpriteHeader::Read(static_cast<const uint8_t*>(sprite));
        mSetThumb(sprite, header.fWidth, header.fHeight);
        fThumbHotX = header.fHotX;
        fThumbHotY = header.fHotY;
        // Along its travel the bar takes the larger of the asset and the thumb; across it, the
        // thumb's size. A 100 by 24 asset with a 16 by 20 thumb gives a horizontal bar of 100 by
        // 20.
        width = std::max(width, fThumbWidth);
        height = std::max(height, fThumbHeight);
        if (fHorizontal)
            height = fThumbHeight;
        else
            width = fThumbWidth;
    }
    SetRect16(fBounds, fBounds.fLeft, fBounds.fTop, fBounds.fLeft + width, fBounds.fTop + height);
    fTargetName = TextBeforeDot(asset->fText);
}

bool tScrollBar::mThumbRect(tRect16& out) const
{
    // Refusing an empty range here also keeps the division below from dividing by zero.
    if (fThumbSprite == nullptr || fStage == nullptr || fMaximum <= fMinimum)
        return false;
    const int32_t length = fHorizontal ? Rect16Width(fBounds) : Rect16Height(fBounds);
    const int32_t track = length - (fHorizontal ? fThumbWidth : fThumbHeight);
    if (track < 1)
        return false;
    // A drag shows its own value, since fPosition may not have followed yet. It is clamped again
    // because the range can change during the drag.
    const int64_t value = std::clamp(fTracking == kMoved ? fDragValue : fPosition, fMinimum, fMaximum);
    // The product is 64-bit, so a wide range can't overflow it. A bar 100 long with a thumb of 20
    // has a track of 80; at position 5 of 0 to 10 the offset is 80 * 5 / 10 = 40.
    const int64_t offset = track * (value - fMinimum) / (static_cast<int64_t>(fMaximum) - fMinimum);
    if (fHorizontal) {
        const int32_t left = fBounds.fLeft + static_cast<int32_t>(offset);
        SetRect16(out, left, fBounds.fTop, left + fThumbWidth, fBounds.fBottom);
    } else {
        const int32_t top = fBounds.fTop + static_cast<int32_t>(offset);
        SetRect16(out, fBounds.fLeft, top, fBounds.fRight, top + fThumbHeight);
    }
    return true;
}

int32_t tScrollBar::mHitRegion(int32_t x, int32_t y) const
{
    tRect16 thumb;
    if (!PointInRect16(fBounds, x, y) || !mThumbRect(thumb))
        return kNone;
    if (PointInRect16(thumb, x, y))
        return kMoved;
    // The thumb fills the bar across its travel, so a point off the thumb can be sorted by its
    // place along the travel alone.
    const int32_t along = fHorizontal ? x : y;
    const int32_t start = fHorizontal ? thumb.fLeft : thumb.fTop;
    const int32_t end = fHorizontal ? thumb.fRight : thumb.fBottom;
    if (along < start)
        return kPageBefore;
    if (along >= end)
        return kPageAfter;
    return kNone;
}

void tScrollBar::mNotify(int32_t code, int32_t value)
{
    // Each notification sent without a known target uses up one lookup, until the target is found
    // or none are left. A found pointer is kept and not searched for again.
    if (fTarget == nullptr && fTargetName.mLength() != 0 && fLookupsLeft > 0) {
        --fLookupsLeft;
        fTarget = FindSiblingByName(*this, fTargetName);
    }
    // Stamped for every code, so the page sent at the press also counts towards the repeat
    // interval.
    fLastRepeat = GetUITime();
    tUIEvent event;
    event.mSetType(nUIEvent::kScroll);
    event.mSetWord(3, mGetAssetId());
    event.mSetObject(4, this);
    event.mSetWord(5, code);
    event.mSetWord(6, value);
    event.mSetObject(7, fTarget);
    // A known target runs before mNotify returns and may already have changed the range or
    // position by then; callers must not rely on values read earlier.
    if (fTarget != nullptr)
        fTarget->mHandleEvent(event);
    else
        GetEvtMgr().mPostEvent(event);
}

tRect16 tScrollBar::mDragArea() const
{
    // The margin is twice the thumb's height on a horizontal bar and twice its larger side on a
    // vertical one. A 24 by 16 thumb gives 32 and 48.
    const int32_t margin = 2 * (fHorizontal ? fThumbHeight : std::max(fThumbWidth, fThumbHeight));
    return MakeRect16(fBounds.fLeft - margin, fBounds.fTop - margin, fBounds.fRight + margin, fBounds.fBottom + margin);
}

void tScrollBar::mDragStep(int32_t x, int32_t y)
{
    const int32_t track = fHorizontal ? Rect16Width(fBounds) - fThumbWidth : Rect16Height(fBounds) - fThumbHeight;
    if (track < 1)
        return;
    const int32_t start = fHorizontal ? fBounds.fLeft : fBounds.fTop;
    const int32_t grab = fHorizontal ? fGrab.fX : fGrab.fY;
    // These values stand when the pointer is outside the drag area: the thumb returns to its place
    // at the press and the value to fPosition.
    int64_t value = fPosition;
    int32_t thumbStart = grab;
    if (PointInRect16(mDragArea(), x, y)) {
        // Movement is measured from the press, not from the last event, so rounding does not build
        // up. fGrab is the thumb's corner at the press, not the pointer's offset in it.
        const int32_t moved = fHorizontal ? x - fPress.fX : y - fPress.fY;
        thumbStart = std::clamp(moved + grab, start, start + track);
        const double span = static_cast<double>(fMaximum) - fMinimum;
        // With a track of 80 from 0 and a range of 0 to 10, a thumb grabbed at 40 and moved by 20
        // starts at 60, which gives 7.5 and so 7.
        value = static_cast<int64_t>(static_cast<double>(thumbStart - start) / track * span + fMinimum);
    }
    const int32_t clamped = ClampTo(value, fMinimum, fMaximum);
    // The value and the drawn place are compared separately: a small move can shift the thumb
    // without changing the value, and then it only redraws.
    if (clamped != fDragValue) {
        fDragValue = clamped;
        mNotify(kMoved, clamped);
    }
    const int32_t shown = fHorizontal ? fShownThumb.fX : fShownThumb.fY;
    if (thumbStart != shown) {
        if (fHorizontal)
            SetPoint16(fShownThumb, thumbStart, fShownThumb.fY);
        else
            SetPoint16(fShownThumb, fShownThumb.fX, thumbStart);
        mInvalidate();
    }
}

bool tScrollBar::mHandleEvent(tUIEvent& event)
{
    const int32_t type = event.mType();
    if (!mIsShown() || type < nUIEvent::kLeftDown || type > nUIEvent::kMouseMove)
        return false;
    const int32_t x = event.mWord(1);
    const int32_t y = event.mWord(2);
    // Kept for mTick, which has no event of its own to tell where the pointer is.
    SetPoint16(fLastMouse, x, y);
    if (type == nUIEvent::kLeftDown) {
        fLastHit = mHitRegion(x, y);
        if (fLastHit != kPageBefore && fLastHit != kPageAfter && fLastHit != kMoved)
            return false;
        tRect16 thumb;
        // Tracking starts only with the capture. If the parent refuses it, the press is still
        // consumed but nothing is sent; a second press during tracking does not restart it.
        if (fTracking == kNone && mThumbRect(thumb) && fParent != nullptr && fParent->mCaptureMouse(this)) {
            fTracking = fLastHit;
            fDragValue = fPosition;
            fPress = fLastMouse;
            SetPoint16(fGrab, thumb.fLeft, thumb.fTop);
            fShownThumb = fGrab;
            fPressTime = GetUITime();
        }
        if (fTracking == kMoved)
            mNotify(kMoved, fDragValue);
        else if (fTracking != kNone)
            mNotify(fTracking, 0);
        return true;
    }
    if (type == nUIEvent::kLeftUp) {
        if (fTracking == kNone)
            return false;
        if (fParent != nullptr)
            fParent->mReleaseMouse(this);
        // Decided before fTracking is cleared. Releasing outside the drag area gives up the
        // dragged value and reports fPosition, as does the end of paging.
        const bool kept = fTracking == kMoved && PointInRect16(mDragArea(), x, y);
        // Cleared before the notification, so a receiver that sets the position finds the thumb
        // placed by fPosition and no longer by the drag value.
        fTracking = kNone;
        mNotify(kReleased, kept ? fDragValue : fPosition);
        mInvalidate();
        fLastHit = kNone;
        fPressTime = 0;
        // Must follow mNotify, which has just stamped this field.
        fLastRepeat = 0;
        return true;
    }
    if (type == nUIEvent::kMouseMove) {
        if (fTracking == kMoved) {
            mDragStep(x, y);
            return true;
        }
        return PointInRect16(fBounds, x, y);
    }
    return false;
}

void tScrollBar::mTick()
{
    tVisObject::mTick();
    if (fTracking != kPageBefore && fTracking != kPageAfter)
        return;
    const uint32_t now = GetUITime();
    // The pointer must still be in the region first pressed. Paging therefore pauses once the
    // thumb reaches the pointer or the pointer leaves, and resumes if it comes back.
    if (mHitRegion(fLastMouse.fX, fLastMouse.fY) == fTracking && RepeatDue(now, fPressTime, fLastRepeat))
        mNotify(fTracking, 0);
}

void tScrollBar::mDraw(const tRect16* clip)
{
    if (fStage == nullptr || fSurface == nullptr || fThumbSprite == nullptr)
        return;
    tRect16 thumb;
    // A drag draws the thumb at the pixel the pointer gave it, so it glides between values instead
    // of jumping from one to the next.
    if (fTracking == kMoved) {
        thumb = MakeRect16(fShownThumb.fX, fShownThumb.fY, fShownThumb.fX + fThumbWidth, fShownThumb.fY + fThumbHeight);
    } else if (!mThumbRect(thumb)) {
        return;
    }
    const tRect16 area = clip != nullptr ? IntersectRect16(thumb, *clip) : thumb;
    if (Rect16Empty(area))
        return;
    fSurface->mDrawSprite(fThumbSprite, thumb.fLeft + fThumbHotX, thumb.fTop + fThumbHotY, &area, 0, 1);
}

// The arrow buttons.

void tScrollBarButton::mApplyText(const tString& text)
{
    // Text without a dot changes neither the type nor the name. "list.bottom" makes an increment
    // button for the target "list".
    const int32_t dot = text.mFind(".", 0);
    if (dot < 0)
        return;
    const tString type = text.mRight(dot + 1);
    if (type == "top" || type == "left") {
        fDecrement = true;
    } else if (type == "bottom" || type == "right") {
        fDecrement = false;
    } else {
        UITrace().mPrintf("tScrollBarButton::mLoad(): Can't determine what type of\nbutton to be!.\n"
                          "Will default to being a top/left button.\n");
        fDecrement = true;
    }
    fText = text.mSubString(0, dot);
}

void tScrollBarButton::mLoadFromAsset(int32_t assetId)
{
    tPushBtn::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tButtonAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    // The text names the target: it is no label to show.
    DropLoadedLabel(*this);
    // The whole text is the target name unless mApplyText finds a dot and cuts it there.
    fText = asset->fLabel.fText;
    mApplyText(asset->fLabel.fText);
}

void tScrollBarButton::mStep()
{
    // A nonzero stamp also arms the repeat, since mTick does nothing while this field is 0.
    fLastRepeat = GetUITime();
    if (fTargetBar == nullptr && fTargetSlider == nullptr && fLookupsLeft > 0) {
        --fLookupsLeft;
        // An object that is neither a bar nor a slider leaves both pointers null, so later steps
        // search again until the lookups run out.
        tObjBase* found = FindSiblingByName(*this, fText);
        fTargetBar = dynamic_cast<tScrollBar*>(found);
        if (fTargetBar == nullptr)
            fTargetSlider = dynamic_cast<tSlider*>(found);
    }
    // The bar only passes the line code on to its own target; its position changes when that
    // target sets it.
    if (fTargetBar != nullptr)
        fTargetBar->mNotify(fDecrement ? tScrollBar::kLineUp : tScrollBar::kLineDown, 0);
    else if (fTargetSlider != nullptr)
        fTargetSlider->mSetValue(fTargetSlider->GetValue() + (fDecrement ? -kSliderStep : kSliderStep));
}

void tScrollBarButton::mSetPressed(tPoint16 point)
{
    tPushBtn::mSetPressed(point);
    // Set before the first step, so the repeat delay runs from the press.
    fPressTime = GetUITime();
    mStep();
}

void tScrollBarButton::mPress(tPoint16 point)
{
    tPushBtn::mPress(point);
    fPressTime = 0;
    // Zero disarms the repeat in mTick.
    fLastRepeat = 0;
}

void tScrollBarButton::mSetReleased(tPoint16 point)
{
    tPushBtn::mSetReleased(point);
    fPressTime = 0;
    fLastRepeat = 0;
}

void tScrollBarButton::mHighlightOn()
{
    tPushBtn::mHighlightOn();
    // Coming back onto a button still held steps at once and arms the repeat again. fPressTime is
    // kept from the press, so after 500 ms the steps follow at the short interval without a new
    // delay.
    if (mHoldsCapture()) {
        mStep();
    } else {
        fPressTime = 0;
        fLastRepeat = 0;
    }
}

void tScrollBarButton::mHighlightOff()
{
    tPushBtn::mHighlightOff();
    // Leaving the button stops the repeat but keeps fPressTime for mHighlightOn.
    fLastRepeat = 0;
}

void tScrollBarButton::mTick()
{
    tPushBtn::mTick();
    if (fLastRepeat != 0 && mHoldsCapture() && RepeatDue(GetUITime(), fPressTime, fLastRepeat))
        mStep();
}
