#pragma once
// Test support: the window of another process (a program a test runs), found on the X
// server by its title, and a screenshot of its client area as the server shows it.
// Each call reads the display its last argument names (":3"), or DISPLAY's when it
// names none. Not used by the programs.
#include "platform/testing/ScreenshotTestSupport.h"

#include <cstdint>
#include <string>

namespace nTesting {

// A window titled exactly title, searched through the whole window tree; 0 when there
// is none or no X server answers.
uint64_t FindWindowByTitle(const std::string& title, const std::string& display = {});

// A window whose title starts with prefix (for titles that show changing figures).
uint64_t FindWindowByTitlePrefix(const std::string& prefix, const std::string& display = {});

// The window's contents, cut to the part that lies on the screen (a window larger than
// the screen is read as far as the screen shows it); false (empty shot) when it cannot
// be read.
bool TakeForeignScreenshot(uint64_t window, tScreenshot& shot, const std::string& display = {});

// Moves the window (no window manager runs on the virtual display, so it takes effect).
bool MoveForeignWindow(uint64_t window, int32_t x, int32_t y, const std::string& display = {});
// Sizes the window's client area, as a user dragging its border would (no window
// manager applies size hints on the virtual display).
bool ResizeForeignWindow(uint64_t window, int32_t width, int32_t height, const std::string& display = {});
// Gives the window the input focus when it lacks it: tests share one display, and a
// window another test opens takes the focus (a game that loses it pauses). False when
// the window cannot take it (not shown yet, gone).
bool FocusForeignWindow(uint64_t window, const std::string& display = {});
// Where the window's client area lies on the screen, as the X server has it.
bool ForeignWindowPosition(uint64_t window, int32_t& x, int32_t& y, const std::string& display = {});
// The size of the default screen.
bool ScreenSize(int32_t& width, int32_t& height, const std::string& display = {});

// Pointer input for the window at (x, y) of its client area: the pointer is moved
// there, then for button 1 (left) or 3 (right) a press (down) or a release is sent
// to the window; button 0 only moves.
bool SendForeignPointer(uint64_t window, int32_t x, int32_t y, int button, bool down, const std::string& display = {});

// Asks the window to close as a window manager's close button does: the window system's
// delete-window message (WM_PROTOCOLS with WM_DELETE_WINDOW). False when the window
// does not take that message or cannot be reached.
bool CloseForeignWindow(uint64_t window, const std::string& display = {});

}  // namespace nTesting
