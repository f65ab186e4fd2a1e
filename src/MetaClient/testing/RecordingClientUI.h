/*
 * Stands in for the client's UI by keeping its state in containers, so that a test can run the
 * code under test and then check what it asked for. The calls that show a scene end in Shows,
 * which fills fShown, and queries such as those for a gauge, an origin or a control answer from
 * that set. Setters for values, rows and bindings mostly leave no line in fLog and are checked
 * through their maps. The containers are public, so a test can also fill them beforehand to script
 * an answer.
 */
#pragma once
// Test support: a client UI that records every call as a line and answers scripted
// values. Scenes exist unless listed as missing; template control values, list rows
// and selections are kept per name and id.
#include "MetaClient/ClientUI.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace nMetaClientTest {

class tRecordingClientUI : public nMetaClient::tClientUI {
public:
    // Keeps list objects apart from list ids: id 5 has object 0x40000005, so code that compares an
    // event's object with the bare id finds no match.
    static constexpr uint32_t kListObjectBase = 0x40000000;

    bool mShowSceneAt(const char* scene, bool reset, const tControlTableEntry* table, int32_t width,
                      int32_t height) override
    {
        // With scene "Chat", reset, a table and 800 by 600 the line is "show Chat 1 table
        // 800x600"; without a table it is "show Chat 1 800x600". It is noted before Shows decides,
        // so an attempt on a missing scene is logged too.
        Note("show " + std::string(scene) + (reset ? " 1" : " 0") + (table ? " table " : " ") + std::to_string(width) +
             "x" + std::to_string(height));
        return Shows(scene);
    }
    bool mShowScene(const char* scene, const tControlTableEntry* table) override
    {
        Note("showloaded " + std::string(scene) + (table ? " table" : ""));
        return Shows(scene);
    }
    bool mShowSceneOverlay(const char* scene, const tControlTableEntry* table, int32_t width, int32_t height) override
    {
        Note("overlay " + std::string(scene) + (table ? " table " : " ") + std::to_string(width) + "x" +
             std::to_string(height));
        return Shows(scene);
    }
    bool mHideScene(const char* scene) override
    {
        Note("hide " + std::string(scene));
        // True only when the scene was shown; hiding it a second time still logs a line but
        // returns false.
        return fShown.erase(scene) > 0;
    }
    bool mUnloadScene(const char* scene) override
    {
        Note("unload " + std::string(scene));
        fShown.erase(scene);
        // Succeeds even for a scene that was never shown, unlike mHideScene.
        return true;
    }
    void mDropStageObjects() override { Note("drop"); }
    // The map control of a shown scene: fMapControl (none unless a test sets one).
    nMetaClient::tMapControlView* mFindMapControl(const char* scene, const char*) override
    {
        // Every shown scene gives the same map control, whatever control name is asked for.
        return fShown.count(scene) ? fMapControl : nullptr;
    }
    bool mSceneOrigin(const char* scene, int16_t& x, int16_t& y) override
    {
        // For a scene that is not shown, x and y keep the caller's values.
        if (!fShown.count(scene))
            return false;
        x = fOrigin.first;
        y = fOrigin.second;
        return true;
    }
    bool mShowSceneInParent(const char* scene, const char* placeholder, const char* parent,
                            const tControlTableEntry* table, int32_t width, int32_t height) override
    {
        // The parent is only written to the log; whether it is shown itself does not affect the
        // result.
        Note("place " + std::string(scene) + " in " + parent + "/" + placeholder + (table ? " table " : " ") +
             std::to_string(width) + "x" + std::to_string(height));
        return Shows(scene);
    }
    bool mOffsetScene(const char* scene, int32_t dx, int32_t dy) override
    {
        Note("offset " + std::string(scene) + " " + std::to_string(dx) + " " + std::to_string(dy));
        // The move exists only as a log line; fOrigin stays as the test set it.
        return fShown.count(scene) > 0;
    }
    void mScreenSize(int32_t& width, int32_t& height) override
    {
        width = fScreen.first;
        height = fScreen.second;
    }
    void mActivateTemplateControl(const char* scene, const char* control) override
    {
        Note("activate " + Key(scene, control));
    }
    void mSetControlText(int32_t id, const std::string& text) override { fControlTexts[id] = text; }
    void mSetControlValue(int32_t id, int32_t value) override { fControlValues[id] = value; }
    void mSetControlAvailableById(int32_t id, bool available) override { fAvailableIds[id] = available; }
    int32_t mGetTemplateControlValue(const char* scene, const char* control) override
    {
        const auto found = fValues.find(Key(scene, control));
        // -1 stands for a control whose value was never set, by the code or by the test.
        return found != fValues.end() ? found->second : -1;
    }
    void mSetTemplateControlValue(const char* scene, const char* control, int32_t value) override
    {
        // Does not ask whether the scene is shown, so a value can be set before showing it and
        // outlasts hiding it.
        fValues[Key(scene, control)] = value;
    }
    bool mSetControlAvailable(const char* scene, const char* control, bool available) override
    {
        fAvailable[Key(scene, control)] = available;
        return true;
    }
    bool mFixValueButton(const char* scene, const char* control, int32_t value) override
    {
        Note("fix " + Key(scene, control) + " " + std::to_string(value));
        return true;
    }
    void mBindCommand(int32_t code, const char* control) override { fCommands[control] = code; }
    void mUnbindCommand(const char* control) override { fCommands.erase(control); }
    // Only the pointer is kept; the notifier still belongs to the caller and is never deleted
    // here.
    void mBindValue(tNotifier* value, const char* name) override { fBoundValues[name] = value; }
    void mUnbindValue(const char* name) override { fBoundValues.erase(name); }
    // Makes an empty entry for a new name; a text already stored under that name stays.
    void mBindText(const char* name) override { fTexts[name]; }
    void mSetText(const char* name, const std::string& text) override
    {
        Note("text " + std::string(name) + " " + text);
        // Also adds an entry for a name that was never bound, so an entry in fTexts alone does not
        // prove a mBindText call.
        fTexts[name] = text;
    }
    void mUnbindText(const char* name) override { fTexts.erase(name); }
    bool mListExists(int32_t id) override { return !fMissingLists.count(id); }
    void mListClear(int32_t id) override
    {
        fRows[id].clear();
        fRowStyles[id].clear();
        fRowData[id].clear();
        // Drops the selection with the rows; the list's styles and its place in fNotifying remain.
        fSelected[id] = -1;
    }
    // Goes through mListInsertRow with row -1, which appends, so that the row gets a style (-1)
    // and data (0) and the three row vectors keep equal lengths.
    void mListAddRow(int32_t id, const std::string& text) override { mListInsertRow(id, -1, text, -1, 0); }
    void mListNotifySelection(int32_t id) override { fNotifying.insert(id); }
    // The list object a selection event of the list shown under the id names: another
    // number than the id, as on the real stage.
    static uint32_t ListObject(int32_t id) { return static_cast<uint32_t>(id) + kListObjectBase; }
    bool mIsListObject(int32_t id, uint32_t object) override { return mListExists(id) && object == ListObject(id); }
    void mListSelect(int32_t id, int32_t row) override
    {
        // A row out of range leaves the previous selection alone: with three rows 0 to 2 are
        // taken, and -1 does not deselect.
        if (row >= 0 && row < static_cast<int32_t>(fRows[id].size()))
            fSelected[id] = row;
    }
    int32_t mListSelected(int32_t id) override
    {
        const auto found = fSelected.find(id);
        return found != fSelected.end() ? found->second : -1;
    }
    void mListRedraw(int32_t id) override { Note("redraw " + std::to_string(id)); }
    void mRefreshChat() override { Note("refresh chat"); }
    void mRefreshChat2() override { Note("refresh chat2"); }
    void mRefreshNews() override { Note("refresh news"); }
    tGauge* mFindGauge(const char* scene) override
    {
        if (!fShown.count(scene))
            return nullptr;
        const auto own = fSceneGauges.find(scene);
        // An entry in fSceneGauges wins even when it is null, which lets a test take the gauge
        // from one scene while the others keep fGauge.
        return own != fSceneGauges.end() ? own->second : fGauge;
    }
    void mInvalidateScene(const char* scene) override { Note("invalidate " + std::string(scene)); }
    void mSetNewsTop(int32_t line) override
    {
        Note("news top " + std::to_string(line));
        fNewsTop = line;
    }

    bool mRevealScene(const char* scene) override
    {
        Note("reveal " + std::string(scene));
        // Revealing and concealing leave fShown unchanged, so a concealed scene still counts as
        // shown.
        return fShown.count(scene) > 0;
    }
    bool mConcealScene(const char* scene) override
    {
        Note("conceal " + std::string(scene));
        return fShown.count(scene) > 0;
    }
    void mRaiseScene(const char* scene) override { Note("raise " + std::string(scene)); }
    bool mHasTemplateControl(const char* scene, const char* control) override
    {
        // fMissing holds plain scene names for Shows and "scene/control" keys for this check.
        return fShown.count(scene) > 0 && !fMissing.count(Key(scene, control));
    }
    bool mSetTemplateControlEnabled(const char* scene, const char* control, bool enabled) override
    {
        // Enabling is seen only in the log and is separate from the availability kept in
        // fAvailable.
        Note(std::string(enabled ? "enable " : "disable ") + Key(scene, control));
        return fShown.count(scene) > 0;
    }

    void mListSetStyle(int32_t id, int16_t style, uint32_t text, uint32_t selectedText,
                       uint32_t selectedBackground) override
    {
        fStyles[id][style] = {text, selectedText, selectedBackground};
    }
    void mListInsertRow(int32_t id, int32_t row, const std::string& text, int16_t style, uint32_t data) override
    {
        std::vector<std::string>& rows = fRows[id];
        // A negative row or one past the end appends. With three rows, row 1 goes before the
        // second, while 3, 7 and -1 all go to the end.
        const size_t at = row < 0 || static_cast<size_t>(row) > rows.size() ? rows.size() : static_cast<size_t>(row);
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), text);
        // Uses the index found from fRows, so the style and data vectors must be as long as the
        // rows; rows put straight into fRows by a test would break that.
        fRowStyles[id].insert(fRowStyles[id].begin() + static_cast<std::ptrdiff_t>(at), style);
        fRowData[id].insert(fRowData[id].begin() + static_cast<std::ptrdiff_t>(at), data);
    }
    void mListSetRowStyle(int32_t id, int32_t row, int16_t style) override
    {
        // Checked against the style vector, the one written here; a row without a style entry is
        // ignored.
        if (row >= 0 && static_cast<size_t>(row) < fRowStyles[id].size())
            fRowStyles[id][static_cast<size_t>(row)] = style;
    }
    void mListRemoveRow(int32_t id, int32_t row) override
    {
        if (row < 0 || static_cast<size_t>(row) >= fRows[id].size())
            return;
        // All three vectors lose the same index, so later rows keep their own style and data.
        fRows[id].erase(fRows[id].begin() + row);
        fRowStyles[id].erase(fRowStyles[id].begin() + row);
        fRowData[id].erase(fRowData[id].begin() + row);
    }

    // A shown scene's control is a text edit; it has the focus when the test says so.
    bool mIsTextEdit(const char* scene, const char* control) override { return mHasTemplateControl(scene, control); }
    bool mTextEditHasFocus(const char* scene, const char* control) override
    {
        // A key in fFocused has no effect while its scene is hidden or the control is listed as
        // missing.
        return mHasTemplateControl(scene, control) && fFocused.count(Key(scene, control)) > 0;
    }
    std::string mGetTextEditText(const char* scene, const char* control) override
    {
        const auto found = fEditTexts.find(Key(scene, control));
        return found != fEditTexts.end() ? found->second : std::string();
    }
    void mSetTextEditText(const char* scene, const char* control, const std::string& text) override
    {
        fEditTexts[Key(scene, control)] = text;
    }

    // Builds the key the control maps share: scene "Chat" and control "Input" give "Chat/Input".
    static std::string Key(const char* scene, const char* control) { return std::string(scene) + "/" + control; }
    bool mIsShown(const std::string& scene) const { return fShown.count(scene) > 0; }
    size_t mCount(const std::string& line) const
    {
        size_t n = 0;
        // Counts entries equal to the whole line; "hide Chat" does not match "hide Chat2".
        for (const std::string& entry : fLog)
            n += entry == line;
        return n;
    }
    // Whether the control was last made available; true when never touched.
    bool mIsAvailable(const std::string& key) const
    {
        const auto found = fAvailable.find(key);
        return found == fAvailable.end() || found->second;
    }

    // Lines in call order, so a test can check sequence as well as number; nothing here clears it.
    std::vector<std::string> fLog;
    nMetaClient::tMapControlView* fMapControl = nullptr;
    std::set<std::string> fMissing;
    std::set<std::string> fShown;
    std::set<std::string> fFocused;
    std::map<std::string, std::string> fEditTexts;
    std::map<std::string, int32_t> fValues;
    std::map<std::string, bool> fAvailable;
    std::map<std::string, int32_t> fCommands;
    std::map<std::string, tNotifier*> fBoundValues;
    std::map<std::string, std::string> fTexts;
    std::set<int32_t> fMissingLists;
    std::map<int32_t, std::vector<std::string>> fRows;
    // In step with fRows for the rows inserted with a style and data.
    std::map<int32_t, std::vector<int16_t>> fRowStyles;
    std::map<int32_t, std::vector<uint32_t>> fRowData;
    // By list id, then style number: text, selected text and selected background colours, in that
    // order.
    std::map<int32_t, std::map<int16_t, std::array<uint32_t, 3>>> fStyles;
    std::map<int32_t, int32_t> fSelected;
    // Ids are only added here, so clearing a list does not end its notification.
    std::set<int32_t> fNotifying;
    std::pair<int16_t, int16_t> fOrigin{0, 0};
    std::pair<int32_t, int32_t> fScreen{800, 600};
    // Controls by id: the last text, value and availability.
    std::map<int32_t, std::string> fControlTexts;
    std::map<int32_t, int32_t> fControlValues;
    std::map<int32_t, bool> fAvailableIds;
    // The gauge of every shown scene.
    tGauge* fGauge = nullptr;
    // A shown scene's own gauge (null: none), in place of fGauge.
    std::map<std::string, tGauge*> fSceneGauges;
    int32_t fNewsTop = -1;

private:
    bool Shows(const char* scene)
    {
        // Tested before the insertion so that a missing scene never enters fShown. A scene listed
        // as missing after it was shown stays in the set, though showing it again returns false.
        if (fMissing.count(scene))
            return false;
        fShown.insert(scene);
        return true;
    }
    void Note(const std::string& line) { fLog.push_back(line); }
};

}  // namespace nMetaClientTest
