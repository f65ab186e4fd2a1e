/*
 * Decides on which thread a message box appears and what its asker gets back. A call on the box
 * thread, or without a running window loop, is answered directly by ShowHere: by the installed
 * shower, as plain text, or by SDL's box. A call from another thread puts a shared tPending in
 * gQueue and wakes the window loop, whose pump hook ServeQueue shows the box and fulfils the
 * promise. The asker either leaves with the default answer or blocks on the future.
 */
#include "platform/MessageBox.h"

#include "platform/DebugOutput.h"
#include "platform/Window.h"

#include <SDL2/SDL.h>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nPlatform {

namespace {

// File-scope objects are made by the thread that starts the program.
std::thread::id gBoxThread = std::this_thread::get_id();
// Guards gShower, gQueue and gHook. It is not recursive and is released before a box is shown, so
// other threads can queue while one is open.
std::mutex gMessageBoxLock;
tMessageBoxShower* gShower = nullptr;

// Shared by the queue and the asker: an asker that does not wait drops its pointer at once, and
// the queue's pointer keeps the promise alive until it is answered.
struct tPending {
    tMessageBoxRequest fRequest;
    std::promise<int32_t> fAnswer;
    std::future<int32_t> fResult;
};
std::deque<std::shared_ptr<tPending>> gQueue;
int gHook = 0;

int32_t ShowSystemBox(const tMessageBoxRequest& request)
{
    std::vector<tMessageButton> buttons = MessageButtonsOf(request.fButtons);
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        uint32_t flags = 0;
        // Return presses the first button and Escape the last; with kAbortRetryIgnore that is
        // Abort and Ignore. A lone OK button takes both keys.
        if (i == 0)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == buttons.size())
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, buttons[i].fAnswer, buttons[i].fLabel});
    }
    SDL_MessageBoxData box{};
    box.flags = request.fIcon == tMessageIcon::kError     ? SDL_MESSAGEBOX_ERROR
                : request.fIcon == tMessageIcon::kWarning ? SDL_MESSAGEBOX_WARNING
                                                          : SDL_MESSAGEBOX_INFORMATION;
    // SDL gets borrowed pointers here; the request and the finished data vector both outlive the
    // call.
    box.title = request.fCaption.c_str();
    box.message = request.fText.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    // The button ids are the answer codes, so pressed is the answer itself. It stays negative when
    // no button was chosen, which is handled like a failure to show the box.
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) {
        WriteMessageBoxText(request);
        return buttons.front().fAnswer;
    }
    return pressed;
}

// The box on the thread that shows boxes.
int32_t ShowHere(const tMessageBoxRequest& request)
{
    tMessageBoxShower* shower;
    {
        std::lock_guard<std::mutex> guard(gMessageBoxLock);
        shower = gShower;
    }
    // The shower comes before the loop check, so a double also sees boxes asked for while no loop
    // runs.
    if (shower)
        return shower->Show(request);
    if (!WindowLoopRunning()) {
        WriteMessageBoxText(request);
        return DefaultAnswer(request.fButtons);
    }
    return ShowSystemBox(request);
}

void ServeQueue()
{
    for (;;) {
        std::shared_ptr<tPending> next;
        {
            std::lock_guard<std::mutex> guard(gMessageBoxLock);
            if (gQueue.empty())
                return;
            next = gQueue.front();
            gQueue.pop_front();
        }
        next->fAnswer.set_value(ShowHere(next->fRequest));
    }
}

// Copies the request, since the asker may return before the box is shown. The hook is added with
// the first queued box and then kept. The wake-up follows the push, so that the pump it causes
// finds the box.
std::shared_ptr<tPending> Queue(const tMessageBoxRequest& request)
{
    auto pending = std::make_shared<tPending>();
    pending->fRequest = request;
    pending->fResult = pending->fAnswer.get_future();
    {
        std::lock_guard<std::mutex> guard(gMessageBoxLock);
        if (gHook == 0)
            gHook = AddPumpHook(ServeQueue);
        gQueue.push_back(pending);
    }
    WakeWindowLoop();
    return pending;
}

bool OnBoxThread()
{
    return std::this_thread::get_id() == gBoxThread;
}

}  // namespace

void SetMessageBoxShower(tMessageBoxShower* shower)
{
    std::lock_guard<std::mutex> guard(gMessageBoxLock);
    gShower = shower;
}

void SetMessageBoxThread()
{
    std::lock_guard<std::mutex> guard(gMessageBoxLock);
    gBoxThread = std::this_thread::get_id();
}

int32_t ShowMessageBox(const tMessageBoxRequest& request)
{
    if (OnBoxThread() || !WindowLoopRunning())
        return ShowHere(request);
    DebuggerOutput(request.fCaption + ": " + request.fText + "\n");
    Queue(request);
    return DefaultAnswer(request.fButtons);
}

int32_t ShowMessageBoxAndWait(const tMessageBoxRequest& request)
{
    if (OnBoxThread() || !WindowLoopRunning())
        return ShowHere(request);
    // Blocks until ServeQueue sets the value. If the box thread were itself waiting for this one,
    // the pump would not run and neither could go on.
    return Queue(request)->fResult.get();
}

}  // namespace nPlatform
