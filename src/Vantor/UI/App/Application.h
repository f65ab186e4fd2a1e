#pragma once
// The application object and the program's one main window. The program supplies one
// object of a class derived from tApplication and makes it reachable through the
// accessor it sets (SetApplicationAccessor; GetApplication yields none until then and
// once the program says the object is gone). RunApplication is the entry function:
// it picks the plain loop (mGetRunLoopKind 1) or the guarded one (any other value).
// The window state is one record per process; the non-virtual operations work on it.
// Everything here runs on the main thread.
#include <cstdint>
#include <string>

namespace nPlatform {
class tWindow;
}

class tApplication {
public:
    static constexpr int kTextSize = 260;

    virtual ~tApplication() = default;
    virtual bool mInit() = 0;
    virtual bool mShutdown() { return true; }
    virtual void mOnUnhandledException() {}
    virtual void mGetWindowClass(char* buffer) { buffer[0] = 0; }
    virtual void mGetWindowTitle(char* buffer) { buffer[0] = 0; }
    virtual int32_t mGetWindowWidth() { return 640; }
    virtual int32_t mGetWindowHeight() { return 480; }
    virtual void mOnPaletteChange() {}
    virtual bool mOnPaint() { return true; }
    virtual int32_t mGetWindowX() { return 0; }
    virtual int32_t mGetWindowY() { return 0; }
    virtual bool mOnCommand(uint16_t) { return false; }
    virtual bool mUsesRawKeys() { return false; }
    virtual bool mOnKeyDown(int32_t) { return false; }
    virtual bool mOnChar(int32_t) { return false; }
    virtual bool mOnKey(int32_t) { return false; }
    virtual bool mOnMouse(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/, int32_t /*button*/) { return false; }
    virtual bool mOnCommandLine(const char*) { return true; }
    virtual bool mRunsWhenInactive() { return false; }
    virtual void mOnActivate(bool) {}
    virtual void mOnSetFocus() {}
    virtual void mOnKillFocus() {}
    virtual bool mIdle() { return true; }
    virtual int32_t mGetRunLoopKind() { return 1; }

    // The main window; null until creation.
    static nPlatform::tWindow* GetMainWindow();
    static uintptr_t mGetSecondaryHandle() { return 0; }
    int32_t mGetClientWidth() const;
    int32_t mGetClientHeight() const;
    bool mSetClientSize(int32_t width, int32_t height);
    bool mSetWindowTitle(const char* title);
    void mShowWindowFrame(bool show);
};

// Ends the application from anywhere inside the loop.
class tApplication_QuitException {
public:
    explicit tApplication_QuitException(int32_t code) : fCode(code) {}
    int32_t mCode() const { return fCode; }

private:
    int32_t fCode;
};

[[noreturn]] void ThrowApplicationQuit(int32_t code);
[[noreturn]] void AbortApplication();

using tApplicationAccessor = tApplication* (*)();
void SetApplicationAccessor(tApplicationAccessor accessor);
tApplication* GetApplication();

// The entry function: -1 without an application object, else the chosen loop's result.
int32_t RunApplication(const char* commandLine, int32_t showCommand);

// The shutdown step: sets quitting; the first entry runs mShutdown (absorbing a quit
// exception from there).
void RunShutdownStep();
bool IsApplicationQuitting();
// The window class name of the running loop (made up when the application gave none).
const char* ApplicationClassName();
uint32_t ShutdownCount();

// Key state by engine key code (printable keys by their character).
bool IsKeyDown(int32_t code);
bool IsControlKeyDown();
bool IsShiftKeyDown();

// Writes the cursor position in the window's client coordinates; both outputs given
// are 0 and the result false without a window.
bool GetCursorClientPos(int32_t* x, int32_t* y, nPlatform::tWindow* window);

// Engine key codes.
constexpr int32_t kKeyPageUp = 256;
constexpr int32_t kKeyDelete = 265;
constexpr int32_t kKeyF1 = 266;
constexpr int32_t kKeyF10 = 275;
constexpr int32_t kKeyF12 = 277;
constexpr int32_t kKeyShift = 278;
constexpr int32_t kKeyCtrl = 279;
constexpr int32_t kKeyKeypad0 = 284;
constexpr int32_t kKeyKeypadDivide = 299;

// Mouse button codes and modifier flags of mOnMouse.
constexpr int32_t kMouseMove = 1;
constexpr uint32_t kMouseLeftHeld = 1, kMouseMiddleHeld = 2, kMouseRightHeld = 4, kMouseCtrl = 8, kMouseShift = 16;

// Tests only: the process's window state back to its start.
void ResetApplicationState();
