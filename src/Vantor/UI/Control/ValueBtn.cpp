/*
 * Steps a button's value between 0 and a maximum read from its asset, and shows it through sprite
 * lists. A press and a change of the bound integer value are the two inputs; both end in
 * mUpdateState, which applies the sprites again. A press sends its result back to the bound value.
 */
#include "Vantor/UI/Control/ValueBtn.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Script/Media.h"
#include "values/Value.h"

void tValueBtn::SetCommand(int32_t value)
{
    // With a maximum of 3, -1 becomes 3 and 4 becomes 0.
    if (value < 0)
        value = fMaxValue;
    if (value > fMaxValue)
        value = 0;
    // An equal value stops here, so a bound value that echoes a press causes no second update.
    if (value != fValue) {
        fValue = value;
        mUpdateState();
    }
}

void tValueBtn::mLoadFromAsset(int32_t assetId)
{
    tButton::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tValueBtnAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset == nullptr)
        return;
    fMaxValue = static_cast<int16_t>(asset->fLargestValue);
    fSprites.mSetLists(asset->fSprites);
    fSprites.mHold(*this);
    fSprites.mApply(*this);
    if (fTargetName.mLength() != 0)
        mConnectByName(fTargetName);
}

const uint32_t* tValueBtn::mGetStateTable()
{
    return fStateTable;
}

void tValueBtn::mUpdateState()
{
    tButton::mUpdateState();
    fSprites.mApply(*this);
}

void tValueBtn::mPress(tPoint16)
{
    fValue += 1;
    if (fValue > fMaxValue || fValue < 0)
        fValue = 0;
    mRunScriptEvent(2, 0);
    mUpdateState();
    if (IsFileTarget(fTargetName)) {
        if (fValue == 1)
            OpenFileByExtension(this, fTargetName, nullptr, tMediaTriple{}, tMediaTriple{});
        else if (fValue == 0)
            CloseFileByName(this, fTargetName);
    }
    if (auto* value = dynamic_cast<tValue<int32_t>*>(mGetNotifier()))
        value->Set(GetValue());
}

void tValueBtn::mOnNotify(int32_t code)
{
    // Attaching does not return: it goes on to take over the bound value at once.
    if (code == tNotifier::kAttached)
        mSetDisabled(0);
    else if (code == tNotifier::kDetached) {
        mSetDisabled(1);
        return;
    } else if (code != tNotifier::kChanged)
        return;
    if (auto* value = dynamic_cast<tValue<int32_t>*>(mGetNotifier()))
        SetCommand(value->Get());
}
