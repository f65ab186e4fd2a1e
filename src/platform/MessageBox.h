#pragma once
// Message boxes of the window layer (the request is platform/MessageBoxRequest.h's).
// Boxes are shown by the main thread only:
//   - on the main thread with the window loop running, the box is shown and waited for;
//   - without a running window loop (tests, servers) the caption and text go to
//     standard error and the first button is the answer;
//   - on another thread the box is logged at once to the debugger output and queued
//     for the main thread's pump; the asking thread goes on with the default answer
//     (the first button) and never waits, unless it asks through ShowMessageBoxAndWait.
// Tests replace the shower by a double (SetMessageBoxShower) that sees every box, on
// the thread that asks.
#include "platform/MessageBoxRequest.h"

namespace nPlatform {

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
