#include "platform/testing/PrivateDisplayTestSupport.h"

#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace nPrivateDisplayTest {

// A second display of the process's own beside DISPLAY: a window made there is found,
// measured and given input there and on no other display, so that two programs a test
// runs side by side never see each other's windows or input.
TEST(PrivateDisplay, ASecondDisplayKeepsItsWindowsAndInputApartFromTheFirst)
{
    const char* first = std::getenv("DISPLAY");
    if (!first || !*first)
        GTEST_SKIP() << "no display";
    std::string why;
    const std::string second = nTesting::SecondPrivateDisplay(&why);
    ASSERT_FALSE(second.empty()) << why;
    EXPECT_EQ(nTesting::SecondPrivateDisplay(), second) << "started once";
    ASSERT_NE(second, first);

    Display* display = XOpenDisplay(second.c_str());
    ASSERT_NE(display, nullptr);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 20, 64, 48, 0, 0, 0);
    const std::string title = "second display " + second;
    XStoreName(display, window, title.c_str());
    XMapWindow(display, window);
    XSync(display, False);

    EXPECT_EQ(nTesting::FindWindowByTitle(title, second), window);
    EXPECT_EQ(nTesting::FindWindowByTitle(title), 0u) << "not on DISPLAY";
    int32_t width = 0, height = 0;
    EXPECT_TRUE(nTesting::ScreenSize(width, height, second));
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);

    {
        nTesting::tFakeInput input(second);
        ASSERT_TRUE(input.mAvailable());
        const nTesting::tFakeInput onFirst;
        EXPECT_TRUE(input.mKeyDown("Prior"));
        EXPECT_TRUE(input.mIsKeyDown("Prior"));
        EXPECT_FALSE(onFirst.mIsKeyDown("Prior")) << "the key is down on the second display only";
    }
    EXPECT_FALSE(nTesting::tFakeInput(second).mIsKeyDown("Prior")) << "let go when the input ended";
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

}  // namespace nPrivateDisplayTest
