/*
 * Converts between a float value and the position of a thumb along a track, in both directions. A
 * drag or press becomes a value and goes through mUserSetValue, which stores it and passes a real
 * change on to an attached tMinMaxFloat; a change in that subject comes back through mOnNotify and
 * mCopySubject. The setters keep fMinimum <= fValue <= fMaximum and place the thumb again after a
 * change. The child order matters: the first child is taken as the thumb and the next one as the
 * track.
 */
#include "ui/DragBar.h"

#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Control/Shape.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "values/MinMaxFloat.h"

#include <cmath>

int32_t BarTruncate(float value)
{
    return SaturatedTruncation(value);
}

void tDragBarThumb::mOnDrag(int32_t code)
{
    auto* bar = dynamic_cast<tDragBar*>(mGetParent());
    if (bar == nullptr)
        return;
    switch (code) {
    case kGrabbed:
        bar->mThumbDragStart();
        break;
    case kMoved:
        bar->mThumbDragged();
        break;
    case kReleased:
        bar->mThumbReleased();
        break;
    default:
        break;
    }
}

tDragBar::~tDragBar()
{
    // Detach comes first so that the thumb and track still exist while the subject is being let
    // go.
    Detach();
    fOwned.mDeleteFrom(*this);
}

tRect16 tDragBar::mGetTrack() const
{
    const tObjBase* thumb = mGetFirstChild();
    const tObjBase* track = thumb != nullptr ? thumb->mGetNext() : nullptr;
    return track != nullptr ? track->mGetBounds() : tRect16{};
}

// The inverse of mPlaceThumb. A vertical track has its maximum at the top, so the distance from
// the top is subtracted from fMaximum. A track of no length gives the minimum instead of dividing
// by zero.
void tDragBar::mValueFromThumb()
{
    const tObjBase* thumb = mGetFirstChild();
    if (thumb == nullptr)
        return;
    const tRect16 t = mGetTrack();
    const float range = fMaximum - fMinimum;
    float value = fMinimum;
    if (fHorizontal) {
        const int32_t width = t.fRight - t.fLeft;
        if (width != 0)
            value =
                fMinimum + static_cast<float>(thumb->mGetPosition().fX - t.fLeft) * range / static_cast<float>(width);
    } else {
        const int32_t height = t.fBottom - t.fTop;
        if (height != 0)
            value =
                fMaximum - static_cast<float>(thumb->mGetPosition().fY - t.fTop) * range / static_cast<float>(height);
    }
    mUserSetValue(value);
}

void tDragBar::mPlaceThumb()
{
    tObjBase* thumb = mGetFirstChild();
    // Equal bounds would divide by zero below, so the thumb then stays where it is.
    if (thumb == nullptr || fMaximum == fMinimum)
        return;
    const tRect16 t = mGetTrack();
    const float range = fMaximum - fMinimum;
    int32_t x = thumb->mGetPosition().fX;
    int32_t y = thumb->mGetPosition().fY;
    if (fHorizontal)
        x = BarTruncate(static_cast<float>(t.fLeft) +
                        (fValue - fMinimum) * static_cast<float>(t.fRight - t.fLeft) / range);
    else
        y = BarTruncate(static_cast<float>(t.fBottom) -
                        (fValue - fMinimum) * static_cast<float>(t.fBottom - t.fTop) / range);
    thumb->mMoveTo(x, y);
}

void tDragBar::mCopySubject()
{
    const auto* subject = dynamic_cast<const tMinMaxFloat*>(mGetNotifier());
    if (subject == nullptr)
        return;
    // Read all three first: a bound set below may run code that changes the subject.
    const float minimum = subject->mGetMin();
    const float maximum = subject->mGetMax();
    const float value = subject->GetFloatValue();
    mSetMinimum(minimum);
    mSetMaximum(maximum);
    // The value goes last because mSetValue clamps it to the bounds set just before.
    mSetValue(value);
}

void tDragBar::mSetValue(float value)
{
    // NaN compares false with both bounds and would pass the clamps below, so it has to be stopped
    // here.
    if (!std::isfinite(value))
        return;
    if (value < fMinimum)
        value = fMinimum;
    if (value > fMaximum)
        value = fMaximum;
    // Compared after clamping, so a value beyond a bound the bar already rests on changes nothing.
    // This also ends the round trip when the subject reports back a value the bar has just written
    // to it.
    if (value == fValue)
        return;
    fValue = value;
    mPlaceThumb();
}

void tDragBar::mThumbDragStart() {}

void tDragBar::mThumbDragged()
{
    mValueFromThumb();
}

void tDragBar::mThumbReleased()
{
    mValueFromThumb();
}

void tDragBar::mUserSetValue(float value)
{
    const float old = fValue;
    mSetValue(value);
    // The stored value decides, not the argument: a non-finite value, or one clamped back to the
    // old value, never reaches the subject.
    if (fValue == old)
        return;
    if (auto* subject = dynamic_cast<tMinMaxFloat*>(mGetNotifier()))
        subject->mSetValue(value);
}

void tDragBar::mSetMinimum(float value)
{
    if (!std::isfinite(value))
        return;
    if (value > fMaximum)
        value = fMaximum;
    if (value == fMinimum)
        return;
    fMinimum = value;
    if (fMinimum > fValue)
        mSetValue(fMinimum);
    // Needed even when the value stays, because the position depends on the range. With the value
    // 50 on a track 0..100, raising the minimum of 0..100 to 20 moves the thumb from 50 to 30 *
    // 100 / 80 = 37.
    mPlaceThumb();
}

void tDragBar::mSetMaximum(float value)
{
    if (!std::isfinite(value))
        return;
    if (value < fMinimum)
        value = fMinimum;
    if (value == fMaximum)
        return;
    fMaximum = value;
    // By now fMaximum is at least fMinimum, so the value can be pulled down to it without crossing
    // the other bound.
    if (fValue > fMaximum)
        mSetValue(fMaximum);
    mPlaceThumb();
}

int32_t tDragBar::GetValue()
{
    return BarTruncate(fValue);
}

// Sets the value straight from the pressed point; the thumb follows through mSetValue. A point
// beyond the track gives a value outside the range, which is clamped there. Vertically the
// distance counts from the bottom: y = 50 on a track 0..200 with the range 0..10 gives 150 * 10 /
// 200 = 7.5.
void tDragBar::mPress(tPoint16 point)
{
    if (mGetFirstChild() == nullptr)
        return;
    const tRect16 t = mGetTrack();
    const float range = fMaximum - fMinimum;
    if (fHorizontal) {
        const int32_t width = t.fRight - t.fLeft;
        if (width == 0)
            return;
        mUserSetValue(fMinimum + static_cast<float>(point.fX - t.fLeft) * range / static_cast<float>(width));
    } else {
        const int32_t height = t.fBottom - t.fTop;
        if (height == 0)
            return;
        mUserSetValue(fMinimum + static_cast<float>(t.fBottom - point.fY) * range / static_cast<float>(height));
    }
}

void tDragBar::mOnNotify(int32_t code)
{
    switch (code) {
    case tNotifier::kAttached:
        mSetDisabled(0);
        mCopySubject();
        break;
    case tNotifier::kDetached:
        // Uses mSetValue, not mUserSetValue, so the reset is not written to a subject. The minimum
        // is kept, and a positive one holds both figures up.
        mSetValue(0.0f);
        mSetMaximum(0.0f);
        mSetDisabled(1);
        break;
    case tNotifier::kChanged:
        mCopySubject();
        break;
    default:
        break;
    }
}

void tDragBar::mLoadWithThumb(int32_t assetId, tDragObject* thumb)
{
    tControl::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tSliderAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr) {
        // The bar has taken the thumb over, so it must free it on this early exit too.
        delete thumb;
        return;
    }
    const int32_t across = asset->fPoint.fX;
    const int32_t down = asset->fPoint.fY;
    // The larger figure gives the direction and the smaller is dropped: (100, 30) becomes the
    // track (0, 0, 100, 0). Equal figures give a vertical track.
    const tRect16 trackRect = across > down ? MakeRect16(0, 0, across, 0) : MakeRect16(0, 0, 0, down);
    mSetName(asset->fText);
    fBounds = trackRect;

    auto* track = new tRectShape;
    track->mSetBounds(trackRect.fLeft, trackRect.fTop, trackRect.fRight, trackRect.fBottom);
    fOwned.mAdd(track);
    mAddChild(track);

    if (thumb == nullptr)
        thumb = new tDragBarThumb;
    fOwned.mAdd(thumb);
    // Member 0 names no image.
    const uint32_t imageId =
        asset->fWord != 0 ? static_cast<uint32_t>(mAbsoluteAssetId(static_cast<int32_t>(asset->fWord))) : 0;
    if (imageId != 0 && gCastMgr.mGetCast(imageId) != nullptr) {
        thumb->mLoadFromAsset(static_cast<int32_t>(imageId));
        thumb->mShowCastImage(imageId);
    }
    // Without depth it goes in front of the track: the first child.
    mAddChild(thumb);

    int32_t x = thumb->mGetPosition().fX;
    int32_t y = thumb->mGetPosition().fY;
    thumb->mClampToDragArea(x, y);
    thumb->mMoveTo(x, y);

    // For a thumb at (0, 0) with bounds (-5, -8, 5, 8), the track (0, 0, 100, 0) gives the bar the
    // bounds (-5, -8, 105, 8).
    const tRect16& b = thumb->mGetBounds();
    const tPoint16& at = thumb->mGetPosition();
    // The thumb's extent around its position, added at both ends of the track.
    SetRect16(fBounds, fBounds.fLeft + b.fLeft - at.fX, fBounds.fTop + b.fTop - at.fY,
              fBounds.fRight + b.fRight - at.fX, fBounds.fBottom + b.fBottom - at.fY);

    const tObjBase* first = mGetFirstChild();
    const tObjBase* behind = first != nullptr ? first->mGetNext() : nullptr;
    fHorizontal = behind == nullptr || Rect16Width(behind->mGetBounds()) > Rect16Height(behind->mGetBounds());

    // Connecting comes last: attaching can copy the subject at once, and placing the thumb then
    // needs both children and fHorizontal.
    if (mGetName().mLength() != 0)
        ConnectByName(this, mGetName().mGetChars());
}
