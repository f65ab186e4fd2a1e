#pragma once
// The controls of a shown scene that the front-end screens work on by id or name: the
// text lists, enabled states and values of controls, the texts bound by name and the
// screens' own observable values. The program's implementation works on the current
// stage's controls; a test installs a recording one (null puts it back). Main thread
// only.
#include <cstdint>
#include <string>

class tNotifier;

class tScreenControls {
public:
    virtual ~tScreenControls() = default;
    // Lists by control id; a missing list does nothing and reports -1 or 0.
    virtual void mClearList(int32_t id) = 0;
    // A release over a row then posts the list selection command (514).
    virtual void mPostListSelections(int32_t id) = 0;
    virtual void mAddListRow(int32_t id, const std::string& text) = 0;
    virtual int32_t mGetListCount(int32_t id) = 0;
    // Refused for a row outside the list.
    virtual void mSelectListRow(int32_t id, int32_t row) = 0;
    // -1 without a selection.
    virtual int32_t mGetListSelection(int32_t id) = 0;
    // Empty for a row outside the list.
    virtual std::string mGetListRowText(int32_t id, int32_t row) = 0;
    virtual void mSetControlDisabled(int32_t id, bool disabled) = 0;
    virtual void mSetControlValue(int32_t id, int32_t value) = 0;
    // The range of a gauge or slider control (by default nothing).
    virtual void mSetControlRange(int32_t /*id*/, int32_t /*minimum*/, int32_t /*maximum*/) {}
    // The control's value (0 for a missing control).
    virtual int32_t mGetControlValue(int32_t /*id*/) { return 0; }
    // A control shown (activated) or hidden (deactivated); nothing for a missing one.
    virtual void mShowControl(int32_t /*id*/, bool /*shown*/) {}
    // The text bound under the name.
    virtual void mSetNamedText(const char* name, const std::string& text) = 0;
    // The value stays the caller's; unbinding never deletes it.
    virtual void mBindValue(tNotifier* value, const char* name) = 0;
    virtual void mUnbindValue(const char* name) = 0;
    // The width in pixels of the text in the list's font (by default 6 a character).
    virtual int32_t mGetListTextWidth(int32_t /*id*/, const std::string& text)
    {
        return static_cast<int32_t>(text.size()) * 6;
    }
    // The keyboard focus by control id (a stand-in without focus takes none).
    virtual void mFocusControl(int32_t /*id*/) {}
    virtual bool mHasFocus(int32_t /*id*/) { return false; }
    // Whether a list selection event (514) whose first data word is eventData came from
    // the list of that id (the event names the list's cast record; by default its id).
    virtual bool mIsListOfEvent(int32_t id, uint32_t eventData) { return static_cast<uint32_t>(id) == eventData; }
};

tScreenControls& ScreenControls();
void SetScreenControls(tScreenControls* controls);
