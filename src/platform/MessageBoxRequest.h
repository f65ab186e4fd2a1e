#pragma once
// A message box as every layer asks for one: a caption, a text, one of the usual button
// sets and an icon; the answer is the code of the button pressed. The window layer shows
// it (platform/MessageBox.h); the layers below it report it through ReportMessageBox,
// which a program with a window hands to the window layer at start
// (platform/VideoHandlers.h). Without that handler (a server, battlesim, a tool) the box
// keeps its plain text form: the caption and text on standard error, the first button
// as the answer.
#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

enum class tMessageButtons : uint8_t { kOk, kOkCancel, kAbortRetryIgnore, kYesNoCancel, kYesNo, kRetryCancel };
enum class tMessageIcon : uint8_t { kNone, kError, kQuestion, kWarning, kInformation };

// Answer codes, as the buttons are numbered.
enum tMessageAnswer : int32_t {
    kAnswerNone = 0,
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerAbort = 3,
    kAnswerRetry = 4,
    kAnswerIgnore = 5,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

struct tMessageBoxRequest {
    std::string fCaption;
    std::string fText;  // UTF-8
    tMessageButtons fButtons = tMessageButtons::kOk;
    tMessageIcon fIcon = tMessageIcon::kNone;
};

struct tMessageButton {
    int32_t fAnswer;
    const char* fLabel;
};

// The buttons of a set, left to right.
std::vector<tMessageButton> MessageButtonsOf(tMessageButtons buttons);

// The first button of a set: the answer of a box that is not waited for.
int32_t DefaultAnswer(tMessageButtons buttons);

// The plain text form: "caption: text" and a newline on standard error.
void WriteMessageBoxText(const tMessageBoxRequest& request);

// Shows the box through the registered handler, or in its plain text form; the answer.
int32_t ReportMessageBox(const tMessageBoxRequest& request);

using tMessageBoxHandler = int32_t (*)(const tMessageBoxRequest& request);
// Replaces the handler of ReportMessageBox (null: the plain text form again).
void SetMessageBoxHandler(tMessageBoxHandler handler);

}  // namespace nPlatform
