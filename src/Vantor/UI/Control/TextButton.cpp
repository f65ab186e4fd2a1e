/*
 * Draws a text button as a bevelled box with a caption and loads both from its asset. The load
 * fills in colours, looks up the caption and sizes the button around it; mDraw then uses the
 * results. mDrawState links the two, as its number selects three neighbouring colours in fColors.
 */
#include "Vantor/UI/Control/TextButton.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/UIText.h"

#include <algorithm>
#include <string>

namespace {

constexpr uint32_t D(uint32_t pixel)
{
    return tTextButton::kDirect16 | pixel;
}

// Each row holds face, light edge and dark edge, and the row number is the result of mDrawState.
constexpr uint32_t kDefaults[12] = {
    D(0x3DEF), D(0x5AD6), D(0x1CE7),  // normal
    D(0x3DEF), D(0x1CE7), D(0x5AD6),  // pressed
    D(0x1CE7), D(0x3DEF), D(0x0000),  // disabled
    D(0x5AD6), D(0x7FFF), D(0x3DEF),  // highlighted
};

constexpr uint16_t kBlack = 0;

}  // namespace

const uint32_t* TextButtonDefaultColors()
{
    return kDefaults;
}

tTextButton::tTextButton()
{
    std::fill(std::begin(fColors), std::end(fColors), kUseDefault);
}

// The order of the checks is the priority: disabled, pressed, then highlighted or focused.
int32_t tTextButton::mDrawState()
{
    if (mIsDisabled())
        return 2;
    if (fState & kPressed)
        return 1;
    if (mIsHighlighted() || mHasFocus())
        return 3;
    return 0;
}

void tTextButton::mDraw(const tRect16* clip)
{
    tSurface* surface = mGetSurface();
    if (surface != nullptr && mIsShown()) {
        const int32_t s = mDrawState();
        const uint16_t face = tTextRecord::ToPixel16(fColors[3 * s]);
        const uint16_t light = tTextRecord::ToPixel16(fColors[3 * s + 1]);
        const uint16_t dark = tTextRecord::ToPixel16(fColors[3 * s + 2]);
        const tRect16& b = mGetBounds();
        surface->mFillFramed(face, &b, clip, 0, 0, 0);
        int32_t l = b.fLeft, t = b.fTop, r = b.fRight, bt = b.fBottom;
        auto topLeft = [&](uint16_t c) {
            surface->mDrawLine(c, r, t, l, t, 1, clip);
            surface->mDrawLine(c, l, t, l, bt, 1, clip);
        };
        auto bottomRight = [&](uint16_t c) {
            surface->mDrawLine(c, r, bt, l, bt, 1, clip);
            surface->mDrawLine(c, r, t, r, bt, 1, clip);
        };
        // For bounds (0, 0, 20, 10), light runs along 0, dark along x 18 and y 8, and black along
        // x 19 and y 9.
        if (s != 1) {
            r -= 2, bt -= 2;
            topLeft(light);
            l += 1, t += 1;
            bottomRight(dark);
            l -= 1, t -= 1, r += 1, bt += 1;
            bottomRight(kBlack);
        } else {
            // Pressed swaps the sides: black along 0, light along 1, and dark along x 19 and y 9.
            r -= 1, bt -= 1;
            topLeft(kBlack);
            l += 1, t += 1, r -= 1, bt -= 1;
            topLeft(light);
            r += 1, bt += 1;
            bottomRight(dark);
        }
        // Moves the caption one pixel right and down while the button is held.
        const int16_t shift = (fState & kPressed) != 0 ? 1 : 0;
        tRect16 box = fTextRect;
        OffsetRect16(box, b.fLeft + shift, b.fTop + shift);
        fLabel.mDraw(surface, fCaption, box, 0, clip);
    }
    // Runs even when the button is hidden or has no surface.
    tPushBtnBase::mDraw(clip);
}

void tTextButton::mLoadFromAsset(int32_t assetId)
{
    tControl::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tTextButtonAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    fTargetName = asset->fTargetName;
    fTargetId = asset->fTargetId;
    mResolveTargetId();
    mSetBounds(0, 0, asset->fCaptionSize.fX, asset->fCaptionSize.fY);
    for (int i = 0; i < 12; ++i) {
        const uint32_t colour = asset->fColours.fColours[i];
        fColors[i] = (colour & kUseDefault) != 0 ? kDefaults[i] : colour;
    }
    fLabel = asset->fLabel;
    fLabel.mApplyDefaults(tTextRecord::kDefaultStyle);
    mBindAction();
    tMainStage* scene = GetMainStage();
    if (fLabel.fStringId == 0 && scene != nullptr && fLabel.fText.mLength() != 0)
        fLabel.fStringId = static_cast<uint16_t>(scene->mGetStringId(fLabel.fText));
    fCaption = fLabel.fStringId != 0 && scene != nullptr ? scene->mGetString(fLabel.fStringId) : tString("???");

    const std::u16string caption(fCaption.mGetData(), static_cast<size_t>(fCaption.mLength()));
    const int32_t w = MeasureTextWidth(caption.c_str(), fLabel.fStyleWord);
    const int32_t h = MeasureTextHeight(caption.c_str(), fLabel.fStyleWord);
    const tRect16 b = mGetBounds();
    // Keeps the corner but replaces the asset's size with the caption's.
    mSetBounds(b.fLeft, b.fTop, b.fLeft + w + 20, b.fTop + h + 2);
    const tRect16& sized = mGetBounds();
    fTextRect = tRect16{0, 0, static_cast<int16_t>(sized.fRight - sized.fLeft),
                        static_cast<int16_t>(sized.fBottom - sized.fTop)};
    fTextRect.fLeft += 4;
    fTextRect.fRight -= 4;
    // With the height h + 2 set above, this adds 2 / 2 - 2 = -1.
    fTextRect.fTop += static_cast<int16_t>((fTextRect.fBottom - h) / 2 - 2);
}

bool tTextButton::mSetCaption(const tString& text)
{
    // Bounds and fTextRect keep the size measured at load.
    fCaption = text;
    mInvalidate();
    return true;
}
