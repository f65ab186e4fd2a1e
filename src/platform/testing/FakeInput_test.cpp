#include "platform/testing/FakeInput.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The input itself is shown by the viewer's window test, which turns, clicks and types
// in the running program; here what is refused before anything is sent.
TEST(FakeInput, RefusesWhatItCannotSend)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    nTesting::tFakeInput input;
    ASSERT_TRUE(input.mAvailable()) << "the X server has no XTEST";
    EXPECT_FALSE(input.mPressKey("NoSuchKeyName"));
    EXPECT_FALSE(input.mPressKey(""));
    EXPECT_FALSE(input.mButton(0, true));
    EXPECT_FALSE(input.mButton(4, true));
    EXPECT_FALSE(input.mMoveTo(0, 1, 1));
    EXPECT_FALSE(input.mClick(0, 1, 1));
    EXPECT_FALSE(input.mDrag(0, 0, 0, 10, 10, 1, 4));
    EXPECT_FALSE(input.mKeyDown("NoSuchKeyName"));
    EXPECT_FALSE(input.mKeyUp(""));
    EXPECT_FALSE(input.mIsKeyDown("NoSuchKeyName"));
}

// A key held down stays down on the server until it is let go, or until the input ends.
TEST(FakeInput, KeysGoDownAndUpAndNoneIsLeftHeld)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    {
        nTesting::tFakeInput input;
        ASSERT_TRUE(input.mAvailable()) << "the X server has no XTEST";
        for (const char* key : {"Prior", "Shift_L", "F1"}) {
            ASSERT_FALSE(input.mIsKeyDown(key)) << key;
            EXPECT_TRUE(input.mKeyDown(key));
            EXPECT_TRUE(input.mIsKeyDown(key)) << key;
            EXPECT_TRUE(input.mKeyUp(key));
            EXPECT_FALSE(input.mIsKeyDown(key)) << key;
        }
        EXPECT_TRUE(input.mKeyDown("Control_L"));
        EXPECT_TRUE(input.mKeyDown("Return"));
        EXPECT_TRUE(input.mIsKeyDown("Control_L"));
        EXPECT_TRUE(input.mIsKeyDown("Return"));
    }
    nTesting::tFakeInput after;
    EXPECT_FALSE(after.mIsKeyDown("Control_L")) << "let go when the first input ended";
    EXPECT_FALSE(after.mIsKeyDown("Return"));
}

}  // namespace
