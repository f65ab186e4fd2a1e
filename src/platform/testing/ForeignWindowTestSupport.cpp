#include "platform/testing/ForeignWindowTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace nTesting {

namespace {

struct tCloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using tDisplay = std::unique_ptr<Display, tCloseDisplay>;

bool HasTitle(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    bool same = false;
    if (XFetchName(display, window, &name) && name) {
        same = title == name;
        XFree(name);
    }
    return same;
}

Window Search(Display* display, Window window, const std::string& title, int depth)
{
    if (HasTitle(display, window, title))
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
        found = Search(display, children[i], title, depth + 1);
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
        XSync(fDisplay, False);
        fPrevious = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~tIgnoreErrors()
    {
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

uint64_t FindWindowByTitle(const std::string& title)
{
    tDisplay display(XOpenDisplay(nullptr));
    if (!display)
        return 0;
    const tIgnoreErrors ignore(display.get());
    return Search(display.get(), DefaultRootWindow(display.get()), title, 0);
}

bool TakeForeignScreenshot(uint64_t window, tScreenshot& shot)
{
    shot = {};
    tDisplay display(XOpenDisplay(nullptr));
    if (!display || !window)
        return false;
    // An error (the window went meanwhile) is an empty shot.
    const tIgnoreErrors ignore(display.get());
    XWindowAttributes attributes;
    // A window that is not (yet) shown has no contents to read.
    if (!XGetWindowAttributes(display.get(), window, &attributes) || attributes.map_state != IsViewable)
        return false;
    const bool read = ReadWindowImage(display.get(), window, attributes.width, attributes.height, shot);
    if (!read)
        shot = {};
    return read;
}

}  // namespace nTesting
