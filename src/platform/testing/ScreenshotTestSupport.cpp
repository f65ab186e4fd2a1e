/*
 * Reads window pixels back from the X server and keeps them as PNG files. TakeScreenshot turns an
 * SDL window id into an X display and window, waits for the server, and hands the window's size to
 * ReadWindowImage for copying. SaveScreenshot and LoadScreenshot keep the same pixel layout, so a
 * stored shot can be compared with a fresh one. tDisplayLock makes processes with the same DISPLAY
 * take turns.
 */
#include "platform/testing/ScreenshotTestSupport.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#ifndef QV_BINARY_DIR
#define QV_BINARY_DIR "."
#endif

namespace nTesting {

namespace {

Display* DisplayOf(SDL_Window* window, Window& xWindow)
{
    SDL_SysWMinfo info;
    // SDL requires the caller to fill in the version before SDL_GetWindowWMInfo, which uses it to
    // check the structure's layout.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    xWindow = info.info.x11.window;
    return info.info.x11.display;
}

}  // namespace

tDisplayLock::tDisplayLock()
{
    const char* display = std::getenv("DISPLAY");
    std::string name = "/tmp/quorvane-screens";
    // Other characters become underscores so that the result is a single file name: ":0.1" adds
    // "_0_1", and an unset DISPLAY adds nothing.
    for (const char* p = display ? display : ""; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    name += ".lock";
    // O_CLOEXEC matters for the lock: a program started meanwhile would otherwise inherit the
    // descriptor and keep the lock after this object closed its own.
    fFd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fFd >= 0)
        ::flock(fFd, LOCK_EX);
}

tDisplayLock::~tDisplayLock()
{
    // Closing the descriptor releases the lock; the file itself stays for the next user.
    if (fFd >= 0)
        ::close(fFd);
}

void SettleWindows()
{
    SDL_PumpEvents();
    // Any window will do to reach the connection: SDL keeps one for all of them.
    for (uint32_t id = 1; id < 64; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            Window xWindow;
            if (Display* display = DisplayOf(window, xWindow)) {
                // Waits until the server has handled the requests sent so far. False keeps the
                // events that arrive meanwhile, and the second pump below collects them.
                XSync(display, False);
                break;
            }
        }
    }
    SDL_PumpEvents();
}

bool TakeScreenshot(uint32_t windowId, tScreenshot& shot)
{
    shot = {};
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window)
        return false;
    Window xWindow;
    Display* display = DisplayOf(window, xWindow);
    if (!display)
        return false;
    // Drawing requests still buffered on this connection would otherwise be missing from the
    // picture.
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xWindow, &attributes))
        return false;
    return ReadWindowImage(display, xWindow, attributes.width, attributes.height, shot);
}

bool ReadWindowImage(void* displayHandle, unsigned long window, int32_t width, int32_t height, tScreenshot& shot)
{
    Display* display = static_cast<Display*>(displayHandle);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return false;
    shot.fWidth = width;
    shot.fHeight = height;
    shot.fPixels.resize(static_cast<size_t>(shot.fWidth) * shot.fHeight);
    // XGetPixel copes with the image's own byte order and depth. The mask clears the top byte, so
    // equal colours compare equal whatever the padding holds.
    for (int32_t y = 0; y < shot.fHeight; ++y)
        for (int32_t x = 0; x < shot.fWidth; ++x)
            shot.fPixels[static_cast<size_t>(y) * shot.fWidth + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return true;
}

std::string SaveScreenshot(const tScreenshot& shot, const std::string& name)
{
    std::filesystem::path folder = std::filesystem::path(QV_BINARY_DIR) / "screens";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string path = (folder / (name + ".png")).string();
    if (shot.fPixels.empty())
        return path;
    // The surface uses this memory without copying it, through a non-const pointer, so the copy
    // must outlive the surface. A row takes four bytes per pixel: 600 pixels make a pitch of 2400.
    std::vector<uint32_t> pixels = shot.fPixels;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), shot.fWidth, shot.fHeight, 32,
                                                              shot.fWidth * 4, SDL_PIXELFORMAT_RGB888);
    if (surface) {
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
    }
    return path;
}

bool LoadScreenshot(const std::string& path, tScreenshot& shot)
{
    shot = {};
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return false;
    // A PNG may load in another pixel format, such as a palette; converting gives 32-bit pixels
    // that the loop below can read directly.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!converted)
        return false;
    shot.fWidth = converted->w;
    shot.fHeight = converted->h;
    shot.fPixels.resize(static_cast<size_t>(shot.fWidth) * static_cast<size_t>(shot.fHeight));
    const bool locked = SDL_LockSurface(converted) == 0;
    for (int32_t y = 0; locked && y < shot.fHeight; ++y) {
        // The pitch counts bytes and may include padding, so the row is found from a byte pointer
        // before the cast.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(converted->pixels) +
                                                            static_cast<ptrdiff_t>(y) * converted->pitch);
        for (int32_t x = 0; x < shot.fWidth; ++x)
            shot.fPixels[static_cast<size_t>(y) * static_cast<size_t>(shot.fWidth) + static_cast<size_t>(x)] =
                row[x] & 0xFFFFFF;
    }
    if (locked)
        SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    // The shot already has its size by now, so it is emptied again to match the false result.
    if (!locked)
        shot = {};
    return locked;
}

}  // namespace nTesting
