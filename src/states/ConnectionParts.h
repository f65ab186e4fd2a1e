#pragma once
// What the two connection screens ("GameConnections" and "netsetup") do alike with
// their own control ids and values: the help text of a transport, the typed row of an
// address book, the removal of the selected row, the clipboard and the focus between the
// two entry fields. Main thread only.
#include "values/StringValue.h"

#include <cstdint>
#include <initializer_list>
#include <string>

struct tControlTableEntry;
struct tGameEvent;

namespace nConnectionParts {

// The clipboard's text with its terminator fits this.
constexpr std::size_t kPasteBuffer = 500;

struct tEntryFields {
    int32_t fNameField;
    int32_t fAddressField;
    tValueI<tString>& fName;
    tValueI<tString>& fAddress;
};

std::string Text(const tValueI<tString>& value);
void SetText(tValueI<tString>& value, const std::string& text);
// The string table's variant with the tag's text put in (none: no tag).
std::string UIText(const char* key, int32_t variant, const char* tag = nullptr, const std::string& value = {});
// Each control of the list enabled or disabled.
void EnableControls(std::initializer_list<int32_t> ids, bool enabled);
// Variants 0 to 2 of the help key with the tags "Availability" (0 or 1) and
// "numPlayers", joined by line feeds.
std::string HelpText(const char* key, bool available, const char* players);
// Appends "name$address" to the list when it can be stored; whether it was.
bool AddTypedRow(int32_t list, const std::string& name, const std::string& address);
void RemoveSelectedRow(int32_t list);
// Ctrl+V: the clipboard into the focused entry field when it fits the buffer.
void Paste(tEntryFields fields);
// Ctrl+C: the focused entry field's text (or none) onto the clipboard.
void Copy(tEntryFields fields);
// A transport's part of a screen (or an entry field) shown over it with the screen's
// control-id table, and taken away again.
void ShowPart(const char* scene, const tControlTableEntry* table);
void HidePart(const char* scene);
// The page of the [Network] setting in the browser (http or https only, an argument
// vector, no shell); false when the setting is empty or nothing was started.
bool OpenPageOfSetting(const char* key);
// The key codes of the two screens: Ctrl+C, Ctrl+V and Tab become these commands, Enter
// gives the focus to the hidden control and stays a key, Escape becomes the quit request.
struct tKeyCommands {
    uint32_t fCopy;
    uint32_t fPaste;
    uint32_t fFocusToggle;
    int32_t fHiddenFocus;
};
void FilterKeys(tGameEvent& event, const tKeyCommands& commands);
// Tab: the focus from one entry field to the other; nothing when neither has it.
void ToggleFocus(tEntryFields fields);

}  // namespace nConnectionParts
