/*
 * Works on lists of child controls: the groups find, number, rename, enable and select the buttons
 * beneath them by walking siblings and casting to the kind they need. A click reaches a group as a
 * command event, and the radios adjust flashing or selection around the base radio's handling of
 * it. The lookup by name at the end goes through the stage and then the groups that FlashGroups
 * holds. Selecting relies on one order: the old item's value goes to 0 before the selection is
 * forgotten or replaced.
 */
#include "ui/ButtonGroups.h"

#include "Vantor/UI/Group/FindDescendant.h"
#include "ui/Flasher.h"
#include "ui/PushButtons.h"
#include "ui/SystemButtons.h"
#include "ui/Toggles.h"
#include "ui/UICommands.h"
#include "ui/UIStage.h"
#include "ui/ValueIntStat.h"

namespace {

tVarImageBtn* FindBoundButton(const tObjBase& group, const tString& name)
{
    for (tObjBase* child = group.mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (auto* button = dynamic_cast<tVarImageBtn*>(child); button != nullptr && button->mGetName() == name)
            return button;
    return nullptr;
}

// The target is an address taken from an event. It is only compared, not followed, so it may be
// null or point to something outside the group.
bool IsChild(const tObjBase& group, const void* target)
{
    for (tObjBase* child = group.mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (child == target)
            return true;
    return false;
}

tString Prefixed(const tString& prefix, const tString& name)
{
    tString out = prefix;
    out += name;
    return out;
}

// Whether the button, with a system and connected under its new name, no longer watches
// what it is to show.
bool LosesItsSystem(const tSystemButton& button)
{
    const tNotifier* watched = button.mGetNotifier();
    if (button.mGetSystem() == nullptr || dynamic_cast<const tUIShipSystem*>(watched) != nullptr)
        return false;
    // In mode 0 a tValueIntStat is an answer too. A plain int value or no value at all is not, and
    // in other modes a tValueIntStat is not either.
    return button.mGetMode() != 0 || dynamic_cast<const tValueIntStat*>(watched) == nullptr;
}

}  // namespace

// tVarButtonGroup.

void tVarButtonGroup::mBindPrefix(const tString& text)
{
    // Calls stack with the latest prefix in front: "A" and then "B" turn "x" into "A.x" and then
    // "B.A.x".
    tString prefix = text;
    prefix += ".";
    mSetName(Prefixed(prefix, mGetName()));
    for (tObjBase* child = mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
        // Push buttons, and children that are no tVisNotifiee, keep their names and connections.
        auto* bound = dynamic_cast<tVisNotifiee*>(child);
        if (bound == nullptr || dynamic_cast<tPushBtn*>(child) != nullptr)
            continue;
        const tString name = Prefixed(prefix, bound->mGetName());
        // The old value is let go before the new name is looked up, so the button does not stay on
        // the old value when nothing answers the new name.
        bound->Detach();
        bound->mConnectByName(name);
        bound->mSetName(name);
        // A system button that no ship system's readings answer under the new name (no
        // value, or a schematic's record of another panel) goes on watching its own
        // system, so that it stays enabled, shows it and acts on it. A schematic's own
        // system button (mode 0) answered by the schematic's record of a system shows
        // that record and acts on its system.
        if (auto* button = dynamic_cast<tSystemButton*>(child); button != nullptr && LosesItsSystem(*button))
            button->mSetSystem(button->mGetSystem());
    }
}

void tVarButtonGroup::mClipToParent()
{
    if (mGetParent() == nullptr || Rect16Empty(mGetBounds()))
        return;
    // The rectangle is invalidated in the parent and on up to the root. Without a parent or an
    // area there is nothing to do.
    for (tObjBase* parent = mGetParent(); parent != nullptr; parent = parent->mGetParent())
        parent->mInvalidateRect(mGetBounds());
}

tVarImageBtn* tVarButtonGroup::FindButton(const tString& name) const
{
    return FindBoundButton(*this, name);
}

// tMultiSelGroup.

namespace {

tMultiStateSel* SelectorAt(const tObjBase& group, int32_t index)
{
    // Counts all children, selectors or not, so a position held by another kind of child gives
    // null, as do 0, negative positions and those past the end.
    int32_t count = 0;
    for (tObjBase* child = group.mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (++count == index)
            return dynamic_cast<tMultiStateSel*>(child);
    return nullptr;
}

}  // namespace

bool tMultiSelGroup::IsItemOn(int32_t index) const
{
    const tMultiStateSel* item = SelectorAt(*this, index);
    return item != nullptr && item->mIsOn();
}

void tMultiSelGroup::SetItem(int32_t index, bool on)
{
    if (tMultiStateSel* item = SelectorAt(*this, index))
        item->mSetOn(on ? 1 : 0);
}

void tMultiSelGroup::SetAllItems(bool on)
{
    for (tObjBase* child = mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (auto* item = dynamic_cast<tMultiStateSel*>(child))
            item->mSetOn(on ? 1 : 0);
}

// tVQXRadio.

tObjBase* tVQXRadio::mItem(int32_t n) const
{
    if (n < 1)
        return nullptr;
    tObjBase* child = mGetLastChild();
    for (int32_t i = 1; child != nullptr && i < n; ++i)
        child = child->mGetPrevious();
    return child;
}

void tVQXRadio::mSelectItem(int32_t index)
{
    // Both limits hold: with five children and an enabled count of 2, item 3 is refused and the
    // selection stays. The casts to unsigned need the test for 0 and below to come first.
    if (index <= 0 || static_cast<uint32_t>(index) > fEnabledCount || static_cast<uint32_t>(index) > mGetChildCount())
        return;
    tObjBase* item = mItem(index);
    if (item == nullptr || item == mGetSelected())
        return;
    ClearSelection();
    item->SetCommand(1);
    mSetSelection(item, 0, index);
}

void tVQXRadio::ClearSelection()
{
    // The value is cleared while the selection still tells which item it was.
    if (tObjBase* selected = mGetSelected())
        selected->SetCommand(0);
    mForgetSelection();
}

void tVQXRadio::SetEnabledCount(int32_t count)
{
    // A count of 0 or less is ignored and leaves the former limit: after 2, a 0 still means 2.
    if (count <= 0 || static_cast<uint32_t>(count) == fEnabledCount)
        return;
    int32_t n = 1;
    // With five children and a count of 2, items 1 and 2 are enabled and 3 to 5 disabled. A
    // selected item past the count stays selected.
    for (tObjBase* child = mGetLastChild(); child != nullptr; child = child->mGetPrevious(), ++n)
        child->mSetDisabled(n <= count ? 0 : 1);
    fEnabledCount = static_cast<uint32_t>(count);
}

bool tVQXRadio::mHandleEvent(tUIEvent& event)
{
    if (event.mType() == nUIEvent::kCommand) {
        const void* target = event.mObject<const void>(4);
        tObjBase* selected = mGetSelected();
        // The null test keeps an event without a target from matching a radio without a selection.
        if (target != nullptr && target == selected) {
            if (auto* flasher = dynamic_cast<tFlasher*>(selected);
                flasher != nullptr && dynamic_cast<tValueBtn*>(selected) != nullptr)
                flasher->mSetFlashing(0);
        } else if (IsChild(*this, target)) {
            ClearSelection();
        }
    }
    return tRadioGroup::mHandleEvent(event);
}

tVarImageBtn* tVQXRadio::FindButton(const tString& name) const
{
    return FindBoundButton(*this, name);
}

// tTallyGroup.

void tTallyGroup::SetTally(int32_t n)
{
    if (n == fTally)
        return;
    fTally = n;
    // Everything is disabled first, then items 1 to n are enabled: of three items, a tally of 2
    // leaves only item 3 disabled. An n past the children is harmless because mItem gives null
    // there. The limit used by mSelectItem is not changed.
    for (tObjBase* child = mGetFirstChild(); child != nullptr; child = child->mGetNext())
        child->mSetDisabled(1);
    for (int32_t i = 1; i <= n; ++i)
        if (tObjBase* item = mItem(i))
            item->mSetDisabled(0);
}

// tMarineGroup.

bool tMarineGroup::mHandleEvent(tUIEvent& event)
{
    // A click on one of the items is the radio's, whatever the item answered.
    const bool onItem = event.mType() == nUIEvent::kCommand && IsChild(*this, event.mObject<const void>(4));
    // Calls the base radio directly, past tVQXRadio's handling, so a click here does not stop an
    // item's flashing.
    const bool handled = tRadioGroup::mHandleEvent(event) || onItem;
    if (handled && event.mType() == nUIEvent::kCommand) {
        PostUICommand(kMarineCommand);
        // The base radio has handled the click by now, so a value attached to the group has its
        // index, and dropping the selection does not take that back.
        if (tObjBase* selected = mGetSelected())
            selected->SetCommand(0);
        mForgetSelection();
    }
    return handled;
}

// Flash groups.

tFlashGroups& FlashGroups()
{
    // Made on first use and shared by all callers. It only borrows the groups, so a group must be
    // taken out before it is destroyed, or a later search would follow a dead pointer.
    static tFlashGroups groups;
    return groups;
}

tFlasher* FindFlasher(const tString& name)
{
    // A control of that name that cannot flash is no answer: the cast gives null and the search
    // goes on to the groups.
    if (tUIStage* stage = GetGameUIStage())
        if (auto* flasher = dynamic_cast<tFlasher*>(stage->mFindControl(name, tString())))
            return flasher;
    const tFlashGroups& groups = FlashGroups();
    for (const tVarButtonGroup* group : {groups.fFirst, groups.fSecond})
        if (group != nullptr)
            if (auto* flasher = dynamic_cast<tFlasher*>(group->FindButton(name)))
                return flasher;
    if (groups.fRadio != nullptr)
        if (auto* flasher = dynamic_cast<tFlasher*>(groups.fRadio->FindButton(name)))
            return flasher;
    // This group is searched through its descendants; the other three look only at their direct
    // children.
    if (groups.fFourth != nullptr)
        if (auto* flasher = dynamic_cast<tFlasher*>(FindDescendantByName(groups.fFourth, name)))
            return flasher;
    return nullptr;
}

void StartFlashing(const tString& name)
{
    if (tFlasher* flasher = FindFlasher(name))
        flasher->mSetFlashing(1);
}

void StopFlashing(const tString& name)
{
    if (tFlasher* flasher = FindFlasher(name))
        flasher->mSetFlashing(0);
}
