/*
 * Bars that show a number as a filled part of their bounds. A gauge attached to a value is told of
 * changes through mOnNotify, reads the value and its limits in mRefresh and is drawn by mDraw from
 * the rectangle mFillRect works out. The setters just store and mark the gauge dirty; mRefresh
 * then asks for the redraw. Derived gauges force the direction, publish the value under a name or
 * flash, and the transporter gauge puts a similar bar on a value button.
 */
#include "ui/Gauge.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Surface/Surface.h"
#include "ui/DragBar.h"
#include "ui/UIControlHelpers.h"
#include "ui/WidgetStats.h"
#include "values/MinMaxFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

tGauge::~tGauge()
{
    Detach();
}

// Values that are not finite are ignored, and others are clamped to the current limits.
void tGauge::mSetValue(float value)
{
    if (!std::isfinite(value))
        return;
    if (value < fMinimum)
        value = fMinimum;
    if (value > fMaximum)
        value = fMaximum;
    // Compared with the stored value, not the last one passed in, so small steps add up until they
    // reach kStoreStep.
    if (std::fabs(value - fValue) < kStoreStep)
        return;
    fValue = value;
    fDirty = 1;
}

void tGauge::SetMinimum(float value)
{
    if (!std::isfinite(value))
        return;
    // A minimum above the maximum stops at the maximum, which keeps the range from turning
    // negative.
    if (value > fMaximum)
        value = fMaximum;
    if (std::fabs(value - fMinimum) >= kStoreStep) {
        fMinimum = value;
        fDirty = 1;
    }
    // The value is brought back into the range after the limit has moved; SetMaximum does the same
    // from the other side.
    if (fValue < fMinimum)
        mSetValue(fMinimum);
}

void tGauge::SetMaximum(float value)
{
    if (!std::isfinite(value))
        return;
    if (value < fMinimum)
        value = fMinimum;
    if (std::fabs(value - fMaximum) >= kStoreStep) {
        fMaximum = value;
        fDirty = 1;
    }
    if (fValue > fMaximum)
        mSetValue(fMaximum);
}

void tGauge::mRefresh()
{
    if (const auto* subject = dynamic_cast<const tMinMaxFloat*>(mGetNotifier())) {
        const float minimum = subject->mGetMin();
        const float maximum = subject->mGetMax();
        const float value = subject->GetFloatValue();
        SetMinimum(minimum);
        SetMaximum(maximum);
        // Set after both limits, so that it is clamped to the new range and not the old one.
        mSetValue(value);
    }
    // Outside the branch above, so a gauge set by hand, without a subject, is redrawn too.
    if (fDirty != 0) {
        mInvalidate();
        fDirty = 0;
    }
}

int32_t tGauge::GetValue()
{
    return BarTruncate(fValue);
}

void tGauge::mOnNotify(int32_t code)
{
    switch (code) {
    case tNotifier::kAttached:
        mSetDisabled(0);
        mRefresh();
        break;
    case tNotifier::kDetached:
        // With a minimum of 0, value and range both end at 0, which mFillRect turns into an empty
        // bar.
        mSetValue(0.0f);
        SetMaximum(0.0f);
        mSetDisabled(1);
        break;
    case tNotifier::kChanged:
        mRefresh();
        break;
    default:
        break;
    }
}

// The fill grows from the left or from the bottom. With a length of 40, limits 0 and 1 and a value
// of 0.75, 30 pixels are filled: the right edge is left + 30, or the top is bottom - 30.
tRect16 tGauge::mFillRect() const
{
    const float range = fMaximum - fMinimum;
    // A range close to zero counts as empty, which also avoids dividing by zero.
    const float fraction = range < 0.0001f ? 0.0f : (fValue - fMinimum) / range;
    const int32_t filled = BarTruncate(static_cast<float>(fLength) * fraction);
    tRect16 fill = fBounds;
    if (fHorizontal != 0)
        fill.fRight = static_cast<int16_t>(std::clamp<int32_t>(fill.fLeft + filled, INT16_MIN, INT16_MAX));
    else
        fill.fTop = static_cast<int16_t>(std::clamp<int32_t>(fill.fBottom - filled, INT16_MIN, INT16_MAX));
    return fill;
}

void tGauge::mDraw(const tRect16* clip)
{
    if (fStage == nullptr || fSurface == nullptr)
        return;
    tRect16 fill = mFillRect();
    if (clip != nullptr)
        fill = IntersectRect16(fill, *clip);
    if (Rect16Empty(fill))
        return;
    // The sprite keeps its place and is clipped to the fill, so a rising value uncovers more of
    // the image instead of stretching it.
    if (mGetSprite() != nullptr)
        fSurface->mDrawSprite(mGetSprite(), fPosition.fX, fPosition.fY, &fill, 0, 1);
    else
        fSurface->mFillRect(static_cast<uint16_t>(fFillColour & 0xFFFF), &fill, 0, 0, 0);
}

void tGauge::mReconnect(const tString& name)
{
    // Let go of the old value first, so the gauge does not stay attached under its new name.
    Detach();
    mSetName(name);
    ConnectByName(this, name.mGetChars());
}

void tGauge::mLoadFromAsset(int32_t assetId)
{
    const tAsset* asset = gCastMgr.mGetCast(static_cast<uint32_t>(assetId));
    if (const auto* button = dynamic_cast<const tPushBtnAsset*>(asset)) {
        tGenericRect::mLoadFromAsset(assetId);
        if (!button->fSprites.fNormal.empty())
            mSetSprite(static_cast<uint32_t>(mAbsoluteAssetId(static_cast<int32_t>(button->fSprites.fNormal.front()))));
        // A button asset names its value by its target name, as a value button's does.
        if (button->fTargetName.mLength() != 0)
            mReconnect(button->fTargetName);
    } else {
        tGenericRect::mLoadFromAsset(assetId);
        if (const auto* rect = dynamic_cast<const tGenericRectAsset*>(asset)) {
            SetRect16(fBounds, 0, 0, rect->fWidth, rect->fHeight);
            if (rect->fText.mLength() != 0)
                mReconnect(rect->fText);
        }
    }
    const int32_t width = Rect16Width(fBounds);
    const int32_t height = Rect16Height(fBounds);
    // The longer side sets the direction; a square gauge is vertical.
    fHorizontal = width > height ? 1 : 0;
    fLength = fHorizontal != 0 ? width : height;
}

void tVertGauge::mLoadFromAsset(int32_t assetId)
{
    tGauge::mLoadFromAsset(assetId);
    // After the base call, which would otherwise set the direction from the shape.
    fHorizontal = 0;
}

tPublishingGauge::tPublishingGauge(const char* name) : fName(name)
{
    UISetNamedObject(&fPublished, tString(name));
}

tPublishingGauge::~tPublishingGauge()
{
    // The name was given the address of fPublished, so it is withdrawn while that member still
    // exists.
    UITakeOwnNamedObject(&fPublished, tString(fName));
}

void tPublishingGauge::mRefresh()
{
    tGauge::mRefresh();
    // After the base refresh, so what is published is the clamped value that the bar shows.
    fPublished.Set(fValue);
}

tSpeedGauge::tSpeedGauge() : tPublishingGauge("PlayerShipSpeed")
{
    mSetActive(1);
}

void tSpeedGauge::mSetFlashing(uint8_t flashing)
{
    // mTick reads this shared flag, so it has to be kept in step with the flasher's own state.
    SpeedGaugeFlashing() = flashing;
    tFlasher::mSetFlashing(flashing);
}

void tSpeedGauge::mTick()
{
    tPublishingGauge::mTick();
    if (SpeedGaugeFlashing() == 1) {
        double now = 0.0;
        // Without a clock reading the phase stays as it is.
        if (FlashClockNow(now) && now > fNextToggle) {
            fPhase = fPhase != 0 ? 0 : 1;
            fNextToggle = now + kBlinkMicros;
            mInvalidate();
        }
    } else if (fPhase == 0) {
        // When flashing stops in the off phase, the gauge returns to its normal bar.
        fPhase = 1;
        mInvalidate();
    }
}

void tSpeedGauge::mDraw(const tRect16* clip)
{
    if (fPhase != 0) {
        tGauge::mDraw(clip);
        return;
    }
    if (fStage == nullptr || fSurface == nullptr || mGetSprite() == nullptr)
        return;
    // In the off phase the sprite is clipped by the caller's rectangle alone, so flashing
    // alternates between the bar at its level and the whole image.
    fSurface->mDrawSprite(mGetSprite(), fPosition.fX, fPosition.fY, clip, 0, 1);
}

// The transporter gauge.

void tTransporterGauge::mSetLevel(float level)
{
    // NaN is unequal to itself, so such a level is stored and redrawn each time; mBarRect shows it
    // as empty.
    if (level == fLevel)
        return;
    fLevel = level;
    mInvalidate();
}

void tTransporterGauge::mSetBarMaximum(float maximum)
{
    if (maximum == fMaximum)
        return;
    fMaximum = maximum;
    mInvalidate();
}

// Attaching prepares the bar's image and full height, then goes on to read the value as a change
// does. Detaching and other codes return early.
void tTransporterGauge::mOnNotify(int32_t code)
{
    if (code == tNotifier::kDetached) {
        mSetDisabled(1);
        return;
    }
    if (code == tNotifier::kAttached) {
        mSetDisabled(0);
        const std::vector<uint32_t>& normal = mGetSprites().mGetLists().fNormal;
        fBarImage = !normal.empty() ? gCastMgr.mFindItemData(normal.front()) : nullptr;
        fBarHeight = static_cast<float>(Rect16Height(fBounds));
    } else if (code != tNotifier::kChanged) {
        return;
    }
    if (const auto* stat = dynamic_cast<const tValueTransporterStat*>(mGetNotifier())) {
        const tTransporterStat value = stat->Get();
        // The state becomes the button's value; at 0 mDraw draws nothing at all.
        SetCommand(value.fState);
        mSetLevel(value.fLevel);
        mSetBarMaximum(value.fMaximum);
    }
}

// Measured up from the bottom: a height of 40 with level 3 of 4 gives a bar of 30.
tRect16 tTransporterGauge::mBarRect() const
{
    const float fraction = fMaximum < 0.0001f || !std::isfinite(fLevel) ? 0.0f : fLevel / fMaximum;
    tRect16 bar = fBounds;
    const int32_t shown = BarTruncate(fBarHeight * fraction);
    bar.fTop = static_cast<int16_t>(std::clamp<int32_t>(bar.fBottom - shown, INT16_MIN, INT16_MAX));
    return bar;
}

void tTransporterGauge::mDraw(const tRect16* clip)
{
    if (fValue == 0 || fStage == nullptr || fBarImage == nullptr)
        return;
    tValueBtn::mDraw(clip);
    // A level above the maximum would reach past the top, so the bar is cut to the bounds.
    tRect16 bar = IntersectRect16(mBarRect(), fBounds);
    if (clip != nullptr)
        bar = IntersectRect16(bar, *clip);
    if (!Rect16Empty(bar) && fSurface != nullptr)
        fSurface->mDrawSprite(fBarImage, fPosition.fX, fPosition.fY, &bar, 0, 1);
}
