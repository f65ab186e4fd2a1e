#pragma once
// Message boxes: a caption, a text, one of the usual button sets and an icon; the
// answer is the code of the button pressed. Boxes are shown by the main thread only:
//   - on the main thread with the window loop running, the box is shown and waited for;
//   - without a running window loop (tests, servers) the caption and text go to
//     standard error and the first button is the answer;
//   - on another thread the box is logged at once to the debugger output and queued
//     for the main thread's pump; the asking thread goes on with the default answer
//     (the first button) and never waits, unless it asks through ShowMessageBoxAndWait.
// Tests replace the shower by a double (SetMessageBoxShower) that sees every box, on
// the thread that asks.
#include <cstdint>
#include <string>

namespace nPlatform {

enum class tMessageButtons : uint8_t { kOk, kOkCancel, kAbortRetryIgnore, kYesNoCancel, kYesNo, kRetryCancel };
enum class tMessageIcon : uint8_t { kNone, kError, kQuestion, kWarning, kInformation };

// Answer codes, as the buttons are numbered.
enum tMessageAnswer : int32_t {
    kAnswerNone = 0, kAnswerOk = 1, kAnswerCancel = 2, kAnswerAbort = 3, kAnswerRetry = 4, kAnswerIgnore = 5,
    kAnswerYes = 6, kAnswerNo = 7,
};

struct tMessageBoxRequest {
    std::string fCaption;
    std::string fText;        // UTF-8
    tMessageButtons fButtons = tMessageButtons::kOk;
    tMessageIcon fIcon = tMessageIcon::kNone;
};

// The first button of a set: the answer of a box that is not waited for.
int32_t DefaultAnswer(tMessageButtons buttons);

class tMessageBoxShower {
public:
    virtual ~tMessageBoxShower() = default;
    virtual int32_t Show(const tMessageBoxRequest& request) = 0;
};

// Replaces the process's shower (null: the system's again). The shower must outlive its use.
void SetMessageBoxShower(tMessageBoxShower* shower);

// Shows a box as the header says; the answer.
int32_t ShowMessageBox(const tMessageBoxRequest& request);

// From another thread: queues the box for the main thread and waits for its answer.
// Only for a thread the main thread never waits for. On the main thread, or without a
// running loop, the same as ShowMessageBox.
int32_t ShowMessageBoxAndWait(const tMessageBoxRequest& request);

// Marks the calling thread as the one that shows boxes (the program's main thread;
// the first thread to call anything here otherwise).
void SetMessageBoxThread();

}  // namespace nPlatform
