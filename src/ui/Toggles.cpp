/*
 * Draws and updates toggles, selectors and gauges on top of the value button, mostly by using the
 * current value as an index into sprite and label lists. Loading fills a label per state, updates
 * pick a sprite and draws put the label over it. The observing controls take their values in mRead
 * when a notification comes, and redraw on a change. The flashing variants stop their flashing
 * before they pass a press on.
 */
#include "ui/Toggles.h"

#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Surface/Surface.h"
#include "ui/WidgetStats.h"

#include <algorithm>

namespace {

// The value-button load of a labelled toggle: the labels from the entry its text names.
void LoadLabels(tValueBtn& button, tStateLabelSet& labels, int32_t assetId)
{
    const auto* asset = dynamic_cast<const tValueBtnAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    // The qualified call keeps to the base load; a virtual call would come back to the toggle's
    // own override, which calls this function, without end.
    button.tValueBtn::mLoadFromAsset(assetId);
    if (asset->fLabel.fText.mLength() == 0)
        return;
    DropLoadedLabel(button);
    // The number of normal sprites caps the labels: with three sprites, a table entry of five
    // variants gives three labels.
    labels.mCreateFromTable(LabelColour(asset->fLabel), LabelFontWord(asset->fLabel), asset->fLabel.fText,
                            static_cast<int32_t>(asset->fSprites.fNormal.size()));
}

}  // namespace

bool ShowListSprite(tControl& control, const std::vector<uint32_t>& list, int32_t index)
{
    // An index outside the list leaves the picture alone and answers false, which lets the callers
    // try another list or index.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return false;
    control.mShowSprite(list[static_cast<size_t>(index)]);
    return true;
}

bool IsHighlightedOrHeld(tControl& control)
{
    return control.mIsHighlighted() || control.mHoldsCapture();
}

// tPushToggle.

void tPushToggle::mDraw(const tRect16* clip)
{
    tValueBtn::mDraw(clip);
    // Drawn after the button, so the label lies over the sprite. The set clamps fValue, so a value
    // past the last label draws the last one.
    if (fStage != nullptr)
        fLabels.mDrawLabel(fSurface, DrawArea(*this, clip), fBounds, fValue);
}

void tPushToggle::mLoadFromAsset(int32_t assetId)
{
    LoadLabels(*this, fLabels, assetId);
}

void tPushToggle::mHighlightOff()
{
    mResetState();
    fControlFlags &= ~kHovered;
    // The hover flag is cleared before the sprite is picked. The qualified call uses this class's
    // choice of sprite even when a derived class overrides it.
    tPushToggle::mUpdateState();
}

void tPushToggle::mUpdateState()
{
    // The base runs first, so the sprite chosen below has the last word. With two highlighted and
    // three normal sprites, a highlighted toggle of value 2 shows normal sprite 2; a value of 5
    // shows normal sprite 0.
    tValueBtn::mUpdateState();
    const tSpriteLists& lists = mGetSprites().mGetLists();
    if (IsHighlightedOrHeld(*this) && ShowListSprite(*this, lists.fHighlighted, fValue))
        return;
    if (!ShowListSprite(*this, lists.fNormal, fValue))
        ShowListSprite(*this, lists.fNormal, 0);
}

void tPushToggle::mPress(tPoint16 point)
{
    tValueBtn::mPress(point);
}

void tPushToggle::mHighlightOn()
{
    tVisStateObject::mSetHighlighted(1);
    mUpdateState();
}

// tDisableToggle.

void tDisableToggle::mDraw(const tRect16* clip)
{
    tValueBtn::mDraw(clip);
    // An override text is a set of one label, so its index is 0 whatever the value.
    if (fStage != nullptr)
        fLabels.mDrawLabel(fSurface, DrawArea(*this, clip), fBounds, fOverride != 0 ? 0 : fValue);
}

void tDisableToggle::mLoadFromAsset(int32_t assetId)
{
    LoadLabels(*this, fLabels, assetId);
}

void tDisableToggle::mHighlightOff()
{
    mResetState();
    fControlFlags &= ~kHovered;
    mUpdateState();
}

void tDisableToggle::mHighlightOn()
{
    tVisStateObject::mSetHighlighted(1);
    mUpdateState();
}

void tDisableToggle::mUpdateState()
{
    tValueBtn::mUpdateState();
    const std::vector<uint32_t>& normal = mGetSprites().mGetLists().fNormal;
    if (normal.empty())
        return;
    const int32_t count = static_cast<int32_t>(normal.size());
    // In this toggle the normal list has fixed places: 3 is the disabled sprite and 2 the
    // highlighted one. A shorter list falls through to the value, so a disabled toggle with three
    // sprites shows the sprite of its value. A value outside the list, negative ones included,
    // shows the first.
    if (mIsDisabled() && count >= 4)
        ShowListSprite(*this, normal, 3);
    else if (!mIsDisabled() && IsHighlightedOrHeld(*this) && count >= 3)
        ShowListSprite(*this, normal, 2);
    else if (!ShowListSprite(*this, normal, fValue))
        ShowListSprite(*this, normal, 0);
}

void tDisableToggle::mPress(tPoint16 point)
{
    fValue = -fValue;
    tValueBtn::mPress(point);
}

void tDisableToggle::mSetOverrideText(const tString& text)
{
    fOverrideText = text;
    fOverride = 1;
    // Font word 8 means size 8 with alignment 0. The new set replaces the labels loaded from the
    // table.
    fLabels.mCreateSingle(0, 8, text);
    mInvalidate();
}

void tDisableToggle::mSetOverrideChars(const char16_t* text)
{
    // Null ends the override and leaves no label at all, since the table's labels were replaced; a
    // load from an asset fills the set again.
    if (text == nullptr) {
        fOverrideText = tString();
        fOverride = 0;
        fLabels.mReset();
        mInvalidate();
        return;
    }
    mSetOverrideText(tString(text));
}

// tMultiStateSel.

void tMultiStateSel::mSetOn(uint8_t on)
{
    // Any nonzero flag becomes 1, because it is added to the base: a larger number would reach
    // into the next state's pair.
    fOn = on != 0 ? 1 : 0;
    fValue = fBaseState + fOn;
    mUpdateState();
    mInvalidate();
}

void tMultiStateSel::mPress(tPoint16)
{
    // Flips the flag without calling the value button's press.
    mSetOn(fOn != 0 ? 0 : 1);
}

void tMultiStateSel::mRead()
{
    const auto* value = dynamic_cast<const tValue<int32_t>*>(mGetNotifier());
    if (value == nullptr)
        return;
    // Each observed value owns two positions, off and on: a value of 3 gives base 6, shown as 6
    // when off and 7 when on. An unchanged base returns early, and fOn survives a change of base.
    const int32_t base = SaturatedTruncation(2.0f * static_cast<float>(value->Get()));
    if (base == fBaseState)
        return;
    fBaseState = base;
    fValue = fBaseState + fOn;
    mUpdateState();
    mInvalidate();
}

void tMultiStateSel::mOnNotify(int32_t code)
{
    switch (code) {
    case tNotifier::kAttached:
        mSetDisabled(0);
        mRead();
        break;
    case tNotifier::kDetached:
        mSetDisabled(1);
        break;
    case tNotifier::kChanged:
        mRead();
        break;
    default:
        break;
    }
}

// tTallyButton.

void tTallyButton::mSetDisabled(int32_t flag)
{
    // Disabling this button means not drawing it; the base's disabled state is left untouched.
    fHidden = flag != 0 ? 1 : 0;
    mInvalidate();
}

void tTallyButton::mDraw(const tRect16* clip)
{
    if (fHidden == 0)
        tValueBtn::mDraw(clip);
}

// tVarImageBtn.

tVarImageBtn::tVarImageBtn()
{
    mHide();
}

void tVarImageBtn::mDraw(const tRect16* clip)
{
    if (fBlank == 0)
        tValueBtn::mDraw(clip);
}

void tVarImageBtn::mSetBlank(uint8_t blank)
{
    // Stored first, because mShowIfNotBlank reads the flag.
    fBlank = blank;
    if (blank != 0)
        mHide();
    else
        mShowIfNotBlank();
}

void tVarImageBtn::mShowIfNotBlank()
{
    // A caller may ask for the button at any time; while it is blank the request does nothing, and
    // clearing the flag through mSetBlank shows it.
    if (fBlank == 0) {
        mMarkShown();
        mInvalidate();
    }
}

// tCaptureGauge.

void tCaptureGauge::mRead()
{
    const auto* value = dynamic_cast<const tValueCaptureStat*>(mGetNotifier());
    if (value == nullptr)
        return;
    const tCaptureStat stat = value->Get();
    if (stat.fRace != fRace) {
        fRace = stat.fRace;
        // Race 18 gets command 0 and the others their number plus one, so race 2 gets command 3.
        SetCommand(fRace == 18 ? 0 : fRace + 1);
        mInvalidate();
    }
    if (stat.fSecond != fSecond) {
        fSecond = stat.fSecond;
        mInvalidate();
    }
    if (stat.fProgress != fProgress) {
        fProgress = stat.fProgress;
        mInvalidate();
    }
}

void tCaptureGauge::mOnNotify(int32_t code)
{
    switch (code) {
    case tNotifier::kAttached:
        mSetDisabled(0);
        mRead();
        break;
    case tNotifier::kDetached:
        mSetDisabled(1);
        break;
    case tNotifier::kChanged:
        mRead();
        break;
    default:
        break;
    }
}

tRect16 tCaptureGauge::mBarRect() const
{
    tRect16 bar = fBounds;
    // Written as a negation so that a progress that is not a number also gives an empty bar.
    if (!(fProgress > 0.0f))
        return tRect16{};
    const float width = static_cast<float>(Rect16Width(fBounds)) * std::min(fProgress, 1.0f);
    // The right edge stays and the left one moves, so the bar grows leftwards: a width of 200 at
    // progress 0.25 keeps the rightmost 50. Progress above 1 counts as full.
    bar.fLeft = static_cast<int16_t>(bar.fRight - SaturatedTruncation(width));
    return bar;
}

void tCaptureGauge::mDraw(const tRect16* clip)
{
    tValueBtn::mDraw(clip);
    if (fStage == nullptr || fSurface == nullptr)
        return;
    // The bar uses the first normal sprite, looked up on the first draw that finds one and kept
    // for later draws.
    if (fBarImage == nullptr) {
        const std::vector<uint32_t>& normal = mGetSprites().mGetLists().fNormal;
        if (!normal.empty())
            fBarImage = gCastMgr.mFindItemData(normal.front());
    }
    const tRect16 bar = mBarRect();
    if (fBarImage == nullptr || Rect16Empty(bar))
        return;
    const tRect16 area = clip != nullptr ? IntersectRect16(bar, *clip) : bar;
    // The image is placed at the control's position whatever the progress; the area passed with it
    // is what narrows to the bar.
    fSurface->mDrawSprite(fBarImage, fPosition.fX, fPosition.fY, &area, 0, 1);
}

// The flashing buttons.

void tFlashButton::mTick()
{
    tVQXPushBtn::mTick();
    // Comes after the base tick, so that the flash picture replaces whatever that tick showed.
    ShowFlashPicture(*this, *this, GetValue());
}

void tFlashButton::mPress(tPoint16 point)
{
    // Turned off before the base press, so that the press is handled with the flashing already
    // over.
    mSetFlashing(0);
    tVQXPushBtn::mPress(point);
}

void tFlashPToggle::mTick()
{
    tPushToggle::mTick();
    // The toggle's value goes along, so the flash picture can follow the state the toggle is in.
    ShowFlashPicture(*this, *this, fValue);
}

void tFlashPToggle::mPress(tPoint16 point)
{
    mSetFlashing(0);
    tPushToggle::mPress(point);
}
