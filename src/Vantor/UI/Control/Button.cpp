/*
 * Gives buttons their target and their label, and carries out a press. Loading takes the target
 * from the asset and resolves a name to an id; mPress later uses that name or id. The push button
 * keeps fValue in step with the pointer by setting it before it calls the base method, which
 * updates the visual state and runs the script event.
 */
#include "Vantor/UI/Control/Button.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Script/Media.h"
#include "Vantor/UI/Script/ScriptText.h"
#include "Vantor/UI/StaticText/StaticText.h"

bool IsFileTarget(const tString& name)
{
    return name.mFind('.') >= 0;
}

void tButton::mLoadFromAsset(int32_t assetId)
{
    // The base load comes first because it sets fOptions, which the hit test choice below reads.
    tControl::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tButtonAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    fTargetName = asset->fTargetName;
    fTargetId = asset->fTargetId;
    const uint32_t state = mGetState();
    // Only kHitBounds changes; the other state bits are kept.
    mSetState((fOptions & tControlAsset::kHitAnywhere) != 0 ? state | kHitBounds : state & ~kHitBounds);
    mResolveTargetId();
    // A copy takes the defaults, so the shared asset stays as it was stored. An empty label makes
    // no child.
    tTextRecord label = asset->fLabel;
    label.mApplyDefaults(tTextRecord::kDefaultStyle);
    if (label.fText.mLength() != 0) {
        auto* text = new tStaticText;
        const tRect16& bounds = mGetBounds();
        text->mSetBounds(bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom);
        text->mSetTextRecord(label);
        mAddChild(text);
    }
}

void tButton::mResolveTargetId()
{
    // An id already set wins over the name, and a lookup that gives 0 leaves the target unset.
    if (fTargetId == 0 && fTargetName.mLength() != 0)
        fTargetId = static_cast<uint32_t>(FindScriptObjectId(fTargetName));
}

tPushBtnBase::tPushBtnBase() = default;

void tPushBtnBase::mHighlightOff()
{
    fValue = 0;
    tButton::mHighlightOff();
}

const uint32_t* tPushBtnBase::mGetStateTable()
{
    return fStateTable;
}

void tPushBtnBase::mPress(tPoint16)
{
    // The script event runs before any target is opened or started. A file name then takes
    // precedence over an id, and the bound action comes last, whichever target was used.
    mRunScriptEvent(2, 0);
    if (IsFileTarget(fTargetName)) {
        OpenFileByExtension(this, fTargetName, nullptr, tMediaTriple{}, tMediaTriple{});
    } else if (fTargetId != 0) {
        if (tMainStage* scene = GetMainStage())
            if (auto* target = dynamic_cast<tVisObject*>(scene->mFindObject(fTargetId)))
                target->mStart();
    }
    tActionBase* action = mGetAction();
    if (action != nullptr && dynamic_cast<tUIActionBase*>(action) == nullptr)
        action->mExecute(1, 0);
}

void tPushBtnBase::mSetPressed(tPoint16 point)
{
    fValue = 1;
    tButton::mSetPressed(point);
}

void tPushBtnBase::mSetReleased(tPoint16 point)
{
    fValue = 0;
    tButton::mSetReleased(point);
}

void tPushBtnBase::mHighlightOn()
{
    // Pointer entry alone leaves the value at 0. With the capture held, a press gives 1, leaving
    // the control 0, coming back 1 again, and the release 0.
    if (mHoldsCapture())
        fValue = 1;
    tButton::mHighlightOn();
}

void tPushBtnBase::mOnNotify(int32_t code)
{
    // A notification with no action bound leaves the disabled state alone.
    if ((code == tNotifier::kAttached || code == tNotifier::kChanged) && mGetAction() != nullptr)
        mSetDisabled(0);
}

void tPushBtnBase::mBindAction()
{
    if (fTargetName.mLength() != 0)
        mConnectByName(fTargetName);
}
