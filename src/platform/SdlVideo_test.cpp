// Without a display the window system says so in plain words: the drivers of SDL that
// show nothing are not taken for a display, unless SDL_VIDEODRIVER asks for one.
#include "platform/SdlVideo.h"

#include "platform/Window.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// What the child expects: the text, or "made" for a window that is made.
constexpr const char* kExpectedVariable = "QV_SDL_VIDEO_EXPECTED";

struct tDisplayCase {
    const char* fName;
    nPlatform::tEnvironment fEnvironment;
    const char* fExpected;
};
void PrintTo(const tDisplayCase& c, std::ostream* os)
{
    *os << c.fName;
}

class NoDisplay : public testing::TestWithParam<tDisplayCase> {};

}  // namespace

// The child side of the test below; skipped when not started by it.
TEST(NoDisplayChild, AWindowIsMadeOrTheTextSaysWhyNot)
{
    const char* expected = std::getenv(kExpectedVariable);
    if (expected == nullptr)
        GTEST_SKIP() << "run by NoDisplay.IsSaidInPlainWords";
    nPlatform::tWindow window;
    const bool made = window.Create(nPlatform::tWindowSpec{});
    if (std::string(expected) == "made") {
        EXPECT_TRUE(made) << nPlatform::WindowErrorText();
    } else {
        EXPECT_FALSE(made);
        EXPECT_EQ(nPlatform::WindowErrorText(), expected);
        // Asked again, the answer is the same.
        EXPECT_FALSE(nPlatform::WindowSystemAvailable());
        EXPECT_EQ(nPlatform::SdlVideoErrorText(), expected);
    }
    std::exit(::testing::Test::HasFailure() ? 3 : 42);
}

TEST_P(NoDisplay, IsSaidInPlainWords)
{
    nPlatform::tEnvironment environment = GetParam().fEnvironment;
    environment.emplace_back(kExpectedVariable, GetParam().fExpected);
    environment.emplace_back("WAYLAND_DISPLAY", "");
    const nPlatform::tChildEnd end =
        nPlatform::RunThisProgramAgain({"--gtest_filter=NoDisplayChild.AWindowIsMadeOrTheTextSaysWhyNot"}, environment);
    EXPECT_TRUE(end.mExitedWith(42));
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplay,
    testing::Values(tDisplayCase{"NotSet", {{"DISPLAY", ""}}, "no display (DISPLAY is not set)"},
                    tDisplayCase{"Unreachable", {{"DISPLAY", ":9999"}}, "no display (DISPLAY=:9999 cannot be reached)"},
                    tDisplayCase{
                        "HeadlessDriverAskedFor", {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}}, "made"}),
    [](const testing::TestParamInfo<tDisplayCase>& info) { return std::string(info.param.fName); });
