/*
 * Translates between the thumb's place on the track and a value, and keeps that value in step with
 * a bound integer. A drag step goes from the thumb's mOnDrag to mValueFromThumb and on to
 * SetCommand, which clamps the value, places the thumb and writes to the bound integer. Changes of
 * that integer arrive through mOnNotify, which copies its limits and then its value. Placing and
 * reading the thumb both rely on the child order set up while loading: thumb first, track next.
 */
#include "Vantor/UI/Scroll/Slider.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Control/Shape.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "values/MinMaxInt.h"

namespace {

// start + a * b / divisor, truncated towards zero, in 64 bits so that a wide range or a
// long track cannot overflow.
int32_t Scale(int64_t start, int64_t a, int64_t b, int64_t divisor)
{
    // For a range of 0 to 10 on a track 200 long, value 3 lies at 0 + 3 * 200 / 10 = 60. The way
    // back truncates: places 60 to 79 all give value 3.
    return static_cast<int32_t>(start + a * b / divisor);
}

}  // namespace

tRect16 tSliderThumb::mGetDragArea()
{
    tRect16 area = tDragObject::mGetDragArea();
    if (const auto* slider = dynamic_cast<const tSlider*>(mGetParent()); slider != nullptr) {
        if (slider->mGetMax() <= slider->mGetMin()) {
            area.fRight = area.fLeft;
            area.fBottom = area.fTop;
        }
    }
    return area;
}

void tSliderThumb::mOnDrag(int32_t code)
{
    auto* slider = dynamic_cast<tSlider*>(mGetParent());
    if (slider == nullptr)
        return;
    switch (code) {
    case kGrabbed:
        slider->mOnThumbGrabbed();
        break;
    case kMoved:
        slider->mOnThumbMoved();
        break;
    case kReleased:
        slider->mOnThumbReleased();
        break;
    default:
        break;
    }
}

tSlider::~tSlider()
{
    // Runs while the slider's members and base classes still exist; they are destroyed after this
    // body.
    fOwned.mDeleteFrom(*this);
}

void tSlider::SetCommand(int32_t value)
{
    // The stored value is compared, not the argument: at a maximum of 10 a command of 15 changes
    // nothing, so the bound integer is not written.
    const int32_t old = fSliderValue;
    mSetValue(value);
    if (fSliderValue == old)
        return;
    if (auto* bound = dynamic_cast<tMinMaxInt*>(mGetNotifier()))
        bound->mSetValue(value);
}

void tSlider::mSyncFromValue()
{
    auto* bound = dynamic_cast<tMinMaxInt*>(mGetNotifier());
    if (bound == nullptr)
        return;
    // The minimum first: one above the current maximum is clamped until the next sync.
    mSetMin(bound->mGetMin());
    mSetMax(bound->mGetMax());
    mSetValue(bound->mGetValue());
}

void tSlider::mPlaceThumb()
{
    tObjBase* thumb = mGetFirstChild();
    // Equal limits would make Scale divide by zero; the thumb then stays where it is.
    if (thumb == nullptr || fMax == fMin)
        return;
    const tObjBase* track = thumb->mGetNext();
    if (track == nullptr)
        return;
    const tRect16& t = track->mGetBounds();
    // Both coordinates start from the current place because only the one along the track is
    // computed; the other is kept.
    int32_t x = thumb->mGetPosition().fX;
    int32_t y = thumb->mGetPosition().fY;
    if (fHorizontal)
        x = Scale(t.fLeft, Rect16Width(t), int64_t{fSliderValue} - fMin, int64_t{fMax} - fMin);
    else
        y = Scale(t.fTop, Rect16Height(t), int64_t{fSliderValue} - fMin, int64_t{fMax} - fMin);
    thumb->mMoveTo(x, y);
}

void tSlider::mValueFromThumb()
{
    const tObjBase* thumb = mGetFirstChild();
    if (thumb == nullptr)
        return;
    const tObjBase* track = thumb->mGetNext();
    if (track == nullptr)
        return;
    const tRect16& t = track->mGetBounds();
    const int32_t extent = fHorizontal ? Rect16Width(t) : Rect16Height(t);
    const int32_t along = fHorizontal ? thumb->mGetPosition().fX - t.fLeft : thumb->mGetPosition().fY - t.fTop;
    // A track without length gives the minimum instead of a division by zero.
    const int32_t value = extent == 0 ? fMin : Scale(fMin, along, int64_t{fMax} - fMin, extent);
    // If the value changes, mPlaceThumb snaps the thumb to that value's exact place. With 0 to 10
    // on 200 pixels, a thumb at 69 jumps to 60 when the value becomes 3, but stays at 69 when it
    // was 3 already.
    SetCommand(value);
}

void tSlider::mSetValue(int32_t value)
{
    if (value < fMin)
        value = fMin;
    if (value > fMax)
        value = fMax;
    if (value == fSliderValue)
        return;
    fSliderValue = value;
    mPlaceThumb();
}

// A press alone leaves the value as it is; moving and releasing read it from the thumb.
void tSlider::mOnThumbGrabbed() {}

void tSlider::mOnThumbMoved()
{
    mValueFromThumb();
}

void tSlider::mOnThumbReleased()
{
    mValueFromThumb();
}

void tSlider::mSetMin(int32_t minimum)
{
    if (minimum > fMax)
        minimum = fMax;
    if (minimum == fMin)
        return;
    fMin = minimum;
    if (fSliderValue < fMin)
        mSetValue(fMin);
    mPlaceThumb();
}

void tSlider::mSetMax(int32_t maximum)
{
    if (maximum < fMin)
        maximum = fMin;
    if (maximum == fMax)
        return;
    fMax = maximum;
    if (fSliderValue > fMax)
        mSetValue(fMax);
    // Needed even when the value is unchanged, since the scale is not: value 5 on a track 200 long
    // moves from 100 to 50 when the maximum goes from 10 to 20.
    mPlaceThumb();
}

void tSlider::mOnNotify(int32_t code)
{
    switch (code) {
    case tNotifier::kAttached:
        mSetDisabled(0);
        mSyncFromValue();
        break;
    case tNotifier::kDetached:
        // The value goes first. With a minimum of 0, mSetMax(0) makes the limits equal, after
        // which mPlaceThumb does nothing and the thumb could no longer return to the track's
        // start.
        mSetValue(0);
        mSetMax(0);
        mSetDisabled(1);
        break;
    case tNotifier::kChanged:
        mSyncFromValue();
        break;
    default:
        break;
    }
}

void tSlider::mLoadWithThumb(int32_t assetId, tDragObject* thumb)
{
    tControl::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tSliderAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    const int32_t width = asset->fPoint.fX;
    const int32_t height = asset->fPoint.fY;
    // The track is a line without thickness along the longer side: 120 x 10 gives a width of 120
    // and a height of 0. Equal sides make it vertical.
    const tRect16 trackRect = width > height ? MakeRect16(0, 0, width, 0) : MakeRect16(0, 0, 0, height);
    mSetName(asset->fText);
    fBounds = trackRect;

    auto* track = new tRectShape;
    track->mSetBounds(trackRect.fLeft, trackRect.fTop, trackRect.fRight, trackRect.fBottom);
    fOwned.mAdd(track);
    mAddChild(track);

    if (thumb == nullptr)
        thumb = new tSliderThumb;
    fOwned.mAdd(thumb);
    // Member 0 names no image (it is not a member number).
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
    // Follows mAddChild because the thumb's drag area depends on the limits of its parent slider.
    thumb->mClampToDragArea(x, y);
    thumb->mMoveTo(x, y);

    const tRect16& b = thumb->mGetBounds();
    const tPoint16& at = thumb->mGetPosition();
    // Widens the bounds by how far the thumb reaches around its own position. A track 100 long and
    // 0 high with a 10 x 10 thumb centred on its position gives -5, -5, 105, 5.
    SetRect16(fBounds, fBounds.fLeft + b.fLeft - at.fX, fBounds.fTop + b.fTop - at.fY,
              fBounds.fRight + b.fRight - at.fX, fBounds.fBottom + b.fBottom - at.fY);

    const tObjBase* first = mGetFirstChild();
    const tObjBase* behind = first != nullptr ? first->mGetNext() : nullptr;
    fHorizontal = behind == nullptr || Rect16Width(behind->mGetBounds()) > Rect16Height(behind->mGetBounds());

    // Binding comes last, as a sync places the thumb and so needs both children and fHorizontal.
    if (mGetName().mLength() != 0)
        ConnectByName(this, mGetName().mGetChars());
}
