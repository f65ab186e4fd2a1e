#pragma once
// Top-level windows over SDL2: created hidden, not resizable by the user, with one CPU
// frame each (32-bit 0x00RRGGBB, the client size) into which pixel sources are copied
// or stretched and which Present puts on the screen through one streaming texture.
// Events of every window come through PollWindowEvent / WaitWindowEvent on the main
// thread; a window created with a handler gets its own events there instead.
// Failures are reported by result and leave a text that WindowErrorText gives, per
// thread. Everything here is for the main thread, except WakeWindowLoop.
#include <cstdint>
#include <functional>
#include <string>

namespace nPlatform {

// Keys that have no character, in the order of the engine's special key codes.
enum class tSpecialKey : uint8_t {
    kPageUp,
    kPageDown,
    kEnd,
    kHome,
    kLeft,
    kUp,
    kRight,
    kDown,
    kInsert,
    kDelete,
    kF1,
    kF2,
    kF3,
    kF4,
    kF5,
    kF6,
    kF7,
    kF8,
    kF9,
    kF10,
    kF11,
    kF12,
    kShift,
    kCtrl,
    kAlt,
    kCapsLock,
    kScrollLock,
    kPause,
    kKeypad0,
    kKeypad1,
    kKeypad2,
    kKeypad3,
    kKeypad4,
    kKeypad5,
    kKeypad6,
    kKeypad7,
    kKeypad8,
    kKeypad9,
    kNumLock,
    kKeypadMultiply,
    kKeypadPlus,
    kKeypadMinus,
    kKeypadPeriod,
    kKeypadDivide,
    kCount,
    kNone = 0xFF,
};

// A key as the keyboard names it: a special key, or the character of its unshifted
// key with letters in upper case (0 when it has none).
struct tKeyName {
    tSpecialKey fSpecial = tSpecialKey::kNone;
    char32_t fCharacter = 0;
};

// Key of a layout-independent key code of the window system (SDL keycode).
tKeyName KeyNameOf(int32_t keycode);
// True while the key is held, as the keyboard state says.
bool IsKeyHeld(const tKeyName& key);

enum class tWindowEventKind : uint8_t {
    kNone,
    kActivate,
    kPaint,
    kClose,
    kSize,
    kKeyDown,
    kKeyUp,
    kText,
    kMouse,
    kQuit
};
enum class tMouseAction : uint8_t { kMove, kDown, kUp, kDoubleClick };
enum class tMouseButton : uint8_t { kNone, kLeft, kMiddle, kRight };

// Held-state bits of a mouse or key event.
constexpr uint32_t kHeldLeft = 1, kHeldMiddle = 2, kHeldRight = 4, kHeldCtrl = 8, kHeldShift = 16, kHeldAlt = 32;

struct tWindowEvent {
    tWindowEventKind fKind = tWindowEventKind::kNone;
    uint32_t fWindow = 0;  // id of the window it belongs to
    bool fActive = false;  // kActivate: focused and not minimised
    int32_t fWidth = 0;    // kSize: new client size
    int32_t fHeight = 0;
    tKeyName fKey;  // kKeyDown, kKeyUp
    bool fRepeat = false;
    static constexpr int kMaxText = 8;
    char32_t fText[kMaxText] = {};  // kText: the code points typed; none for invalid UTF-8
    int fTextLength = 0;
    int32_t fX = 0;  // kMouse: client coordinates, negative left of or above it
    int32_t fY = 0;
    tMouseAction fAction = tMouseAction::kMove;
    tMouseButton fButton = tMouseButton::kNone;
    uint32_t fHeld = 0;  // kHeld* bits
};

// Pixel layouts a frame can be filled from.
enum class tPixelLayout : uint8_t { kRgb555, kRgb565, kRgb24, kXrgb32, kIndexed8 };

// Pixels owned by the caller; a palette (256 entries, bytes blue, green, red, unused)
// for kIndexed8.
struct tPixelSource {
    const void* fPixels = nullptr;
    int32_t fPitch = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    tPixelLayout fLayout = tPixelLayout::kRgb555;
    const uint8_t* fPalette = nullptr;
};

struct tPixelRect {
    int32_t fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
    int32_t Width() const { return fRight - fLeft; }
    int32_t Height() const { return fBottom - fTop; }
};

struct tWindowSpec {
    std::string fTitle;
    int32_t fX = 0, fY = 0;
    int32_t fWidth = 640, fHeight = 480;  // client size
    bool fBordered = true;
    bool fTakesFocus = true;  // false: shown without taking the focus
    bool fAlwaysOnTop = false;
    // true: the user may size and maximize the window (the default is a fixed frame).
    bool fResizable = false;
};

struct tDisplayMode {
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fBitsPerPixel = 0;
    int32_t fRefreshRate = 0;
};

class tWindow {
public:
    using tHandler = std::function<void(const tWindowEvent&)>;

    tWindow();
    ~tWindow();
    tWindow(const tWindow&) = delete;
    tWindow& operator=(const tWindow&) = delete;

    // Creates the window hidden. With a handler, its events go there from the pump
    // instead of to PollWindowEvent's caller. False when no window can be made.
    bool Create(const tWindowSpec& spec, tHandler handler = nullptr);
    void Destroy();
    bool IsOpen() const;
    uint32_t Id() const;

    bool Show();
    bool SetTitle(const std::string& title);
    bool SetClientSize(int32_t width, int32_t height);
    bool GetClientSize(int32_t& width, int32_t& height) const;
    bool GetPosition(int32_t& x, int32_t& y) const;
    // The display (an index of ListVideoDisplays) that holds the window's centre, else
    // the nearest one; -1 when it cannot be told.
    int32_t DisplayIndex() const;
    // Moves the window to the middle of the display's usable area, its top-left corner
    // at the area's when the window is larger; false (not moved) for no such display.
    bool PlaceOnDisplay(int32_t display);
    bool SetBordered(bool bordered);
    // Whether the window has its frame (false for a borderless one).
    bool IsBordered() const;
    bool SetAlwaysOnTop(bool onTop);
    bool IsFocused() const;
    // Full screen at the given mode of the window's display, or back to a window.
    bool SetFullScreen(bool fullScreen, const tDisplayMode& mode);
    // Cursor position in client coordinates; false when it cannot be had.
    bool GetCursorClientPos(int32_t& x, int32_t& y) const;
    // Keyboard grab while focused (the task-switch keys stay with the program).
    void SetKeyboardGrab(bool grab);
    static void SetCursorVisible(bool visible);
    bool IsUserResizable() const;
    // Lets the user size and maximize the window, or fixes its frame again.
    bool SetResizable(bool resizable);

    // Sees each event of this window in the pump before anyone else; true keeps it
    // from going further. Null removes it.
    using tObserver = std::function<bool(const tWindowEvent&)>;
    void SetObserver(tObserver observer);

    // Frame operations. Rectangles are clipped to source and frame; different sizes
    // stretch (nearest pixel).
    bool CopyToFrame(const tPixelSource& source, const tPixelRect& from, const tPixelRect& to);
    void FillFrame(uint32_t rgb);
    // Blends a coverage map (one byte per pixel, 0 none to 255 full) in one colour.
    void DrawCoverage(const uint8_t* coverage, int32_t pitch, int32_t width, int32_t height, int32_t x, int32_t y,
                      uint32_t rgb);
    // The frame's pixel at a point (0 outside it).
    uint32_t FramePixel(int32_t x, int32_t y) const;
    bool Present();

    // For the GL device layer only: the window system's window (an SDL_Window), and
    // dropping the frame's 2D renderer so a GL context can be made on the window. The
    // renderer leaves the window able to take a GL context; the next Present makes a
    // new one. False when the window cannot take a GL context.
    void* NativeWindow() const;
    bool ReleaseRendererForGL();

private:
    struct tImpl;
    tImpl* fImpl;
};

// Takes the next event of the process's windows without waiting; false when none. A
// wake-up (WakeWindowLoop) comes as an event of kind kNone, after the pump's work ran.
bool PollWindowEvent(tWindowEvent& event);
// Waits for the next event, a wake-up or the end of a short slice (both kNone).
bool WaitWindowEvent(tWindowEvent& event);
// Makes a waiting WaitWindowEvent look again; from any thread.
void WakeWindowLoop();

// Work run by the main thread's pump on every pass (message boxes of other threads,
// repaints of the debug window). Returns an id for RemovePumpHook.
int AddPumpHook(std::function<void()> hook);
void RemovePumpHook(int id);
// True while some thread pumps window events (the program's loop runs).
bool WindowLoopRunning();
void SetWindowLoopRunning(bool running);

// True when the window system can be reached (a display exists).
bool WindowSystemAvailable();

// Display modes of the first display, the desktop's mode, and its usable area.
bool ListDisplayModes(std::function<void(const tDisplayMode&)> each);
bool DesktopDisplayMode(tDisplayMode& mode);
bool DisplayBounds(int32_t& x, int32_t& y, int32_t& width, int32_t& height);

std::string WindowErrorText();

}  // namespace nPlatform
