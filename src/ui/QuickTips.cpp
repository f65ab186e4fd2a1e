/*
 * Keeps one tip box per manager and reuses it from show to show. mShow creates it when needed,
 * puts it on the current stage and has mLayout measure the text and place the box; mHide takes it
 * off its parent and mShutdown deletes it. Manager and box point at each other, so the box's
 * destructor clears fTip.
 */
#include "ui/QuickTips.h"

#include "Vantor/UI/Cast/Asset.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/UIText.h"
#include "ui/StageArea.h"

#include <string>

namespace {

std::u16string Terminated(const tString& text)
{
    return {text.mGetData(), static_cast<size_t>(text.mLength())};
}

}  // namespace

tQuickTipMgr_VQX::tQuickTipText::~tQuickTipText()
{
    // If the box is deleted from outside the manager, the next mShow makes a new one instead of
    // using a dead pointer.
    if (fOwner != nullptr && fOwner->fTip == this)
        fOwner->fTip = nullptr;
}

bool tQuickTipMgr_VQX::tQuickTipText::mHitTest(int32_t, int32_t)
{
    // The box can lie under the pointer, and a hit would hide the control below it from hit
    // testing.
    return false;
}

tRect16 tQuickTipMgr_VQX::TipBox(int32_t w, int32_t h, int32_t x, int32_t y, const tRect16& stage)
{
    int32_t top = 0;
    int32_t bottom = 0;
    if (y <= Rect16Height(stage) / 2) {
        top = y + kBelow;
        bottom = top + h;
    } else {
        // The margins are added to the bottom later, so the box ends 4 pixels above the point: y
        // 301 with h 10 gives 283 to 297.
        bottom = y - kAbove;
        top = bottom - h;
    }
    const tRect16 box = MakeRect16(x, top, x + w + 2 * kMarginX, bottom + 2 * kMarginY);
    return MoveRect16Inside(box, stage);
}

void tQuickTipMgr_VQX::tQuickTipText::mLayout(const tString& text, int32_t x, int32_t y)
{
    fText = text;
    if (text.mLength() == 0) {
        mSetBounds(0, 0, 0, 0);
        return;
    }
    const std::u16string chars = Terminated(text);
    const int32_t w = MeasureTextWidth(chars.c_str(), kFont);
    const int32_t h = MeasureTextHeight(chars.c_str(), kFont);
    const tRect16 box = TipBox(w, h, x, y, CurrentStageArea());
    mSetBounds(box.fLeft, box.fTop, box.fRight, box.fBottom);
}

void tQuickTipMgr_VQX::tQuickTipText::mDraw(const tRect16* clip)
{
    tSurface* surface = mGetSurface();
    if (surface == nullptr || mGetStage() == nullptr || fText.mLength() == 0)
        return;
    const tRect16 area = clip != nullptr ? IntersectRect16(fBounds, *clip) : fBounds;
    if (Rect16Empty(area))
        return;
    // The frame follows the full bounds and area only limits the painting, so a partial redraw
    // puts no outline at the clip's edges.
    surface->mFillFramed(kFill, &fBounds, &area, 1, 1, kInk);
    const std::u16string chars = Terminated(fText);
    DrawTextAt(surface, fBounds.fLeft + kMarginX, fBounds.fTop + kMarginY, kInk, kFont, chars.c_str(), &area);
}

tQuickTipMgr_VQX::~tQuickTipMgr_VQX()
{
    mShutdown();
}

void tQuickTipMgr_VQX::mShutdown()
{
    mHide();
    delete fTip;
    fTip = nullptr;
}

void tQuickTipMgr_VQX::mHide()
{
    tStageBase* stage = GetCurrentUIStage();
    if (fTip != nullptr && stage != nullptr && fTip->mGetParent() != nullptr)
        fTip->mGetParent()->mRemoveChild(fTip, true);
}

bool tQuickTipMgr_VQX::mShow(const tString& text, int32_t x, int32_t y)
{
    tStageBase* stage = GetCurrentUIStage();
    if (text.mLength() == 0 || text[0] == 0 || stage == nullptr)
        return false;
    if (fTip == nullptr)
        fTip = new tQuickTipText(this);
    if (fTip->mGetParent() == nullptr)
        stage->mAddChild(fTip);
    fTip->mMarkShown();
    fTip->mLayout(text, x, y);
    return true;
}

tQuickTipMgr_Base* QuickTipMgr()
{
    static tQuickTipMgr_VQX manager;
    return &manager;
}

void tQuickTipRectangle::mLoadFromAsset(int32_t assetId)
{
    tVisObject::mLoadFromAsset(assetId);
    mSetAssetId(assetId);
    // Another kind of asset leaves the bounds alone, though the id is already taken.
    if (const auto* asset = dynamic_cast<const tGenericRectAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId))))
        mSetBounds(0, 0, asset->fWidth, asset->fHeight);
}
