/*
 * Checks the escaping against exact bytes and its length limit, then starts real programs and
 * looks for the files they leave. The launch test works in its own test folder and needs "touch"
 * on the machine. Its refusal cases expect false from each launch function.
 */
#include "network/NetLaunch.h"

#include "platform/testing/FolderTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(NetLaunch, ZeroBytesEscapeAsPairsAndBack)
{
    const uint8_t input[] = {'a', 0, 0xFE, 2};
    const uint8_t* escaped = nNetLaunch::EscapeZeroBytes(sizeof input, input);
    ASSERT_NE(escaped, nullptr);
    // The data bytes 0xFE and 2 match marker values, yet stay unambiguous because each follows a
    // 1.
    const std::vector<uint8_t> expected = {1, 'a', 2, 0xFE, 1, 0xFE, 1, 2, 0};
    EXPECT_EQ(std::vector<uint8_t>(escaped, escaped + expected.size()), expected);
    // Eight bytes are the four pairs without the terminator; the copy is needed because unescaping
    // overwrites its input.
    std::vector<uint8_t> back(escaped, escaped + 8);
    EXPECT_EQ(nNetLaunch::UnescapeZeroBytes(back.size(), back.data()), 4u);
    EXPECT_EQ(std::memcmp(back.data(), input, sizeof input), 0);
    const std::vector<uint8_t> longest(999, 0);
    EXPECT_NE(nNetLaunch::EscapeZeroBytes(longest.size(), longest.data()), nullptr);
    const std::vector<uint8_t> tooLong(1000, 7);
    EXPECT_EQ(nNetLaunch::EscapeZeroBytes(tooLong.size(), tooLong.data()), nullptr);
}

TEST(NetLaunch, ProgramsRunByTheirArgumentsAndFilesAreFound)
{
    nPlatform::tTestFolder folder;
    folder.Write("here.txt", "x");
    EXPECT_TRUE(nNetLaunch::FileExists(folder / "here.txt"));
    EXPECT_FALSE(nNetLaunch::FileExists(folder / "gone.txt"));
    // The argument reaches the program as one word, blanks and all: no shell reads it.
    EXPECT_TRUE(nNetLaunch::RunCommandAndWait("touch", {folder / "made by; touch"}));
    EXPECT_TRUE(nNetLaunch::FileExists(folder / "made by; touch"));
    // The name was not cut at the semicolon.
    EXPECT_FALSE(nNetLaunch::FileExists(folder / "made by"));
    // A program that cannot be found counts as not started, even for the waiting call.
    EXPECT_FALSE(nNetLaunch::RunCommandAndWait("no-such-program-qv", {}));
    EXPECT_FALSE(nNetLaunch::RunCommand("", {}));
    // Only an http or https page is opened, and only with both texts.
    EXPECT_FALSE(nNetLaunch::OpenWebPage("file:///etc/passwd", "x"));
    // The empty second text returns before any browser is asked for.
    EXPECT_FALSE(nNetLaunch::OpenWebPage("https://example.com", ""));
}

}  // namespace
