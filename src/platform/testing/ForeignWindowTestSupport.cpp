/*
 * Drives and reads windows of other programs through Xlib. A call takes a tDisplay, which locks
 * the shared connections and finds or opens the one wanted, and then sends its requests through
 * it. Where a window may vanish, a tIgnoreErrors made after the tDisplay turns X errors into
 * failed calls. That order matters: the error handler belongs to the whole process, and it is put
 * back before the lock is released. Window ids come from the title searches and are passed back by
 * the caller, with 0 meaning no window.
 */
#include "platform/testing/ForeignWindowTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>

namespace nTesting {

namespace {

// One connection of the process to each display it reads (the one named, else DISPLAY's),
// held for the call: these helpers are polled many times a second by tests running side
// by side, and a new connection each time fills the server's queue of waiting
// connections, so that a program starting then cannot reach it. Left to the process's end.
class tDisplay {
public:
    // The lock is taken before the body runs and held as long as the object lives, so the map,
    // gOwner and the connection are used by one thread at a time.
    explicit tDisplay(const std::string& named) : fLock(gGuard)
    {
        const char* variable = std::getenv("DISPLAY");
        const std::string wanted = !named.empty() ? named : variable ? variable : "";
        // A forked child leaves its parent's connections alone and makes its own.
        if (gOwner != getpid()) {
            gDisplays->clear();
            gOwner = getpid();
        }
        // A failed open leaves a null entry, so the next call for the same name tries again.
        Display*& display = (*gDisplays)[wanted];
        if (!display)
            display = XOpenDisplay(wanted.empty() ? nullptr : wanted.c_str());
        fDisplay = display;
    }
    Display* get() const { return fDisplay; }
    explicit operator bool() const { return fDisplay != nullptr; }

private:
    // Recursive, so that a thread already holding a tDisplay can make another without blocking
    // itself.
    static inline std::recursive_mutex gGuard;
    // Never destroyed, as the connections it holds are not.
    static inline auto* gDisplays = new std::map<std::string, Display*>;
    static inline pid_t gOwner = 0;
    std::lock_guard<std::recursive_mutex> fLock;
    Display* fDisplay = nullptr;
};

bool HasTitle(Display* display, Window window, const std::string& title, bool prefix)
{
    char* name = nullptr;
    bool same = false;
    if (XFetchName(display, window, &name) && name) {
        // rfind from position 0 can match only at the start: the prefix "Score" fits "Score 12"
        // but not "High Score".
        same = prefix ? std::string(name).rfind(title, 0) == 0 : title == name;
        XFree(name);
    }
    return same;
}

// Depth first, a window before its children, ending at the first match. The root has depth 0;
// windows at depth 9 still have their titles compared, but their children are not asked for.
Window Search(Display* display, Window window, const std::string& title, int depth, bool prefix = false)
{
    if (HasTitle(display, window, title, prefix))
        return window;
    if (depth > 8)
        return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = Search(display, children[i], title, depth + 1, prefix);
    if (children)
        XFree(children);
    return found;
}

// Windows of other programs may go at any time: an error about one is a failed call,
// not the end of the test program.
class tIgnoreErrors {
public:
    explicit tIgnoreErrors(Display* display) : fDisplay(display)
    {
        // Errors of earlier requests arrive here, while the previous handler is still set.
        XSync(fDisplay, False);
        fPrevious = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~tIgnoreErrors()
    {
        // Requests are only queued, so their errors come later; waiting for them here keeps them
        // from reaching the previous handler, which by default ends the process.
        XSync(fDisplay, False);
        XSetErrorHandler(fPrevious);
    }
    tIgnoreErrors(const tIgnoreErrors&) = delete;
    tIgnoreErrors& operator=(const tIgnoreErrors&) = delete;

private:
    Display* fDisplay;
    XErrorHandler fPrevious = nullptr;
};

}  // namespace

uint64_t FindWindowByTitle(const std::string& title, const std::string& displayName)
{
    const tDisplay display(displayName);
    if (!display)
        return 0;
    const tIgnoreErrors ignore(display.get());
    return Search(display.get(), DefaultRootWindow(display.get()), title, 0);
}

uint64_t FindWindowByTitlePrefix(const std::string& prefix, const std::string& displayName)
{
    const tDisplay display(displayName);
    if (!display)
        return 0;
    const tIgnoreErrors ignore(display.get());
    return Search(display.get(), DefaultRootWindow(display.get()), prefix, 0, true);
}

bool MoveForeignWindow(uint64_t window, int32_t x, int32_t y, const std::string& displayName)
{
    const tDisplay display(displayName);
    if (!display || !window)
        return false;
    XMoveWindow(display.get(), window, x, y);
    XSync(display.get(), False);
    return true;
}

bool ResizeForeignWindow(uint64_t window, int32_t width, int32_t height, const std::string& displayName)
{
    const tDisplay display(displayName);
    // X refuses a size of 0, and a negative one would turn into a huge number in the casts below.
    if (!display || !window || width < 1 || height < 1)
        return false;
    const tIgnoreErrors ignore(display.get());
    XResizeWindow(display.get(), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display.get(), False);
    return true;
}

bool FocusForeignWindow(uint64_t window, const std::string& displayName)
{
    const tDisplay display(displayName);
    if (!display || !window)
        return false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display.get(), &focus, &revert);
    // Asking again would be needless, so a window that has the focus is left as it is.
    if (focus == window)
        return true;
    XWindowAttributes attributes;
    {
        const tIgnoreErrors ignore(display.get());
        // The server refuses the focus to a window that is not viewable, which includes one whose
        // parent is unmapped.
        if (!XGetWindowAttributes(display.get(), window, &attributes) || attributes.map_state != IsViewable)
            return false;
        XSetInputFocus(display.get(), window, RevertToPointerRoot, CurrentTime);
    }
    // A refused request was swallowed by the handler, so the server's answer decides the result.
    XGetInputFocus(display.get(), &focus, &revert);
    return focus == window;
}

bool ForeignWindowPosition(uint64_t window, int32_t& x, int32_t& y, const std::string& displayName)
{
    const tDisplay display(displayName);
    if (!display || !window)
        return false;
    const tIgnoreErrors ignore(display.get());
    int rootX = 0, rootY = 0;
    Window child = 0;
    // The window's origin is translated to the root, because its own attributes give a position
    // relative to its parent, which may be a frame. On failure x and y keep their values.
    if (!XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &rootX, &rootY, &child))
        return false;
    x = rootX;
    y = rootY;
    return true;
}

bool ScreenSize(int32_t& width, int32_t& height, const std::string& displayName)
{
    const tDisplay display(displayName);
    if (!display)
        return false;
    width = DisplayWidth(display.get(), DefaultScreen(display.get()));
    height = DisplayHeight(display.get(), DefaultScreen(display.get()));
    return true;
}

bool SendForeignPointer(uint64_t window, int32_t x, int32_t y, int button, bool down, const std::string& displayName)
{
    const tDisplay display(displayName);
    if (!display || !window)
        return false;
    const tIgnoreErrors ignore(display.get());
    // With None as the source the pointer moves from wherever it is, and x and y count from the
    // window's origin.
    XWarpPointer(display.get(), None, window, 0, 0, 0, 0, x, y);
    XSync(display.get(), False);
    if (button == 1 || button == 3) {
        Window root = DefaultRootWindow(display.get()), child = 0;
        int rootX = 0, rootY = 0;
        // The event carries both positions: for a window at (100, 50), a click at (10, 5) has the
        // root position (110, 55).
        XTranslateCoordinates(display.get(), window, root, x, y, &rootX, &rootY, &child);
        XEvent event{};
        event.xbutton.type = down ? ButtonPress : ButtonRelease;
        event.xbutton.display = display.get();
        event.xbutton.window = window;
        event.xbutton.root = root;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = rootX;
        event.xbutton.y_root = rootY;
        event.xbutton.button = static_cast<unsigned>(button);
        // The state tells which buttons were down just before the event, so a press has none and a
        // release has its own button.
        event.xbutton.state = down ? 0 : (button == 1 ? Button1Mask : Button3Mask);
        event.xbutton.same_screen = True;
        event.xbutton.time = CurrentTime;
        // True lets the event pass to an ancestor when no client selected it on this window. The
        // end of ignore flushes it.
        XSendEvent(display.get(), window, True, down ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    return true;
}

bool CloseForeignWindow(uint64_t window, const std::string& displayName)
{
    const tDisplay display(displayName);
    if (!display || !window)
        return false;
    const tIgnoreErrors ignore(display.get());
    const Atom protocols = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display.get(), "WM_DELETE_WINDOW", False);
    // Only a window that lists the protocol takes the message (others would be killed).
    Atom* listed = nullptr;
    int count = 0;
    bool takes = false;
    // The list is set, and must be freed, only when the call succeeds; a window without the
    // property ends up as not taking the message.
    if (XGetWMProtocols(display.get(), window, &listed, &count)) {
        takes = std::find(listed, listed + count, deleteWindow) != listed + count;
        XFree(listed);
    }
    if (!takes)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that made the window, whatever it selected.
    // True means the message was sent, not that the window has closed.
    const bool sent = XSendEvent(display.get(), window, False, NoEventMask, &event) != 0;
    XSync(display.get(), False);
    return sent;
}

bool TakeForeignScreenshot(uint64_t window, tScreenshot& shot, const std::string& displayName)
{
    // Cleared first, so that each early return leaves an empty shot.
    shot = {};
    const tDisplay display(displayName);
    if (!display || !window)
        return false;
    // An error (the window went meanwhile) is an empty shot.
    const tIgnoreErrors ignore(display.get());
    XWindowAttributes attributes;
    // A window that is not (yet) shown has no contents to read.
    if (!XGetWindowAttributes(display.get(), window, &attributes) || attributes.map_state != IsViewable)
        return false;
    // Only the part on the screen can be read.
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &rootX, &rootY, &child);
    // On a screen 1280 wide, a window 800 wide at 1000 is read 280 wide. One wholly past the right
    // edge gives 0 or less and is not read.
    const int32_t width = std::min(attributes.width, DisplayWidth(display.get(), DefaultScreen(display.get())) - rootX);
    const int32_t height =
        std::min(attributes.height, DisplayHeight(display.get(), DefaultScreen(display.get())) - rootY);
    const bool read = width > 0 && height > 0 && ReadWindowImage(display.get(), window, width, height, shot);
    if (!read)
        shot = {};
    return read;
}

}  // namespace nTesting
