#pragma once
// Test support: a test program's own virtual display, when asked for. CTest runs each
// suite of the window programs' tests in a process of its own with QV_TEST_OWN_DISPLAY=1
// (a property of their tests): before the first test, such a process starts a display of
// its own (TakeOwnDisplayIfAsked), so that the suites run side by side instead of taking
// turns on the shared display, each holding it for a test. Without the setting, or when
// no server starts (said on standard error), the tests share the display and its lock.
// A test program registers it once, in a source of its own:
//   const testing::Environment* const kOwnDisplay =
//       testing::AddGlobalTestEnvironment(new nTesting::tOwnDisplayEnvironment);
#include "platform/testing/PrivateDisplayTestSupport.h"

#include <gtest/gtest.h>

namespace nTesting {

class tOwnDisplayEnvironment : public testing::Environment {
public:
    void SetUp() override { TakeOwnDisplayIfAsked(); }
};

}  // namespace nTesting
