// The game program under the virtual display: its window, what it shows before the
// first state, and its end when the window is closed. The game's first screen replaces
// the loading screen with its first frame, so what comes before is read back from the
// program without its screens.
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/Window.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

int WhiteAround(const nTesting::tScreenshot& shot, int32_t cx, int32_t cy, int32_t dx, int32_t dy)
{
    int count = 0;
    for (int32_t y = cy - dy; y <= cy + dy; ++y)
        for (int32_t x = cx - dx; x <= cx + dx; ++x)
            count += shot.At(x, y) == 0xFFFFFF;
    return count;
}

TEST(ProgramWindow, TheWindowShowsLoadingWhiteOnBlackAndClosingItEndsTheProgram)
{
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "no display";
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree(nProgramTest::kShellProgram);
    const std::string settings = "[Debug]\r\nPinToFirstCPU=0\r\n[3D]\r\nwindowed=1\r\n";
    tree.WriteSettings(settings);
    nTesting::tScreenshot shot;
    const nProgramTest::tRunResult run = nProgramTest::RunProgram(tree, "", [&](const std::string&) {
        const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
        return window != 0 && nTesting::TakeForeignScreenshot(window, shot) && shot.fWidth == 800 &&
               shot.fHeight == 600 && WhiteAround(shot, 400, 300, 60, 12) > 0;
    });
    const std::string png = nTesting::SaveScreenshot(shot, "Quorvane2_Loading");
    ASSERT_TRUE(run.fStarted);
    EXPECT_TRUE(run.fConditionMet) << run.fOutput << " (screen: " << png << ")";
    EXPECT_EQ(shot.fWidth, 800);
    EXPECT_EQ(shot.fHeight, 600);
    EXPECT_GT(WhiteAround(shot, 400, 300, 60, 12), 0) << png;
    // Black away from the text.
    for (const auto& [x, y] : {std::pair{400, 100}, {100, 500}, {790, 590}, {400, 340}})
        EXPECT_EQ(shot.At(x, y), 0u) << x << "," << y << " " << png;
    EXPECT_TRUE(run.fExited) << run.fOutput;
    EXPECT_EQ(run.fExitCode, 0) << run.fOutput;
    // Closed through the settings' save: nothing was changed (no screen chose a sound
    // manager to write its volumes), so the file is as it was, whole, but for the voice
    // level the start-up read (none: 0), which goes back.
    EXPECT_EQ(tree.ReadSettings(), settings + "[Sound]\r\nvoice=0\r\n");
}

// The wireframe setting chooses the software view: its back surface shows the same
// loading screen.
TEST(ProgramWindow, TheSoftwareViewShowsLoadingWhiteOnBlackToo)
{
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "no display";
    const nTesting::tDisplayLock lock;
    const nProgramTest::tProgramTree tree(nProgramTest::kShellProgram);
    tree.WriteSettings("[Debug]\r\nPinToFirstCPU=0\r\n[3D]\r\nwindowed=1\r\nwireframe=1\r\n");
    nTesting::tScreenshot shot;
    // The leak checker's own thread tracer crashes at this program's exit in the
    // sanitizer build (its signal 11, before any leak is looked at); the run itself is
    // checked by AddressSanitizer as every other one.
    const nProgramTest::tRunResult run =
        nProgramTest::RunProgram(tree, "LSAN_OPTIONS=detect_leaks=0", [&](const std::string&) {
            const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
            return window != 0 && nTesting::TakeForeignScreenshot(window, shot) && shot.fWidth == 800 &&
                   shot.fHeight == 600 && WhiteAround(shot, 400, 300, 60, 12) > 0;
        });
    const std::string png = nTesting::SaveScreenshot(shot, "Quorvane2_LoadingSoftware");
    ASSERT_TRUE(run.fStarted);
    EXPECT_TRUE(run.fConditionMet) << run.fOutput << " (screen: " << png << ")";
    for (const auto& [x, y] : {std::pair{400, 100}, {100, 500}, {790, 590}, {400, 340}})
        EXPECT_EQ(shot.At(x, y), 0u) << x << "," << y << " " << png;
    EXPECT_EQ(run.fExitCode, 0) << run.fOutput;
}

TEST(ProgramWindow, WithoutSettingsTheGameStartsOnEveryDefault)
{
    if (!nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "no display";
    const nTesting::tDisplayLock lock;
    // The shell, as above: the full program's intro follows its loading screen at once.
    const nProgramTest::tProgramTree tree(nProgramTest::kShellProgram);
    tree.WriteSettings(std::string("\x01\x02\xFF garbage\r\n[[[\r\n=\r\n", 18));
    // Closed once its loading screen shows, as in the tests above.
    nTesting::tScreenshot shot;
    const nProgramTest::tRunResult run = nProgramTest::RunProgram(tree, "", [&](const std::string&) {
        const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
        return window != 0 && nTesting::TakeForeignScreenshot(window, shot) && WhiteAround(shot, 400, 300, 60, 12) > 0;
    });
    EXPECT_TRUE(run.fConditionMet) << run.fOutput
                                   << " (screen: " << nTesting::SaveScreenshot(shot, "Quorvane2_LoadingDefaults")
                                   << ")";
    EXPECT_EQ(run.fExitCode, 0) << run.fOutput;
}

}  // namespace
