#pragma once
// The campaign screens' message box: a title and a message in the "General_Error" scene
// with its "ErrorOk" button, kept above every other scene while it is open. Every dialog
// writes to that one shared scene; Close of any of them unloads it. The panel manager
// closes the global dialog when "ErrorOk" is pressed and before its leave confirmation.
//
// Main thread: a procedure on a pool thread reaches a dialog through PostToMainThread.
#include "ui/TopmostWindow.h"

#include <cstdint>
#include <string>

class tMessageDialog : public tTopmostWindow {
public:
    static constexpr const char* kScene = "General_Error";
    static constexpr const char* kMessageControl = "ErrorMessage";
    static constexpr const char* kTitleControl = "ErrorTitle";
    static constexpr const char* kOkControl = "ErrorOk";

    // Loads the scene, hidden.
    tMessageDialog();
    // Copies the texts, loads the scene and shows the dialog on tab 5, restoring the tab
    // shown before when it closes.
    tMessageDialog(std::string message, std::string title);
    ~tMessageDialog() override;
    tMessageDialog(const tMessageDialog&) = delete;
    tMessageDialog& operator=(const tMessageDialog&) = delete;

    void KeepOnTop() override;

    // Nothing while the leave confirmation is up.
    void SetMessage(const std::string& text);
    void SetTitle(const std::string& text);
    // Selects the panel, shows the dialog and keeps it on top; with restore, closing it
    // selects the tab that was current before. Nothing while the leave confirmation is up.
    void Show(uint32_t panel, bool restore);
    void Close();
    // While the panel manager is active: an empty title, the message, then Show.
    void ShowMessage(const std::string& text, uint32_t panel, bool restore);

    const std::string& GetMessage() const { return fMessage; }
    const std::string& GetTitle() const { return fTitle; }

private:
    void LoadScene();
    // Writes the text to the control, loading the scene again when the control is missing.
    void WriteControl(const char* control, const std::string& text);

    std::string fMessage;
    std::string fTitle;
    uint32_t fSavedPanel = 0;
    bool fRestorePanel = false;
};

// The one shared dialog of the campaign screens.
class tMessageDialogGlobal : public tMessageDialog {
public:
    static tMessageDialogGlobal& Instance();
    // Whether the shared dialog has been made.
    static bool Exists();
    // Test support: deletes the shared dialog.
    static void ResetInstance();
};
