/*
 * Carries out the screens' requests on controls by finding the control anew at each call and
 * forwarding to the UI helpers. The list methods go through FindScreenList and fall back to doing
 * nothing or to a neutral result when it finds no list. Screens reach the implementation through
 * ScreenControls(), which reads one shared slot that SetScreenControls can redirect.
 */
#include "states/ScreenControls.h"

#include "ui/ListBox.h"
#include "ui/UIControlHelpers.h"

namespace {

// The cast gives null for a control of another kind as well as for a missing one, so the callers
// treat both alike.
tListBox_Select* FindScreenList(int32_t id)
{
    return dynamic_cast<tListBox_Select*>(FindControlById(id));
}

class tStageControls : public tScreenControls {
public:
    void mClearList(int32_t id) override
    {
        if (tListBox_Select* list = FindScreenList(id))
            list->mClear();
    }
    void mPostListSelections(int32_t id) override
    {
        if (tListBox_Select* list = FindScreenList(id))
            list->mSetSelectionNotify(true, nullptr);
    }
    void mAddListRow(int32_t id, const std::string& text) override
    {
        if (tListBox_Select* list = FindScreenList(id)) {
            const tString row(text.c_str());
            list->mInsertItem(&row, tListBox_Base::kDefaultStyle, 0, -1);
        }
    }
    // The width the list's own font gives the text.
    int32_t mGetListTextWidth(int32_t id, const std::string& text) override
    {
        // Without the list the base class's estimate of 6 a character answers, which makes "Orbit"
        // 30 wide.
        const tListBox_Select* list = FindScreenList(id);
        return list != nullptr ? list->mGetTextWidth(tString(text.c_str()))
                               : tScreenControls::mGetListTextWidth(id, text);
    }
    int32_t mGetListCount(int32_t id) override
    {
        tListBox_Select* list = FindScreenList(id);
        return list ? list->mGetCount() : 0;
    }
    void mSelectListRow(int32_t id, int32_t row) override
    {
        if (tListBox_Select* list = FindScreenList(id)) {
            list->mSetSelection(row);
            list->mEnsureVisible(row);
        }
    }
    int32_t mGetListSelection(int32_t id) override
    {
        tListBox_Select* list = FindScreenList(id);
        return list ? list->mGetSelection() : -1;
    }
    std::string mGetListRowText(int32_t id, int32_t row) override
    {
        tListBox_Select* list = FindScreenList(id);
        // Null can come from a missing list, a row without text or a text without characters. Each
        // is caught in turn, because a std::string must not be built from a null pointer.
        const tString* text = list ? list->mGetItemText(row) : nullptr;
        const char* chars = text ? text->mGetChars() : nullptr;
        return chars ? chars : "";
    }
    void mSetControlDisabled(int32_t id, bool disabled) override { SetControlDisabled(id, disabled); }
    void mSetControlValue(int32_t id, int32_t value) override { SetControlValue(id, value); }
    void mSetControlRange(int32_t id, int32_t minimum, int32_t maximum) override
    {
        SetControlRange(id, minimum, maximum);
    }
    // The control is looked up first so that a missing one gives 0 without a call to
    // GetControlValue.
    int32_t mGetControlValue(int32_t id) override { return FindControlById(id) != nullptr ? GetControlValue(id) : 0; }
    void mShowControl(int32_t id, bool shown) override
    {
        if (shown)
            ActivateControl(id);
        else
            DeactivateControl(id);
    }
    void mSetNamedText(const char* name, const std::string& text) override
    {
        UISetNamedString(name, tString(text.c_str()));
    }
    void mBindValue(tNotifier* value, const char* name) override { UISetNamedObject(value, name); }
    void mUnbindValue(const char* name) override { UITakeNamedObject(name, false); }
    void mFocusControl(int32_t id) override { FocusControl(id); }
    bool mHasFocus(int32_t id) override { return HasControlFocus(id); }
    bool mIsListOfEvent(int32_t id, uint32_t eventData) override
    {
        // The event word is compared with the list's asset id, not with the control id, so the
        // list has to be found first. A missing list matches no event, even one whose word is 0.
        const tListBox_Select* list = FindScreenList(id);
        return list != nullptr && static_cast<uint32_t>(list->mGetAssetId()) == eventData;
    }
};

tScreenControls& StageControls()
{
    static tStageControls stage;
    return stage;
}

// Returns the pointer itself by reference so that SetScreenControls can assign through it. It
// starts at the stage's controls and is not null at any time, which lets ScreenControls()
// dereference it unchecked.
tScreenControls*& ControlsSlot()
{
    static tScreenControls* current = &StageControls();
    return current;
}

}  // namespace

tScreenControls& ScreenControls()
{
    return *ControlsSlot();
}

// The pointer is stored without taking ownership, so an installed object must stay alive until
// another one or null is set.
void SetScreenControls(tScreenControls* controls)
{
    ControlsSlot() = controls ? controls : &StageControls();
}
