/*
 * Helpers for screens that edit an address list through two entry fields. A key goes through
 * FilterKeys first, which turns it into one of the screen's own command codes; the screen then
 * answers those codes with Copy, Paste or ToggleFocus. These act on whichever entry field has the
 * focus at that moment. Nothing is stored here: list rows, focus and texts live in the screen's
 * controls and values, which the caller names by id or reference.
 */
#include "states/ConnectionParts.h"

#include "app/GameEvent.h"
#include "app/INIMgr.h"
#include "app/ShellServices.h"
#include "platform/ClipboardText.h"
#include "states/AddressBook.h"
#include "states/FrontEndScreen.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"

#include <vector>

namespace nConnectionParts {

std::string Text(const tValueI<tString>& value)
{
    const char* chars = value.mGetText().mGetChars();
    // A std::string must not be built from a null pointer, so a value without characters reads as
    // empty text.
    return chars != nullptr ? chars : "";
}

void SetText(tValueI<tString>& value, const std::string& text)
{
    value.Set(tString(text.c_str()));
}

std::string UIText(const char* key, int32_t variant, const char* tag, const std::string& value)
{
    return ScreenUI().mLookupUIString(key, variant, tag, value);
}

void EnableControls(std::initializer_list<int32_t> ids, bool enabled)
{
    // The control call takes "disabled", hence the inversion.
    for (int32_t id : ids)
        ScreenControls().mSetControlDisabled(id, !enabled);
}

std::string HelpText(const char* key, bool available, const char* players)
{
    const std::vector<tScreenUI::tTag> tags = {{"Availability", available ? "1" : "0"}, {"numPlayers", players}};
    std::string text;
    for (int32_t variant = 0; variant < 3; ++variant)
        text += (variant > 0 ? "\n" : "") + ScreenUI().mFormatUIString(key, variant, tags);
    return text;
}

bool AddTypedRow(int32_t list, const std::string& name, const std::string& address)
{
    const std::string entry = nAddressBook::Entry(name, address);
    // Tested on the joined text, since the length limit covers name, separator and address
    // together.
    if (!nAddressBook::IsStorableRow(entry))
        return false;
    ScreenControls().mAddListRow(list, entry);
    return true;
}

void RemoveSelectedRow(int32_t list)
{
    tScreenControls& controls = ScreenControls();
    const int32_t selected = controls.mGetListSelection(list);
    if (selected < 0)
        return;
    // The list is rebuilt without the row. The texts have to be collected before the clear, which
    // removes them from the control. No row is selected again afterwards.
    std::vector<std::string> rows;
    for (int32_t row = 0; row < controls.mGetListCount(list); ++row)
        if (row != selected)
            rows.push_back(controls.mGetListRowText(list, row));
    controls.mClearList(list);
    for (const std::string& row : rows)
        controls.mAddListRow(list, row);
}

void Paste(tEntryFields fields)
{
    std::string text;
    // 499 characters leave room for the terminator in kPasteBuffer. When no text is delivered,
    // both fields keep what they have.
    if (!nPlatform::GetClipboardText(kPasteBuffer - 1, text))
        return;
    if (ScreenControls().mHasFocus(fields.fNameField))
        SetText(fields.fName, text);
    else if (ScreenControls().mHasFocus(fields.fAddressField))
        SetText(fields.fAddress, text);
}

void Copy(tEntryFields fields)
{
    std::string text;
    if (ScreenControls().mHasFocus(fields.fNameField))
        text = Text(fields.fName);
    else if (ScreenControls().mHasFocus(fields.fAddressField))
        text = Text(fields.fAddress);
    // Also runs when neither field has the focus, and then sets an empty text.
    nPlatform::SetClipboardText(text);
}

void ToggleFocus(tEntryFields fields)
{
    if (ScreenControls().mHasFocus(fields.fNameField))
        ScreenControls().mFocusControl(fields.fAddressField);
    else if (ScreenControls().mHasFocus(fields.fAddressField))
        ScreenControls().mFocusControl(fields.fNameField);
}

void ShowPart(const char* scene, const tControlTableEntry* table)
{
    ScreenUI().mShowSceneAt(scene, false, table, kSceneWidth, kSceneHeight);
}

void HidePart(const char* scene)
{
    ScreenUI().mUnloadScene(scene);
}

void FilterKeys(tGameEvent& event, const tKeyCommands& commands)
{
    constexpr int32_t kTabKey = 257;
    const bool control = (event.fModifiers & tGameEvent::kControl) != 0;
    // Both cases are compared, so Shift or Caps Lock makes no difference. Without Ctrl the letters
    // pass unchanged and can be typed.
    if (control && (event.fKey == 'C' || event.fKey == 'c'))
        event.fType = commands.fCopy;
    else if (control && (event.fKey == 'V' || event.fKey == 'v'))
        event.fType = commands.fPaste;
    else if (event.fKey == kTabKey)
        event.fType = commands.fFocusToggle;
    else if (event.fKey == kKeyEnter)
        ScreenControls().mFocusControl(commands.fHiddenFocus);
    else if (event.fKey == kKeyEscape)
        event.fType = kCmdExitGame;
}

bool OpenPageOfSetting(const char* key)
{
    char url[kPasteBuffer] = {};
    GetINIMgr()->mGetString("Network", key, "", url, sizeof url - 1);
    // An empty or missing setting ends here, before the browser call.
    return url[0] != '\0' && OpenWebPage(url, 1);
}

}  // namespace nConnectionParts
