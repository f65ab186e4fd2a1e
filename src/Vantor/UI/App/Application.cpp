/*
 * Runs the program's one main window from creation to teardown and turns window events into calls
 * on the application object. RunApplication picks one of two wrappers around LoopBody, which
 * creates the window, calls mInit, then drains events through Dispatch and calls mIdle when the
 * queue is empty. The loop, the dispatcher and the public functions share one state record,
 * reached through State(). After the loop the order is fixed: RunShutdownStep while the window
 * still exists, then CloseMainWindow. An accessor that yields the application has to be set first,
 * or RunApplication returns -1.
 */
#include "Vantor/UI/App/Application.h"

#include "CORE/vxr3d/glsurface/AppSettingsHook.h"
#include "Vantor/Base/String/Cp1252.h"
#include "platform/CrtRand.h"
#include "platform/DebugOutput.h"
#include "platform/FaultHandler.h"
#include "platform/InstanceLock.h"
#include "platform/MessageBox.h"
#include "platform/StartFailure.h"
#include "platform/Window.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The window-state record.
struct tWindowStateRecord {
    // Stays non-null after CloseMainWindow, which only destroys the window behind it, so a null
    // test alone does not tell whether the window is open.
    std::unique_ptr<nPlatform::tWindow> fWindow;
    // The last size asked for, reported by a size event or accepted by mSetClientSize; the answer
    // when no open window can be asked.
    int32_t fClientWidth = 0;
    int32_t fClientHeight = 0;
    int32_t fWindowX = 0;
    int32_t fWindowY = 0;
    bool fWindowActive = false;
    bool fResizing = false;
    // Stops input, paint and idle calls but does not end the loop; fQuitPosted does that.
    bool fQuitting = false;
    bool fQuitPosted = false;
    // Followed from Alt's own key events, because the text branch of Dispatch has only this to
    // tell that Alt is down.
    bool fAltHeld = false;
    bool fFilterInstalled = false;
    uint32_t fShutdownCount = 0;
    char fClassName[tApplication::kTextSize] = {};
    char fTitle[tApplication::kTextSize] = {};
    nPlatform::tInstanceLock fInstanceLock;
};

tWindowStateRecord* gState = new tWindowStateRecord;  // one per process, never destroyed
tApplicationAccessor gAccessor = nullptr;

tWindowStateRecord& State()
{
    return *gState;
}

// The system-key filter: here a keyboard grab while the window has the focus.
void InstallFilter()
{
    // Set even when the window has no focus yet: the next activation event sees the flag and takes
    // the grab then.
    State().fFilterInstalled = true;
    if (State().fWindow && State().fWindow->IsFocused())
        State().fWindow->SetKeyboardGrab(true);
}

void RemoveFilter()
{
    // Several exit paths call this one after another; the flag makes the later calls do nothing.
    if (!State().fFilterInstalled)
        return;
    State().fFilterInstalled = false;
    if (State().fWindow)
        State().fWindow->SetKeyboardGrab(false);
}

int32_t RawCode(const nPlatform::tKeyName& key)
{
    // The order of tSpecialKey is part of the key codes: Page Up has value 0 and gives 256, F1 has
    // value 10 and gives 266. The kKey constants in the header must stay in step with it.
    if (key.fSpecial != nPlatform::tSpecialKey::kNone)
        return 256 + static_cast<int32_t>(key.fSpecial);
    // 0 means no code, and Dispatch then skips mOnKeyDown. The range test comes before the cast,
    // which would cut a larger character down to a different one.
    return static_cast<int32_t>(key.fCharacter <= 0xFF ? NarrowCp1252(static_cast<char16_t>(key.fCharacter)) : 0);
}

// The cooked table: only F1 to F12 and Page Up to Delete come from key-down.
int32_t CookedCode(const nPlatform::tKeyName& key)
{
    if (key.fSpecial == nPlatform::tSpecialKey::kNone)
        return 0;
    int32_t code = 256 + static_cast<int32_t>(key.fSpecial);
    // 277 is kKeyF12, the last code let through; Shift (278) and keypad 0 (284) give 0.
    return code <= 277 ? code : 0;
}

// Backspace, Tab, Enter and Esc: keys with a character of their own but no text.
bool IsTypedControlKey(const nPlatform::tKeyName& key)
{
    const char32_t c = key.fCharacter;
    return key.fSpecial == nPlatform::tSpecialKey::kNone && (c == 8 || c == 9 || c == 13 || c == 27);
}

// In cooked mode characters and special keys share mOnKey and are told apart by range: characters
// are below 256, special keys start at 256.
void DeliverCharacter(tApplication* app, unsigned char code)
{
    if (app->mUsesRawKeys())
        app->mOnChar(code);
    else
        app->mOnKey(code);
}

// The loop's window class takes no double clicks: the second press of one is a press like
// the first, so a quick click on a button that has just appeared under the pointer (the
// next menu's, where the last menu's was) presses it.
int32_t MouseCode(const nPlatform::tWindowEvent& event)
{
    using nPlatform::tMouseAction;
    using nPlatform::tMouseButton;
    if (event.fAction == tMouseAction::kMove)
        return kMouseMove;
    // Codes step by three per button: left gives 2 down and 3 up, middle 5 and 6, any other button
    // 8 and 9.
    int32_t base = event.fButton == tMouseButton::kLeft ? 2 : event.fButton == tMouseButton::kMiddle ? 5 : 8;
    return base + (event.fAction == tMouseAction::kUp ? 1 : 0);
}

// The window procedure.
void Dispatch(const nPlatform::tWindowEvent& event)
{
    using nPlatform::tWindowEventKind;
    tWindowStateRecord& state = State();
    tApplication* app = GetApplication();
    switch (event.fKind) {
    case tWindowEventKind::kActivate:
        if (event.fActive) {
            if (state.fFilterInstalled && state.fWindow)
                state.fWindow->SetKeyboardGrab(true);
            // A repeated focus-in calls mOnSetFocus again, but mOnActivate only on a real change.
            if (!state.fWindowActive) {
                state.fWindowActive = true;
                if (app)
                    app->mOnActivate(true);
            }
            if (app)
                app->mOnSetFocus();
        } else {
            // fFilterInstalled stays set, so the grab comes back with the next activation.
            if (state.fWindow)
                state.fWindow->SetKeyboardGrab(false);
            if (state.fWindowActive) {
                state.fWindowActive = false;
                if (app)
                    app->mOnActivate(false);
            }
            if (app)
                app->mOnKillFocus();
        }
        break;
    case tWindowEventKind::kPaint:
        if (!state.fQuitting && app)
            app->mOnPaint();
        break;
    case tWindowEventKind::kClose:
        // The close button ends the loop as a quit does: the shutdown runs while the
        // window (and a GL context on it) is still there, and the window goes after it.
        RemoveFilter();
        // The loop tests this before it fetches another event, so events still queued behind the
        // close are not dispatched.
        state.fQuitPosted = true;
        break;
    case tWindowEventKind::kQuit:
        state.fQuitPosted = true;
        break;
    case tWindowEventKind::kSize:
        state.fClientWidth = static_cast<uint16_t>(event.fWidth);
        state.fClientHeight = static_cast<uint16_t>(event.fHeight);
        break;
    case tWindowEventKind::kKeyDown:
    case tWindowEventKind::kKeyUp: {
        bool down = event.fKind == tWindowEventKind::kKeyDown;
        // Recorded before the early exits below, so that an Alt release is not missed while
        // quitting or without an application.
        if (event.fKey.fSpecial == nPlatform::tSpecialKey::kAlt)
            state.fAltHeld = down;
        if (!down || !app || state.fQuitting)
            break;
        bool alt = (event.fHeld & nPlatform::kHeldAlt) != 0 || state.fAltHeld;
        // System keys: of the Alt combinations only F10 reaches the application; the
        // filter keeps Ctrl+Esc.
        if (event.fKey.fSpecial == nPlatform::tSpecialKey::kAlt ||
            (alt && event.fKey.fSpecial != nPlatform::tSpecialKey::kF10))
            break;
        if (state.fFilterInstalled && (event.fHeld & nPlatform::kHeldCtrl) && event.fKey.fCharacter == 27)
            break;
        // Enter in raw mode gives mOnKeyDown(13) and then mOnChar(13); in cooked mode CookedCode
        // yields 0 for it, so only mOnKey(13) follows. Quitting is tested again before the
        // character because the key-down handler may have run the shutdown step.
        if (app->mUsesRawKeys()) {
            if (int32_t code = RawCode(event.fKey))
                app->mOnKeyDown(code);
        } else if (int32_t code = CookedCode(event.fKey)) {
            app->mOnKey(code);
        }
        // The window system types no text for these keys; their character follows the
        // key-down, as a character message would.
        if (IsTypedControlKey(event.fKey) && !state.fQuitting)
            DeliverCharacter(app, static_cast<unsigned char>(event.fKey.fCharacter));
        break;
    }
    case tWindowEventKind::kText:
        if (!app || state.fQuitting || state.fAltHeld)
            break;
        for (int i = 0; i < event.fTextLength; ++i) {
            char32_t point = event.fText[i];
            // The cast below keeps 16 bits: U+1F600 would turn into U+F600.
            if (point > 0xFFFF)
                continue;
            unsigned char code = NarrowCp1252(static_cast<char16_t>(point));
            // NarrowCp1252 answers '?' for a character it cannot map, so a typed question mark has
            // to be told apart by its code point. U+00E9 arrives as 0xE9, while U+4E2D is dropped.
            if (code == '?' && point != U'?')
                continue;  // the code page cannot show it
            DeliverCharacter(app, code);
        }
        break;
    case tWindowEventKind::kMouse:
        // The mask keeps the five kMouse flags (1+2+4+8+16) and drops the other held bits, Alt
        // among them. Middle button with Ctrl and Shift gives 2+8+16 = 26.
        if (!state.fQuitting && app)
            app->mOnMouse(event.fX, event.fY, event.fHeld & 31u, MouseCode(event));
        break;
    case tWindowEventKind::kNone:
        break;
    }
}

// After the shutdown: the window goes, and its GL context with it.
void CloseMainWindow()
{
    // The grab is released while there is still a window to release it on.
    RemoveFilter();
    if (State().fWindow)
        State().fWindow->Destroy();
}

// A failed start's report ends with its cause, when the part that failed noted one.
int32_t FailedStart()
{
    const std::string cause = nPlatform::TakeStartFailureCause();
    if (!cause.empty())
        nPlatform::DebuggerOutput(cause + "\n");
    return -1;
}

// Returns -1 when the start fails and 0 otherwise, also when another instance runs or
// mOnCommandLine declines. These early returns skip the shutdown step. An exception leaves with
// the window still in the record; the wrappers below deal with it.
int32_t LoopBody(const char* commandLine, int32_t /*showCommand*/)
{
    tWindowStateRecord& state = State();
    tApplication* app = GetApplication();
    if (!app)
        return -1;
    std::memset(state.fClassName, 0, sizeof state.fClassName);
    std::memset(state.fTitle, 0, sizeof state.fTitle);
    app->mGetWindowClass(state.fClassName);
    app->mGetWindowTitle(state.fTitle);
    // The application fills a bare buffer without being told its size; the forced last byte ends
    // the text even if all 260 bytes were written.
    state.fClassName[tApplication::kTextSize - 1] = 0;
    state.fTitle[tApplication::kTextSize - 1] = 0;
    // Done before the lock name is built, so unnamed programs that draw different numbers do not
    // exclude each other.
    if (state.fClassName[0] == 0)
        std::snprintf(state.fClassName, sizeof state.fClassName, "ZPWApp%d", nPlatform::CrtRand());

    if (nSurface::QueryInstanceSettings()) {
        // The newline keeps the parts apart: class "ab" with title "c" must not match class "a"
        // with title "bc".
        std::string name = std::string(state.fClassName) + '\n' + state.fTitle;
        switch (state.fInstanceLock.Acquire(name)) {
        case nPlatform::tInstanceLockResult::kHeldElsewhere:
            nPlatform::ShowMessageBox({"Warning", "Application is running already!", nPlatform::tMessageButtons::kOk,
                                       nPlatform::tMessageIcon::kWarning});
            return 0;
        case nPlatform::tInstanceLockResult::kSkipped:
            nPlatform::DebuggerOutput(state.fInstanceLock.SkipReason() + "; the instance test is skipped\n");
            break;
        case nPlatform::tInstanceLockResult::kAcquired:
            break;
        }
    }
    if (!app->mOnCommandLine(commandLine ? commandLine : ""))
        return 0;

    // Asked only after mOnCommandLine, so the command line can still influence size and position.
    state.fClientWidth = app->mGetWindowWidth();
    state.fClientHeight = app->mGetWindowHeight();
    state.fWindowX = app->mGetWindowX();
    state.fWindowY = app->mGetWindowY();
    nPlatform::tWindowSpec spec;
    spec.fTitle = state.fTitle;
    spec.fX = state.fWindowX;
    spec.fY = state.fWindowY;
    spec.fWidth = state.fClientWidth;
    spec.fHeight = state.fClientHeight;
    state.fWindow = std::make_unique<nPlatform::tWindow>();
    if (state.fClientWidth < 1 || state.fClientHeight < 1) {
        state.fWindow.reset();
        return -1;
    }
    if (!state.fWindow->Create(spec)) {
        nPlatform::NoteStartFailure("cannot open a window: " + nPlatform::WindowErrorText());
        state.fWindow.reset();
        return FailedStart();
    }
    // Inside creation: the window exists, hidden. A failing start has released what it
    // made before the window goes.
    if (!app->mInit()) {
        state.fWindow.reset();
        return FailedStart();
    }
    // Comes before Show, so the first focus event already finds the flag set.
    InstallFilter();
    state.fWindow->Show();
    // Lets mIdle run without waiting for a focus event. The first focus-in therefore calls
    // mOnSetFocus but not mOnActivate.
    state.fWindowActive = true;
    nPlatform::SetWindowLoopRunning(true);

    nPlatform::tWindowEvent event;
    for (;;) {
        if (state.fQuitPosted)
            break;
        // Fetched again on each pass, since an event or idle call may have made the accessor yield
        // none.
        app = GetApplication();
        // An inactive application that does not run in the background blocks here until an event
        // comes, and gets no idle calls meanwhile.
        if (!state.fWindowActive && (!app || !app->mRunsWhenInactive())) {
            if (!nPlatform::WaitWindowEvent(event))
                break;
            Dispatch(event);
            continue;
        }
        if (nPlatform::PollWindowEvent(event)) {
            Dispatch(event);
            continue;
        }
        // Reached only with an empty queue. Once quitting, mIdle can no longer end the loop, so a
        // close or quit event has to.
        if (!state.fQuitting && app && !app->mIdle())
            break;
    }
    nPlatform::SetWindowLoopRunning(false);
    RunShutdownStep();
    CloseMainWindow();
    return 0;
}

int32_t PlainLoop(const char* commandLine, int32_t showCommand)
{
    // The inner handler undoes the loop flag and the grab for every exception; the outer one
    // handles only a quit, so ThrowApplicationQuit(7) makes the result 7. Anything else travels on
    // to RunApplication's caller without the shutdown step.
    try {
        try {
            return LoopBody(commandLine, showCommand);
        } catch (...) {
            nPlatform::SetWindowLoopRunning(false);
            RemoveFilter();
            throw;
        }
    } catch (const tApplication_QuitException& quit) {
        RunShutdownStep();
        CloseMainWindow();
        return quit.mCode();
    }
}

int32_t GuardedLoop(const char* commandLine, int32_t showCommand)
{
    // Processor faults cannot become exceptions: the fault handler restores the
    // display and ends the process instead.
    nPlatform::InstallFaultHandler();
    // A quit exception is caught like any other here: its code is dropped and the result is 1.
    // mOnUnhandledException runs before mShutdown, while the application is still set up.
    try {
        return LoopBody(commandLine, showCommand);
    } catch (...) {
        nPlatform::SetWindowLoopRunning(false);
        RemoveFilter();
        if (tApplication* app = GetApplication())
            app->mOnUnhandledException();
        RunShutdownStep();
        CloseMainWindow();
        return 1;
    }
}

}  // namespace

nPlatform::tWindow* tApplication::GetMainWindow()
{
    nPlatform::tWindow* window = State().fWindow.get();
    return window && window->IsOpen() ? window : nullptr;
}

int32_t tApplication::mGetClientWidth() const
{
    // The open window's own answer comes first; the recorded size serves before creation and after
    // closing.
    int32_t width = 0, height = 0;
    if (nPlatform::tWindow* window = GetMainWindow(); window && window->GetClientSize(width, height))
        return width;
    return State().fClientWidth;
}

int32_t tApplication::mGetClientHeight() const
{
    int32_t width = 0, height = 0;
    if (nPlatform::tWindow* window = GetMainWindow(); window && window->GetClientSize(width, height))
        return height;
    return State().fClientHeight;
}

bool tApplication::mSetClientSize(int32_t width, int32_t height)
{
    if (width < 1 || height <= 0)
        return false;
    nPlatform::tWindow* window = GetMainWindow();
    if (!window)
        return false;
    State().fResizing = true;
    bool done = window->SetClientSize(width, height);
    State().fResizing = false;
    // The record changes only when the window accepted the size, as mShowWindowFrame applies it
    // again later.
    if (done) {
        State().fClientWidth = width;
        State().fClientHeight = height;
    }
    return done;
}

bool tApplication::mSetWindowTitle(const char* title)
{
    nPlatform::tWindow* window = GetMainWindow();
    return title && window && window->SetTitle(title);
}

void tApplication::mShowWindowFrame(bool show)
{
    nPlatform::tWindow* window = GetMainWindow();
    if (!window)
        return;
    window->SetBordered(show);
    // Sets the client size again, so the drawing area keeps its size whatever the border change
    // did to it.
    window->SetClientSize(State().fClientWidth, State().fClientHeight);
}

void ThrowApplicationQuit(int32_t code)
{
    throw tApplication_QuitException(code);
}
// The plain loop turns this into -1, the same result as a failed start; the guarded loop returns
// 1.
void AbortApplication()
{
    throw tApplication_QuitException(-1);
}

void SetApplicationAccessor(tApplicationAccessor accessor)
{
    gAccessor = accessor;
}
tApplication* GetApplication()
{
    return gAccessor ? gAccessor() : nullptr;
}

int32_t RunApplication(const char* commandLine, int32_t showCommand)
{
    tApplication* app = GetApplication();
    if (!app)
        return -1;
    return app->mGetRunLoopKind() == 1 ? PlainLoop(commandLine, showCommand) : GuardedLoop(commandLine, showCommand);
}

void RunShutdownStep()
{
    tWindowStateRecord& state = State();
    state.fQuitting = true;
    // Counted before mShutdown runs, so a call from inside mShutdown returns at once. A step that
    // calls this and then throws a quit leaves the count at 2 with mShutdown run once.
    if (++state.fShutdownCount != 1)
        return;
    if (tApplication* app = GetApplication()) {
        try {
            app->mShutdown();
        } catch (const tApplication_QuitException&) {
        }
    }
}

bool IsApplicationQuitting()
{
    return State().fQuitting;
}
const char* ApplicationClassName()
{
    return State().fClassName;
}
uint32_t ShutdownCount()
{
    return State().fShutdownCount;
}

bool IsKeyDown(int32_t code)
{
    nPlatform::tKeyName key;
    // The reverse of RawCode: 266 becomes special key 10, F1. Codes outside both ranges, 0 and
    // negatives included, count as not held.
    if (code >= 256 && code < 256 + static_cast<int32_t>(nPlatform::tSpecialKey::kCount))
        key.fSpecial = static_cast<nPlatform::tSpecialKey>(code - 256);
    else if (code > 0 && code < 256)
        key.fCharacter = WidenCp1252(static_cast<unsigned char>(code));
    else
        return false;
    // Letter keys are named by their capital, so 'a' (97) and 'A' (65) ask about the same key.
    if (key.fCharacter >= 'a' && key.fCharacter <= 'z')
        key.fCharacter = key.fCharacter - 'a' + 'A';
    return nPlatform::IsKeyHeld(key);
}

bool IsControlKeyDown()
{
    return IsKeyDown(kKeyCtrl);
}
bool IsShiftKeyDown()
{
    return IsKeyDown(kKeyShift);
}

bool GetCursorClientPos(int32_t* x, int32_t* y, nPlatform::tWindow* window)
{
    if (x)
        *x = 0;
    if (y)
        *y = 0;
    if (!window)
        return false;
    // Read into locals, so a failed query leaves the caller's outputs at 0.
    int32_t cx = 0, cy = 0;
    if (!window->GetCursorClientPos(cx, cy))
        return false;
    if (x)
        *x = cx;
    if (y)
        *y = cy;
    return true;
}

void ResetApplicationState()
{
    // Takes the window and the instance lock with it and invalidates the pointer
    // ApplicationClassName returned. It must not run inside the loop, which holds a reference to
    // the record. The accessor has to be set again afterwards.
    delete gState;
    gState = new tWindowStateRecord;
    gAccessor = nullptr;
}
