/*
 * Captures standard error to check that text arrives unchanged, with nothing added.
 */
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(DebugOutput, TextGoesToStandardErrorAsItStands)
{
    testing::internal::CaptureStderr();
    nPlatform::DebuggerOutput("first line\n");
    // The length 15 counts 10 characters, the NUL and 4 more, so the NUL must pass through.
    nPlatform::DebuggerOutput(std::string_view("no newline\0tail", 15));
    nPlatform::DebuggerOutput("");
    std::string captured = testing::internal::GetCapturedStderr();
    EXPECT_EQ(captured, std::string("first line\nno newline\0tail", 26));
}

}  // namespace
