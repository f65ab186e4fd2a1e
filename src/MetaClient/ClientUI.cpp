/*
 * Carries out the campaign client's UI operations on the game's own scenes, controls and lists.
 * Callers reach them through ClientUI(), which returns the implementation now installed: the glue
 * class here, or one put in its place with SetClientUI. A glue method looks its target up afresh
 * by scene name, control name or control id and keeps no pointer to it, so an operation on a
 * missing list or text edit does nothing or returns a neutral value. The texts bound by name are
 * the glue's only state. ListOfSelection goes the other way, from the object named in a selection
 * event back to the control id.
 */
#include "MetaClient/ClientUI.h"

#include "MetaClient/MetaClientMap/MapControlView.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Core/Rect16.h"
#include "Vantor/UI/Edit/TextEdit.h"
#include "ui/Gauge.h"
#include "ui/ListBox.h"
#include "ui/MessageBoxes.h"
#include "ui/SlideMover.h"
#include "ui/UIBindings.h"
#include "ui/UIControlHelpers.h"
#include "ui/UISceneHelpers.h"
#include "ui/UIStage.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <vector>

namespace nMetaClient {

namespace {

// Null both when nothing has the id and when the control is of another kind, since the cast fails
// then too. The list methods test for this one null and need no check of their own.
tListBox_Select* FindList(int32_t id)
{
    return dynamic_cast<tListBox_Select*>(FindControlById(id));
}

// The stage itself can be absent, so it is tested before the search by name.
tObjBase* FindScene(const char* scene)
{
    tUIStage* stage = GetGameUIStage();
    return stage != nullptr ? FindSceneObjectByName(stage, scene) : nullptr;
}

// The first gauge under the object, depth first.
tGauge* FirstGauge(tObjBase* object)
{
    // Accepting null lets mFindGauge pass on the result of FindScene unchecked.
    if (object == nullptr)
        return nullptr;
    if (auto* gauge = dynamic_cast<tGauge*>(object))
        return gauge;
    // A child's whole subtree is searched before its next sibling. With children A and B, a gauge
    // nested deep in A is returned even when B is a gauge itself.
    for (tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (tGauge* gauge = FirstGauge(child))
            return gauge;
    return nullptr;
}

class tGlueClientUI : public tClientUI {
public:
    bool mShowSceneAt(const char* scene, bool reset, const tControlTableEntry* table, int32_t width,
                      int32_t height) override
    {
        return UIShowSceneAt(scene, reset, table, width, height);
    }
    bool mShowScene(const char* scene, const tControlTableEntry* table) override { return UIShowScene(scene, table); }
    bool mShowSceneOverlay(const char* scene, const tControlTableEntry* table, int32_t width, int32_t height) override
    {
        // The same call as in mShowSceneAt, with reset fixed to false.
        return UIShowSceneAt(scene, false, table, width, height);
    }
    bool mHideScene(const char* scene) override { return UIHideScene(scene); }
    bool mUnloadScene(const char* scene) override { return UIUnloadScene(scene); }
    void mDropStageObjects() override
    {
        if (tUIStage* stage = GetGameUIStage())
            stage->mClearStage();
    }
    bool mSceneOrigin(const char* scene, int16_t& x, int16_t& y) override
    {
        // The rectangle goes into a local first, so x and y keep the caller's values when the
        // scene has no object.
        tRect16 area;
        if (!UIGetSceneObjectRect(scene, area))
            return false;
        x = area.fLeft;
        y = area.fTop;
        return true;
    }
    bool mShowSceneInParent(const char* scene, const char* placeholder, const char* parent,
                            const tControlTableEntry* table, int32_t width, int32_t height) override
    {
        const int32_t index = UIGetSceneIndex(parent);
        // Zero counts as not found, like a negative index. The test has to precede the cast below,
        // which would turn -1 into 4294967295.
        if (index <= 0)
            return false;
        const auto templateScene = static_cast<uint32_t>(index);
        // Centring needs both sizes positive: 640 x 480 is centred, while 640 x 0 takes the plain
        // placement below.
        if (width > 0 && height > 0)
            return UIShowSceneAtOwnerCentered(scene, placeholder, nullptr, templateScene, table, width, height) !=
                   nullptr;
        return UIShowSceneAtOwner(scene, placeholder, nullptr, templateScene, table) != nullptr;
    }
    bool mOffsetScene(const char* scene, int32_t dx, int32_t dy) override
    {
        tObjBase* object = FindTemplateControl(scene, tString(""));
        if (object == nullptr)
            return false;
        object->mOffset(dx, dy);
        FitParentToChildren(object);
        return true;
    }
    void mScreenSize(int32_t& width, int32_t& height) override
    {
        // Zeroed first, so the caller reads 0 x 0 when there is no stage.
        width = 0;
        height = 0;
        if (tUIStage* stage = GetGameUIStage())
            stage->mGetScreenSize(width, height);
    }
    int32_t mGetTemplateControlValue(const char* scene, const char* control) override
    {
        return GetTemplateRadioValue(scene, control);
    }
    void mSetTemplateControlValue(const char* scene, const char* control, int32_t value) override
    {
        SetTemplateControlValue(scene, control, value);
    }
    bool mSetControlAvailable(const char* scene, const char* control, bool available) override
    {
        // The helper takes the opposite sense, disabled, and returns a pointer; null becomes false
        // here.
        return SetTemplateControlDisabled(scene, control, !available) != nullptr;
    }
    void mActivateTemplateControl(const char* scene, const char* control) override
    {
        ActivateTemplateControl(scene, control);
    }
    void mSetControlText(int32_t id, const std::string& text) override { SetControlText(id, tString(text.c_str())); }
    void mSetControlValue(int32_t id, int32_t value) override { SetControlValue(id, value); }
    void mSetControlAvailableById(int32_t id, bool available) override { SetControlDisabled(id, !available); }
    bool mFixValueButton(const char* scene, const char* control, int32_t value) override
    {
        auto* button = dynamic_cast<tValueBtn*>(FindTemplateControl(scene, control));
        if (button == nullptr)
            return false;
        // The order matters: the command is set and the button detached before mUpdateState, so
        // the refresh works from the fixed value.
        button->SetCommand(value);
        button->Detach();
        button->mUpdateState();
        button->mSetDisabled(1);
        return true;
    }
    void mBindCommand(int32_t code, const char* control) override { UIAddNamedEventAction(code, control, 0); }
    void mUnbindCommand(const char* control) override { UIDeleteNamedEventAction(control); }
    // The pointer itself is registered, so the caller keeps the notifier alive until mUnbindValue
    // has taken the name out again.
    void mBindValue(tNotifier* value, const char* name) override { UISetNamedObject(value, name); }
    void mUnbindValue(const char* name) override { UITakeNamedObject(name, false); }
    // Comes first for a name: mSetText and mUnbindText use what mFindText returns without testing
    // for a miss.
    void mBindText(const char* name) override { fTexts.mAddText(name); }
    void mSetText(const char* name, const std::string& text) override { fTexts.mFindText(name).mSetText(text.c_str()); }
    void mUnbindText(const char* name) override { fTexts.mFindText(name).mUnbind(); }
    bool mListExists(int32_t id) override { return FindList(id) != nullptr; }
    void mListClear(int32_t id) override
    {
        if (tListBox_Select* list = FindList(id))
            list->mClear();
    }
    void mListAddRow(int32_t id, const std::string& text) override
    {
        if (tListBox_Select* list = FindList(id)) {
            const tString row(text.c_str());
            // Row -1 appends at the end; the row's data is 0.
            list->mInsertItem(&row, tListBox_Base::kDefaultStyle, 0, -1);
        }
    }
    void mListSetStyle(int32_t id, int16_t style, uint32_t text, uint32_t selectedText,
                       uint32_t selectedBackground) override
    {
        if (tListBox_Select* list = FindList(id)) {
            // Works on a copy of the default style, so fields not set below are inherited and the
            // default style itself stays as it was.
            tListRowStyle row = list->mGetStyle(tListBox_Base::kDefaultStyle);
            row.fText = text;
            row.fSelectedText = selectedText;
            row.fSelectedBackground = selectedBackground;
            row.fFillNormal = 0;
            row.fFillSelected = 1;
            list->mSetStyle(style, row);
        }
    }
    void mListInsertRow(int32_t id, int32_t row, const std::string& text, int16_t style, uint32_t data) override
    {
        if (tListBox_Select* list = FindList(id)) {
            const tString rowText(text);
            // The order differs from this method's own parameters: data comes before the row,
            // which goes last.
            list->mInsertItem(&rowText, style, data, row);
        }
    }
    void mListSetRowStyle(int32_t id, int32_t row, int16_t style) override
    {
        if (tListBox_Select* list = FindList(id))
            list->mSetItemStyle(row, style);
    }
    void mListRemoveRow(int32_t id, int32_t row) override
    {
        if (tListBox_Select* list = FindList(id))
            (void)list->mRemoveAt(row);
    }
    void mListNotifySelection(int32_t id) override
    {
        if (tListBox_Select* list = FindList(id))
            list->mSetSelectionNotify(true, {});
    }
    bool mIsListObject(int32_t id, uint32_t object) override
    {
        const tListBox_Select* list = FindList(id);
        // Compares the list's asset id, not its control id. The cast matches the unsigned word of
        // the event.
        return list != nullptr && static_cast<uint32_t>(list->mGetAssetId()) == object;
    }
    void mListSelect(int32_t id, int32_t row) override
    {
        if (tListBox_Select* list = FindList(id))
            list->mSetSelection(row);
    }
    int32_t mListSelected(int32_t id) override
    {
        tListBox_Select* list = FindList(id);
        // Here -1 stands for a list that is not shown.
        return list != nullptr ? list->mGetSelection() : -1;
    }
    void mListRedraw(int32_t id) override
    {
        if (tListBox_Select* list = FindList(id))
            list->mInvalidate();
    }
    void mRefreshChat() override { RefreshMetaChatBox(); }
    void mRefreshChat2() override { RefreshMetaChatBox2(); }
    void mRefreshNews() override { RefreshNewsBox(); }
    tMapControlView* mFindMapControl(const char* scene, const char* control) override
    {
        // Null also when the control exists but is not a map control.
        return dynamic_cast<tMapControlView*>(FindTemplateControl(scene, control));
    }
    tGauge* mFindGauge(const char* scene) override { return FirstGauge(FindScene(scene)); }
    void mInvalidateScene(const char* scene) override
    {
        if (tObjBase* object = FindScene(scene))
            object->mInvalidate();
    }
    bool mRevealScene(const char* scene) override { return UIRevealScene(scene); }
    bool mConcealScene(const char* scene) override { return UIConcealScene(scene); }
    void mRaiseScene(const char* scene) override { UIRaiseScene(scene); }
    bool mHasTemplateControl(const char* scene, const char* control) override
    {
        return FindTemplateControl(scene, control) != nullptr;
    }
    bool mIsTextEdit(const char* scene, const char* control) override
    {
        return FindTextEdit(scene, control) != nullptr;
    }
    bool mTextEditHasFocus(const char* scene, const char* control) override
    {
        tTextEdit* edit = FindTextEdit(scene, control);
        return edit != nullptr && edit->mHasFocus();
    }
    std::string mGetTextEditText(const char* scene, const char* control) override
    {
        tTextEdit* edit = FindTextEdit(scene, control);
        if (edit == nullptr)
            return {};
        const tString& text = edit->mGetTextRef();
        // One byte more than the length leaves room for a terminator.
        std::vector<char> bytes(static_cast<size_t>(text.mLength()) + 1, '\0');
        const int32_t count = text.mCopyChars(bytes.data(), static_cast<int32_t>(bytes.size()));
        // The count is held between 0 and the text's length. For a length of 5 the buffer has 6
        // bytes; a count of 6 would be cut to 5, dropping the terminator, and a negative count
        // gives an empty string.
        return std::string(bytes.data(), static_cast<size_t>(std::clamp(count, 0, text.mLength())));
    }
    void mSetTextEditText(const char* scene, const char* control, const std::string& text) override
    {
        if (tTextEdit* edit = FindTextEdit(scene, control))
            edit->mSetText(tString(text));
    }
    // Shared by the four text edit methods; null for a missing control or one of another kind.
    static tTextEdit* FindTextEdit(const char* scene, const char* control)
    {
        return dynamic_cast<tTextEdit*>(FindTemplateControl(scene, control));
    }
    bool mSetTemplateControlEnabled(const char* scene, const char* control, bool enabled) override
    {
        return SetTemplateControlEnabled(scene, control, enabled);
    }
    void mSetNewsTop(int32_t line) override
    {
        // Two steps: the registered name gives an object id, and the id gives the stage object. If
        // that is not a news list, nothing happens.
        const uint32_t id = FindRegisteredObject(MetaNewsTextName());
        if (auto* list = dynamic_cast<tListBox_News_Session*>(GetStageObjectById(static_cast<int32_t>(id))))
            list->mSetTop(line);
    }

private:
    tUIBindingSet fTexts;
};

// Never destroyed: panels the panel manager's holder deletes at exit still hide their
// scenes through it after the static objects of this file are gone.
tClientUI& Glue()
{
    static tGlueClientUI* glue = new tGlueClientUI;
    return *glue;
}

// Returns the pointer by reference so that SetClientUI can replace it. Being a local static, it is
// set to the glue on first use, which also works for calls made while other files' static objects
// are being built.
tClientUI*& Current()
{
    static tClientUI* current = &Glue();
    return current;
}

}  // namespace

// Reads the pointer at each call. A reference kept across SetClientUI still names the earlier
// implementation.
tClientUI& ClientUI()
{
    return *Current();
}

// Takes no ownership and deletes nothing. Whoever installs a UI keeps it alive while installed and
// passes null before destroying it.
void SetClientUI(tClientUI* ui)
{
    Current() = ui != nullptr ? ui : &Glue();
}

// Asks the installed UI about each id in order; the first match wins, and an empty set gives -1.
// With lists 10 and 11, and an event whose first word is 77, the result is 11 if the list under 11
// has asset id 77 and the one under 10 does not.
int32_t ListOfSelection(const uint32_t (&eventData)[3], const std::vector<int32_t>& lists)
{
    for (int32_t list : lists)
        if (ClientUI().mIsListObject(list, eventData[0]))
            return list;
    return -1;
}

int32_t ListOfSelection(const uint32_t (&eventData)[3], std::initializer_list<int32_t> lists)
{
    // The explicit vector selects the other overload; passing the initializer list on as it is
    // would call this function again without end.
    return ListOfSelection(eventData, std::vector<int32_t>(lists));
}

}  // namespace nMetaClient
