#pragma once
// Screenshots of a window as the X server shows it (what was presented, not our own
// copy), for tests of what a person would see. Pixels are 0x00RRGGBB, row by row.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nTesting {

struct tScreenshot {
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    std::vector<uint32_t> fPixels;

    uint32_t At(int32_t x, int32_t y) const
    {
        return x < 0 || y < 0 || x >= fWidth || y >= fHeight ? 0 : fPixels[static_cast<size_t>(y) * fWidth + x];
    }
};

// Reads the client area of the window with this id after the server has handled
// everything sent so far; false (empty shot) when it cannot.
bool TakeScreenshot(uint32_t windowId, tScreenshot& shot);

// The X window of this process's window with this id, once the server has handled
// everything sent so far (0 when there is none): a test's own window, where a search by
// title may find a window of the same title that the test closed and the server has not
// yet destroyed.
uint64_t X11WindowOf(uint32_t windowId);

// Reads a width x height X window of the display (an X Display*) into the shot; false
// when the server gives no image.
bool ReadWindowImage(void* display, unsigned long window, int32_t width, int32_t height, tScreenshot& shot);

// Saves the shot as a PNG under the build folder's "screens" folder; the path written.
std::string SaveScreenshot(const tScreenshot& shot, const std::string& name);
// Reads a saved PNG back; false (empty shot) when it cannot be read.
bool LoadScreenshot(const std::string& path, tScreenshot& shot);

// Tests run in parallel. A test that reads pixels back holds this lock while its window
// is up. Under CTest (QV_TEST_OWN_DISPLAY=1) its process draws on a display of its own
// (PrivateDisplayTestSupport.h), taken at the first lock, and the lock waits for nobody;
// otherwise the tests share one display and this is a file lock named for it. The test
// places its window at kShotX, kShotY, away from the corner where other windows open.
class tDisplayLock {
public:
    tDisplayLock();
    ~tDisplayLock();
    tDisplayLock(const tDisplayLock&) = delete;
    tDisplayLock& operator=(const tDisplayLock&) = delete;

private:
    int fFd = -1;
};
constexpr int32_t kShotX = 600;
constexpr int32_t kShotY = 480;

// Lets the window system and SDL settle: handles every pending event of the server.
void SettleWindows();

// Runs the main thread's pump (its hooks and every window's events) until done() holds,
// waiting for the next event or wake-up between looks; false when it does not hold
// within 20 seconds.
bool PumpWindowsUntil(const std::function<bool()>& done);

}  // namespace nTesting
