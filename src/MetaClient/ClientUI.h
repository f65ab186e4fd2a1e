#pragma once
// The UI operations of the campaign client: scenes by name, template controls, named
// bindings of commands, texts and values, and the selectable list columns by control
// id. The program's implementation forwards to the game's UI glue; a test installs a
// recording one (null puts the glue back). Main thread only.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct tControlTableEntry;
class tGauge;
class tNotifier;

namespace nMetaClient {

class tMapControlView;

class tClientUI {
public:
    virtual ~tClientUI() = default;

    // Scenes. False when the scene cannot be loaded (or is not shown).
    virtual bool mShowSceneAt(const char* scene, bool reset, const tControlTableEntry* table, int32_t width,
                              int32_t height) = 0;
    virtual bool mShowScene(const char* scene, const tControlTableEntry* table) = 0;
    // The scene inside the whole stage, centred for the design size.
    virtual bool mShowSceneOverlay(const char* scene, const tControlTableEntry* table, int32_t width,
                                   int32_t height) = 0;
    virtual bool mHideScene(const char* scene) = 0;
    virtual bool mUnloadScene(const char* scene) = 0;
    // Removes the stage's remaining objects and deletes those queued for deletion.
    virtual void mDropStageObjects() = 0;
    // The screen position of the shown scene; false when it has no stage object.
    virtual bool mSceneOrigin(const char* scene, int16_t& x, int16_t& y) = 0;
    // The scene inside the shown parent scene, at the place of the parent's object named
    // placeholder; centred for the design size when it is not 0 x 0.
    virtual bool mShowSceneInParent(const char* scene, const char* placeholder, const char* parent,
                                    const tControlTableEntry* table, int32_t width, int32_t height) = 0;
    // Moves the shown scene by that much; false when it is not shown.
    virtual bool mOffsetScene(const char* scene, int32_t dx, int32_t dy) = 0;
    // The window's drawing area.
    virtual void mScreenSize(int32_t& width, int32_t& height) = 0;

    // Template controls: a radio group's value is its selected button (1-based, 0 none).
    virtual int32_t mGetTemplateControlValue(const char* scene, const char* control) = 0;
    virtual void mSetTemplateControlValue(const char* scene, const char* control, int32_t value) = 0;
    // Available, or greyed; false when the scene or the control is missing.
    virtual bool mSetControlAvailable(const char* scene, const char* control, bool available) = 0;
    // The control takes part in the input again (after a scene change of its own).
    virtual void mActivateTemplateControl(const char* scene, const char* control) = 0;
    // The value button of that name shows the value, no longer follows its own value
    // and is greyed; false when there is none.
    virtual bool mFixValueButton(const char* scene, const char* control, int32_t value) = 0;

    // Controls by the id the control table gives them: a number field's text, a
    // button's value, available or greyed.
    virtual void mSetControlText(int32_t id, const std::string& text) = 0;
    virtual void mSetControlValue(int32_t id, int32_t value) = 0;
    virtual void mSetControlAvailableById(int32_t id, bool available) = 0;

    // Bindings by control name.
    virtual void mBindCommand(int32_t code, const char* control) = 0;
    virtual void mUnbindCommand(const char* control) = 0;
    virtual void mBindValue(tNotifier* value, const char* name) = 0;
    // Takes the value out again (not deleted).
    virtual void mUnbindValue(const char* name) = 0;
    // An observable text of the UI's own under the name, then its text.
    virtual void mBindText(const char* name) = 0;
    virtual void mSetText(const char* name, const std::string& text) = 0;
    virtual void mUnbindText(const char* name) = 0;

    // Selectable list columns by control id; false when no such list is shown.
    virtual bool mListExists(int32_t id) = 0;
    virtual void mListClear(int32_t id) = 0;
    virtual void mListAddRow(int32_t id, const std::string& text) = 0;
    // The list posts its selection changes (event 0x202 whose first word names the list
    // object, not its control id: see ListOfSelection).
    virtual void mListNotifySelection(int32_t id) = 0;
    // Whether the list shown under the control id is the object a selection event names.
    virtual bool mIsListObject(int32_t id, uint32_t object) = 0;
    virtual void mListSelect(int32_t id, int32_t row) = 0;
    virtual int32_t mListSelected(int32_t id) = 0;
    virtual void mListRedraw(int32_t id) = 0;
    // Row styles and rows with data (the defaults do nothing). A style is made from the
    // list's default style with its text, selected text and selected background colours
    // (UI colour values), rows unfilled and the selected row filled.
    virtual void mListSetStyle(int32_t /*id*/, int16_t /*style*/, uint32_t /*text*/, uint32_t /*selectedText*/,
                               uint32_t /*selectedBackground*/)
    {
    }
    // At that row (-1: the end).
    virtual void mListInsertRow(int32_t /*id*/, int32_t /*row*/, const std::string& /*text*/, int16_t /*style*/,
                                uint32_t /*data*/)
    {
    }
    virtual void mListSetRowStyle(int32_t /*id*/, int32_t /*row*/, int16_t /*style*/) {}
    virtual void mListRemoveRow(int32_t /*id*/, int32_t /*row*/) {}

    // The chat and news list controls draw their line buffers again.
    virtual void mRefreshChat() = 0;
    virtual void mRefreshChat2() = 0;
    virtual void mRefreshNews() = 0;

    // The map control shown as that template control of that scene; null when there is
    // none (the default).
    virtual tMapControlView* mFindMapControl(const char* /*scene*/, const char* /*control*/) { return nullptr; }
    // The first gauge of the shown scene; null when there is none (the default).
    virtual tGauge* mFindGauge(const char* /*scene*/) { return nullptr; }
    // The shown scene is drawn again in the next frame.
    virtual void mInvalidateScene(const char* /*scene*/) {}
    // The news list shows that line first.
    virtual void mSetNewsTop(int32_t /*line*/) {}
    // The loaded scene's objects shown again or hidden while it stays loaded; false when
    // no scene has the name (the defaults find none).
    virtual bool mRevealScene(const char* /*scene*/) { return false; }
    virtual bool mConcealScene(const char* /*scene*/) { return false; }
    // The shown scene moves to the head of its parent's children, above its siblings.
    virtual void mRaiseScene(const char* /*scene*/) {}
    // Whether the shown scene holds a control of that name (none by default).
    virtual bool mHasTemplateControl(const char* /*scene*/, const char* /*control*/) { return false; }
    // The text edit that template control is: whether it is one, whether it holds the
    // input focus, its text (narrow), and a new text for it (the defaults find none).
    virtual bool mIsTextEdit(const char* /*scene*/, const char* /*control*/) { return false; }
    virtual bool mTextEditHasFocus(const char* /*scene*/, const char* /*control*/) { return false; }
    virtual std::string mGetTextEditText(const char* /*scene*/, const char* /*control*/) { return {}; }
    virtual void mSetTextEditText(const char* /*scene*/, const char* /*control*/, const std::string& /*text*/) {}
    // A state control reset, then enabled or disabled; false for anything else.
    virtual bool mSetTemplateControlEnabled(const char* /*scene*/, const char* /*control*/, bool /*enabled*/)
    {
        return false;
    }
};

tClientUI& ClientUI();
void SetClientUI(tClientUI* ui);

// The control id among the lists whose list object a selection event (0x202) names in
// its first word; -1 when it names none of them.
int32_t ListOfSelection(const uint32_t (&eventData)[3], std::initializer_list<int32_t> lists);
int32_t ListOfSelection(const uint32_t (&eventData)[3], const std::vector<int32_t>& lists);

}  // namespace nMetaClient
