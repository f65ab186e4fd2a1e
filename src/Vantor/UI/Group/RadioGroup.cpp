/*
 * Keeps one button of a group switched on, whether the choice comes as a click or as an index. A
 * click passes through mHandleEvent, which turns the old button off and leaves the clicked one to
 * the base class. mSelectIndex has no click to pass on, so it steps both buttons itself, and it
 * runs no notification. Both paths share the selected button and the current and previous index.
 */
#include "Vantor/UI/Group/RadioGroup.h"

#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "values/Value.h"

namespace {

// The command a value button takes as a press: it steps its value.
void SendCommand(tObjBase* button)
{
    tUIEvent command;
    command.mSetType(nUIEvent::kCommand);
    command.mSetWord(3, button->mGetAssetId());
    command.mSetObject(4, button);
    command.mSetWord(5, 1);
    // With a maximum of 1 a step takes 1 back to 0, so this turns a button off only if it is on.
    button->mHandleEvent(command);
}

// Counts value buttons from the last child backwards, each child's own children before
// its previous sibling; the n-th one, or null.
tObjBase* NthValueButton(tObjBase* parent, int32_t& n)
{
    for (tObjBase* child = parent->mGetLastChild(); child != nullptr; child = child->mGetPrevious()) {
        if (dynamic_cast<tValueBtn*>(child) != nullptr && --n == 0)
            return child;
        if (tObjBase* found = NthValueButton(child, n))
            return found;
    }
    return nullptr;
}

}  // namespace

bool tRadioGroup::mHandleEvent(tUIEvent& event)
{
    if (event.mType() == nUIEvent::kCommand) {
        // The object word is compared, never followed: it may name no object of ours.
        const void* target = event.mObject<const void>(4);
        int32_t before = 0;
        tObjBase* child = mGetFirstChild();
        for (; child != nullptr && child != target; child = child->mGetNext())
            ++before;
        if (child != nullptr) {
            // Passing this click on would step the selected button again and turn it off.
            if (child == fSelected)
                return true;
            if (fSelected != nullptr)
                SendCommand(fSelected);
            fPrevIndex = fIndex;
            // With three children, the first has 0 before it and gets 3; the last has 2 before it
            // and gets 1.
            fIndex = static_cast<int32_t>(mGetChildCount()) - before;
            fSelected = child;
            mNotifySelection();
        }
    }
    return tVisGroup::mHandleEvent(event);
}

tObjBase* tRadioGroup::mRemoveChild(tObjBase* child, bool hide)
{
    // Climbs from the selected button, so removing a holder above it counts too; this needs the
    // parent links, hence it comes before the base call.
    for (tObjBase* at = fSelected; at != nullptr && at != this; at = at->mGetParent())
        if (at == child) {
            fSelected = nullptr;
            break;
        }
    return tVisGroup::mRemoveChild(child, hide);
}

void tRadioGroup::mForgetSelection()
{
    fSelected = nullptr;
    fPrevIndex = 0;
    fIndex = 0;
}

void tRadioGroup::mSelectIndex(int32_t n)
{
    if (n == fIndex || n < 1)
        return;
    // NthValueButton counts its argument down to 0, and n is still needed as the new index.
    int32_t count = n;
    tObjBase* chosen = NthValueButton(this, count);
    if (chosen == nullptr)
        return;
    if (fSelected != nullptr)
        SendCommand(fSelected);
    SendCommand(chosen);
    fSelected = chosen;
    fPrevIndex = fIndex;
    fIndex = n;
}

void tRadioGroup::mNotifySelection()
{
    mRunScriptEvent(2, 0);
    if (auto* value = dynamic_cast<tValue<int32_t>*>(mGetNotifier()))
        value->Set(GetValue());
}

void tRadioGroup::mLoadFromAsset(int32_t assetId)
{
    tVisGroup::mLoadFromAsset(assetId);
    const auto* asset = dynamic_cast<const tRadioGroupAsset*>(gCastMgr.mGetCast(static_cast<uint32_t>(assetId)));
    if (asset != nullptr && asset->fNotifierName.mLength() != 0)
        mConnectByName(asset->fNotifierName);
}
