/*
 * Gives push buttons their own state labels and lets disabled ones react to the pointer. Loading
 * an asset with label text swaps the text child of the base load for fLabels, which mDraw then
 * paints over the sprite. A shown but disabled button tracks the pointer in fHovered, and its
 * highlight also runs the action.
 */
#include "ui/PushButtons.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/StaticText/StaticText.h"
#include "Vantor/UI/StaticText/TextRecord.h"

uint32_t LabelFontWord(const tTextRecord& record)
{
    // A style word of 0x0200000C gives 0x020C: alignment 2, size 12.
    return ((record.fStyleWord >> 24) & 0xFF) << 8 | (record.fStyleWord & 0xFF);
}

uint16_t LabelColour(const tTextRecord& record)
{
    return static_cast<uint16_t>(record.fColors[0] & 0xFFFF);
}

void DropLoadedLabel(tObjBase& button)
{
    for (tObjBase* child = button.mGetFirstChild(); child != nullptr;) {
        // Read before the child may be deleted, since its link dies with it.
        tObjBase* next = child->mGetNext();
        if (dynamic_cast<tStaticText*>(child) != nullptr) {
            button.mRemoveChild(child, false);
            delete child;
        }
        child = next;
    }
}

tRect16 DrawArea(const tObjBase& object, const tRect16* clip)
{
    return clip != nullptr ? IntersectRect16(object.mGetBounds(), *clip) : object.mGetBounds();
}

void tVQXPushBtn::mDraw(const tRect16* clip)
{
    tPushBtn::mDraw(clip);
    if (fStage != nullptr)
        fLabels.mDrawLabel(fSurface, DrawArea(*this, clip), fBounds, GetValue());
}

void tVQXPushBtn::mLoadFromAsset(int32_t assetId)
{
    const auto* asset = dynamic_cast<const tPushBtnAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    // An id that is no push button asset leaves the button as it was, without even the base load.
    if (asset == nullptr)
        return;
    tPushBtn::mLoadFromAsset(assetId);
    if (asset->fLabel.fText.mLength() == 0)
        return;
    DropLoadedLabel(*this);
    fLabels.mCreateFromTable(LabelColour(asset->fLabel), LabelFontWord(asset->fLabel), asset->fLabel.fText,
                             static_cast<int32_t>(asset->fSprites.fNormal.size()));
}

bool tMouseOverBtn::mHandleEvent(tUIEvent& event)
{
    // Enabled or hidden buttons keep the base handling; only a shown, disabled one goes on.
    if (!mIsDisabled() || !mIsShown())
        return tPushBtn::mHandleEvent(event);
    const bool hit = mHitTest(event.mWord(1), event.mWord(2));
    tMainStage* stage = GetMainStage();
    // Acts on the crossing alone, so moves within the button don't run the action again.
    if (hit && !fHovered) {
        if (stage != nullptr)
            stage->mSetHoverObject(this);
        fHovered = true;
        mHighlightOn();
    } else if (!hit && fHovered) {
        if (stage != nullptr)
            stage->mSetHoverObject(nullptr);
        fHovered = false;
    }
    return hit;
}

namespace {

// Phase 2 of the button's action (not of a script's).
void RunEnterPhase(const tActionUser& button)
{
    tActionBase* action = button.mGetAction();
    if (action != nullptr && dynamic_cast<tUIActionBase*>(action) == nullptr)
        action->mExecute(1, 2);
}

}  // namespace

void tMouseOverBtn::mHighlightOn()
{
    tPushBtn::mHighlightOn();
    RunEnterPhase(*this);
}

void tHelpTextButton::mHighlightOn()
{
    tTextButton::mHighlightOn();
    RunEnterPhase(*this);
}
